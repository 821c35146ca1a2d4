// COleControl: identity, dispatch, errors, ambient properties and stock properties.
#include "ole/OleControl.h"

#include <new>

#include "base/File.h"
#include "ole/ControlModule.h"
#include "ole/InterfacePtr.h"
#include "ole/OleVariant.h"

// Codes outside the list get the general text, so the result is never null. The strings are
// literals that the caller must not free.
LPCSTR AfxGetControlErrorText(SCODE sc) {
  switch (sc) {
    case CTL_E_ILLEGALFUNCTIONCALL: return "Invalid procedure call or argument";
    case CTL_E_OVERFLOW: return "Overflow";
    case CTL_E_OUTOFMEMORY: return "Out of memory";
    case CTL_E_FILENOTFOUND: return "File not found";
    case CTL_E_DEVICEIOERROR: return "Device I/O error";
    case CTL_E_DISKFULL: return "Disk full";
    case CTL_E_TOOMANYFILES: return "Too many files";
    case CTL_E_PERMISSIONDENIED: return "Permission denied";
    case CTL_E_PATHNOTFOUND: return "Path not found";
    case CTL_E_INVALIDPROPERTYVALUE: return "Invalid property value";
    case CTL_E_SETNOTSUPPORTED: return "Set not supported (read-only property)";
    case CTL_E_GETNOTSUPPORTED: return "Get not supported (write-only property)";
    case CTL_E_SETNOTSUPPORTEDATRUNTIME: return "Set not supported at run time";
    case CTL_E_GETNOTSUPPORTEDATRUNTIME: return "Get not supported at run time";
    default: return "Unexpected error";
  }
}

COleControl::COleControl() = default;

COleControl::~COleControl() {
  m_xEventConnPt.UnadviseAll();
  SafeRelease(m_pClientSite);
  if (m_pModuleState) --m_pModuleState->nObjectCount;
}

// Moves this object's count from the old module to the new one, so it is counted in one module at
// a time. The destructor relies on that balance.
void COleControl::SetModuleState(AFX_MODULE_OLE_STATE* pState) {
  if (m_pModuleState) --m_pModuleState->nObjectCount;
  m_pModuleState = pState;
  if (m_pModuleState) ++m_pModuleState->nObjectCount;
}

HRESULT COleControl::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || (m_piidPrimary && riid == *m_piidPrimary))
    *ppv = static_cast<IDispatch*>(this);
  else if (riid == IID_IOleObject) *ppv = static_cast<IOleObject*>(this);
  else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject) *ppv = static_cast<IOleInPlaceObject*>(this);
  else if (riid == IID_IOleInPlaceActiveObject) *ppv = static_cast<IOleInPlaceActiveObject*>(this);
  else if (riid == IID_IOleControl) *ppv = static_cast<IOleControl*>(&m_xOleControl);
  else if (riid == IID_IOleCommandTarget) *ppv = static_cast<IOleCommandTarget*>(&m_xOleCommandTarget);
  else if (riid == IID_IPersist || riid == IID_IPersistStreamInit) *ppv = static_cast<IPersistStreamInit*>(this);
  else if (riid == IID_IPersistPropertyBag) *ppv = static_cast<IPersistPropertyBag*>(this);
  else if (riid == IID_IConnectionPointContainer) *ppv = static_cast<IConnectionPointContainer*>(this);
  else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2) *ppv = static_cast<IProvideClassInfo2*>(this);
  else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG COleControl::AddRef() { return ++m_cRef; }

ULONG COleControl::Release() {
  // The count is kept in a local because the member is gone once the object has deleted itself.
  ULONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

void COleControl::InitializeIIDs(const IID* piidPrimary, const IID* piidEvents) {
  m_piidPrimary = piidPrimary;
  m_piidEvents = piidEvents;
  m_xEventConnPt.SetIID(piidEvents);
}

// ---- events ----

HRESULT COleControl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  std::vector<IConnectionPoint*> points;
  if (m_piidEvents) points.push_back(&m_xEventConnPt);
  return CConnectionPoint::EnumPoints(points, ppEnum);
}

HRESULT COleControl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  if (!m_piidEvents || riid != *m_piidEvents) return CONNECT_E_NOCONNECTION;
  *ppCP = &m_xEventConnPt;
  m_xEventConnPt.AddRef();
  return S_OK;
}

void COleControl::FireEvent(DISPID dispid, const BYTE*) { m_xEventConnPt.InvokeSinks(dispid, nullptr); }

