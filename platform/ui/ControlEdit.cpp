// Edit fields ("Edit"): a line edit whose changes all come through the
// window procedure. Typed characters arrive as WM_CHAR, one code page 932
// byte each, so a subclass that drops a character keeps it from the field.
#include "ui/ControlEdit_p.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstring>

#include "base/CodePage.h"
#include "base/GlobalMem.h"
#include "ui/WindowWidget_p.h"

namespace ui {

namespace {

int ByteOffset(const QString& t, int chars) {
  return static_cast<int>(Cp932Text(t.left(std::max(chars, 0))).size());
}

int CharIndex(const QString& t, int bytes) {
  if (bytes < 0) return t.size();
  int n = 0;
  for (int i = 0; i < t.size(); ++i) {
    if (n >= bytes) return i;
    n += static_cast<int>(Cp932Text(t.mid(i, 1)).size());
  }
  return t.size();
}

void Selection(CEditWidget* e, int* start, int* end) {
  if (e->hasSelectedText()) {
    *start = e->selectionStart();
    *end = e->selectionEnd();
  } else {
    *start = *end = e->cursorPosition();
  }
}

// The clipboard's text, as far as its first line.
QString ClipboardText(HWND h) {
  QString s;
  if (!OpenClipboard(h)) return s;
  if (HANDLE g = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(g))) {
      std::string bytes(p);
      size_t cut = bytes.find_first_of("\r\n");
      if (cut != std::string::npos) bytes.resize(cut);
      s = QtText(bytes);
      GlobalUnlock(g);
    }
  }
  CloseClipboard();
  return s;
}

void CopySelection(CEditWidget* e, bool cut) {
  if (!e->hasSelectedText() || e->echoMode() != QLineEdit::Normal) return;
  std::string bytes = Cp932Text(e->selectedText());
  if (OpenClipboard(e->m_hWnd)) {
    EmptyClipboard();
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (auto* p = static_cast<char*>(g ? GlobalLock(g) : nullptr)) {
      std::memcpy(p, bytes.c_str(), bytes.size() + 1);
      GlobalUnlock(g);
      SetClipboardData(CF_TEXT, g);
    }
    CloseClipboard();
  }
  if (cut && !e->isReadOnly()) e->del();
}

void Paste(CEditWidget* e) {
  if (e->isReadOnly()) return;
  QString s = ClipboardText(e->m_hWnd);
  // What does not fit the limit is cut off, as the original does, never
  // inside a double-byte character.
  int a, b;
  Selection(e, &a, &b);
  QString cur = e->text();
  size_t used = Cp932Text(cur.left(a)).size() + Cp932Text(cur.mid(b)).size();
  size_t room = e->m_limit > used ? e->m_limit - used : 0;
  std::string bytes = Cp932Text(s);
  if (bytes.size() > room) {
    size_t keep = 0;
    while (keep < room) {
      size_t step = IsCp932LeadByte(static_cast<unsigned char>(bytes[keep])) ? 2 : 1;
      if (keep + step > room) break;
      keep += step;
    }
    bytes.resize(keep);
    NotifyParent(e->m_hWnd, EN_MAXTEXT);
  }
  if (!bytes.empty()) e->InsertChecked(QtText(bytes), false);
}

Qt::KeyboardModifiers HeldModifiers() {
  Qt::KeyboardModifiers m;
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= Qt::ControlModifier;
  return m;
}

bool IsComboEdit(HWND h) {
  char cls[16];
  return GetClassNameA(GetParent(h), cls, sizeof cls) && std::string(cls) == "ComboBox";
}

void OnChar(CEditWidget* e, unsigned char c) {
  if (e->isReadOnly()) return;
  if (e->m_lead) {
    char two[3] = {static_cast<char>(e->m_lead), static_cast<char>(c), 0};
    e->m_lead = 0;
    if (!e->InsertChecked(QtText(two), true)) MessageBeep(0);
    return;
  }
  if (IsCp932LeadByte(c)) {
    e->m_lead = c;
    return;
  }
  switch (c) {
    case 8:
      if (e->hasSelectedText())
        e->del();
      else
        e->backspace();
      return;
    case 3: CopySelection(e, false); return;
    case 24: CopySelection(e, true); return;
    case 22: Paste(e); return;
    case 26: e->undo(); return;
  }
  if (c < 0x20 || c == 0x7F) {
    MessageBeep(0);
    return;
  }
  char one[2] = {static_cast<char>(c), 0};
  if (!e->InsertChecked(QtText(one), true)) MessageBeep(0);
}

void OnKeyDown(HWND h, CEditWidget* e, WPARAM vk, LPARAM lp) {
  Qt::KeyboardModifiers mods = HeldModifiers();
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
      QKeyEvent k(QEvent::KeyPress, QtKeyOf(static_cast<UINT>(vk)), mods);
      e->BaseKey(&k);
      return;
    }
    case VK_DELETE:
      if (mods & Qt::ShiftModifier)
        CopySelection(e, true);
      else if (!e->isReadOnly())
        e->del();
      return;
    case VK_INSERT:
      if (mods & Qt::ControlModifier) CopySelection(e, false);
      else if (mods & Qt::ShiftModifier) Paste(e);
      return;
    case VK_UP:
    case VK_DOWN:
    case VK_F4:
      if (IsComboEdit(h)) SendMessageA(GetParent(h), WM_KEYDOWN, vk, lp);
      return;
  }
}

}  // namespace

