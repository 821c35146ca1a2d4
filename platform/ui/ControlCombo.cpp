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

// Ties a Qt combo box to a window handle. MakeCombo builds the widget; WM_CREATE then adds the
// edit child and makes it Qt's line edit. From there ComboProc answers item messages from Qt's
// list and passes text messages to m_hEdit. What the user picks goes through Select, which tells
// the parent, while CB_SETCURSEL changes the selection silently. m_settingText is raised around
// changes the program makes, so that the EN_CHANGE they cause is not reported as typing.
class CComboWidget : public QComboBox {
 public:
  CComboWidget(Window* w, QWidget* parent) : QComboBox(parent), m_hWnd(w->handle) {
    setFocusPolicy(Qt::ClickFocus);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    // The template's height limits the dropped list, at 14 pixels a row: 100 gives 7 rows, and
    // less than one row still gives 1.
    setMaxVisibleItems(std::max(1, static_cast<int>((w->rect.bottom - w->rect.top) / 14)));
  }
  HWND m_hWnd;
  // Null for a drop-down list and until WM_CREATE has run, so code that touches the text tests it
  // first.
  HWND m_hEdit = nullptr;
  bool m_settingText = false;

 protected:
  bool event(QEvent* e) override { return ForwardQtInput(m_hWnd, e) || QComboBox::event(e); }
  void focusInEvent(QFocusEvent* e) override {
    // With an edit field, the focus belongs to that child window, not to the box.
    if (m_hWnd) QtFocusedWindow(m_hEdit ? m_hEdit : m_hWnd);
    QComboBox::focusInEvent(e);
  }
};

CComboWidget* ComboOf(HWND h) {
  Window* w = FromHandle(h);
  return w ? dynamic_cast<CComboWidget*>(w->widget) : nullptr;
}

// The closed box is one edit line high; the template's height is that of the
// dropped-down list.
void FitHeight(HWND h, CComboWidget* c) {
  Window* w = FromHandle(h);
  if (!w) return;
  int full = w->rect.bottom - w->rect.top;
  // A 200 pixel template with a size hint of 24 closes to 24; a template smaller than the hint
  // keeps its own height, but never less than 1.
  int closed = std::min(full, c->sizeHint().height());
  c->resize(w->rect.right - w->rect.left, std::max(closed, 1));
}

// The text in code page 932, so lengths taken from it count bytes, not characters. With no current
// item (-1) Qt returns an empty string.
std::string ItemText(CComboWidget* c, int i) { return Cp932Text(c->itemText(i)); }

// Makes a choice on the user's behalf: index, edit text with all of it selected, and only then
// CBN_SELCHANGE, so the parent's handler finds everything up to date. An index out of range is
// ignored without a notification.
void Select(HWND h, CComboWidget* c, int i) {
  if (i < 0 || i >= c->count()) return;
  c->setCurrentIndex(i);
  if (c->m_hEdit) {
    c->m_settingText = true;
    SetWindowTextA(c->m_hEdit, ItemText(c, i).c_str());
    SendMessageA(c->m_hEdit, EM_SETSEL, 0, -1);
    c->m_settingText = false;
  }
  NotifyParent(h, CBN_SELCHANGE);
}

}  // namespace

QWidget* MakeCombo(Window* w, QWidget* parent) {
  auto* c = new CComboWidget(w, parent);
  DWORD kind = w->style & 3;
  c->setEditable(kind != CBS_DROPDOWNLIST);
  c->hide();
  HWND h = w->handle;
  // Qt emits activated for the user's choices, not for setCurrentIndex, so CB_SETCURSEL does not
  // come back through here. The m_hWnd test covers a widget that outlasts its window.
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [c, h](int i) {
    if (!c->m_hWnd) return;
    Select(h, c, i);
    NotifyParent(h, CBN_SELENDOK);
  });
  return c;
}