HRESULT COleControl::GetClassInfo(ITypeInfo** ppTI) {
  if (!ppTI) return E_POINTER;
  *ppTI = nullptr;
  CLSID clsid;
  HRESULT hr = GetClassID(&clsid);
  if (FAILED(hr)) return hr;
  CInterfacePtr<ITypeLib> pLib;
  hr = GetTypeLib(LOCALE_USER_DEFAULT, &pLib);
  if (FAILED(hr)) return hr;
  return pLib->GetTypeInfoOfGuid(clsid, ppTI);
}

HRESULT COleControl::GetGUID(DWORD dwGuidKind, GUID* pGUID) {
  if (!pGUID) return E_POINTER;
  if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || !m_piidEvents) {
    *pGUID = IID_NULL;
    return E_INVALIDARG;
  }
  *pGUID = *m_piidEvents;
  return S_OK;
}

// ---- type information ----

HRESULT COleControl::GetTypeLib(LCID, LPTYPELIB* ppTypeLib) {
  if (ppTypeLib) *ppTypeLib = nullptr;
  return TYPE_E_CANTLOADLIBRARY;
}

UINT COleControl::GetTypeInfoCount() { return 0; }

HRESULT COleControl::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = GetTypeInfoCount();
  return S_OK;
}

HRESULT COleControl::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_POINTER;
  *ppTInfo = nullptr;
  // With the base's count of 0 each request ends here. A control that offers type information has
  // to override both GetTypeInfoCount and GetTypeLib and set its primary IID.
  if (iTInfo != 0 || GetTypeInfoCount() == 0 || !m_piidPrimary) return DISP_E_BADINDEX;
  CInterfacePtr<ITypeLib> pLib;
  HRESULT hr = GetTypeLib(lcid, &pLib);
  if (FAILED(hr)) return hr;
  return pLib->GetTypeInfoOfGuid(*m_piidPrimary, ppTInfo);
}

// ---- dispatch ----

namespace {

// Compares without regard to case for ASCII letters only, so "hWnd" matches "HWND". Other bytes
// are compared by their numeric value with the UTF-16 unit.
bool SameName(LPCSTR a, LPCOLESTR b) {
  for (; *a && *b; ++a, ++b) {
    char16_t x = static_cast<unsigned char>(*a), y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char16_t>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  // The loop also ends when just one name runs out; requiring both to be at their end rejects a
  // mere prefix, such as "Enable" for "Enabled".
  return *a == 0 && *b == 0;
}

void FillExcepInfo(EXCEPINFO* p, SCODE sc, LPCSTR lpszDescription, DWORD dwHelpContext, LPCSTR lpszHelpFile) {
  // Callers of Invoke may pass no EXCEPINFO; they then learn of the failure from DISP_E_EXCEPTION
  // alone. Otherwise the strings allocated below become the caller's to free.
  if (!p) return;
  ClearExcepInfo(p);
  p->scode = sc;
  p->bstrDescription = AnsiToBstr(lpszDescription);
  p->dwHelpContext = dwHelpContext;
  if (lpszHelpFile && *lpszHelpFile) p->bstrHelpFile = AnsiToBstr(lpszHelpFile);
}

// Translates the file library's causes into the standard control errors. Access, sharing and lock
// failures share one code, and causes not listed count as a device error.
SCODE FileErrorCode(const CFileException& e) {
  switch (e.m_cause) {
    case CFileException::fileNotFound: return CTL_E_FILENOTFOUND;
    case CFileException::badPath: return CTL_E_PATHNOTFOUND;
    case CFileException::accessDenied:
    case CFileException::sharingViolation:
    case CFileException::lockViolation: return CTL_E_PERMISSIONDENIED;
    case CFileException::diskFull: return CTL_E_DISKFULL;
    case CFileException::tooManyOpenFiles: return CTL_E_TOOMANYFILES;
    default: return CTL_E_DEVICEIOERROR;
  }
}

}  // namespace

const AFX_DISPMAP_ENTRY* COleControl::FindEntry(DISPID id) const {
  // The first entry with the id wins if the map holds it twice. The pointer leads into the
  // control's map, so the map must stay in place while a call uses it.
  for (const AFX_DISPMAP_ENTRY& e : GetDispatchMap())
    if (e.lDispID == id) return &e;
  return nullptr;
}

HRESULT COleControl::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  // All ids are preset to unknown, so a failed lookup leaves no stale values in the caller's
  // array.
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  if (!rgszNames[0]) return DISP_E_UNKNOWNNAME;
  for (const AFX_DISPMAP_ENTRY& e : GetDispatchMap())
    if (SameName(e.lpszName, rgszNames[0])) {
      // The member's id is stored even when parameter names were asked for too, so a caller that
      // gets the error can still see that the member exists.
      rgDispId[0] = e.lDispID;
      // Parameters are not known by name here.
      return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }
  return DISP_E_UNKNOWNNAME;
}

