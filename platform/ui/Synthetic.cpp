// Synthetic input for the testkit: Qt events delivered to a window's widget,
// which turns them into messages exactly as it does with real input. Mouse
// events go to the widget that holds the mouse grab, as Qt delivers them.
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <memory>

#include "ui/WindowWidget_p.h"

using namespace ui;

// Turns handles, virtual keys, flag bits and client coordinates into Qt events and delivers them
// to widgets. Positions are shifted by the client origin, since a widget's own coordinates start
// at its frame. Sent events are handled before the call returns, while a posted one waits in Qt's
// queue for an event loop. A handle without a window makes a call do nothing.
static Qt::KeyboardModifiers ModsOf(UINT m) {
  Qt::KeyboardModifiers q;
  if (m & UI_MOD_SHIFT) q |= Qt::ShiftModifier;
  if (m & UI_MOD_CONTROL) q |= Qt::ControlModifier;
  if (m & UI_MOD_ALT) q |= Qt::AltModifier;
  return q;
}

static Qt::MouseButtons ButtonsOf(UINT mk) {
  Qt::MouseButtons b;
  if (mk & MK_LBUTTON) b |= Qt::LeftButton;
  if (mk & MK_RBUTTON) b |= Qt::RightButton;
  if (mk & MK_MBUTTON) b |= Qt::MiddleButton;
  return b;
}

void UiSendKey(HWND hWnd, UINT vk, UINT mods, const std::u16string& text, bool down, bool autoRepeat) {
  Window* w = FromHandle(hWnd);
  if (!w) return;
  QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, QtKeyOf(vk), ModsOf(mods),
              QString::fromStdU16String(text), autoRepeat);
  QCoreApplication::sendEvent(w->widget, &e);
}

void UiSendImeCommit(HWND hWnd, const std::u16string& commit) {
  Window* w = FromHandle(hWnd);
  if (!w) return;
  // The preedit text stays empty and only the commit string is set, which is how Qt reports a
  // finished composition.
  QInputMethodEvent e;
  e.setCommitString(QString::fromStdU16String(commit));
  QCoreApplication::sendEvent(w->widget, &e);
}

void UiSendImeComposition(HWND hWnd, const std::u16string& composition, int cursor) {
  Window* w = FromHandle(hWnd);
  if (!w) return;
  QList<QInputMethodEvent::Attribute> attrs;
  // The attribute's start is the cursor's place in the composition; the length of 1 makes it
  // visible, where 0 would hide it.
  attrs.append(QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1));
  QInputMethodEvent e(QString::fromStdU16String(composition), attrs);
  QCoreApplication::sendEvent(w->widget, &e);
}

namespace {

// A mouse event for the widget that takes it (the grabber, else the window's).
QMouseEvent* MakeMouse(Window* w, int kind, int button, int x, int y, UINT held, UINT mods, QWidget** pTo) {
  // The point goes through global coordinates because the receiver may be another widget. With the
  // window's widget at (100, 100) and a client origin of (2, 20), client point (5, 5) is global
  // (107, 125); a grabber at (50, 50) then gets (57, 75).
  QPoint global = w->widget->mapToGlobal(QPoint(x, y) + ClientOrigin(w));
  QWidget* to = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : w->widget;
  QPointF local = to->mapFromGlobal(global);
  Qt::MouseButton b = button == 1 ? Qt::LeftButton : button == 2 ? Qt::RightButton : button == 3 ? Qt::MiddleButton
                                                                                                 : Qt::NoButton;
  QEvent::Type t = kind == 1 ? QEvent::MouseButtonPress : kind == 2 ? QEvent::MouseButtonRelease
                 : kind == 3 ? QEvent::MouseButtonDblClick : QEvent::MouseMove;
  *pTo = to;
  // The held buttons are passed on as given, not derived from the button. To match real input, the
  // caller includes the button on a press and leaves it out on a release.
  return new QMouseEvent(t, local, QPointF(global), kind == 0 ? Qt::NoButton : b, ButtonsOf(held), ModsOf(mods));
}

}  // namespace

void UiSendMouse(HWND hWnd, int kind, int button, int x, int y, UINT held, UINT mods) {
  Window* w = FromHandle(hWnd);
  if (!w) return;
  QWidget* to = nullptr;
  // sendEvent does not take ownership, so the pointer frees the event once it has been handled.
  std::unique_ptr<QMouseEvent> e(MakeMouse(w, kind, button, x, y, held, mods, &to));
  QCoreApplication::sendEvent(to, e.get());
}

void UiPostMouse(HWND hWnd, int kind, int button, int x, int y, UINT held, UINT mods) {
  Window* w = FromHandle(hWnd);
  if (!w) return;
  QWidget* to = nullptr;
  QMouseEvent* e = MakeMouse(w, kind, button, x, y, held, mods, &to);
  // Qt owns the event from here and deletes it after delivery, so it must not be touched again.
  // The receiver was chosen when posting: a grab that changes before delivery does not redirect
  // it.
  QCoreApplication::postEvent(to, e);
}

void UiSendWheel(HWND hWnd, int delta, int x, int y, UINT mods) {
  Window* w = FromHandle(hWnd);
  if (!w) return;
  QPoint local = QPoint(x, y) + ClientOrigin(w);
  // The delta is a vertical angle in eighths of a degree, so 120 is one notch of a common wheel.
  // The pixel delta stays empty, and the event goes to the window's own widget even during a mouse
  // grab.
  QWheelEvent e(QPointF(local), QPointF(w->widget->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
                ModsOf(mods), Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w->widget, &e);
}

void UiSendContextMenuEvent(HWND hWnd, bool keyboard, int x, int y) {
  Window* w = FromHandle(hWnd);
  if (!w) return;
  QPoint local = QPoint(x, y) + ClientOrigin(w);
  QContextMenuEvent e(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, local,
                      w->widget->mapToGlobal(local));
  QCoreApplication::sendEvent(w->widget, &e);
}
