// The standard accessible object of a window that does not describe itself:
// role, name, value and state read afresh from the window's class, styles and
// texts at every question, as the system's proxies do, so that it never goes
// stale.
#include <string>
#include <type_traits>

#include "base/CodePage.h"
#include "ole/OleAcc.h"
#include "ui/WinDlg.h"

namespace {

// An empty string on failure matches none of the class names compared below, so such a window
// takes the general branches.
std::string ClassOf(HWND h) {
  char cls[64] = {};
  return GetClassNameA(h, cls, sizeof cls) ? std::string(cls) : std::string();
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

// The buffer has one byte more than the reported length for the terminator; the resize then keeps
// only what was really copied, as that length may be an overestimate.
std::string TextOf(HWND h) {
  int n = GetWindowTextLengthA(h);
  if (n <= 0) return std::string();
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(GetWindowTextA(h, s.data(), n + 1)));
  return s;
}

bool IsOpenParen(char16_t c) { return c == u'(' || c == u'\xFF08'; }
bool IsCloseParen(char16_t c) { return c == u')' || c == u'\xFF09'; }

// Only an ellipsis or a colon may follow a mnemonic in parentheses.
bool IsTextEnd(const std::u16string& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] != u'.' && s[i] != u'\u2026' && s[i] != u':' && s[i] != u'\uFF1A' && s[i] != u' ') return false;
  return true;
}

// A control text as a name: "&&" is an ampersand, another "&" only marks the
// mnemonic, and a mnemonic in parentheses after the words ("検索(&S)",
// "開く(&O)...") goes with them, as it says nothing when read out.
std::u16string NameFromText(const std::string& cp932, bool prefix) {
  std::u16string s = Cp932ToUtf16(cp932);
  if (!prefix) return s;
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'&') {
      out += s[i];
      continue;
    }
    // With "A&&B" the second '&' is skipped here, so it is not taken for a mnemonic mark. In
    // "検索(&S)" the '(' is already in out when '&' comes: it is popped, and 'S' and ')' are
    // skipped, leaving "検索". A plain "&Open" falls through both tests and loses just the '&'.
    if (i + 1 < s.size() && s[i + 1] == u'&') {
      out += u'&';
      ++i;
    } else if (!out.empty() && IsOpenParen(out.back()) && i + 2 < s.size() && IsCloseParen(s[i + 2]) &&
               IsTextEnd(s, i + 3)) {
      out.pop_back();
      i += 2;
    }
  }
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

// The button types are numbers in a masked field, not separate flags, so callers compare the
// result for equality.
int ButtonKind(HWND h) { return static_cast<int>(StyleOf(h) & BS_TYPEMASK); }

