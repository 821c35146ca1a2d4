// CTolvarCtrl: construction, identity, type information and the dispatch map.
#include "shell/TolvarCtrl.h"

#include "base/Module.h"
#include "res/TolvarRes.h"
#include "view/HexEditWnd.h"

CTolvarCtrlFactory CTolvarCtrl::factory(CLSID_Tolvar, &CTolvarCtrl::CreateObject, FALSE, kTolvarProgID);

COleControl* CTolvarCtrl::CreateObject() { return new CTolvarCtrl; }

// m_pEdit stays null until RenewEditor makes an editor, so a member that can run before the
// control has a window must allow for that.
CTolvarCtrl::CTolvarCtrl()
    : m_dispFont(GetFontNotification()), m_bModified(FALSE), m_bOverwrite(FALSE), m_pEdit(nullptr) {
  InitializeIIDs(&IID_DTolvar, &IID_DTolvarEvents);
}

// The window goes first, while the object is still whole; the editor object
// outlives its window until here.
CTolvarCtrl::~CTolvarCtrl() {
  // If this were left to the base class's destructor, the window's last messages would no longer
  // reach overrides of this class such as OnDestroy.
  if (m_hWnd) DestroyWindow();
  // False deletes the editor without making a new one.
  RenewEditor(false);
}

HRESULT CTolvarCtrl::GetClassID(CLSID* pClassID) {
  if (!pClassID) return E_POINTER;
  *pClassID = CLSID_Tolvar;
  return S_OK;
}

// IDispatch reports 1 when an object offers type information and 0 when it does not.
UINT CTolvarCtrl::GetTypeInfoCount() { return 1; }

// The header gives the status as a plain number, and this ties it to the flags: 0x100 + 0x20000 +
// 0x80 + 0x10 + 0x1 = 0x20191. Changing one side alone stops the build.
static_assert(CTolvarCtrl::kMiscStatus == (OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                                           OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE));

DWORD CTolvarCtrl::GetMiscStatus() { return kMiscStatus; }

UINT CTolvarCtrl::GetUserTypeNameID() { return IDS_TOLVAR; }

// Tries the registered library first and then the one in the module's file. On success the caller
// owns the reference in ppTypeLib and must release it.
HRESULT CTolvarCtrl::GetTypeLib(LCID lcid, LPTYPELIB* ppTypeLib) {
  HRESULT hr = LoadRegTypeLib(LIBID_TOLVARLib, kTolvarLibVerMajor, kTolvarLibVerMinor, lcid, ppTypeLib);
  if (SUCCEEDED(hr)) return hr;
  // Not registered (a module used straight from where it was built): the
  // library embedded in the module's own file.
  char path[MAX_PATH * 2];
  // The handle is this module's own; a null handle would give the path of the host program
  // instead.
  DWORD n = GetModuleFileName(GetThisModuleHandle(), path, sizeof path);
  // 0 means the call failed, and a count that reaches the buffer's 520 bytes means the path was
  // cut short. Either way the error of the registered lookup is returned.
  if (n == 0 || n >= sizeof path) return hr;
  BSTR bpath = AnsiToBstr(path);
  HRESULT hrOwn = LoadTypeLib(bpath, ppTypeLib);
  SysFreeString(bpath);
  // When both attempts fail, the caller gets the first error, not that of the fallback.
  return SUCCEEDED(hrOwn) ? hrOwn : hr;
}

// Each entry ties a name and a dispatch id to member functions, and its VT types must agree with
// their C++ signatures: GetData(const VARIANT&, LONG) returning LONG is VT_I4 with {VT_VARIANT,
// VT_I4}. Properties that a container may read but not set, such as SelStart, have SetNotSupported
// as their setter.
const AFX_DISPMAP& CTolvarCtrl::GetDispatchMap() const {
  using C = CTolvarCtrl;
  // Built on the first call and shared by all controls, which works because the entries hold
  // member pointers and no object.
  static const AFX_DISPMAP s_map = {
      DispProperty("FixBackColor", dispidFixBackColor, &C::GetFixBackColor, &C::SetFixBackColor, VT_I4),
      DispProperty("FixForeColor", dispidFixForeColor, &C::GetFixForeColor, &C::SetFixForeColor, VT_I4),
      DispProperty("EditBackColor", dispidEditBackColor, &C::GetEditBackColor, &C::SetEditBackColor, VT_I4),
      DispProperty("EditForeColor", dispidEditForeColor, &C::GetEditForeColor, &C::SetEditForeColor, VT_I4),
      DispProperty("EditCurColor", dispidEditCurColor, &C::GetEditCurColor, &C::SetEditCurColor, VT_I4),
      DispProperty("DispFont", dispidDispFont, &C::GetDispFont, &C::SetDispFont, VT_DISPATCH),
      DispProperty("SelStart", dispidSelStart, &C::GetSelStart, &C::SetNotSupported, VT_I4),
      DispProperty("SelEnd", dispidSelEnd, &C::GetSelEnd, &C::SetNotSupported, VT_I4),
      DispProperty("Modified", dispidModified, &C::GetModified, &C::SetNotSupported, VT_BOOL),
      DispProperty("DataLength", dispidDataLength, &C::GetDataLength, &C::SetNotSupported, VT_I4),
      DispProperty("ReadOnly", dispidReadOnly, &C::GetReadOnly, &C::SetReadOnly, VT_BOOL),
      DispProperty("PopupMenu", dispidPopupMenu, &C::GetPopupMenu, &C::SetPopupMenu, VT_BOOL),
      DispProperty("UndoBufSize", dispidUndoBufSize, &C::GetUndoBufSize, &C::SetUndoBufSize, VT_I2),
      DispProperty("UndoMax", dispidUndoMax, &C::GetUndoMax, &C::SetUndoMax, VT_I2),
      DispProperty("TextEncode", dispidTextEncode, &C::GetTextEncode, &C::SetTextEncode, VT_I4),
      DispFunction("GetData", dispidGetData, &C::GetData, VT_I4, {VT_VARIANT, VT_I4}),
      DispFunction("GetSelData", dispidGetSelData, &C::GetSelData, VT_I4, {VT_VARIANT}),
      DispFunction("SetSelData", dispidSetSelData, &C::SetSelData, VT_I4, {VT_VARIANT, VT_I4}),
      DispFunction("SetData", dispidSetData, &C::SetData, VT_I4, {VT_VARIANT, VT_I4}),
      DispFunction("LoadFrom", dispidLoadFrom, &C::LoadFrom, VT_I4, {VT_BSTR}),
      DispFunction("SaveAs", dispidSaveAs, &C::SaveAs, VT_I4, {VT_BSTR}),
      DispFunction("Select", dispidSelect, &C::Select, VT_I4, {VT_I4, VT_I4}),
      DispProperty("TextCodePage", dispidTextCodePage, &C::GetTextCodePage, &C::SetTextCodePage, VT_I4),
      DispProperty("SearchWholeChars", dispidSearchWholeChars, &C::GetSearchWholeChars, &C::SetSearchWholeChars,
                   VT_BOOL),
      StockEnabled(),
      StockHwnd(),
      StockBorderStyle(),
      DispFunction("AboutBox", DISPID_ABOUTBOX, &C::AboutBox, VT_EMPTY, {}),
  };
  return s_map;
}
