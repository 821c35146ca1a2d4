// The form's ear for its control's events: a sink connected to the event
// interface the control names (IProvideClassInfo2) through its connection
// point, keeping the names of the events as they come, for the script's
// "events" command.
#pragma once
#include <string>
#include <vector>

#include "ole/Dispatch.h"
#include "ole/InterfacePtr.h"
#include "ole/TypeLib.h"

class CFormEvents final : public IDispatch {
 public:
  CFormEvents() = default;
  ~CFormEvents();
  CFormEvents(const CFormEvents&) = delete;
  CFormEvents& operator=(const CFormEvents&) = delete;

  // Listens to pControl (and no longer to the one before); FALSE with the
  // reason when the control offers no events to listen to.
  BOOL Connect(IUnknown* pControl, std::string* pError);
  void Disconnect();
  // Why the control's events cannot be heard; empty while they can.
  const std::string& Unheard() const { return m_strUnheard; }
  // The events heard since the last call, oldest first.
  std::vector<std::string> Take();

  // The form owns the sink; references do not count.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID* rgDispId) override;
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 private:
  CInterfacePtr<IUnknown> m_pControl;
  CInterfacePtr<ITypeInfo> m_pEventInfo;  // names the events; may be missing
  IID m_iid{};
  DWORD m_dwCookie = 0;
  std::string m_strUnheard = "no control";
  std::vector<std::string> m_heard;
};
