// Buttons ("Button"): push buttons (the default one marked), automatic and
// plain check boxes and radio buttons, and group boxes. A click by mouse,
// Space or BM_CLICK runs through the window procedure: automatic buttons
// change their state, then the parent hears BN_CLICKED.
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "ui/Controls_p.h"

namespace ui {
namespace {

// Mouse input of a button becomes its click; keys go to the queue.
template <class Base>
class CButtonWidget : public Base {
 public:
  // Qt gives focus on a click only, leaving Tab to the dialog code. Auto-default goes off because
  // Qt would otherwise choose a dialog's default button itself, against ShowDefault.
  CButtonWidget(HWND h, QWidget* parent) : Base(parent), m_hWnd(h) {
    this->setFocusPolicy(Qt::ClickFocus);
    this->setAutoDefault(false);
  }
  // Set to null at WM_NCDESTROY; the handlers below test it, since Qt may still deliver events to
  // the widget after its window is gone.
  HWND m_hWnd;

 protected:
  // Left presses and releases never reach Base, so Qt neither toggles a check mark nor emits its
  // own click. The state changes in Click alone, once per click.
  bool event(QEvent* e) override {
    if (ForwardQtInput(m_hWnd, e)) return true;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        e->accept();
        if (me->button() != Qt::LeftButton || !m_hWnd) return true;
        SetFocus(m_hWnd);
        this->setDown(true);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        e->accept();
        if (me->button() != Qt::LeftButton || !m_hWnd) return true;
        // Read before setDown(false) clears it. A release counts only if the button is still down
        // and the pointer is over it, so dragging off, or losing the focus in between, cancels the
        // click.
        bool inside = this->isDown() && this->rect().contains(me->position().toPoint());
        this->setDown(false);
        // Sent as a message rather than by calling Click directly, so that a subclassed window
        // procedure sees mouse clicks too.
        if (inside) SendMessageA(m_hWnd, BM_CLICK, 0, 0);
        return true;
      }
      // Qt's own handler would raise and lower the button as the pointer leaves and returns; kept
      // from it, the button stays down until the release, which checks the position.
      case QEvent::MouseMove: e->accept(); return true;
      default: return Base::event(e);
    }
  }
  void focusInEvent(QFocusEvent* e) override {
    if (m_hWnd) QtFocusedWindow(m_hWnd);
    Base::focusInEvent(e);
  }
};

// QCheckBox and QRadioButton have no auto-default; the base template calls it.
class CPush : public QPushButton {
 public:
  using QPushButton::QPushButton;
};
class CCheck : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  void setAutoDefault(bool) {}
};
class CRadio : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;
  void setAutoDefault(bool) {}
};

// A group box: an etched frame with its caption, drawn by hand so that its
// mnemonic stays the dialog's and never becomes a Qt shortcut.
class CGroupBox : public QWidget {
 public:
  CGroupBox(HWND h, QWidget* parent) : QWidget(parent), m_hWnd(h) {
    setFocusPolicy(Qt::NoFocus);
    // Lets clicks inside the frame pass through to whatever lies beneath the box.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  HWND m_hWnd;
  // The caption with its & marks still in it; paintEvent strips them on a copy.
  QString m_text;

 protected:
  bool event(QEvent* e) override { return ForwardQtInput(m_hWnd, e) || QWidget::event(e); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFontMetrics fm(font());
    // The frame starts half a text line down, so that the caption sits across its top edge: with a
    // 16 pixel font the line runs at y = 8.
    int top = fm.height() / 2;
    QRect r = rect().adjusted(0, top, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    // The light rectangle lies one pixel right of and below the dark one, which gives the etched
    // look.
    p.drawRect(r.adjusted(1, 1, 0, 0));
    if (m_text.isEmpty()) return;
    QString plain = m_text;
    int mn = -1;
    for (int i = 0; i < plain.size(); ++i)
      if (plain[i] == u'&') {
        // Removing a & moves the next character to i, and the loop then steps over it, so a
        // doubled && leaves one literal &. "R&&D &Log" becomes "R&D Log" with mn = 4, the L. Only
        // the first mnemonic is kept.
        plain.remove(i, 1);
        if (i < plain.size() && plain[i] != u'&' && mn < 0) mn = i;
      }
    int x = 8, w = fm.horizontalAdvance(plain) + 4;
    // Wipes the frame line behind the caption, with two pixels to spare on either side.
    p.fillRect(QRect(x - 2, 0, w, fm.height()), palette().color(QPalette::Window));
    p.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid));
    p.drawText(x, fm.ascent(), plain);
    if (mn >= 0) {
      int ux = x + fm.horizontalAdvance(plain.left(mn));
      p.drawLine(ux, fm.ascent() + 1, ux + fm.horizontalAdvance(plain.mid(mn, 1)) - 1, fm.ascent() + 1);
    }
  }
};

