// COleControl: the base of an embeddable control, a window once the
// container activates it (m_hWnd, null before). It answers IDispatch from
// the control's dispatch map, persists through the control's DoPropExchange
// to property bags and streams, keeps the container's dirty flag, reads
// ambient properties from its client site, and offers the stock properties
// Enabled, hWnd and BorderStyle. Its events go out through the connection
// point of its event interface (FireEvent).
#pragma once
#include <atomic>

#include "base/File.h"
#include "base/Object.h"
#include "ole/ConnectionPoint.h"
#include "ole/DispatchMap.h"
#include "ole/Font.h"
#include "ole/OleCommandTarget.h"
#include "ole/OleObject.h"
#include "ole/PropExchange.h"
#include "ole/TypeLib.h"
#include "ui/Wnd.h"

struct AFX_MODULE_OLE_STATE;

typedef DWORD OLE_COLOR;

// An event's parameter types, as FireEvent takes them.
#define VTS_NONE ""
#define EVENT_PARAM(vtsParams) reinterpret_cast<const BYTE*>(vtsParams)
typedef LONG OLE_HANDLE;

// What ThrowError raises: the member stops, and Invoke answers
// DISP_E_EXCEPTION with the code, the description and the help context.
class COleDispatchException : public CException {
 public:
  COleDispatchException(SCODE sc, LPCSTR lpszDescription, UINT nHelpID)
      : m_scError(sc), m_strDescription(lpszDescription), m_dwHelpContext(nHelpID) {}
  SCODE m_scError;
  CString m_strDescription;
  DWORD m_dwHelpContext;
  CString m_strHelpFile;
  CString m_strSource;
};

// One command a container runs through IOleCommandTarget (the class
// library's ON_OLECMD): the OLE command, by its group (null: the standard
// one) and id, and the control's own command id that stands for it.
struct AFX_OLECMDMAP_ENTRY {
  const GUID* pguid;
  ULONG cmdID;
  UINT nID;
};

// The platform's own descriptions of the standard control errors.
LPCSTR AfxGetControlErrorText(SCODE sc);

