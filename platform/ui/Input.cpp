// Focus, capture, the caret and cursors.
#include <QApplication>
#include <QCursor>
#include <QTimer>

#include "ui/Internal_p.h"

namespace ui {
namespace {

// Holds one focus, one capture, one caret and one current cursor as file-level state and mirrors
// them onto the Qt widgets behind the window handles. SetFocus and SetCapture write the new state
// first, then message the window that loses out; its handler may call back in here, so they check
// the state again before telling Qt. The caret is not drawn here: its functions change g_caret and
// request a repaint, and CaretRectFor answers which rectangle is visible at that moment. Cursor
// handles are the stock ids themselves, mapped to Qt shapes by CursorShape.
HWND g_focus = nullptr;
HWND g_capture = nullptr;
HWND g_hover = nullptr;
HCURSOR g_cursor = nullptr;
int g_waitCount = 0;

struct Caret {
  HWND owner = nullptr;
  int width = 0, height = 0;
  POINT pos{0, 0};
  // The caret is visible only at 0. HideCaret calls add up, so two of them need two ShowCaret
  // calls.
  int hideCount = 0;
  bool blinkOn = true;
  QTimer* blink = nullptr;
} g_caret;

void RepaintCaret() {
  if (Window* w = FromHandle(g_caret.owner))
    ShowSurfaceRect(w, QRect(g_caret.pos.x, g_caret.pos.y, g_caret.width, g_caret.height));
}

// Starts a fresh blink period with the caret on, so it stays visible right after it moves or
// appears. The timer is made once, when an application object exists, and then reused; without one
// the caret just stays on.
void RestartBlink() {
  g_caret.blinkOn = true;
  if (!g_caret.blink && QCoreApplication::instance()) {
    g_caret.blink = new QTimer;
    QObject::connect(g_caret.blink, &QTimer::timeout, [] {
      g_caret.blinkOn = !g_caret.blinkOn;
      RepaintCaret();
    });
  }
  if (g_caret.blink) g_caret.blink->start(static_cast<int>(GetCaretBlinkTime()));
}

struct StockCursor {
  LPCSTR id;
  Qt::CursorShape shape;
};
const StockCursor kCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor},      {IDC_IBEAM, Qt::IBeamCursor},       {IDC_WAIT, Qt::WaitCursor},
    {IDC_CROSS, Qt::CrossCursor},      {IDC_UPARROW, Qt::UpArrowCursor},   {IDC_SIZEALL, Qt::SizeAllCursor},
    {IDC_SIZENWSE, Qt::SizeFDiagCursor}, {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
    {IDC_SIZENS, Qt::SizeVerCursor},   {IDC_NO, Qt::ForbiddenCursor},      {IDC_HAND, Qt::PointingHandCursor},
    {IDC_APPSTARTING, Qt::BusyCursor},
};

}  // namespace

HWND FocusWindow() { return g_focus; }
HWND CaptureWindow() { return g_capture; }
void NoteHover(HWND h) { g_hover = h; }

// Drops each reference to h without sending it any message. The Qt mouse grab goes along with the
// capture, or the mouse would stay bound to a widget that no longer has it.
void ForgetInputWindow(HWND h) {
  if (g_focus == h) g_focus = nullptr;
  if (g_capture == h) {
    g_capture = nullptr;
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
  }
  if (g_hover == h) g_hover = nullptr;
}

// SetFocus sets g_focus before it calls the widget's setFocus, so a call arriving here for the
// same window in the meantime does nothing and the two do not recurse.
void QtFocusedWindow(HWND h) {
  if (g_focus != h && FromHandle(h)) SetFocus(h);
}