CEditWidget::CEditWidget(Window* w, QWidget* parent) : QLineEdit(parent), m_hWnd(w->handle) {
  setFocusPolicy(Qt::ClickFocus);
  setMaxLength(32767 * 2);
  setFrame((w->style & WS_BORDER) != 0 || (w->exStyle & WS_EX_CLIENTEDGE) != 0);
  m_autoScroll = (w->style & ES_AUTOHSCROLL) != 0;
  setReadOnly((w->style & ES_READONLY) != 0);
  if (w->style & ES_PASSWORD) setEchoMode(QLineEdit::Password);
  DWORD align = w->style & (ES_CENTER | ES_RIGHT);
  setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  QObject::connect(this, &QLineEdit::textChanged, this, [this] {
    if (m_hWnd && !m_quiet) NotifyParent(m_hWnd, EN_CHANGE);
  });
}

bool CEditWidget::event(QEvent* e) { return ForwardQtInput(m_hWnd, e) || QLineEdit::event(e); }

void CEditWidget::focusInEvent(QFocusEvent* e) {
  if (m_hWnd) QtFocusedWindow(m_hWnd);
  QLineEdit::focusInEvent(e);
}

void CEditWidget::inputMethodEvent(QInputMethodEvent* e) {
  // A committed string comes as typed characters, through the procedure.
  std::string bytes = Cp932Text(e->commitString());
  QInputMethodEvent pre(e->preeditString(), e->attributes());
  QLineEdit::inputMethodEvent(&pre);
  e->accept();
  if (m_hWnd)
    for (unsigned char b : bytes) PostMessageA(m_hWnd, WM_CHAR, b, 1);
}

bool CEditWidget::InsertChecked(const QString& s, bool typed) {
  int a, b;
  Selection(this, &a, &b);
  QString cur = text();
  QString next = cur.left(a) + s + cur.mid(b);
  if (Cp932Text(next).size() > m_limit) {
    NotifyParent(m_hWnd, EN_MAXTEXT);
    return false;
  }
  if (typed && !m_autoScroll) {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    int room = r.width() - textMargins().left() - textMargins().right() - 2 * 2 - 1;
    if (fontMetrics().horizontalAdvance(next) > room) return false;
  }
  insert(s);
  return true;
}

CEditWidget* EditWidgetOf(HWND h) {
  Window* w = FromHandle(h);
  return w ? dynamic_cast<CEditWidget*>(w->widget) : nullptr;
}

QWidget* MakeEdit(Window* w, QWidget* parent) {
  auto* e = new CEditWidget(w, parent);
  e->hide();
  return e;
}

LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CEditWidget* e = EditWidgetOf(h);
  if (!e) return ControlDefault(h, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      e->m_quiet = true;
      e->setText(cs && cs->lpszName ? QtText(cs->lpszName) : QString());
      e->m_quiet = false;
      return TRUE;
    }
    case WM_NCDESTROY:
      e->m_hWnd = nullptr;
      // A combo box's edit field belongs to the box's widget, which deletes it.
      if (IsComboEdit(h))
        if (Window* w = FromHandle(h)) w->widget = nullptr;
      return DefWindowProcA(h, msg, wp, lp);
    case WM_SETTEXT:
      e->m_lead = 0;
      e->setText(QtText(lp ? reinterpret_cast<LPCSTR>(lp) : ""));
      return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPSTR>(lp);
      if (!out || wp == 0) return 0;
      std::string t = Cp932Text(e->text());
      size_t n = std::min(t.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(out, t.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Cp932Text(e->text()).size());
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR:
      e->m_typing = true;
      OnChar(e, static_cast<unsigned char>(wp));
      e->m_typing = false;
      return 0;
    case WM_KEYDOWN:
      e->m_typing = true;
      OnKeyDown(h, e, wp, lp);
      e->m_typing = false;
      return 0;
    case EM_GETSEL: {
      int a, b;
      Selection(e, &a, &b);
      QString t = e->text();
      DWORD s = static_cast<DWORD>(ByteOffset(t, a)), f = static_cast<DWORD>(ByteOffset(t, b));
      if (wp) *reinterpret_cast<DWORD*>(wp) = s;
      if (lp) *reinterpret_cast<DWORD*>(lp) = f;
      return (s > 0xFFFF || f > 0xFFFF) ? -1 : MAKELRESULT(s, f);
    }
    case EM_SETSEL: {
      QString t = e->text();
      int s = static_cast<int>(wp), f = static_cast<int>(lp);
      if (s == -1) {
        e->deselect();
        return 0;
      }
      int a = CharIndex(t, s), b = CharIndex(t, f);
      if (a == b) {
        e->deselect();
        e->setCursorPosition(a);
      } else if (a < b) {
        e->setSelection(a, b - a);
      } else {
        e->setSelection(a, b - a);
      }
      return 0;
    }
    case EM_LIMITTEXT: e->m_limit = wp ? static_cast<size_t>(wp) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e->m_limit);
    case EM_REPLACESEL:
      e->InsertChecked(QtText(lp ? reinterpret_cast<LPCSTR>(lp) : ""), false);
      return 0;
    case EM_SETREADONLY: e->setReadOnly(wp != 0); return TRUE;
    case WM_CUT: CopySelection(e, true); return 0;
    case WM_COPY: CopySelection(e, false); return 0;
    case WM_PASTE: Paste(e); return 0;
    case WM_CLEAR:
      if (!e->isReadOnly()) e->del();
      return 0;
    case WM_UNDO: e->undo(); return TRUE;
    case WM_SETFOCUS:
      NotifyParent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->m_lead = 0;
      NotifyParent(h, EN_KILLFOCUS);
      return 0;
  }
  return ControlDefault(h, msg, wp, lp);
}

}  // namespace ui
