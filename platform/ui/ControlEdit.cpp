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

Qt::KeyboardModifiers HeldModifiers() {
  Qt::KeyboardModifiers m;
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= Qt::ControlModifier;
  return m;
}

}  // namespace

CEditWidget::CEditWidget(Window* w, QWidget* parent) : QLineEdit(parent), CControl(w->handle) {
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
    if (m_hWnd && !m_settingUp.Active()) NotifyParent(m_hWnd, EN_CHANGE);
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
  Selection(&a, &b);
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

void CEditWidget::Selection(int* start, int* end) const {
  if (hasSelectedText()) {
    *start = selectionStart();
    *end = selectionEnd();
  } else {
    *start = *end = cursorPosition();
  }
}

bool CEditWidget::InCombo() const {
  char cls[16];
  return GetClassNameA(GetParent(m_hWnd), cls, sizeof cls) && std::string(cls) == "ComboBox";
}

void CEditWidget::CopySelection(bool cut) {
  if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return;
  std::string bytes = Cp932Text(selectedText());
  if (OpenClipboard(m_hWnd)) {
    EmptyClipboard();
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    if (auto* p = static_cast<char*>(g ? GlobalLock(g) : nullptr)) {
      std::memcpy(p, bytes.c_str(), bytes.size() + 1);
      GlobalUnlock(g);
      SetClipboardData(CF_TEXT, g);
    }
    CloseClipboard();
  }
  if (cut && !isReadOnly()) del();
}

void CEditWidget::Paste() {
  if (isReadOnly()) return;
  QString s = ClipboardText(m_hWnd);
  // What does not fit the limit is cut off, as the original does, never
  // inside a double-byte character.
  int a, b;
  Selection(&a, &b);
  QString cur = text();
  size_t used = Cp932Text(cur.left(a)).size() + Cp932Text(cur.mid(b)).size();
  size_t room = m_limit > used ? m_limit - used : 0;
  std::string bytes = Cp932Text(s);
  if (bytes.size() > room) {
    size_t keep = 0;
    while (keep < room) {
      size_t step = IsCp932LeadByte(static_cast<unsigned char>(bytes[keep])) ? 2 : 1;
      if (keep + step > room) break;
      keep += step;
    }
    bytes.resize(keep);
    NotifyParent(m_hWnd, EN_MAXTEXT);
  }
  if (!bytes.empty()) InsertChecked(QtText(bytes), false);
}

void CEditWidget::OnChar(unsigned char c) {
  if (isReadOnly()) return;
  if (m_lead) {
    char two[3] = {static_cast<char>(m_lead), static_cast<char>(c), 0};
    m_lead = 0;
    if (!InsertChecked(QtText(two), true)) MessageBeep(0);
    return;
  }
  if (IsCp932LeadByte(c)) {
    m_lead = c;
    return;
  }
  switch (c) {
    case 8:
      if (hasSelectedText())
        del();
      else
        backspace();
      return;
    case 3: CopySelection(false); return;
    case 24: CopySelection(true); return;
    case 22: Paste(); return;
    case 26: undo(); return;
  }
  if (c < 0x20 || c == 0x7F) {
    MessageBeep(0);
    return;
  }
  char one[2] = {static_cast<char>(c), 0};
  if (!InsertChecked(QtText(one), true)) MessageBeep(0);
}

void CEditWidget::OnKeyDown(WPARAM vk, LPARAM lp) {
  Qt::KeyboardModifiers mods = HeldModifiers();
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
      QKeyEvent k(QEvent::KeyPress, QtKeyOf(static_cast<UINT>(vk)), mods);
      QLineEdit::keyPressEvent(&k);
      return;
    }
    case VK_DELETE:
      if (mods & Qt::ShiftModifier)
        CopySelection(true);
      else if (!isReadOnly())
        del();
      return;
    case VK_INSERT:
      if (mods & Qt::ControlModifier) CopySelection(false);
      else if (mods & Qt::ShiftModifier) Paste();
      return;
    case VK_UP:
    case VK_DOWN:
    case VK_F4:
      if (InCombo()) SendMessageA(GetParent(m_hWnd), WM_KEYDOWN, vk, lp);
      return;
  }
}

LRESULT CEditWidget::GetText(WPARAM size, LPSTR out) const {
  if (!out || size == 0) return 0;
  std::string t = Cp932Text(text());
  size_t n = std::min(t.size(), static_cast<size_t>(size) - 1);
  std::memcpy(out, t.data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT CEditWidget::GetSel(DWORD* start, DWORD* end) const {
  int a, b;
  Selection(&a, &b);
  QString t = text();
  DWORD s = static_cast<DWORD>(ByteOffset(t, a)), f = static_cast<DWORD>(ByteOffset(t, b));
  if (start) *start = s;
  if (end) *end = f;
  return (s > 0xFFFF || f > 0xFFFF) ? -1 : MAKELRESULT(s, f);
}

void CEditWidget::SetSel(int start, int end) {
  if (start == -1) {
    deselect();
    return;
  }
  QString t = text();
  int a = CharIndex(t, start), b = CharIndex(t, end);
  if (a == b) {
    deselect();
    setCursorPosition(a);
  } else {
    setSelection(a, b - a);
  }
}

void CEditWidget::OnNcDestroy() {
  // A combo box's edit field belongs to the box's widget, which deletes it.
  if (InCombo())
    if (Window* w = FromHandle(m_hWnd)) w->widget = nullptr;
}

LRESULT CEditWidget::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      CReentryGuard::Scope quiet(m_settingUp);
      setText(cs && cs->lpszName ? QtText(cs->lpszName) : QString());
      return TRUE;
    }
    case WM_SETTEXT:
      m_lead = 0;
      setText(QtText(lp ? reinterpret_cast<LPCSTR>(lp) : ""));
      return TRUE;
    case WM_GETTEXT: return GetText(wp, reinterpret_cast<LPSTR>(lp));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Cp932Text(text()).size());
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR: {
      CReentryGuard::Scope typing(m_typing);
      OnChar(static_cast<unsigned char>(wp));
      return 0;
    }
    case WM_KEYDOWN: {
      CReentryGuard::Scope typing(m_typing);
      OnKeyDown(wp, lp);
      return 0;
    }
    case EM_GETSEL: return GetSel(reinterpret_cast<DWORD*>(wp), reinterpret_cast<DWORD*>(lp));
    case EM_SETSEL: SetSel(static_cast<int>(wp), static_cast<int>(lp)); return 0;
    case EM_LIMITTEXT: m_limit = wp ? static_cast<size_t>(wp) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(m_limit);
    case EM_REPLACESEL: InsertChecked(QtText(lp ? reinterpret_cast<LPCSTR>(lp) : ""), false); return 0;
    case EM_SETREADONLY: setReadOnly(wp != 0); return TRUE;
    case WM_CUT: CopySelection(true); return 0;
    case WM_COPY: CopySelection(false); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR:
      if (!isReadOnly()) del();
      return 0;
    case WM_UNDO: undo(); return TRUE;
    case WM_SETFOCUS: NotifyParent(m_hWnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
      m_lead = 0;
      NotifyParent(m_hWnd, EN_KILLFOCUS);
      return 0;
  }
  return Default(msg, wp, lp);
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

}  // namespace ui