void TopLevelActivated(HWND h) {
  Window* w = FromHandle(h);
  if (!w) return;
  if (g_focus && (g_focus == h || IsChild(h, g_focus))) {
    // Qt may have dropped its own focus meanwhile (a reparented widget, an
    // activation by the window manager): the focused window gets it back.
    Window* f = FromHandle(g_focus);
    if (f && f->widget && !f->widget->hasFocus()) f->widget->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
  // lastFocus may name a window that has since been destroyed or moved to another parent, so it is
  // used only if it is still a valid child; otherwise the top-level itself gets the focus.
  SetFocus(FromHandle(w->lastFocus) && IsChild(h, w->lastFocus) ? w->lastFocus : h);
}

// Empty for a window without the caret, while it is hidden and during the off half of the blink.
QRect CaretRectFor(HWND h) {
  if (!h || g_caret.owner != h || g_caret.hideCount > 0 || !g_caret.blinkOn) return QRect();
  return QRect(g_caret.pos.x, g_caret.pos.y, g_caret.width, g_caret.height);
}

void DestroyCaretOf(HWND h) {
  if (h && g_caret.owner == h) DestroyCaret();
}

Qt::CursorShape CursorShape(HCURSOR c) {
  for (const StockCursor& s : kCursors)
    if (reinterpret_cast<HCURSOR>(const_cast<char*>(s.id)) == c) return s.shape;
  return Qt::ArrowCursor;
}

}  // namespace ui

using namespace ui;

