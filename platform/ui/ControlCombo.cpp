// Combo boxes ("ComboBox"): a drop-down list with an edit field of its own.
// The edit field is a child window (id 1001) of the box, an "Edit" control,
// so its keys reach the box's pre-translation and subclasses as on the
// original platform; the box's messages about its text go to that field.
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <cstring>

#include "ui/ControlEdit_p.h"

namespace ui {
namespace {

class CComboWidget : public QComboBox, public CControl {
 public:
  CComboWidget(Window* w, QWidget* parent) : QComboBox(parent), CControl(w->handle) {
    setFocusPolicy(Qt::ClickFocus);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setMaxVisibleItems(std::max(1, static_cast<int>((w->rect.bottom - w->rect.top) / 14)));
    setEditable((w->style & 3) != CBS_DROPDOWNLIST);
    QObject::connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
      if (!m_hWnd) return;
      Select(i);
      NotifyParent(m_hWnd, CBN_SELENDOK);
    });
  }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_CREATE: OnCreate(); return 0;
      case WM_SIZE:
      case WM_SETFONT: {
        LRESULT r = Default(msg, wp, lp);
        if (msg == WM_SETFONT && m_hEdit) SendMessageA(m_hEdit, WM_SETFONT, wp, lp);
        FitHeight();
        return r;
      }
      case WM_SETTEXT: {
        if (!m_hEdit) return CB_ERR;
        CReentryGuard::Scope own(m_settingText);
        return SendMessageA(m_hEdit, WM_SETTEXT, wp, lp);
      }
      case WM_GETTEXT: return GetText(wp, lp);
      case WM_GETTEXTLENGTH:
        return m_hEdit ? SendMessageA(m_hEdit, msg, wp, lp) : static_cast<LRESULT>(ItemText(currentIndex()).size());
      case WM_SETFOCUS:
        if (m_hEdit)
          SetFocus(m_hEdit);
        else
          NotifyParent(m_hWnd, CBN_SETFOCUS);
        return 0;
      case WM_KILLFOCUS:
        if (!m_hEdit) NotifyParent(m_hWnd, CBN_KILLFOCUS);
        return 0;
      case WM_COMMAND:
        if (m_hEdit && reinterpret_cast<HWND>(lp) == m_hEdit) {
          OnEditNotify(HIWORD(wp));
          return 0;
        }
        break;
      case WM_KEYDOWN: OnKeyDown(wp); return 0;
      case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      case EM_SETSEL: return m_hEdit ? SendMessageA(m_hEdit, EM_SETSEL, wp, lp) : 0;
      case CB_ADDSTRING: return AddString(-1, reinterpret_cast<LPCSTR>(lp), true);
      case CB_INSERTSTRING: return AddString(static_cast<int>(wp), reinterpret_cast<LPCSTR>(lp), false);
      case CB_DELETESTRING: return DeleteString(static_cast<int>(wp));
      case CB_GETCOUNT: return count();
      case CB_RESETCONTENT: ResetContent(); return 0;
      case CB_GETCURSEL: return currentIndex();
      case CB_SETCURSEL: return SetCurSel(static_cast<int>(wp));
      case CB_GETLBTEXTLEN: {
        int i = static_cast<int>(wp);
        return i < 0 || i >= count() ? CB_ERR : static_cast<LRESULT>(ItemText(i).size());
      }
      case CB_GETLBTEXT: return GetLbText(static_cast<int>(wp), reinterpret_cast<LPSTR>(lp));
      case CB_FINDSTRINGEXACT: return FindStringExact(static_cast<int>(wp), reinterpret_cast<LPCSTR>(lp));
      case CB_GETEDITSEL: return m_hEdit ? SendMessageA(m_hEdit, EM_GETSEL, wp, lp) : CB_ERR;
      case CB_SETEDITSEL:
        if (!m_hEdit) return CB_ERR;
        SendMessageA(m_hEdit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lp))),
                     static_cast<LPARAM>(static_cast<short>(HIWORD(lp))));
        return TRUE;
      case CB_LIMITTEXT:
        if (m_hEdit) SendMessageA(m_hEdit, EM_LIMITTEXT, wp, 0);
        return TRUE;
      case CB_SHOWDROPDOWN:
        if (wp)
          showPopup();
        else
          hidePopup();
        return TRUE;
      case CB_GETDROPPEDSTATE: return view() && view()->isVisible();
    }
    return Default(msg, wp, lp);
  }

 protected:
  bool event(QEvent* e) override { return ForwardQtInput(m_hWnd, e) || QComboBox::event(e); }
  void focusInEvent(QFocusEvent* e) override {
    // With an edit field, the focus belongs to that child window, not to the box.
    if (m_hWnd) QtFocusedWindow(m_hEdit ? m_hEdit : m_hWnd);
    QComboBox::focusInEvent(e);
  }

 private:
  std::string ItemText(int i) const { return Cp932Text(itemText(i)); }
  CEditWidget* Edit() const { return m_hEdit ? EditWidgetOf(m_hEdit) : nullptr; }

  void OnCreate() {
    if (isEditable()) {
      DWORD style = WS_CHILD | WS_VISIBLE | ((GetWindowLongA(m_hWnd, GWL_STYLE) & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
      QRect g = lineEdit() ? lineEdit()->geometry() : QRect(0, 0, width(), height());
      m_hEdit = CreateWindowExA(0, "Edit", "", style, g.x(), g.y(), g.width(), g.height(), m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_COMBOEDIT)), nullptr, nullptr);
      if (CEditWidget* e = Edit()) {
        e->setFrame(false);
        setLineEdit(e);
        setCompleter(nullptr);
      }
    }
    FitHeight();
  }

  // The closed box is one edit line high; the template's height is that of
  // the dropped-down list.
  void FitHeight() {
    Window* w = FromHandle(m_hWnd);
    if (!w) return;
    int full = w->rect.bottom - w->rect.top;
    int closed = std::min(full, sizeHint().height());
    resize(w->rect.right - w->rect.left, std::max(closed, 1));
  }

  void Select(int i) {
    if (i < 0 || i >= count()) return;
    setCurrentIndex(i);
    if (m_hEdit) {
      CReentryGuard::Scope own(m_settingText);
      SetWindowTextA(m_hEdit, ItemText(i).c_str());
      SendMessageA(m_hEdit, EM_SETSEL, 0, -1);
    }
    NotifyParent(m_hWnd, CBN_SELCHANGE);
  }

  LRESULT GetText(WPARAM size, LPARAM lp) {
    if (m_hEdit) return SendMessageA(m_hEdit, WM_GETTEXT, size, lp);
    if (!lp || !size) return 0;
    std::string t = ItemText(currentIndex());
    size_t n = std::min(t.size(), static_cast<size_t>(size) - 1);
    std::memcpy(reinterpret_cast<LPSTR>(lp), t.data(), n);
    reinterpret_cast<LPSTR>(lp)[n] = 0;
    return static_cast<LRESULT>(n);
  }

  void OnEditNotify(WORD code) {
    switch (code) {
      case EN_CHANGE: {
        CEditWidget* e = Edit();
        if (!m_settingText.Active() && e && e->Typing()) {
          NotifyParent(m_hWnd, CBN_EDITUPDATE);
          NotifyParent(m_hWnd, CBN_EDITCHANGE);
        }
        break;
      }
      case EN_SETFOCUS: NotifyParent(m_hWnd, CBN_SETFOCUS); break;
      case EN_KILLFOCUS: NotifyParent(m_hWnd, CBN_KILLFOCUS); break;
    }
  }

  void OnKeyDown(WPARAM vk) {
    if (vk == VK_F4 || ((vk == VK_DOWN || vk == VK_UP) && (GetKeyState(VK_MENU) & 0x8000)))
      showPopup();
    else if (vk == VK_DOWN || vk == VK_UP)
      Select(std::clamp(currentIndex() + (vk == VK_DOWN ? 1 : -1), 0, count() - 1));
  }

  // Adding an item leaves the selection and the edit field as they were (Qt
  // would make the first item of an empty list current).
  LRESULT AddString(int at, LPCSTR s, bool add) {
    QString t = QtText(s ? s : "");
    if (at < 0) at = count();
    if (at > count()) return CB_ERR;
    if (add && (GetWindowLongA(m_hWnd, GWL_STYLE) & CBS_SORT)) {
      std::string key = s ? s : "";
      at = 0;
      while (at < count() && ItemText(at) < key) ++at;
    }
    std::string keep;
    if (CEditWidget* e = Edit()) keep = Cp932Text(e->text());
    const int cur = currentIndex();
    CReentryGuard::Scope own(m_settingText);
    insertItem(at, t);
    if (cur < 0 && currentIndex() >= 0) {
      setCurrentIndex(-1);
      if (CEditWidget* e = Edit()) e->setText(QtText(keep));
    }
    return at;
  }

  // Removing items leaves the edit field's text alone.
  LRESULT DeleteString(int i) {
    if (i < 0 || i >= count()) return CB_ERR;
    std::string keep;
    if (CEditWidget* e = Edit()) keep = Cp932Text(e->text());
    CReentryGuard::Scope own(m_settingText);
    removeItem(i);
    if (CEditWidget* e = Edit()) e->setText(QtText(keep));
    return count();
  }

  void ResetContent() {
    CReentryGuard::Scope own(m_settingText);
    clear();
    if (CEditWidget* e = Edit()) e->clear();
  }

  LRESULT SetCurSel(int i) {
    if (i < 0 || i >= count()) {
      setCurrentIndex(-1);
      return CB_ERR;
    }
    CReentryGuard::Scope own(m_settingText);
    setCurrentIndex(i);
    if (m_hEdit) SetWindowTextA(m_hEdit, ItemText(i).c_str());
    return i;
  }

  LRESULT GetLbText(int i, LPSTR out) const {
    if (i < 0 || i >= count() || !out) return CB_ERR;
    std::string t = ItemText(i);
    std::memcpy(out, t.c_str(), t.size() + 1);
    return static_cast<LRESULT>(t.size());
  }

  LRESULT FindStringExact(int from, LPCSTR s) const {
    if (!s) return CB_ERR;
    QString want = QtText(s).toCaseFolded();
    int n = count();
    for (int k = 1; k <= n; ++k) {
      int i = ((from + k) % n + n) % n;
      if (itemText(i).toCaseFolded() == want) return i;
    }
    return CB_ERR;
  }

  HWND m_hEdit = nullptr;
  // The box changes its edit field itself: no CBN_EDITCHANGE for that.
  CReentryGuard m_settingText;
};

}  // namespace

QWidget* MakeCombo(Window* w, QWidget* parent) {
  auto* c = new CComboWidget(w, parent);
  c->hide();
  return c;
}

}  // namespace ui