// Null for a group box as well, whose widget is not a QAbstractButton, and for a handle without a
// window; callers test for it.
QAbstractButton* AsButton(HWND h) {
  Window* w = FromHandle(h);
  return w ? dynamic_cast<QAbstractButton*>(w->widget) : nullptr;
}

void ShowText(HWND h) {
  Window* w = FromHandle(h);
  if (!w || !w->widget) return;
  if (auto* g = dynamic_cast<CGroupBox*>(w->widget)) {
    g->m_text = QtText(w->text);
    g->update();
  } else if (auto* b = dynamic_cast<QAbstractButton*>(w->widget)) {
    b->setText(QtText(w->text));
    b->setShortcut(QKeySequence());  // mnemonics are the dialog manager's
  }
}

// The check state changes before the parent is told, so a BN_CLICKED handler that asks for
// BM_GETCHECK gets the new value. Types without a case here, such as BS_CHECKBOX and BS_3STATE,
// only notify and leave the state to the parent. A disabled button does nothing.
void Click(HWND h) {
  if (!IsWindowEnabled(h)) return;
  QAbstractButton* b = AsButton(h);
  switch (ButtonType(h)) {
    case BS_AUTOCHECKBOX:
      if (b) b->setChecked(!b->isChecked());
      break;
    case BS_AUTO3STATE:
      if (auto* c = dynamic_cast<QCheckBox*>(b))
        c->setCheckState(c->checkState() == Qt::Unchecked ? Qt::Checked
                         : c->checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
      break;
    case BS_AUTORADIOBUTTON: CheckRadioInGroup(h); break;
  }
  NotifyParent(h, BN_CLICKED);
}

// The focused push button shows as the default one, as Enter presses it;
// without a focused push button the dialog's default button shows so again.
void ShowDefault(HWND parent, HWND focused) {
  // DM_GETDEFID answers with the id in the low word and a flag in the high one.
  WORD defId = LOWORD(SendMessageA(parent, DM_GETDEFID, 0, 0));
  // Visits every child and sets or clears each push button, so that no earlier default mark stays
  // behind.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int t = ButtonType(c);
    if (t != BS_PUSHBUTTON && t != BS_DEFPUSHBUTTON) continue;
    if (auto* p = dynamic_cast<QPushButton*>(AsButton(c)))
      p->setDefault(focused ? c == focused : GetDlgCtrlID(c) == defId);
  }
}

}  // namespace

