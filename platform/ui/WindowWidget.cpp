// Qt input turned into messages, and the surface shown with the caret over it.
#include "ui/WindowWidget_p.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include "ui/Queue_p.h"

// Qt's entry for a key to its shortcut map, exported for its test library.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace ui {

namespace {
struct KeyMap {
  int qt;
  UINT vk;
};
const KeyMap kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Kanji, VK_KANJI}, {Qt::Key_Zenkaku_Hankaku, VK_KANJI},
    {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Henkan, VK_CONVERT}, {Qt::Key_Muhenkan, VK_NONCONVERT},
    {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, VK_HELP},
    {Qt::Key_Menu, VK_APPS}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    // Shifted digits and punctuation of the keyboard come back to their keys.
    {Qt::Key_Exclam, '1'}, {Qt::Key_QuoteDbl, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_Ampersand, '6'}, {Qt::Key_Apostrophe, '7'}, {Qt::Key_ParenLeft, '8'},
    {Qt::Key_ParenRight, '9'}, {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Equal, VK_OEM_MINUS},
    {Qt::Key_AsciiCircum, VK_OEM_7}, {Qt::Key_AsciiTilde, VK_OEM_7}, {Qt::Key_yen, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5}, {Qt::Key_At, VK_OEM_3}, {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Semicolon, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Colon, VK_OEM_1}, {Qt::Key_Asterisk, VK_OEM_1},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA}, {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2}, {Qt::Key_Backslash, VK_OEM_102},
    {Qt::Key_Underscore, VK_OEM_102},
};

bool IsExtendedKey(UINT vk) {
  return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_APPS;
}

UINT MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  UINT f = 0;
  if (b & Qt::LeftButton) f |= MK_LBUTTON;
  if (b & Qt::RightButton) f |= MK_RBUTTON;
  if (b & Qt::MiddleButton) f |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) f |= MK_SHIFT;
  if (m & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}
}  // namespace

UINT VirtualKeyOf(int key, Qt::KeyboardModifiers mods) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return (mods & Qt::KeypadModifier) ? static_cast<UINT>(VK_NUMPAD0 + (key - Qt::Key_0))
                                       : static_cast<UINT>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
  if (mods & Qt::KeypadModifier) {
    switch (key) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
    }
  }
  for (const KeyMap& k : kKeys)
    if (k.qt == key) return k.vk;
  return 0;
}

int QtKeyOf(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  for (const KeyMap& k : kKeys)
    if (k.vk == vk) return k.qt;
  return Qt::Key_unknown;
}

CWindowWidget::CWindowWidget(Window* w, QWidget* parent) : QWidget(parent), m_wnd(w) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
}

namespace {
// The key being offered to Qt's shortcuts, and the ShortcutOverride event
// that asks our widgets about it (the same event goes up through the parents).
const MSG* g_offered = nullptr;
QEvent* g_offerEvent = nullptr;
}  // namespace