bool IsPushButton(HWND h) {
  if (ClassOf(h) != "Button") return false;
  int kind = ButtonKind(h);
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// The button that Enter presses: the focused push button, else the dialog's
// default one.
bool IsDefaultButton(HWND h) {
  HWND dlg = GetParent(h), focus = GetFocus();
  // A focused push button in the same dialog takes the default role from every other one, whatever
  // their styles say.
  if (focus && GetParent(focus) == dlg && IsPushButton(focus)) return focus == h;
  // DM_GETDEFID answers with DC_HASDEFID in the high word and the control's ID in the low word.
  // Without that mark, or without a parent, the button's own style decides.
  LRESULT def = dlg ? SendMessageA(dlg, DM_GETDEFID, 0, 0) : 0;
  if (HIWORD(def) == DC_HASDEFID) return LOWORD(def) == GetDlgCtrlID(h);
  return ButtonKind(h) == BS_DEFPUSHBUTTON;
}

bool IsGroupBox(HWND h) { return ClassOf(h) == "Button" && ButtonKind(h) == BS_GROUPBOX; }

// A control whose own text is no name is named by the static text or group
// box that precedes it in the dialog's order; hidden windows between (the
// other of two boxes that share a place) are passed over.
std::u16string LabelBefore(HWND h) {
  // The walk ends at the first visible sibling, label or not. For a static text followed by two
  // edit fields, the first field gets the text as its name and the second gets none, since it
  // meets the first field.
  for (HWND p = GetWindow(h, GW_HWNDPREV); p; p = GetWindow(p, GW_HWNDPREV)) {
    if (!(StyleOf(p) & WS_VISIBLE)) continue;
    std::string cls = ClassOf(p);
    if (cls == "Static") return NameFromText(TextOf(p), !(StyleOf(p) & SS_NOPREFIX));
    if (IsGroupBox(p)) return NameFromText(TextOf(p), true);
    break;
  }
  return std::u16string();
}

// Keeps only the window handle and a reference count. Each accessibility question passes through
// Check first, then reads the window again. The handle is not owned: the window may be destroyed
// while clients still hold the object, and the questions then fail with E_FAIL.
class CStdAccessible final : public IAccessible {
 public:
  explicit CStdAccessible(HWND h) : m_hWnd(h) {}

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
      *ppv = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override {
    // The count is copied because the member no longer exists after the delete.
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** pp) override {
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  STDMETHOD(get_accName)(VARIANT varChild, BSTR* pszName) override {
    HRESULT hr = Check(varChild, pszName);
    if (hr != S_OK) return hr;
    return Answer(Name(), pszName);
  }
  STDMETHOD(get_accValue)(VARIANT varChild, BSTR* pszValue) override {
    HRESULT hr = Check(varChild, pszValue);
    if (hr != S_OK) return hr;
    std::string cls = ClassOf(m_hWnd);
    // A password field gives S_FALSE, the same answer as a window without a value, so its text is
    // not handed out.
    if (cls == "ComboBox" || (cls == "Edit" && !(StyleOf(m_hWnd) & ES_PASSWORD)))
      return Answer(Cp932ToUtf16(TextOf(m_hWnd)), pszValue);
    return S_FALSE;
  }
  STDMETHOD(get_accDescription)(VARIANT varChild, BSTR* pszDescription) override {
    HRESULT hr = Check(varChild, pszDescription);
    // There is never a description, but a bad argument or a destroyed window is still reported as
    // an error.
    return hr == S_OK ? S_FALSE : hr;
  }
  STDMETHOD(get_accRole)(VARIANT varChild, VARIANT* pvarRole) override {
    HRESULT hr = Check(varChild, pvarRole);
    if (hr != S_OK) return hr;
    pvarRole->vt = VT_I4;
    pvarRole->lVal = Role();
    return S_OK;
  }
  STDMETHOD(get_accState)(VARIANT varChild, VARIANT* pvarState) override {
    HRESULT hr = Check(varChild, pvarState);
    if (hr != S_OK) return hr;
    pvarState->vt = VT_I4;
    pvarState->lVal = static_cast<LONG>(State());
    return S_OK;
  }

 private:
  ~CStdAccessible() = default;

  // Common entry test. The output is cleared before the child ID and window are tested, so a
  // failing call leaves null or VT_EMPTY behind. The old content is overwritten, not freed, as an
  // output argument may arrive uninitialised.
  template <class T>
  HRESULT Check(const VARIANT& varChild, T* pOut) {
    if (!pOut) return E_POINTER;
    if constexpr (std::is_same_v<T, BSTR>) *pOut = nullptr;
    else VariantInit(pOut);
    if (varChild.vt != VT_I4 || varChild.lVal != CHILDID_SELF) return E_INVALIDARG;
    return IsWindow(m_hWnd) ? S_OK : E_FAIL;
  }

  // Empty text becomes S_FALSE with the output left null by Check; otherwise the caller owns the
  // new string.
  static HRESULT Answer(const std::u16string& s, BSTR* pOut) {
    if (s.empty()) return S_FALSE;
    *pOut = Utf16ToBstr(s);
    return *pOut ? S_OK : E_OUTOFMEMORY;
  }

  LONG Role() const {
    std::string cls = ClassOf(m_hWnd);
    if (cls == "#32770") return ROLE_SYSTEM_DIALOG;
    if (cls == "Static") return ROLE_SYSTEM_STATICTEXT;
    if (cls == "Edit") return ROLE_SYSTEM_TEXT;
    if (cls == "ComboBox") return ROLE_SYSTEM_COMBOBOX;
    if (cls == "Button") {
      switch (ButtonKind(m_hWnd)) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return ROLE_SYSTEM_CHECKBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return ROLE_SYSTEM_RADIOBUTTON;
        case BS_GROUPBOX: return ROLE_SYSTEM_GROUPING;
        // Button types not listed above, owner-drawn ones among them, count as push buttons.
        default: return ROLE_SYSTEM_PUSHBUTTON;
      }
    }
    return ROLE_SYSTEM_CLIENT;
  }

  std::u16string Name() const {
    std::string cls = ClassOf(m_hWnd);
    // The text of these two is what the user entered or chose, so it serves as the value and the
    // name comes from the label before them.
    if (cls == "Edit" || cls == "ComboBox") {
      // A combo box's edit field is named as its box.
      HWND parent = GetParent(m_hWnd);
      if (cls == "Edit" && parent && ClassOf(parent) == "ComboBox") return LabelBefore(parent);
      return LabelBefore(m_hWnd);
    }
    if (cls == "Static") return NameFromText(TextOf(m_hWnd), !(StyleOf(m_hWnd) & SS_NOPREFIX));
    // Only button texts have mnemonics here; a dialog titled "R&D" keeps its ampersand.
    return NameFromText(TextOf(m_hWnd), cls == "Button");
  }

  DWORD State() const {
    DWORD s = 0;
    const DWORD style = StyleOf(m_hWnd);
    const std::string cls = ClassOf(m_hWnd);
    if (!IsWindowEnabled(m_hWnd)) s |= STATE_SYSTEM_UNAVAILABLE;
    if (!(style & WS_VISIBLE)) s |= STATE_SYSTEM_INVISIBLE;
    HWND focus = GetFocus();
    // The focus may sit in a combo box's child edit field; the box then counts as focused too.
    if (focus && (focus == m_hWnd || (cls == "ComboBox" && GetParent(focus) == m_hWnd))) s |= STATE_SYSTEM_FOCUSED;
    bool focusable = (style & WS_TABSTOP) != 0 || cls == "Edit" || cls == "ComboBox";
    if (cls == "Button") {
      int kind = ButtonKind(m_hWnd);
      // Replaces the tab stop test for buttons: in a radio group usually only one button has
      // WS_TABSTOP, yet the others can take the focus as well.
      focusable = kind != BS_GROUPBOX;
      // A group box is not asked; its 0 equals BST_UNCHECKED and sets neither flag below.
      LRESULT check = kind == BS_GROUPBOX ? 0 : SendMessageA(m_hWnd, BM_GETCHECK, 0, 0);
      if (check == BST_CHECKED) s |= STATE_SYSTEM_CHECKED;
      if (check == BST_INDETERMINATE) s |= STATE_SYSTEM_MIXED;
      if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
        if (SendMessageA(m_hWnd, BM_GETSTATE, 0, 0) & BST_PUSHED) s |= STATE_SYSTEM_PRESSED;
        if (IsDefaultButton(m_hWnd)) s |= STATE_SYSTEM_DEFAULT;
      }
    }
    if (cls == "Static" || (cls == "Edit" && (style & ES_READONLY))) s |= STATE_SYSTEM_READONLY;
    if (focusable) s |= STATE_SYSTEM_FOCUSABLE;
    return s;
  }

  HWND m_hWnd;
  ULONG m_cRef = 1;
};

}  // namespace

HRESULT CreateStdAccessibleObject(HWND hwnd, LONG idObject, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (!IsWindow(hwnd)) return E_INVALIDARG;
  // Only the client area is described, not the frame, menus or scroll bars.
  if (idObject != OBJID_CLIENT) return E_NOTIMPL;
  auto* p = new CStdAccessible(hwnd);
  HRESULT hr = p->QueryInterface(riid, ppvObject);
  // Drops the reference from construction. After a successful query the caller holds the only one
  // left; after E_NOINTERFACE this deletes the object.
  p->Release();
  return hr;
}
