// Showing, hiding, enabling and disabling windows, kept in step with their
// widgets.
#include <QGuiApplication>

#include "ui/Internal_p.h"

using namespace ui;

// Headless platforms keep no stacking order (and warn on every raise).
static bool CanStackWindows() {
  // Worked out at the first call and then kept, so that call must come after the QGuiApplication
  // exists.
  static const bool can = QGuiApplication::platformName() != "offscreen" && QGuiApplication::platformName() != "minimal";
  return can;
}

// Asks the table directly because FromHandle returns null for another thread's window, which still
// counts as a window here.
BOOL IsWindow(HWND hWnd) { return WindowThread(hWnd) != 0; }

BOOL IsWindowVisible(HWND hWnd) {
  // One hidden ancestor makes the window invisible, even with its own WS_VISIBLE set.
  for (Window* w = FromHandle(hWnd); w; w = FromHandle(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  BOOL was = (w->style & WS_VISIBLE) != 0;
  bool show = nCmdShow != SW_HIDE;
  if (show == static_cast<bool>(was)) return was;
  SendMessageA(hWnd, WM_SHOWWINDOW, show, 0);
  // The WM_SHOWWINDOW handler may have destroyed the window; handles are never reused, so finding
  // it again proves w still stands.
  if (!FromHandle(hWnd)) return was;
  if (show) {
    w->style |= WS_VISIBLE;
    w->widget->setVisible(true);
    if (!w->parent && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE) {
      if (CanStackWindows()) w->widget->raise();
      w->widget->activateWindow();
    }
    InvalidateWindow(w, QRegion(QRect(QPoint(0, 0), ClientSize(w))), true);
  } else {
    w->style &= ~WS_VISIBLE;
    w->widget->setVisible(false);
    HWND f = FocusWindow();
    // Focus must not stay in a hidden subtree; a top-level window has no parent, so it passes
    // null.
    if (f && (f == hWnd || IsChild(hWnd, f))) SetFocus(w->parent);
  }
  NotifyWinEvent(show ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, hWnd, OBJID_WINDOW, CHILDID_SELF);
  return was;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // The result is the earlier disabled state, not success: enabling an enabled window compares
  // true with true and returns FALSE, sending no WM_ENABLE.
  if (static_cast<bool>(bEnable) == !wasDisabled) return wasDisabled;
  if (bEnable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  w->widget->setEnabled(bEnable != 0);
  if (!bEnable) {
    // Windows it owns (a modal dialog over it) stay usable, as on the
    // original platform; Qt would disable them with their parent widget.
    QWidget* mine = w->widget;
    // The test runs under the handle table's lock, so it reads fields only; calling FromHandle
    // there could deadlock.
    std::vector<Window*> owned = WindowsWhere([w, mine](const Window& o) {
      return &o != w && o.widget && !(o.style & WS_CHILD) && o.widget->parentWidget() == mine &&
             !(o.style & WS_DISABLED);
    });
    for (Window* o : owned) o->widget->setEnabled(true);
    HWND f = FocusWindow();
    if (f && (f == hWnd || IsChild(hWnd, f))) SetFocus(nullptr);
  }
  // Sent last, so the handler sees the new state and w is not used afterwards.
  SendMessageA(hWnd, WM_ENABLE, bEnable, 0);
  return wasDisabled;
}

// What the widgets themselves do, for tests.
BOOL UiWidgetHasFocus(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  return w && w->widget && w->widget->hasFocus();
}

void UiDropWidgetFocus(HWND hWnd) {
  if (Window* w = FromHandle(hWnd); w && w->widget) w->widget->clearFocus();
}

BOOL UiIsWidgetEnabled(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  // Qt also counts disabled parent widgets, so this can differ from IsWindowEnabled, which reads
  // only the window's own style bit.
  return w && w->widget && w->widget->isEnabled();
}
