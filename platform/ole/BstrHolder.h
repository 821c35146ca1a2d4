// CBstrHolder: owns one automation string and frees it when it goes. An
// out-parameter takes it with &holder (which frees what was held first).
#pragma once
#include <utility>

#include "ole/Bstr.h"

class CBstrHolder {
 public:
  CBstrHolder() = default;
  explicit CBstrHolder(const OLECHAR* psz) : m_str(psz ? SysAllocString(psz) : nullptr) {}
  explicit CBstrHolder(const std::u16string& s) : m_str(Utf16ToBstr(s)) {}
  CBstrHolder(const CBstrHolder&) = delete;
  CBstrHolder& operator=(const CBstrHolder&) = delete;
  CBstrHolder(CBstrHolder&& o) noexcept : m_str(std::exchange(o.m_str, nullptr)) {}
  CBstrHolder& operator=(CBstrHolder&& o) noexcept {
    std::swap(m_str, o.m_str);
    return *this;
  }
  ~CBstrHolder() { SysFreeString(m_str); }

  // Takes a string the caller owned.
  void Attach(BSTR b) {
    SysFreeString(m_str);
    m_str = b;
  }
  BSTR Detach() { return std::exchange(m_str, nullptr); }
  void Empty() { Attach(nullptr); }
  BSTR* operator&() {
    Empty();
    return &m_str;
  }
  operator BSTR() const { return m_str; }
  UINT Length() const { return SysStringLen(m_str); }

 private:
  BSTR m_str = nullptr;
};
