// The control's diagnostic interface (TolvarDiag.h). A container sees only
// the automation interface, the persistence interfaces and the window; what
// a test or a script needs to see inside, the module answers here itself, so
// a host works with any build of the module that has this interface.
#include "shell/TolvarDiag.h"

#include <algorithm>
#include <vector>

#include "ole/OleVariant.h"
#include "ole/SafeArray.h"
#include "shell/TolvarCtrl.h"
#include "ui/TestHooks.h"
#include "ui/WinUser.h"
#include "view/HexEditWnd.h"

namespace {

enum {
  diagAnchor = 1,
  diagCaret,
  diagTopRow,
  diagTextPane,
  diagLowNibble,
  diagDataLength,
  diagModified,
  diagCaretX,
  diagCaretY,
  diagCaretWidth,
  diagCaretHeight,
  diagCaretShown,
  diagCells,
  diagRecordDraws,
  diagTakeDraws,
  diagOverwrite
};

const struct {
  const char* name;
  DISPID id;
  UINT cArgs;
} kMembers[] = {
    {"Anchor", diagAnchor, 0},         {"Caret", diagCaret, 0},           {"TopRow", diagTopRow, 0},
    {"TextPane", diagTextPane, 0},     {"LowNibble", diagLowNibble, 0},   {"DataLength", diagDataLength, 0},
    {"Modified", diagModified, 0},     {"CaretX", diagCaretX, 0},         {"CaretY", diagCaretY, 0},
    {"CaretWidth", diagCaretWidth, 0}, {"CaretHeight", diagCaretHeight, 0}, {"CaretShown", diagCaretShown, 0},
    {"Cells", diagCells, 2},           {"RecordDraws", diagRecordDraws, 1}, {"TakeDraws", diagTakeDraws, 0},
    {"Overwrite", diagOverwrite, 0},
};

// Matches the whole name, ignoring ASCII case: "caretx" finds CaretX, while "Caret" does not,
// because both strings must end together.
bool SameName(const char* a, LPCOLESTR b) {
  auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned>(*b))) return false;
  return *a == 0 && *b == 0;
}

// Overwrites type and value without clearing, so *v must not own anything yet. Bool and Colour
// work the same way.
void Long(VARIANT* v, LONG n) {
  v->vt = VT_I4;
  v->lVal = n;
}

// VARIANT_TRUE is -1, not 1, so a script's bitwise Not turns it into False.
void Bool(VARIANT* v, bool b) {
  v->vt = VT_BOOL;
  v->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}

void Colour(VARIANT* v, COLORREF c) {
  v->vt = VT_UI4;
  v->ulVal = c;
}

// A vector of n elements of type vt owned by *v; they are filled in place.
void* Vector(VARIANT* v, VARTYPE vt, size_t n) {
  SAFEARRAY* psa = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(n));
  if (!psa) return nullptr;
  v->vt = VT_ARRAY | vt;
  v->parray = psa;
  return psa->pvData;
}

// The control's window first, then its children (the editor).
std::vector<HWND> DrawWindows(HWND hCtl) {
  std::vector<HWND> list = {hCtl};
  for (HWND c = GetWindow(hCtl, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  return list;
}

// A small dispatch object beside the control, with its own reference count and a counted reference
// to the control, so m_pCtrl stays valid as long as a caller holds the interface. Asking it for
// IDispatch or IUnknown yields the control's answer, so its members are reached only through the
// pointer obtained under IID_DTolvarDiag.
class CTolvarDiag : public IDispatch {
 public:
  explicit CTolvarDiag(CTolvarCtrl* pCtrl) : m_pCtrl(pCtrl) { m_pCtrl->AddRef(); }
  virtual ~CTolvarDiag() { m_pCtrl->Release(); }

  // The control's identity: every other interface is the control's own.
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_DTolvarDiag) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return m_pCtrl->QueryInterface(riid, ppv);
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }

  // Hidden: no type information.
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
  }
  // Only the first name can be a member; further names would be named arguments, which no member
  // has. Asked for "Cells" and "from", it fills in the ID of Cells, leaves DISPID_UNKNOWN for
  // "from" and returns DISP_E_UNKNOWNNAME.
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    if (!rgszNames[0]) return DISP_E_UNKNOWNNAME;
    for (const auto& m : kMembers)
      if (SameName(m.name, rgszNames[0])) {
        rgDispId[0] = m.id;
        return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID, WORD wFlags, DISPPARAMS* dp, VARIANT* pVarResult,
                    EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 private:
  // The caller owns the description string and must free it. Without an EXCEPINFO only the return
  // code tells of the failure.
  HRESULT Raise(EXCEPINFO* pExcepInfo, LPCSTR text) {
    if (pExcepInfo) {
      *pExcepInfo = EXCEPINFO{};
      pExcepInfo->scode = CTL_E_ILLEGALFUNCTIONCALL;
      pExcepInfo->bstrDescription = AnsiToBstr(text);
    }
    return DISP_E_EXCEPTION;
  }
  HRESULT Cells(LONG nFrom, LONG nCount, COleVariant* pResult, EXCEPINFO* pExcepInfo);
  HRESULT TakeDraws(COleVariant* pResult);

  CTolvarCtrl* m_pCtrl;
  std::atomic<ULONG> m_cRef{1};
};

