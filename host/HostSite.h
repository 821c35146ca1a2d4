// The form's side of one hosted control: its client site, which answers the
// ambient properties (UserMode) through IDispatch.
#pragma once
#include "ole/OleObject.h"

class CHostSite final : public IOleClientSite, public IDispatch {
 public:
  // Created with one reference.
  static CHostSite* Create();

  BOOL m_bUserMode = TRUE;

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override;

  STDMETHOD(SaveObject)() override { return S_OK; }
  STDMETHOD(ShowObject)() override { return S_OK; }
  STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
  STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }

  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 private:
  CHostSite() = default;
  ~CHostSite() = default;
  ULONG m_cRef = 1;
};
