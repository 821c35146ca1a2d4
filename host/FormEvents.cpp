/*
 * Turns each event the control fires into a name for the listeners and, while keeping is on, for
 * the list that Take empties. Listen connects first and then looks up the event interface's type
 * information, from which OnEvent reads the names. Listen begins with Stop, which drops both, so
 * names are not looked up in the previous control's library.
 */
#include "FormEvents.h"

#include <cstdio>
#include <utility>

#include "base/CodePage.h"
#include "ole/Bstr.h"
#include "ole/OleObject.h"

BOOL CFormEvents::Listen(IUnknown* pControl, std::string* pError) {
  Stop();
  if (!Connect(pControl)) {
    m_strUnheard = "the control offers no events to connect to";
    if (pError) *pError = m_strUnheard;
    return FALSE;
  }
  m_strUnheard.clear();
  // The names come from the control's own type library; without it the
  // events are still heard, by number.
  CInterfacePtr<IProvideClassInfo2> pci;
  CInterfacePtr<ITypeInfo> cls;
  CInterfacePtr<ITypeLib> lib;
  UINT index = 0;
  if (SUCCEEDED(pControl->QueryInterface(IID_IProvideClassInfo2, pci.Out())) && SUCCEEDED(pci->GetClassInfo(&cls)) &&
      SUCCEEDED(cls->GetContainingTypeLib(&lib, &index)))
    lib->GetTypeInfoOfGuid(GetEventIID(), &m_pEventInfo);
  return TRUE;
}

void CFormEvents::Stop() {
  Disconnect();
  m_pEventInfo.Release();
  m_strUnheard = "no control";
}

void CFormEvents::KeepHeard(BOOL bKeep) {
  m_bKeep = bKeep;
  if (!bKeep) m_heard = {};
}

std::vector<std::string> CFormEvents::Take() { return std::exchange(m_heard, {}); }

void CFormEvents::OnEvent(DISPID dispid, DISPPARAMS*) {
  std::string name;
  BSTR b = nullptr;
  UINT n = 0;
  if (m_pEventInfo && SUCCEEDED(m_pEventInfo->GetNames(dispid, &b, 1, &n)) && n == 1 && b)
    name = Utf16ToUtf8(BstrToUtf16(b));
  SysFreeString(b);
  if (name.empty()) {
    char buf[24];
    // The longest case, "event -2147483648", is 17 characters, so 24 bytes hold it with its
    // terminator.
    std::snprintf(buf, sizeof buf, "event %d", static_cast<int>(dispid));
    name = buf;
  }
  if (m_bKeep) m_heard.push_back(name);
  for (const auto& fn : m_listeners) fn(name);
}