// Runs one map entry in one of three ways: a property put, a property get or a method call.
// Arguments are checked and converted before the member function is called, so a bad call fails
// without side effects. Gets and methods both go through pfnGet and leave their value in result.
// Exceptions from the member pass through to Invoke.
HRESULT COleControl::InvokeEntry(const AFX_DISPMAP_ENTRY& e, WORD wFlags, DISPPARAMS* pdp, VARIANT* pVarResult,
                                 UINT* puArgErr) {
  COleVariant result;
  // Any put flag selects this branch, even when a get flag is set as well.
  if (e.kind == AFX_DISPMAP_ENTRY::property && (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))) {
    if (pdp->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // Automation passes the new value of a put as one argument named DISPID_PROPERTYPUT; an
    // unnamed value is refused.
    if (pdp->cNamedArgs != 1 || !pdp->rgdispidNamedArgs || pdp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTFOUND;
    if (!e.pfnSet) return DISP_E_MEMBERNOTFOUND;
    COleVariant v;
    // The setter receives a converted copy in the entry's type, and the caller's argument is left
    // as it was.
    HRESULT hr = v.ChangeType(e.vt, &pdp->rgvarg[0]);
    if (FAILED(hr)) {
      if (puArgErr) *puArgErr = 0;
      return hr;
    }
    e.pfnSet(this, v);
    return S_OK;
  }
  if (e.kind == AFX_DISPMAP_ENTRY::property) {
    // Some automation clients cannot tell a property read from a call without arguments, so the
    // method flag is accepted for a get, and the get flag for a method below.
    if (!(wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) return DISP_E_MEMBERNOTFOUND;
    if (pdp->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    e.pfnGet(this, nullptr, &result);
  } else {
    if (!(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    if (pdp->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    // The count must match exactly; there are no optional or default parameters.
    if (pdp->cArgs != e.params.size()) return DISP_E_BADPARAMCOUNT;
    // The members read their arguments from args: the caller's own values
    // where a parameter takes a VARIANT as given, else views of the coerced
    // copies, which go with this call.
    std::vector<VARIANT> args(e.params.size());
    std::vector<COleVariant> coerced(e.params.size());
    for (size_t i = 0; i < e.params.size(); ++i) {
      // Arguments arrive last first.
      const VARIANT& src = pdp->rgvarg[pdp->cArgs - 1 - i];
      if (e.params[i] == VT_VARIANT) {
        args[i] = src;
        continue;
      }
      HRESULT hr = coerced[i].ChangeType(e.params[i], &src);
      if (FAILED(hr)) {
        // The index refers to the caller's reversed array. With three arguments, a failure on the
        // first parameter (i = 0) is reported as 2.
        if (puArgErr) *puArgErr = static_cast<UINT>(pdp->cArgs - 1 - i);
        return hr;
      }
      // A shallow view whose string or object still belongs to coerced[i]. Nothing clears args, so
      // each value is freed once.
      args[i] = coerced[i];
    }
    e.pfnGet(this, args.data(), &result);
  }
  if (pVarResult) {
    // The old value is cleared first, so the caller must pass an initialized VARIANT. Detach then
    // hands over the result without a copy, and its destructor has nothing left to free.
    VariantClear(pVarResult);
    *pVarResult = result.Detach();
  }
  return S_OK;
}

HRESULT COleControl::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                            VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // A null argument array is accepted only with a count of zero, which lets InvokeEntry index it
  // without further checks.
  if (!pDispParams || (pDispParams->cArgs && !pDispParams->rgvarg)) return E_INVALIDARG;
  const AFX_DISPMAP_ENTRY* e = FindEntry(dispIdMember);
  if (!e) return DISP_E_MEMBERNOTFOUND;
  // A member may drop the caller's last reference.
  CInterfacePtr<IDispatch> keep = CInterfacePtr<IDispatch>::Share(this);
  HRESULT hr;
  // C++ exceptions must not cross the COM boundary to the container. Those caught here become
  // DISP_E_EXCEPTION with the details in pExcepInfo, while argument errors from InvokeEntry come
  // back as plain HRESULTs.
  try {
    hr = InvokeEntry(*e, wFlags, pDispParams, pVarResult, puArgErr);
  } catch (const COleDispatchException& x) {
    FillExcepInfo(pExcepInfo, x.m_scError, x.m_strDescription, x.m_dwHelpContext, x.m_strHelpFile);
    hr = DISP_E_EXCEPTION;
  } catch (const CFileException& x) {
    SCODE sc = FileErrorCode(x);
    FillExcepInfo(pExcepInfo, sc, AfxGetControlErrorText(sc), 0, nullptr);
    hr = DISP_E_EXCEPTION;
  } catch (const std::bad_alloc&) {
    FillExcepInfo(pExcepInfo, CTL_E_OUTOFMEMORY, AfxGetControlErrorText(CTL_E_OUTOFMEMORY), 0, nullptr);
    hr = DISP_E_EXCEPTION;
  }
  return hr;
}

void COleControl::ThrowError(SCODE sc, LPCSTR pszDescription, UINT nHelpID) {
  // Without a description of its own the error carries the standard text for its code. The
  // exception is meant to reach Invoke; a member called directly from C++ throws to that caller.
  throw COleDispatchException(sc, pszDescription ? pszDescription : AfxGetControlErrorText(sc), nHelpID);
}

void COleControl::GetNotSupported() { ThrowError(CTL_E_GETNOTSUPPORTED); }

void COleControl::SetNotSupported() { ThrowError(CTL_E_SETNOTSUPPORTED); }

void COleControl::InvalidateControl(LPCRECT lpRect, BOOL bErase) {
  // Without a window there is nothing on screen to repaint.
  if (m_hWnd) ::InvalidateRect(m_hWnd, lpRect, bErase);
}

// ---- site and ambient properties ----

HRESULT COleControl::SetClientSite(IOleClientSite* pClientSite) {
  // The new site is referenced before the old one is released, so setting the same site again
  // cannot destroy it in between.
  if (pClientSite) pClientSite->AddRef();
  SafeRelease(m_pClientSite);
  m_pClientSite = pClientSite;
  // DISPID_UNKNOWN means that any ambient property may have changed. The override also runs when
  // the site is removed, so it has to cope with a null site.
  OnAmbientPropertyChange(DISPID_UNKNOWN);
  return S_OK;
}

HRESULT COleControl::GetClientSite(IOleClientSite** pp) {
  if (!pp) return E_POINTER;
  *pp = m_pClientSite;
  if (m_pClientSite) m_pClientSite->AddRef();
  return S_OK;
}

// The save option is ignored: closing only deactivates the control, and saving is left to the
// container.
HRESULT COleControl::Close(DWORD) { return InPlaceDeactivate(); }

HRESULT COleControl::GetUserClassID(CLSID* pClsid) { return GetClassID(pClsid); }

DWORD COleControl::GetMiscStatus() { return 0; }

UINT COleControl::GetUserTypeNameID() { return 0; }

HRESULT COleControl::GetMiscStatus(DWORD, DWORD* pdwStatus) {
  if (!pdwStatus) return E_POINTER;
  *pdwStatus = GetMiscStatus();
  return S_OK;
}

void COleControl::OnAmbientPropertyChange(DISPID) {}

// Asks the site's IDispatch for the value and converts it to vtProp. That type also fixes what
// pvProp must point to: BOOL, SHORT, LONG, CString or LPDISPATCH. On failure *pvProp is left
// unwritten, so callers supply their own default, as AmbientUserMode does.
BOOL COleControl::GetAmbientProperty(DISPID dwDispid, VARTYPE vtProp, void* pvProp) {
  if (!m_pClientSite || !pvProp) return FALSE;
  CInterfacePtr<IDispatch> pDisp;
  if (FAILED(m_pClientSite->QueryInterface(IID_IDispatch, pDisp.Out()))) return FALSE;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  COleVariant v, c;
  HRESULT hr = pDisp->Invoke(dwDispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
  if (SUCCEEDED(hr)) hr = c.ChangeType(vtProp, &v);
  if (FAILED(hr)) return FALSE;
  switch (vtProp) {
    // An automation true is -1, so it is turned into TRUE (1) for callers that compare.
    case VT_BOOL: *static_cast<BOOL*>(pvProp) = c.boolVal ? TRUE : FALSE; break;
    case VT_I2: *static_cast<SHORT*>(pvProp) = c.iVal; break;
    case VT_I4: *static_cast<LONG*>(pvProp) = c.lVal; break;
    case VT_BSTR: *static_cast<CString*>(pvProp) = BstrToAnsi(c.bstrVal); break;
    // Detach passes the reference on to the caller, who must release it; the other cases copy the
    // value out and let c free its own.
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(pvProp) = c.Detach().pdispVal; break;
    default: return FALSE;
  }
  return TRUE;
}

BOOL COleControl::AmbientUserMode() {
  BOOL bUserMode;
  if (!GetAmbientProperty(DISPID_AMBIENT_USERMODE, VT_BOOL, &bUserMode)) bUserMode = TRUE;
  return bUserMode;
}

CString COleControl::AmbientDisplayName() {
  CString name;
  if (!GetAmbientProperty(DISPID_AMBIENT_DISPLAYNAME, VT_BSTR, &name)) name.Empty();
  return name;
}

// ---- size ----

void COleControl::SetInitialSize(int cx, int cy) {
  m_cxExtent = cx;
  m_cyExtent = cy;
}

BOOL COleControl::GetControlSize(int* pcx, int* pcy) const {
  if (pcx) *pcx = m_cxExtent;
  if (pcy) *pcy = m_cyExtent;
  return TRUE;
}

BOOL COleControl::SetControlSize(int cx, int cy) {
  // Zero is allowed. A negative size is refused before either extent changes, so width and height
  // stay a matching pair.
  if (cx < 0 || cy < 0) return FALSE;
  m_cxExtent = cx;
  m_cyExtent = cy;
  return TRUE;
}

// ---- stock properties ----

BOOL COleControl::GetEnabled() { return m_bEnabled; }

void COleControl::SetEnabled(BOOL bEnabled) {
  // Any nonzero value is stored as TRUE. The flag and the notification follow even when the value
  // stays the same, unlike in SetBorderStyle.
  m_bEnabled = bEnabled ? TRUE : FALSE;
  SetModifiedFlag();
  OnEnabledChanged();
}

SHORT COleControl::GetBorderStyle() { return m_sBorderStyle; }

void COleControl::SetBorderStyle(SHORT sBorderStyle) {
  // ThrowError does not return, so a bad style leaves the property, the dirty flag and the window
  // as they were.
  if (sBorderStyle != 0 && sBorderStyle != 1) ThrowError(CTL_E_INVALIDPROPERTYVALUE);
  // Setting the current style again neither marks the control dirty nor notifies the derived
  // class.
  if (m_sBorderStyle == sBorderStyle) return;
  m_sBorderStyle = sBorderStyle;
  SetModifiedFlag();
  OnBorderStyleChanged();
}

// Gives 0 until the control has a window, so scripts can read hWnd before activation.
OLE_HANDLE COleControl::GetHwnd() { return static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(m_hWnd)); }

void COleControl::OnFontChanged() { InvalidateControl(); }

AFX_DISPMAP_ENTRY COleControl::StockEnabled() {
  AFX_DISPMAP_ENTRY e = DispProperty("Enabled", DISPID_ENABLED, &COleControl::GetEnabled, &COleControl::SetEnabled, VT_BOOL);
  e.bStock = TRUE;
  return e;
}

AFX_DISPMAP_ENTRY COleControl::StockHwnd() {
  // SetNotSupported stands in as the setter, so a write raises the read-only error with its
  // description. A null setter would make InvokeEntry answer DISP_E_MEMBERNOTFOUND instead.
  AFX_DISPMAP_ENTRY e = DispProperty("hWnd", DISPID_HWND, &COleControl::GetHwnd, &COleControl::SetNotSupported, VT_I4);
  e.bStock = TRUE;
  return e;
}

AFX_DISPMAP_ENTRY COleControl::StockBorderStyle() {
  AFX_DISPMAP_ENTRY e =
      DispProperty("BorderStyle", DISPID_BORDERSTYLE, &COleControl::GetBorderStyle, &COleControl::SetBorderStyle, VT_I2);
  e.bStock = TRUE;
  return e;
}

// ---- font notification ----

HRESULT COleControl::XFontNotification::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_IPropertyNotifySink) {
    *ppv = static_cast<IPropertyNotifySink*>(this);
    // No reference is counted: the sink is a member of the control, and its AddRef and Release do
    // nothing. A font holding this pointer must be disconnected before the control goes.
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT COleControl::XFontNotification::OnChanged(DISPID) {
  // Whichever font property changed, the control gets the same call, which by default repaints the
  // whole window.
  m_pThis->OnFontChanged();
  return S_OK;
}