bool CWindowWidget::event(QEvent* e) {
  // Tab and the shortcut keys belong to the window, not to Qt's navigation:
  // every key goes to the window's messages first; only one that their
  // pre-translation declines comes back to Qt's shortcuts (OfferToQtShortcuts).
  if (e->type() == QEvent::ShortcutOverride) {
    if (g_offered && !g_offerEvent) g_offerEvent = e;
    if (e == g_offerEvent) e->ignore();
    else e->accept();
    return true;
  }
  if (e->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QWidget::event(e);
}

void CWindowWidget::paintEvent(QPaintEvent* e) {
  if (!m_wnd) return;
  QPainter p(this);
  QPoint o = ClientOrigin(m_wnd);
  if (o.x() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(m_wnd->exStyle & WS_EX_CLIENTEDGE ? QColor(160, 160, 160) : QColor(0, 0, 0));
    QRect all = rect();
    QRegion frame = QRegion(all) - QRegion(all.adjusted(o.x(), o.y(), -o.x(), -o.y()));
    for (const QRect& r : frame) p.drawRect(r);
  }
  if (!m_wnd->surface.isNull()) {
    // Each part clipped to itself: under a clip of one rectangle Qt copies
    // the rows straight, instead of spreading a region's spans over threads.
    for (const QRect& r : e->region()) {
      QRect src = r.translated(-o).intersected(m_wnd->surface.rect());
      if (src.isEmpty()) continue;
      p.setClipRect(src.translated(o));
      p.drawImage(src.topLeft() + o, m_wnd->surface, src);
    }
    p.setClipping(false);
  }
  QRect c = CaretRectFor(m_wnd->handle).intersected(m_wnd->surface.rect());
  if (!c.isEmpty()) {
    QImage part = m_wnd->surface.copy(c);
    part.invertPixels(QImage::InvertRgb);
    p.drawImage(c.topLeft() + o, part);
  }
  PaintComposition(p);
}

void CWindowWidget::resizeEvent(QResizeEvent*) {
  // A size the user gave a top-level window (ours come through SetWindowPos).
  if (!m_wnd || m_wnd->parent) return;
  if (width() == m_wnd->rect.right - m_wnd->rect.left && height() == m_wnd->rect.bottom - m_wnd->rect.top) return;
  m_wnd->rect.right = m_wnd->rect.left + width();
  m_wnd->rect.bottom = m_wnd->rect.top + height();
  LayoutFrame(m_wnd, true);
}

void CWindowWidget::moveEvent(QMoveEvent*) {
  if (!m_wnd || m_wnd->parent) return;
  if (x() == m_wnd->rect.left && y() == m_wnd->rect.top) return;
  int w = m_wnd->rect.right - m_wnd->rect.left, h = m_wnd->rect.bottom - m_wnd->rect.top;
  m_wnd->rect = {x(), y(), x() + w, y() + h};
  PostMessageA(m_wnd->handle, WM_MOVE, 0, MAKELPARAM(x(), y()));
}

void CWindowWidget::Key(QKeyEvent* e, bool down) {
  e->accept();
  if (m_wnd) PostKeyInput(m_wnd->handle, e, down);
}

void PostKeyInput(HWND self, QKeyEvent* e, bool down) {
  e->accept();
  UINT vk = VirtualKeyOf(e->key(), e->modifiers());
  if (!vk) {
    // A key without a code of its own may still bring text (a character the
    // keyboard layout makes directly).
    if (!down || e->text().isEmpty()) return;
    vk = VK_OEM_102;
  }
  UpdateAsyncKey(static_cast<int>(vk), down);
  HWND target = FocusWindow();
  if (!FromHandle(target)) target = self;
  bool alt = (e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier);
  bool sys = alt || vk == VK_MENU || vk == VK_F10 || vk == VK_KANJI;
  // The Kanji key opens and closes the input method, as the system's does.
  if (vk == VK_KANJI && down) {
    if (HIMC imc = ImmGetContext(target)) {
      ImmSetOpenStatus(imc, !ImmGetOpenStatus(imc));
      ImmReleaseContext(target, imc);
    }
  }
  UINT scan = e->nativeScanCode() & 0xFF;
  LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
  if (IsExtendedKey(vk)) lp |= 1L << 24;
  if (alt) lp |= 1L << 29;
  if (!down || e->isAutoRepeat()) lp |= 1L << 30;
  if (!down) lp |= static_cast<LPARAM>(1UL << 31);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  PostInput(target, msg, vk, static_cast<LPARAM>(static_cast<DWORD>(lp)), e->modifiers(),
            down ? e->text().toStdU16String() : std::u16string(), e->key());
}

bool OfferToQtShortcuts(const MSG& m) {
  // Only keys that came from Qt, and only when our top window is not a Qt
  // window of its own but sits inside one (as the host's form does).
  if ((m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) || !m.lPrivate || g_offered) return false;
  Window* w = FromHandle(m.hwnd);
  Window* top = w;
  while (top && top->parent) top = FromHandle(top->parent);
  if (!w || !w->widget || !top || !top->widget || top->widget->isWindow()) return false;
  const InputTag& tag = Self()->tags[m.lPrivate & 0xFF];
  if (!tag.key) return false;
  g_offered = &m;
  g_offerEvent = nullptr;
  // Qt's own entry for a key that its shortcut map has not seen yet: the
  // focus widget is asked first (ShortcutOverride), then the map is tried.
  bool taken = qt_sendShortcutOverrideEvent(w->widget, m.time, tag.key, tag.mods, QString::fromStdU16String(tag.text),
                                            (m.lParam >> 30) & 1, 1);
  g_offered = nullptr;
  g_offerEvent = nullptr;
  return taken;
}

bool OfferMenuBarFocus(HWND hTop) {
  Window* w = FromHandle(hTop);
  if (!w || !w->widget || w->widget->isWindow()) return false;
  QWidget* win = w->widget->window();
  auto* main = qobject_cast<QMainWindow*>(win);
  QMenuBar* bar = main ? main->menuBar() : win->findChild<QMenuBar*>();
  if (!bar || !bar->isVisible() || !bar->isEnabled() || bar->actions().isEmpty()) return false;
  // A lone Alt may have reached the bar already (it watches for one where
  // its style navigates menu bars by Alt).
  if (bar->hasFocus() || bar->activeAction()) return true;
  if (bar->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, bar)) {
    // F10 is given to the bar as that lone Alt press and release: it
    // highlights its first menu and takes the keys until Esc.
    QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(win, &over);
    QApplication::sendEvent(win, &press);
    QApplication::sendEvent(win, &release);
    if (bar->hasFocus()) return true;
  }
  // Otherwise the first menu opens, its keys moving on to the others.
  for (QAction* a : bar->actions())
    if (a->isVisible() && a->isEnabled() && a->menu()) {
      bar->setActiveAction(a);
      return true;
    }
  return false;
}

