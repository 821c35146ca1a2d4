/*
 * Answers what a hosted control asks of its container: interface queries, reference counting from
 * one, and a single ambient property, the user mode, fetched by DISPID through Invoke.
 */
#include "HostSite.h"

CHostSite* CHostSite::Create() { return new CHostSite; }

HRESULT CHostSite::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Both bases carry an IUnknown, so IUnknown goes through the IOleClientSite one each time, which
  // gives callers that compare identities the same pointer.
  if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
    *ppv = static_cast<IOleClientSite*>(this);
  } else if (riid == IID_IDispatch) {
    *ppv = static_cast<IDispatch*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CHostSite::Release() {
  ULONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

HRESULT CHostSite::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT CHostSite::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT CHostSite::Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pVarResult, EXCEPINFO*,
                          UINT*) {
  if (!(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  if (id != DISPID_AMBIENT_USERMODE) return DISP_E_MEMBERNOTFOUND;
  if (!pVarResult) return E_POINTER;
  VariantInit(pVarResult);
  pVarResult->vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so the BOOL is mapped rather than copied.
  pVarResult->boolVal = m_bUserMode ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