// The type bits of the style pick the widget class once, at creation; any type not listed becomes
// a push button. The widget starts hidden.
QWidget* MakeButton(Window* w, QWidget* parent) {
  QWidget* r = nullptr;
  switch (w->style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* c = new CButtonWidget<CCheck>(w->handle, parent);
      c->setTristate((w->style & BS_TYPEMASK) == BS_3STATE || (w->style & BS_TYPEMASK) == BS_AUTO3STATE);
      r = c;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* c = new CButtonWidget<CRadio>(w->handle, parent);
      c->setAutoExclusive(false);  // groups are the dialog's WS_GROUP runs
      r = c;
      break;
    }
    case BS_GROUPBOX: r = new CGroupBox(w->handle, parent); break;
    default: {
      auto* c = new CButtonWidget<CPush>(w->handle, parent);
      c->setDefault((w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      r = c;
    }
  }
  r->hide();
  return r;
}

// Messages that return are finished here; those that break, such as the focus changes, go on to
// ControlDefault after the work done for them.
LRESULT ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  int type = ButtonType(h);
  switch (msg) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
      // Default processing runs first because ShowText copies the window's stored text to the
      // widget.
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      ShowText(h);
      return r;
    }
    case WM_NCDESTROY:
      if (Window* w = FromHandle(h)) {
        // The template instances share no base class that holds m_hWnd, so each kind is tried in
        // turn.
        if (auto* g = dynamic_cast<CGroupBox*>(w->widget)) g->m_hWnd = nullptr;
        if (auto* b = dynamic_cast<CButtonWidget<CPush>*>(w->widget)) b->m_hWnd = nullptr;
        if (auto* b = dynamic_cast<CButtonWidget<CCheck>*>(w->widget)) b->m_hWnd = nullptr;
        if (auto* b = dynamic_cast<CButtonWidget<CRadio>*>(w->widget)) b->m_hWnd = nullptr;
      }
      break;
    case WM_GETDLGCODE:
      switch (type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
      }
      return DLGC_BUTTON;
    case BM_GETCHECK: {
      // Check boxes are asked first: isChecked() is also true for a partially checked one and
      // would hide BST_INDETERMINATE.
      auto* c = dynamic_cast<QCheckBox*>(AsButton(h));
      if (c) return c->checkState() == Qt::Checked ? BST_CHECKED
                    : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                              : BST_UNCHECKED;
      QAbstractButton* b = AsButton(h);
      return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }
    case BM_SETCHECK: {
      QAbstractButton* b = AsButton(h);
      if (!b || type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return 0;
      if (auto* c = dynamic_cast<QCheckBox*>(b))
        c->setCheckState(wp == BST_CHECKED ? Qt::Checked : wp == BST_INDETERMINATE && c->isTristate()
                                                              ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
      else
        b->setChecked(wp == BST_CHECKED);
      return 0;
    }
    case BM_GETSTATE: {
      QAbstractButton* b = AsButton(h);
      LRESULT s = SendMessageA(h, BM_GETCHECK, 0, 0);
      // The flags are separate bits on top of the check value: checked (1) and focused (8) gives
      // 9.
      if (b && b->isDown()) s |= BST_PUSHED;
      if (GetFocus() == h) s |= BST_FOCUS;
      return s;
    }
    case BM_SETSTATE:
      if (QAbstractButton* b = AsButton(h)) b->setDown(wp != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
      // Only the low 16 bits, the button's own styles, are replaced: 0x50010000 with wp 1 becomes
      // 0x50010001. The widget is not rebuilt; just its default mark follows.
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (wp & 0xFFFF)));
      if (auto* p = dynamic_cast<QPushButton*>(AsButton(h))) p->setDefault((wp & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      return 0;
    }
    case BM_CLICK: Click(h); return 0;
    case WM_KEYDOWN:
      // Space only presses the button down; the click comes with the key's release.
      if (wp == VK_SPACE && type != BS_GROUPBOX) {
        if (QAbstractButton* b = AsButton(h)) b->setDown(true);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wp == VK_SPACE) {
        QAbstractButton* b = AsButton(h);
        // Without a press still in force there is no click, for instance when Space went down in
        // another control. The button is raised first, as Click runs the parent's handler, and b
        // is not touched after that.
        if (b && b->isDown()) {
          b->setDown(false);
          Click(h);
        }
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) ShowDefault(GetParent(h), h);
      break;
    case WM_KILLFOCUS: {
      // Losing the focus cancels a press that has not been released yet.
      if (QAbstractButton* b = AsButton(h)) b->setDown(false);
      HWND next = reinterpret_cast<HWND>(wp);
      // The type of the sibling about to get the focus, or -1. If that is a push button, its own
      // WM_SETFOCUS moves the default mark; otherwise the mark goes back to the dialog's default
      // button here.
      int nt = next && GetParent(next) == GetParent(h) ? ButtonType(next) : -1;
      if ((type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && nt != BS_PUSHBUTTON && nt != BS_DEFPUSHBUTTON)
        ShowDefault(GetParent(h), nullptr);
      break;
    }
  }
  return ControlDefault(h, msg, wp, lp);
}

}  // namespace ui