HWND SetFocus(HWND hWnd) {
  HWND old = g_focus;
  if (hWnd && !FromHandle(hWnd)) return nullptr;
  if (hWnd == old) {
    // Already ours, but Qt's focus may have wandered (a reparented widget).
    Window* w = FromHandle(hWnd);
    if (w && w->widget && !w->widget->hasFocus()) w->widget->setFocus(Qt::OtherFocusReason);
    return old;
  }
  g_focus = hWnd;
  if (old && FromHandle(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // The nested call has already sent its own messages and set Qt's focus; going on would undo its
  // choice.
  if (g_focus != hWnd) return old;  // the handler moved the focus elsewhere
  if (Window* w = FromHandle(hWnd)) {
    HWND top = hWnd;
    while (Window* t = FromHandle(top)) {
      if (!t->parent) break;
      top = t->parent;
    }
    // Remembered on the topmost parent, where TopLevelActivated looks it up to restore the focus.
    if (Window* t = FromHandle(top)) t->lastFocus = hWnd;
    if (w->widget && !w->widget->hasFocus()) w->widget->setFocus(Qt::OtherFocusReason);
    SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return g_focus; }

// Climbs from the focused window to its topmost parent. That one counts as active only if Qt names
// its widget as the active window, or names none.
HWND GetActiveWindow() {
  QWidget* a = QCoreApplication::instance() ? QApplication::activeWindow() : nullptr;
  HWND f = g_focus;
  while (Window* w = FromHandle(f)) {
    if (!w->parent) return (!a || w->widget == a) ? f : nullptr;
    f = w->parent;
  }
  return nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
  HWND old = GetActiveWindow();
  if (Window* w = FromHandle(hWnd)) {
    w->widget->window()->activateWindow();
    TopLevelActivated(hWnd);
  }
  return old;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND hWnd) { return SetActiveWindow(hWnd) != nullptr || FromHandle(hWnd) != nullptr; }

HWND SetCapture(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  if (!w) return nullptr;
  HWND old = g_capture;
  if (old == hWnd) return old;
  g_capture = hWnd;
  if (old && FromHandle(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  // The handler of WM_CAPTURECHANGED may have released or moved the capture, so the grab is made
  // only if hWnd still holds it.
  if (g_capture == hWnd && w->widget && w->widget->isVisible()) w->widget->grabMouse();
  return old;
}

BOOL ReleaseCapture() {
  HWND old = g_capture;
  if (!old) return TRUE;
  // Cleared before the message goes out, so that a handler calling GetCapture sees no capture and
  // one calling ReleaseCapture returns at once.
  g_capture = nullptr;
  if (Window* w = FromHandle(old)) {
    if (QWidget::mouseGrabber() == w->widget) w->widget->releaseMouse();
    SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() { return g_capture; }

BOOL CreateCaret(HWND hWnd, HANDLE, int nWidth, int nHeight) {
  if (!FromHandle(hWnd)) return FALSE;
  if (g_caret.owner) DestroyCaret();
  g_caret.owner = hWnd;
  g_caret.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
  g_caret.height = nHeight > 0 ? nHeight : 16;
  g_caret.hideCount = 1;  // a new caret is hidden until shown
  RestartBlink();
  return TRUE;
}

BOOL DestroyCaret() {
  if (!g_caret.owner) return FALSE;
  // Must come before the owner is cleared, because RepaintCaret finds the window through it.
  RepaintCaret();
  g_caret.owner = nullptr;
  g_caret.hideCount = 0;
  if (g_caret.blink) g_caret.blink->stop();
  return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
  if (!g_caret.owner || (hWnd && hWnd != g_caret.owner)) return FALSE;
  if (g_caret.hideCount == 0) return FALSE;
  // A new caret has a count of 1, so the first ShowCaret brings it to 0 and shows it; after one
  // more HideCaret it would take two.
  if (--g_caret.hideCount == 0) {
    RestartBlink();
    RepaintCaret();
  }
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  if (!g_caret.owner || (hWnd && hWnd != g_caret.owner)) return FALSE;
  if (g_caret.hideCount++ == 0) RepaintCaret();
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  if (!g_caret.owner) return FALSE;
  // Repaints the old rectangle before the position changes; the second call below covers the new
  // one.
  RepaintCaret();
  g_caret.pos = {X, Y};
  RestartBlink();
  RepaintCaret();
  // As the system's caret does: readers follow it by this event.
  NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, g_caret.owner, OBJID_CARET, CHILDID_SELF);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = g_caret.owner ? g_caret.pos : POINT{0, 0};
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

UiCaretState UiGetCaretState() {
  UiCaretState s;
  s.hwnd = g_caret.owner;
  s.x = g_caret.pos.x;
  s.y = g_caret.pos.y;
  s.width = g_caret.owner ? g_caret.width : 0;
  s.height = g_caret.owner ? g_caret.height : 0;
  s.hideCount = g_caret.hideCount;
  // Ignores the blink phase, so a shown caret reports true even in its off half.
  s.shown = g_caret.owner && g_caret.hideCount == 0;
  return s;
}

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR name) {
  if (hInstance || !IS_INTRESOURCE(name)) return nullptr;  // no cursor resources of our own
  // Stock ids are small integers carried in a pointer, so they are compared as values and never
  // read as strings. The id itself becomes the handle: nothing is allocated.
  for (const StockCursor& s : kCursors)
    if (s.id == name) return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
  return nullptr;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  return IS_INTRESOURCE(name) ? reinterpret_cast<HICON>(const_cast<char*>(name)) : nullptr;
}

HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = g_cursor;
  g_cursor = c;
  // The window with the capture gets the cursor even when the mouse is over another one.
  HWND h = g_capture ? g_capture : g_hover;
  if (Window* w = FromHandle(h)) {
    // A null cursor hides the pointer; an unknown handle would give the arrow.
    if (c)
      w->widget->setCursor(QCursor(CursorShape(c)));
    else
      w->widget->setCursor(Qt::BlankCursor);
  }
  return old;
}

HCURSOR GetCursor() {
  return g_waitCount > 0 ? reinterpret_cast<HCURSOR>(const_cast<char*>(IDC_WAIT)) : g_cursor;
}

BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  QPoint q = QCursor::pos();
  *p = {q.x(), q.y()};
  return TRUE;
}

// The wait cursor of the class library, counted.
void AfxDoWaitCursor(int nCode) {
  if (!QCoreApplication::instance()) return;
  if (nCode > 0) {
    // Only the outermost pair touches Qt: for the codes 1, 1, -1, -1 the count goes 1, 2, 1, 0,
    // with the override set at the first and restored at the last. A surplus -1 is ignored, so the
    // count never drops below 0.
    if (g_waitCount++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (nCode < 0) {
    if (g_waitCount > 0 && --g_waitCount == 0) QApplication::restoreOverrideCursor();
  } else if (g_waitCount > 0) {
    QApplication::changeOverrideCursor(Qt::WaitCursor);
  }
}

int UiGetWaitCursorCount() { return g_waitCount; }
