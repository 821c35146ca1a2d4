// The hand-over of a window's accessible object: WM_GETOBJECT's answer is a
// number that stands for a reference kept here until the asker takes it, so
// that a stale or made-up answer never becomes a pointer.
#include "ole/OleAcc.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_lock;
std::map<LRESULT, IUnknown*> g_kept;
LRESULT g_next = 0;

}  // namespace

LRESULT LresultFromObject(REFIID riid, WPARAM, LPUNKNOWN punk) {
  if (!punk) return E_INVALIDARG;
  IUnknown* p = nullptr;
  HRESULT hr = punk->QueryInterface(riid, reinterpret_cast<void**>(&p));
  if (FAILED(hr)) return hr;
  std::lock_guard<std::mutex> lock(g_lock);
  // Positive numbers only: a negative answer is an error code.
  if (++g_next <= 0) g_next = 1;
  g_kept[g_next] = p;
  return g_next;
}

HRESULT ObjectFromLresult(LRESULT lResult, REFIID riid, WPARAM, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  IUnknown* p = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_kept.find(lResult);
    if (it == g_kept.end()) return E_INVALIDARG;
    p = it->second;
    g_kept.erase(it);
  }
  HRESULT hr = p->QueryInterface(riid, ppvObject);
  p->Release();
  return hr;
}

HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD dwId, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (!IsWindow(hwnd)) return E_INVALIDARG;
  LRESULT r = SendMessageA(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<LONG>(dwId)));
  if (r > 0) return ObjectFromLresult(r, riid, 0, ppvObject);
  return CreateStdAccessibleObject(hwnd, static_cast<LONG>(dwId), riid, ppvObject);
}