void CWindowWidget::keyPressEvent(QKeyEvent* e) { Key(e, true); }
void CWindowWidget::keyReleaseEvent(QKeyEvent* e) { Key(e, false); }

void CWindowWidget::Mouse(QMouseEvent* e, int kind) {
  e->accept();
  if (!m_wnd) return;
  HWND target = CaptureWindow();
  Window* t = FromHandle(target);
  if (!t) {
    t = m_wnd;
    target = m_wnd->handle;
  }
  NoteHover(m_wnd->handle);
  QPoint g = e->globalPosition().toPoint();
  QPoint local = t->widget->mapFromGlobal(g) - ClientOrigin(t);
  UINT flags = MouseKeys(e->buttons(), e->modifiers());
  UINT msg = WM_MOUSEMOVE;
  Qt::MouseButton b = e->button();
  if (kind != 0) {
    int base = b == Qt::LeftButton ? WM_LBUTTONDOWN : b == Qt::RightButton ? WM_RBUTTONDOWN
             : b == Qt::MiddleButton ? WM_MBUTTONDOWN : 0;
    if (!base) return;
    if (kind == 1) msg = static_cast<UINT>(base);
    if (kind == 2) msg = static_cast<UINT>(base + 1);
    if (kind == 3) msg = static_cast<UINT>((t->cls->style & CS_DBLCLKS) ? base + 2 : base);
    UpdateAsyncKey(b == Qt::LeftButton ? VK_LBUTTON : b == Qt::RightButton ? VK_RBUTTON : VK_MBUTTON, kind != 2);
  }
  PostInput(target, msg, flags, MAKELPARAM(static_cast<short>(local.x()), static_cast<short>(local.y())),
            e->modifiers(), std::u16string());
}

void CWindowWidget::mousePressEvent(QMouseEvent* e) { Mouse(e, 1); }
void CWindowWidget::mouseReleaseEvent(QMouseEvent* e) { Mouse(e, 2); }
void CWindowWidget::mouseDoubleClickEvent(QMouseEvent* e) { Mouse(e, 3); }
void CWindowWidget::mouseMoveEvent(QMouseEvent* e) { Mouse(e, 0); }

void CWindowWidget::wheelEvent(QWheelEvent* e) {
  e->accept();
  if (!m_wnd) return;
  int delta = e->angleDelta().y();
  if (delta == 0) return;
  HWND target = FocusWindow();
  if (!FromHandle(target)) target = m_wnd->handle;
  QPoint g = e->globalPosition().toPoint();
  UINT keys = MouseKeys(e->buttons(), e->modifiers());
  PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<short>(delta)),
            MAKELPARAM(static_cast<short>(g.x()), static_cast<short>(g.y())), e->modifiers(), std::u16string());
}

void CWindowWidget::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  // The mouse form comes from WM_RBUTTONUP through DefWindowProc.
  if (!m_wnd || e->reason() != QContextMenuEvent::Keyboard) return;
  PostMessageA(m_wnd->handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_wnd->handle), MAKELPARAM(-1, -1));
}

void CWindowWidget::focusInEvent(QFocusEvent*) {
  if (m_wnd) QtFocusedWindow(m_wnd->handle);
}

void CWindowWidget::focusOutEvent(QFocusEvent*) {}

void CWindowWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && m_wnd && !m_wnd->parent && isActiveWindow())
    TopLevelActivated(m_wnd->handle);
  QWidget::changeEvent(e);
}

void CWindowWidget::closeEvent(QCloseEvent* e) {
  // Closing is the window's decision: WM_CLOSE, whose default destroys it.
  e->ignore();
  if (m_wnd) PostMessageA(m_wnd->handle, WM_CLOSE, 0, 0);
}

}  // namespace ui
