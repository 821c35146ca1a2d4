// COleControlSite: the container's side of one control, what a form needs to
// host a control in one of its windows.
//
//   COleControlSite site;                       // outlives the control
//   site.SetUserMode(TRUE);                     // ambient UserMode (run mode)
//   site.CreateControl(pFactory, hWndForm, CRect(0, 0, 640, 480), pBag);
//                       // or CreateControl(clsid, ...) through the registry
//   IDispatch* p = site.GetDispatch();          // the automation interface
//   site.MoveControl(CRect(...));               // on every resize of the form
//   ... the form's message loop:
//   if (!site.PreTranslateMessage(&msg) && !AfxPreTranslateMessage(&msg)) {
//     TranslateMessage(&msg); DispatchMessage(&msg);
//   }
//   site.SetUserMode(FALSE);                    // design mode; the control hears it
//   site.SaveProperties(pBag);                  // the control's persisted properties
//   site.Close();                               // window destroyed, object released
//
// CreateControl loads the properties from the bag when one is given (else the
// control takes its defaults), then activates the control in place: the
// control's window is created as a child of the parent window at the
// rectangle (parent client coordinates; WM_CREATE, WM_SIZE), shown and given
// the focus. PreTranslateMessage offers a message of the loop to the active
// control (IOleInPlaceActiveObject::TranslateAccelerator, which is the
// control's PreTranslateMessage) unless the message is for the control's own
// window or one of its children: those reach the control through the window
// chain that AfxPreTranslateMessage and AfxPumpMessage walk, and must not be
// offered twice.
#pragma once
#include "ole/OleObject.h"
#include "ole/Persist.h"
#include "ui/Types.h"

class COleControlSite final : public IOleClientSite, public IDispatch {
 public:
  COleControlSite();
  ~COleControlSite();
  COleControlSite(const COleControlSite&) = delete;
  COleControlSite& operator=(const COleControlSite&) = delete;

  // A control from its class factory or, by class id, through the registry.
  // Fails (and holds nothing) when the object cannot be made, is not a
  // control, its properties do not load, or its window cannot be created.
  HRESULT CreateControl(IClassFactory* pFactory, HWND hWndParent, const RECT& rect, IPropertyBag* pBag = nullptr);
  HRESULT CreateControl(REFCLSID clsid, HWND hWndParent, const RECT& rect, IPropertyBag* pBag = nullptr);
  // Hosts an object already made (AddRef'd here); the same steps as above.
  HRESULT AttachControl(IUnknown* pUnk, HWND hWndParent, const RECT& rect, IPropertyBag* pBag = nullptr);

  void MoveControl(const RECT& rect);
  // Sets the ambient UserMode and tells the control that it changed.
  void SetUserMode(BOOL bUserMode);
  BOOL GetUserMode() const { return m_bUserMode; }
  // Sets the ambient DisplayName: the control's name in the form, what a
  // screen reader calls it (code page 932).
  void SetDisplayName(LPCSTR lpszName);
  // TRUE when the active control consumed the message (see above).
  BOOL PreTranslateMessage(MSG* pMsg);
  HRESULT SaveProperties(IPropertyBag* pBag, BOOL fClearDirty = TRUE);
  // The container's dirty flag of the control's persisted properties.
  BOOL IsDirty() const;
  // Deactivates the control (its window is destroyed) and lets go of it.
  void Close();

  // Borrowed pointers, valid until Close; null without a control.
  IDispatch* GetDispatch() const { return m_pDispatch; }
  IUnknown* GetObject() const { return m_pObject; }
  HWND GetControlHwnd() const;

  // IUnknown: the site is owned by the container, not by its references.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override { return --m_cRef; }
  // IOleClientSite
  STDMETHOD(SaveObject)() override { return S_OK; }
  STDMETHOD(ShowObject)() override { return S_OK; }
  STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
  STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }
  // IDispatch: the ambient properties (UserMode and DisplayName).
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID* rgDispId) override;
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 private:
  ULONG m_cRef = 1;
  BOOL m_bUserMode = TRUE;
  CString m_strDisplayName;
  IUnknown* m_pObject = nullptr;
  IOleObject* m_pOleObject = nullptr;
  IDispatch* m_pDispatch = nullptr;
  IOleInPlaceObject* m_pInPlace = nullptr;
  IOleInPlaceActiveObject* m_pActive = nullptr;
};