class COleControl : public CWnd,
                    public IDispatch,
                    public IOleObject,
                    public IOleInPlaceObject,
                    public IOleInPlaceActiveObject,
                    public IPersistStreamInit,
                    public IPersistPropertyBag,
                    public IConnectionPointContainer,
                    public IProvideClassInfo2 {
 public:
  COleControl();
  ~COleControl() override;

  // IUnknown: one reference count for the whole object.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;

  // IDispatch
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // IOleObject
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) override;
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) override;
  STDMETHOD(Close)(DWORD dwSaveOption) override;
  STDMETHOD(GetUserClassID)(CLSID* pClsid) override;
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) override;
  STDMETHOD(DoVerb)(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                    LPCRECT lprcPosRect) override;

  // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject: the window part
  // (OleControlWnd.cpp). Deactivating destroys the window; the container's
  // messages go to PreTranslateMessage.
  STDMETHOD(GetWindow)(HWND* phwnd) override;
  STDMETHOD(InPlaceDeactivate)() override;
  STDMETHOD(UIDeactivate)() override;
  STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
  STDMETHOD(TranslateAccelerator)(LPMSG lpmsg) override;

  // IPersist (both persistence interfaces): the control's class id.
  STDMETHOD(GetClassID)(CLSID* pClassID) override = 0;

  // IPersistStreamInit
  STDMETHOD(IsDirty)() override;
  STDMETHOD(Load)(IStream* pStm) override;
  STDMETHOD(Save)(IStream* pStm, BOOL fClearDirty) override;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pcbSize) override;
  // IPersistStreamInit and IPersistPropertyBag: the reset direction.
  STDMETHOD(InitNew)() override;
  // IPersistPropertyBag
  STDMETHOD(Load)(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  STDMETHOD(Save)(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;

  // IConnectionPointContainer: one point, for the event interface.
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) override;
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) override;

  // IProvideClassInfo2: the control's class from its type library, and the
  // event interface's id.
  STDMETHOD(GetClassInfo)(ITypeInfo** ppTI) override;
  STDMETHOD(GetGUID)(DWORD dwGuidKind, GUID* pGUID) override;

  // ---- the class library's members ----
  virtual const AFX_DISPMAP& GetDispatchMap() const = 0;
  // Loads, saves or resets the persistent properties; the base exchanges the
  // extent and the stock properties in use.
  virtual void DoPropExchange(CPropExchange* pPX);
  // Runs DoPropExchange in the reset direction.
  virtual void OnResetState();
  // The type library that describes the control (AddRef'd); none by default.
  virtual HRESULT GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib);
  virtual UINT GetTypeInfoCount();
  virtual DWORD GetMiscStatus();
  // The string resource of the control's module that names its type; none by default.
  virtual UINT GetUserTypeNameID();
  virtual void OnFontChanged();
  virtual void OnEnabledChanged();
  virtual void OnBorderStyleChanged();
  virtual void OnAmbientPropertyChange(DISPID dispid);
  // The verb Edit: in-place activation, the window created as a child of
  // hWndParent at lpRect (or moved there). The verb Properties: no pages here.
  virtual BOOL OnEdit(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
  virtual BOOL OnProperties(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
  // Paints the control; called from the window's paint message with the
  // client rectangle as the bounds and the update rectangle.
  virtual void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid);
  void OnPaint() override;
  BOOL CreateControlWindow(HWND hWndParent, const CRect& rcPos);

  BOOL ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL bConvert = TRUE);
  BOOL ExchangeExtent(CPropExchange* pPX);
  void ExchangeStockProps(CPropExchange* pPX);

  // Raises an automation error from inside a member; the member stops here.
  [[noreturn]] void ThrowError(SCODE sc, LPCSTR pszDescription = nullptr, UINT nHelpID = 0);
  [[noreturn]] void GetNotSupported();
  [[noreturn]] void SetNotSupported();

  // The container's dirty flag for the persistent properties.
  void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
  BOOL IsModified() const { return m_bModified; }
  // Repaints the control's window; does nothing while there is none.
  void InvalidateControl(LPCRECT lpRect = nullptr, BOOL bErase = TRUE);

  // Ambient properties through the site's IDispatch; FALSE when the site
  // does not answer or the value does not convert to vtProp.
  BOOL GetAmbientProperty(DISPID dwDispid, VARTYPE vtProp, void* pvProp);
  // TRUE (run mode) when the site does not say.
  BOOL AmbientUserMode();
  // The control's name in its container's form; empty when the site does not say.
  CString AmbientDisplayName();

  void InitializeIIDs(const IID* piidPrimary, const IID* piidEvents);
  // Calls the event dispid on every sink connected to the event interface.
  // The events of our controls take no parameters: pbParams is
  // EVENT_PARAM(VTS_NONE).
  void FireEvent(DISPID dispid, const BYTE* pbParams);
  LPOLECLIENTSITE GetClientSite() const { return m_pClientSite; }
  void SetInitialSize(int cx, int cy);
  BOOL GetControlSize(int* pcx, int* pcy) const;
  BOOL SetControlSize(int cx, int cy);

  // Stock properties.
  BOOL GetEnabled();
  void SetEnabled(BOOL bEnabled);
  SHORT GetBorderStyle();
  void SetBorderStyle(SHORT sBorderStyle);
  OLE_HANDLE GetHwnd();

  static AFX_DISPMAP_ENTRY StockEnabled();
  static AFX_DISPMAP_ENTRY StockHwnd();
  static AFX_DISPMAP_ENTRY StockBorderStyle();

  // The module whose object count this object keeps up (set by its factory).
  void SetModuleState(AFX_MODULE_OLE_STATE* pState);

  // The commands a container runs through IOleCommandTarget, ended by an
  // entry whose nID is 0; none by default. QueryStatus answers from
  // IsCommandEnabled and Exec runs OnExecCommand, both only while the
  // control has its window (without it every command is disabled).
  virtual const AFX_OLECMDMAP_ENTRY* GetCommandMap() const;
  virtual BOOL IsCommandEnabled(UINT nID);
  // By default a WM_COMMAND to the control's window.
  virtual void OnExecCommand(UINT nID);

  // Receives the changes of a font held by the control (CFontHolder).
  LPPROPERTYNOTIFYSINK GetFontNotification() { return &m_xFontNotification; }

 protected:
  BOOL m_bEnabled = TRUE;
  SHORT m_sBorderStyle = 0;
  const IID* m_piidPrimary = nullptr;
  const IID* m_piidEvents = nullptr;

 private:
  class XFontNotification : public IPropertyNotifySink {
   public:
    explicit XFontNotification(COleControl* pThis) : m_pThis(pThis) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(OnChanged)(DISPID dispID) override;
    STDMETHOD(OnRequestEdit)(DISPID) override { return S_OK; }

   private:
    COleControl* m_pThis;
  };

  // IOleControl, apart because its OnAmbientPropertyChange answers an HRESULT.
  class XOleControl : public IOleControl {
   public:
    explicit XOleControl(COleControl* pThis) : m_pThis(pThis) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(OnAmbientPropertyChange)(DISPID dispID) override;

   private:
    COleControl* m_pThis;
  };

  class XOleCommandTarget : public IOleCommandTarget {
   public:
    explicit XOleCommandTarget(COleControl* pThis) : m_pThis(pThis) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(QueryStatus)(const GUID* pguidCmdGroup, ULONG cCmds, OLECMD prgCmds[], OLECMDTEXT* pCmdText) override;
    STDMETHOD(Exec)(const GUID* pguidCmdGroup, DWORD nCmdID, DWORD nCmdexecopt, VARIANT* pvaIn,
                    VARIANT* pvaOut) override;

   private:
    COleControl* m_pThis;
  };

  const AFX_DISPMAP_ENTRY* FindEntry(DISPID id) const;
  HRESULT LoadFrom(CPropExchange* pPX);
  HRESULT InvokeEntry(const AFX_DISPMAP_ENTRY& e, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      UINT* puArgErr);

  std::atomic<ULONG> m_cRef{1};
  AFX_MODULE_OLE_STATE* m_pModuleState = nullptr;
  LPOLECLIENTSITE m_pClientSite = nullptr;
  XFontNotification m_xFontNotification{this};
  XOleControl m_xOleControl{this};
  XOleCommandTarget m_xOleCommandTarget{this};
  CConnectionPoint m_xEventConnPt{this};
  BOOL m_bModified = TRUE;
  // The extent in pixels (saved in HIMETRIC units, as the original does).
  int m_cxExtent = 100;
  int m_cyExtent = 50;
};
