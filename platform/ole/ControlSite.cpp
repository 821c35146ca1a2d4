// COleControlSite: a control created, loaded, activated in place, resized,
// offered the container's messages and closed.
#include "ole/ControlSite.h"

#include "ole/Com.h"
#include "ui/WinUser.h"

COleControlSite::COleControlSite() = default;

// Closes the control while the site still exists, since the control may call back into the site as
// it shuts down.
COleControlSite::~COleControlSite() { Close(); }

HRESULT COleControlSite::CreateControl(IClassFactory* pFactory, HWND hWndParent, const RECT& rect,
                                       IPropertyBag* pBag) {
  if (!pFactory) return E_POINTER;
  IUnknown* pUnk = nullptr;
  HRESULT hr = pFactory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&pUnk));
  if (FAILED(hr)) return hr;
  hr = AttachControl(pUnk, hWndParent, rect, pBag);
  // AttachControl took its own references if it succeeded; if it failed, this lets go of the new
  // control.
  pUnk->Release();
  return hr;
}

HRESULT COleControlSite::CreateControl(REFCLSID clsid, HWND hWndParent, const RECT& rect, IPropertyBag* pBag) {
  IUnknown* pUnk = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&pUnk));
  if (FAILED(hr)) return hr;
  hr = AttachControl(pUnk, hWndParent, rect, pBag);
  pUnk->Release();
  return hr;
}

// Takes over a control in a fixed order: former control closed, interfaces fetched, site set,
// properties loaded or reset, then activation in hWndParent. A failure on the way goes through
// Close, so the site ends up either with an activated control or with none.
HRESULT COleControlSite::AttachControl(IUnknown* pUnk, HWND hWndParent, const RECT& rect, IPropertyBag* pBag) {
  if (!pUnk) return E_POINTER;
  Close();
  HRESULT hr = pUnk->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_pOleObject));
  if (SUCCEEDED(hr)) hr = pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDispatch));
  if (FAILED(hr)) {
    // Close copes with a half-filled site, such as one that got IOleObject but not IDispatch.
    Close();
    return hr;
  }
  m_pObject = pUnk;
  m_pObject->AddRef();
  // The site first, so that the properties load knowing the ambient values.
  m_pOleObject->SetClientSite(this);
  IPersistPropertyBag* pPersist = nullptr;
  hr = pUnk->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pPersist));
  // With a bag the control must support IPersistPropertyBag, or the query's error ends the attach.
  // Without a bag, InitNew gives the control its default state if it has the interface.
  if (SUCCEEDED(hr)) {
    hr = pBag ? pPersist->Load(pBag, nullptr) : pPersist->InitNew();
    pPersist->Release();
  } else if (!pBag) {
    hr = S_OK;  // nothing to load, nothing to reset
  }
  if (SUCCEEDED(hr)) hr = m_pOleObject->DoVerb(OLEIVERB_UIACTIVATE, nullptr, this, 0, hWndParent, &rect);
  if (SUCCEEDED(hr)) {
    // These results are deliberately not put in hr: a control without either interface stays
    // attached, and only moving it or offering it keys is lost.
    pUnk->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlace));
    pUnk->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&m_pActive));
  }
  if (FAILED(hr)) Close();
  return hr;
}

void COleControlSite::MoveControl(const RECT& rect) {
  if (m_pInPlace) m_pInPlace->SetObjectRects(&rect, &rect);
}

void COleControlSite::SetUserMode(BOOL bUserMode) {
  // Stored before the control is told, because the control answers the notice by reading the value
  // back through Invoke. Without a control the value simply waits for the next one to be attached.
  m_bUserMode = bUserMode ? TRUE : FALSE;
  if (!m_pObject) return;
  IOleControl* pControl = nullptr;
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&pControl)))) {
    pControl->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE);
    pControl->Release();
  }
}

void COleControlSite::SetDisplayName(LPCSTR lpszName) {
  m_strDisplayName = lpszName ? lpszName : "";
  if (!m_pObject) return;
  IOleControl* pControl = nullptr;
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&pControl)))) {
    pControl->OnAmbientPropertyChange(DISPID_AMBIENT_DISPLAYNAME);
    pControl->Release();
  }
}

HWND COleControlSite::GetControlHwnd() const {
  HWND h = nullptr;
  if (m_pInPlace) m_pInPlace->GetWindow(&h);
  return h;
}

