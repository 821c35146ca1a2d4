// CInterfacePtr<T>: holds one reference to an interface and releases it when
// it goes. An out-parameter takes it with &holder (which releases what was
// held first); Attach takes a reference the caller owned, Share adds one.
#pragma once
#include <utility>

#include "ole/Unknown.h"

template <class T>
class CInterfacePtr {
 public:
  CInterfacePtr() = default;
  CInterfacePtr(const CInterfacePtr& o) : m_p(o.m_p) {
    if (m_p) m_p->AddRef();
  }
  CInterfacePtr(CInterfacePtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
  CInterfacePtr& operator=(CInterfacePtr o) noexcept {
    std::swap(m_p, o.m_p);
    return *this;
  }
  ~CInterfacePtr() { Release(); }

  static CInterfacePtr Share(T* p) {
    if (p) p->AddRef();
    CInterfacePtr r;
    r.m_p = p;
    return r;
  }
  void Attach(T* p) {
    Release();
    m_p = p;
  }
  T* Detach() { return std::exchange(m_p, nullptr); }
  void Release() {
    if (T* p = std::exchange(m_p, nullptr)) p->Release();
  }
  T** operator&() {
    Release();
    return &m_p;
  }
  // For QueryInterface and the like, which take void**.
  void** Out() {
    Release();
    return reinterpret_cast<void**>(&m_p);
  }

  T* operator->() const { return m_p; }
  operator T*() const { return m_p; }
  T* Get() const { return m_p; }

 private:
  T* m_p = nullptr;
};