HRESULT CTolvarDiag::Invoke(DISPID id, REFIID riid, LCID, WORD wFlags, DISPPARAMS* dp, VARIANT* pVarResult,
                            EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  auto m = std::find_if(std::begin(kMembers), std::end(kMembers), [id](const auto& e) { return e.id == id; });
  if (m == std::end(kMembers) || !(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  if (!dp || (dp->cArgs && !dp->rgvarg)) return E_INVALIDARG;
  if (dp->cNamedArgs) return DISP_E_NONAMEDARGS;
  if (dp->cArgs != m->cArgs) return DISP_E_BADPARAMCOUNT;
  // Arguments arrive last first; every one is a number (or a flag).
  LONG args[2] = {0, 0};
  for (UINT i = 0; i < dp->cArgs; ++i) {
    COleVariant v;
    if (FAILED(v.ChangeType(VT_I4, &dp->rgvarg[dp->cArgs - 1 - i]))) {
      if (puArgErr) *puArgErr = dp->cArgs - 1 - i;
      return DISP_E_TYPEMISMATCH;
    }
    args[i] = v.lVal;
  }
  const CHexEditWnd* e = m_pCtrl->m_pEdit;
  if (!e || !e->m_hWnd) return Raise(pExcepInfo, kNoWindowText);

  COleVariant r;
  UiCaretState caret = UiGetCaretState();
  HRESULT hr = S_OK;
  switch (id) {
    case diagAnchor: Long(&r, e->View().Anchor()); break;
    case diagCaret: Long(&r, e->View().Caret()); break;
    case diagTopRow: Long(&r, e->View().TopRow()); break;
    case diagTextPane: Bool(&r, e->View().IsTextPane()); break;
    case diagLowNibble: Bool(&r, e->View().IsLowNibble()); break;
    case diagDataLength: Long(&r, m_pCtrl->m_buffer.GetLength()); break;
    case diagModified: Bool(&r, m_pCtrl->m_bModified); break;
    case diagCaretX: Long(&r, caret.x); break;
    case diagCaretY: Long(&r, caret.y); break;
    case diagCaretWidth: Long(&r, caret.width); break;
    case diagCaretHeight: Long(&r, caret.height); break;
    // The thread's caret is shown in the editor, not in another window.
    case diagCaretShown: Bool(&r, caret.shown && caret.hwnd == e->m_hWnd); break;
    case diagCells: hr = Cells(args[0], args[1], &r, pExcepInfo); break;
    case diagRecordDraws:
      for (HWND h : DrawWindows(m_pCtrl->m_hWnd)) UiSetDrawRecording(h, args[0] ? TRUE : FALSE);
      break;
    case diagTakeDraws: hr = TakeDraws(&r); break;
    case diagOverwrite: Bool(&r, m_pCtrl->m_bOverwrite); break;
  }
  if (FAILED(hr)) return hr;
  if (pVarResult) {
    VariantClear(pVarResult);
    *pVarResult = r.Detach();
  }
  return S_OK;
}

HRESULT CTolvarDiag::Cells(LONG nFrom, LONG nCount, COleVariant* pResult, EXCEPINFO* pExcepInfo) {
  if (nFrom < 0 || nCount < 0) return Raise(pExcepInfo, "from and count must not be negative");
  const CByteBuffer& buffer = m_pCtrl->m_buffer;
  // Only the cells that exist.
  LONGLONG nEnd = std::min<LONGLONG>(buffer.GetLength(), static_cast<LONGLONG>(nFrom) + nCount);
  size_t n = nEnd > nFrom ? static_cast<size_t>(nEnd - nFrom) : 0;
  // The flags as the editor reads them: classified first where they are stale.
  if (n > 0 && m_pCtrl->m_pEdit) {
    int from = nFrom, to = static_cast<int>(nEnd - 1);
    m_pCtrl->m_pEdit->ClassifyRange(from, to);
  }
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(n));
  if (!psa) return E_OUTOFMEMORY;
  LONG* p = static_cast<LONG*>(psa->pvData);
  for (size_t i = 0; i < n; ++i) p[i] = buffer.GetCell(static_cast<int>(nFrom + i));
  pResult->vt = VT_ARRAY | VT_I4;
  pResult->parray = psa;
  return S_OK;
}

// Gathers the calls of all windows first, because the outer vector needs its size up front. Rows
// keep the window order, the control's before its children's, and within a window the order in
// which UiTakeDrawCalls gave them.
HRESULT CTolvarDiag::TakeDraws(COleVariant* pResult) {
  struct Taken {
    const char* window;
    UiDrawCall call;
  };
  std::vector<Taken> taken;
  const CHexEditWnd* e = m_pCtrl->m_pEdit;
  for (HWND h : DrawWindows(m_pCtrl->m_hWnd)) {
    const char* window = h == m_pCtrl->m_hWnd ? "control" : h == e->m_hWnd ? "editor" : "child";
    for (UiDrawCall& c : UiTakeDrawCalls(h)) taken.push_back({window, std::move(c)});
  }
  // Each vector is attached to its parent before it is filled, so an early return leaves one tree
  // that Invoke's r frees.
  auto* rows = static_cast<VARIANT*>(Vector(pResult, VT_VARIANT, taken.size()));
  if (!rows) return E_OUTOFMEMORY;
  for (size_t i = 0; i < taken.size(); ++i) {
    const UiDrawCall& c = taken[i].call;
    auto* f = static_cast<VARIANT*>(Vector(&rows[i], VT_VARIANT, kDiagDrawFields));
    if (!f) return E_OUTOFMEMORY;
    f[kDrawWindow].vt = VT_BSTR;
    f[kDrawWindow].bstrVal = AnsiToBstr(taken[i].window);
    f[kDrawCall].vt = VT_BSTR;
    f[kDrawCall].bstrVal = AnsiToBstr(c.call.c_str());
    Long(&f[kDrawLeft], c.rect.left);
    Long(&f[kDrawTop], c.rect.top);
    Long(&f[kDrawRight], c.rect.right);
    Long(&f[kDrawBottom], c.rect.bottom);
    Long(&f[kDrawX], c.pt.x);
    Long(&f[kDrawY], c.pt.y);
    auto* text = static_cast<BYTE*>(Vector(&f[kDrawText], VT_UI1, c.text.size()));
    // An empty text may have no data pointer, so null counts as failure only when there are bytes
    // to copy.
    if (!text && !c.text.empty()) return E_OUTOFMEMORY;
    std::copy(c.text.begin(), c.text.end(), text);
    Colour(&f[kDrawTextColor], c.textColor);
    Colour(&f[kDrawBkColor], c.bkColor);
    Long(&f[kDrawBkMode], c.bkMode);
    f[kDrawFace].vt = VT_BSTR;
    f[kDrawFace].bstrVal = AnsiToBstr(c.face.c_str());
    Long(&f[kDrawHeight], c.height);
    Long(&f[kDrawDx], c.dx);
    Long(&f[kDrawDy], c.dy);
  }
  return S_OK;
}

}  // namespace

// Each request makes a new object whose count starts at 1; that reference goes to the caller, so
// no AddRef follows. Two requests therefore give different pointers. A null ppv is left to the
// base class.
HRESULT CTolvarCtrl::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && riid == IID_DTolvarDiag) {
    *ppv = static_cast<IDispatch*>(new CTolvarDiag(this));
    return S_OK;
  }
  return COleControl::QueryInterface(riid, ppv);
}
