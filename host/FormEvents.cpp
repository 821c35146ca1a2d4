#include "FormEvents.h"

#include <cstdio>
#include <utility>

#include "base/CodePage.h"
#include "ole/Bstr.h"
#include "ole/ConnectionPoint.h"
#include "ole/OleObject.h"
#include "ole/TypeLib.h"

CFormEvents::~CFormEvents() { Disconnect(); }

BOOL CFormEvents::Connect(IUnknown* pControl, std::string* pError) {
  Disconnect();
  CInterfacePtr<IProvideClassInfo2> pci;
  IID iid = IID_NULL;
  if (!pControl || FAILED(pControl->QueryInterface(IID_IProvideClassInfo2, pci.Out())) || !pci ||
      FAILED(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iid))) {
    m_strUnheard = "the control names no event interface";
  } else {
    // The point asks the sink for this interface.
    m_iid = iid;
    if (AfxConnectionAdvise(pControl, iid, static_cast<IDispatch*>(this), TRUE, &m_dwCookie)) m_strUnheard.clear();
    else m_strUnheard = "the control's event interface does not connect";
  }
  if (!m_strUnheard.empty()) {
    m_iid = IID_NULL;
    if (pError) *pError = m_strUnheard;
    return FALSE;
  }
  m_pControl = CInterfacePtr<IUnknown>::Share(pControl);
  // The names come from the control's own type library; without it the
  // events are still heard, by number.
  CInterfacePtr<ITypeInfo> cls;
  CInterfacePtr<ITypeLib> lib;
  UINT index = 0;
  if (SUCCEEDED(pci->GetClassInfo(&cls)) && SUCCEEDED(cls->GetContainingTypeLib(&lib, &index)))
    lib->GetTypeInfoOfGuid(iid, &m_pEventInfo);
  return TRUE;
}

void CFormEvents::Disconnect() {
  if (m_pControl && m_dwCookie) AfxConnectionUnadvise(m_pControl, m_iid, static_cast<IDispatch*>(this), TRUE, m_dwCookie);
  m_dwCookie = 0;
  m_pControl.Release();
  m_pEventInfo.Release();
  m_iid = IID_NULL;
  m_strUnheard = "no control";
}

std::vector<std::string> CFormEvents::Take() { return std::exchange(m_heard, {}); }

HRESULT CFormEvents::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IDispatch && (riid == IID_NULL || riid != m_iid)) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  return S_OK;
}

HRESULT CFormEvents::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT CFormEvents::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT CFormEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT CFormEvents::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  std::string name;
  BSTR b = nullptr;
  UINT n = 0;
  if (m_pEventInfo && SUCCEEDED(m_pEventInfo->GetNames(dispIdMember, &b, 1, &n)) && n == 1 && b)
    name = Utf16ToUtf8(BstrToUtf16(b));
  SysFreeString(b);
  if (name.empty()) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "event %d", static_cast<int>(dispIdMember));
    name = buf;
  }
  m_heard.push_back(name);
  return S_OK;
}
