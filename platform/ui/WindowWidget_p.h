// The Qt widget behind an ordinary window: shows the window's surface with the
// caret over it, and turns Qt's input into the window's messages.
#pragma once
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include "ui/Internal_p.h"

namespace ui {

class CWindowWidget : public QWidget {
 public:
  CWindowWidget(Window* w, QWidget* parent);
  Window* m_wnd;  // null once the window is destroyed

  // The input method's composition string, drawn over the surface.
  const QString& Composition() const { return m_preedit; }
  // Ends the composition: what it holds arrives as typed characters.
  void FinishComposition();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Key(QKeyEvent* e, bool down);
  void Mouse(QMouseEvent* e, int kind);
  void PaintComposition(QPainter& p);

  QString m_preedit;
  QList<QInputMethodEvent::Attribute> m_preeditAttrs;
  int m_commits = 0;
};

// Whether the window's widget shows an input method's composition over the
// surface: at a point of its own, that must be drawn again when it moves and
// must not move with scrolled pixels.
inline bool ShowsComposition(const Window* w) {
  return w->nativeWidget && !static_cast<const CWindowWidget*>(w->widget)->Composition().isEmpty();
}

// A Qt key event as the key message of the focus window (self when the focus
// is no window of ours), with the original platform's key flags.
void PostKeyInput(HWND self, QKeyEvent* e, bool down);

// Virtual-key codes of Qt keys and back.
UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers mods);
int QtKeyOf(UINT vk);

}  // namespace ui