LRESULT ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CComboWidget* c = ComboOf(h);
  if (!c) return ControlDefault(h, msg, wp, lp);
  switch (msg) {
    case WM_CREATE: {
      if (c->isEditable()) {
        DWORD style = WS_CHILD | WS_VISIBLE | ((GetWindowLongA(h, GWL_STYLE) & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        // Takes the place of the line edit Qt made for the editable box. It must be read before
        // setLineEdit, which deletes that one.
        QRect g = c->lineEdit() ? c->lineEdit()->geometry() : QRect(0, 0, c->width(), c->height());
        c->m_hEdit = CreateWindowExA(0, "Edit", "", style, g.x(), g.y(), g.width(), g.height(), h,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_COMBOEDIT)), nullptr, nullptr);
        if (CEditWidget* e = EditWidgetOf(c->m_hEdit)) {
          e->setFrame(false);
          c->setLineEdit(e);
          // Has to follow setLineEdit, which gives the new field a completer that would fill in
          // text by itself.
          c->setCompleter(nullptr);
        }
      }
      FitHeight(h, c);
      return 0;
    }
    case WM_SIZE:
    case WM_SETFONT: {
      LRESULT r = ControlDefault(h, msg, wp, lp);
      if (msg == WM_SETFONT && c->m_hEdit) SendMessageA(c->m_hEdit, WM_SETFONT, wp, lp);
      // Comes after the default handling because the size hint depends on the font.
      FitHeight(h, c);
      return r;
    }
    case WM_NCDESTROY:
      // Stops the activated handler and focusInEvent from using the dead handle.
      c->m_hWnd = nullptr;
      return DefWindowProcA(h, msg, wp, lp);
    case WM_SETTEXT:
      if (c->m_hEdit) {
        c->m_settingText = true;
        LRESULT r = SendMessageA(c->m_hEdit, WM_SETTEXT, wp, lp);
        c->m_settingText = false;
        return r;
      }
      return CB_ERR;
    case WM_GETTEXT:
      if (c->m_hEdit) return SendMessageA(c->m_hEdit, msg, wp, lp);
      if (lp && wp) {
        std::string t = ItemText(c, c->currentIndex());
        // wp counts the terminating zero: a buffer of 5 takes 4 bytes of an 8 byte text. The test
        // above keeps wp - 1 from wrapping round at zero.
        size_t n = std::min(t.size(), static_cast<size_t>(wp) - 1);
        std::memcpy(reinterpret_cast<LPSTR>(lp), t.data(), n);
        reinterpret_cast<LPSTR>(lp)[n] = 0;
        return static_cast<LRESULT>(n);
      }
      return 0;
    case WM_GETTEXTLENGTH:
      return c->m_hEdit ? SendMessageA(c->m_hEdit, msg, wp, lp)
                        : static_cast<LRESULT>(ItemText(c, c->currentIndex()).size());
    case WM_SETFOCUS:
      if (c->m_hEdit) {
        // No CBN_SETFOCUS here: the edit field's EN_SETFOCUS comes back through WM_COMMAND and is
        // passed on there, so the parent hears it once.
        SetFocus(c->m_hEdit);
        return 0;
      }
      NotifyParent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (!c->m_hEdit) NotifyParent(h, CBN_KILLFOCUS);
      return 0;
    case WM_COMMAND:
      // The second test keeps a command with lp 0 from matching a box that has no edit field.
      if (reinterpret_cast<HWND>(lp) == c->m_hEdit && c->m_hEdit) {
        switch (HIWORD(wp)) {
          case EN_CHANGE: {
            CEditWidget* e = EditWidgetOf(c->m_hEdit);
            // Both conditions are needed: the program must not be setting the text, and the edit
            // field must be handling typed input.
            if (!c->m_settingText && e && e->m_typing) {
              NotifyParent(h, CBN_EDITUPDATE);
              NotifyParent(h, CBN_EDITCHANGE);
            }
            break;
          }
          case EN_SETFOCUS: NotifyParent(h, CBN_SETFOCUS); break;
          case EN_KILLFOCUS: NotifyParent(h, CBN_KILLFOCUS); break;
        }
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wp == VK_F4 || ((wp == VK_DOWN || wp == VK_UP) && (GetKeyState(VK_MENU) & 0x8000))) {
        c->showPopup();
      } else if (wp == VK_DOWN || wp == VK_UP) {
        Select(h, c, std::clamp(c->currentIndex() + (wp == VK_DOWN ? 1 : -1), 0, c->count() - 1));
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case EM_SETSEL: return c->m_hEdit ? SendMessageA(c->m_hEdit, EM_SETSEL, wp, lp) : 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      QString t = QtText(lp ? reinterpret_cast<LPCSTR>(lp) : "");
      // A negative index appends, as does one equal to the count; anything beyond is CB_ERR.
      int at = msg == CB_INSERTSTRING && static_cast<int>(wp) >= 0 ? static_cast<int>(wp) : c->count();
      if (at > c->count()) return CB_ERR;
      // CB_INSERTSTRING keeps the caller's position even in a sorted box. The scan stops at the
      // first item not less than the new one, comparing code page 932 bytes, so capitals come
      // before small letters.
      if (msg == CB_ADDSTRING && (GetWindowLongA(h, GWL_STYLE) & CBS_SORT)) {
        std::string s = reinterpret_cast<LPCSTR>(lp);
        at = 0;
        while (at < c->count() && ItemText(c, at) < s) ++at;
      }
      // Adding an item leaves the selection and the edit field as they were
      // (Qt would make the first item of an empty list current).
      std::string keep;
      if (c->m_hEdit) keep = Cp932Text(EditWidgetOf(c->m_hEdit)->text());
      const int cur = c->currentIndex();
      c->m_settingText = true;
      c->insertItem(at, t);
      if (cur < 0 && c->currentIndex() >= 0) {
        c->setCurrentIndex(-1);
        if (c->m_hEdit) EditWidgetOf(c->m_hEdit)->setText(QtText(keep));
      }
      c->m_settingText = false;
      return at;
    }
    case CB_DELETESTRING: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= c->count()) return CB_ERR;
      // Removing items leaves the edit field's text alone.
      std::string keep;
      if (c->m_hEdit) keep = Cp932Text(EditWidgetOf(c->m_hEdit)->text());
      c->m_settingText = true;
      c->removeItem(i);
      if (c->m_hEdit) EditWidgetOf(c->m_hEdit)->setText(QtText(keep));
      c->m_settingText = false;
      // The answer is the number of items left, not the index removed.
      return c->count();
    }
    case CB_GETCOUNT: return c->count();
    case CB_RESETCONTENT:
      c->m_settingText = true;
      c->clear();
      // Unlike a deletion, a reset empties the edit field too.
      if (c->m_hEdit) EditWidgetOf(c->m_hEdit)->clear();
      c->m_settingText = false;
      return 0;
    case CB_GETCURSEL: return c->currentIndex();
    case CB_SETCURSEL: {
      int i = static_cast<int>(wp);
      // Passing -1 is the way to clear the selection; the answer is CB_ERR even so.
      if (i < 0 || i >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
      }
      c->m_settingText = true;
      c->setCurrentIndex(i);
      if (c->m_hEdit) SetWindowTextA(c->m_hEdit, ItemText(c, i).c_str());
      c->m_settingText = false;
      return i;
    }
    case CB_GETLBTEXTLEN: {
      int i = static_cast<int>(wp);
      return i < 0 || i >= c->count() ? CB_ERR : static_cast<LRESULT>(ItemText(c, i).size());
    }
    case CB_GETLBTEXT: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= c->count() || !lp) return CB_ERR;
      std::string t = ItemText(c, i);
      // Copies the terminating zero as well, so the caller's buffer needs CB_GETLBTEXTLEN + 1
      // bytes.
      std::memcpy(reinterpret_cast<LPSTR>(lp), t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case CB_FINDSTRINGEXACT: {
      if (!lp) return CB_ERR;
      QString want = QtText(reinterpret_cast<LPCSTR>(lp)).toCaseFolded();
      int n = c->count();
      int from = static_cast<int>(wp);
      for (int k = 1; k <= n; ++k) {
        // Starts after item wp, wraps round and tries wp itself last. With 3 items, -1 gives 0, 1,
        // 2 and 1 gives 2, 0, 1; adding n keeps a negative remainder in range. An empty list skips
        // the loop, so there is no division by zero.
        int i = ((from + k) % n + n) % n;
        if (c->itemText(i).toCaseFolded() == want) return i;
      }
      return CB_ERR;
    }
    case CB_GETEDITSEL: return c->m_hEdit ? SendMessageA(c->m_hEdit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL:
      if (!c->m_hEdit) return CB_ERR;
      // The casts through short turn 0xFFFF back into -1, so a range of 0 to -1 selects the whole
      // text, as in Select.
      SendMessageA(c->m_hEdit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lp))),
                   static_cast<LPARAM>(static_cast<short>(HIWORD(lp))));
      return TRUE;
    case CB_LIMITTEXT:
      // Only the edit field has a limit to set; a drop-down list answers TRUE without doing
      // anything.
      if (c->m_hEdit) SendMessageA(c->m_hEdit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wp) c->showPopup();
      else c->hidePopup();
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->view() && c->view()->isVisible();
  }
  return ControlDefault(h, msg, wp, lp);
}

}  // namespace ui