// Offers the control messages meant for windows outside it, so that its accelerators work while
// the focus is elsewhere in the container.
BOOL COleControlSite::PreTranslateMessage(MSG* pMsg) {
  if (!m_pActive || !pMsg) return FALSE;
  HWND hCtrl = GetControlHwnd();
  // Messages for the control's own window or a child of it are not offered here.
  if (hCtrl && (pMsg->hwnd == hCtrl || ::IsChild(hCtrl, pMsg->hwnd))) return FALSE;
  // Only S_OK means the key was used; S_FALSE is a success code too, so SUCCEEDED would swallow
  // keys the control did not want.
  return m_pActive->TranslateAccelerator(pMsg) == S_OK;
}

HRESULT COleControlSite::SaveProperties(IPropertyBag* pBag, BOOL fClearDirty) {
  if (!m_pObject) return E_UNEXPECTED;
  IPersistPropertyBag* pPersist = nullptr;
  HRESULT hr = m_pObject->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&pPersist));
  if (FAILED(hr)) return hr;
  // The last argument is fSaveAllProperties; FALSE lets the control leave out properties that
  // still have their default values.
  hr = pPersist->Save(pBag, fClearDirty, FALSE);
  pPersist->Release();
  return hr;
}

// Asks through IPersistStreamInit because IPersistPropertyBag has no IsDirty. S_OK means changed
// and S_FALSE unchanged; a control without the interface counts as unchanged.
BOOL COleControlSite::IsDirty() const {
  if (!m_pObject) return FALSE;
  IPersistStreamInit* pPersist = nullptr;
  if (FAILED(m_pObject->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pPersist)))) return FALSE;
  BOOL bDirty = pPersist->IsDirty() == S_OK;
  pPersist->Release();
  return bDirty;
}

// The control is deactivated, closed and cut off from the site before any reference is released,
// as each step still needs the interfaces. The null tests let it run on an empty or partly
// attached site.
void COleControlSite::Close() {
  if (m_pInPlace) m_pInPlace->InPlaceDeactivate();
  if (m_pOleObject) {
    // Changes not yet saved are dropped, so a caller that wants them must call SaveProperties
    // first.
    m_pOleObject->Close(OLECLOSE_NOSAVE);
    m_pOleObject->SetClientSite(nullptr);
  }
  SafeRelease(m_pActive);
  SafeRelease(m_pInPlace);
  SafeRelease(m_pDispatch);
  SafeRelease(m_pOleObject);
  SafeRelease(m_pObject);
}

HRESULT COleControlSite::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Both base interfaces derive from IUnknown, so the cast picks one of them; the same pointer
  // must come back for each IUnknown query, as COM compares identity by it.
  if (riid == IID_IUnknown || riid == IID_IOleClientSite) *ppv = static_cast<IOleClientSite*>(this);
  else if (riid == IID_IDispatch) *ppv = static_cast<IDispatch*>(this);
  else return *ppv = nullptr, E_NOINTERFACE;
  AddRef();
  return S_OK;
}

HRESULT COleControlSite::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT COleControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT COleControlSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId) {
  for (UINT i = 0; rgDispId && i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

// Serves the ambient properties that the control reads from its container: user mode and display
// name, both read-only.
HRESULT COleControlSite::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pVarResult,
                                EXCEPINFO*, UINT*) {
  if (dispIdMember != DISPID_AMBIENT_USERMODE && dispIdMember != DISPID_AMBIENT_DISPLAYNAME)
    return DISP_E_MEMBERNOTFOUND;
  // A bit test, because callers often combine flags: DISPATCH_METHOD | DISPATCH_PROPERTYGET (3)
  // passes, DISPATCH_PROPERTYPUT (4) does not.
  if (!(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  if (!pVarResult) return E_POINTER;
  // Frees whatever the variant held, so the caller must pass one that has been initialised.
  VariantClear(pVarResult);
  if (dispIdMember == DISPID_AMBIENT_DISPLAYNAME) {
    pVarResult->vt = VT_BSTR;
    // The string is newly made for each request and belongs to the caller, who frees it with the
    // variant.
    pVarResult->bstrVal = AnsiToBstr(m_strDisplayName);
    return S_OK;
  }
  pVarResult->vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so the BOOL cannot be copied across directly.
  pVarResult->boolVal = m_bUserMode ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
