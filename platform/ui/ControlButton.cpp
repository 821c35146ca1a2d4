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
#include "ui/Gdi_p.h"

namespace ui {
namespace {

// Null for a group box as well, whose widget is not a QAbstractButton, and for a handle without a
// window; callers test for it.
QAbstractButton* AsButton(HWND h) {
  Window* w = FromHandle(h);
  return w ? dynamic_cast<QAbstractButton*>(w->widget) : nullptr;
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

// What every kind of button does with its messages; the widgets below show
// it. A click by mouse, Space or BM_CLICK comes here as BM_CLICK.
class CButtonControl : public CControl {
 public:
  using CControl::CControl;

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_NCCREATE:
      case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(m_hWnd, msg, wp, lp);
        if (Window* w = FromHandle(m_hWnd)) ShowText(QtText(w->text));
        return r;
      }
      case WM_GETDLGCODE: return DlgCode();
      case BM_GETCHECK: return GetCheck();
      case BM_SETCHECK: SetCheck(wp); return 0;
      case BM_GETSTATE: return GetState();
      case BM_SETSTATE:
        if (QAbstractButton* b = Button()) b->setDown(wp != 0);
        return 0;
      case BM_SETSTYLE: SetStyle(wp); return 0;
      case BM_CLICK: Click(); return 0;
      case WM_KEYDOWN:
        if (wp == VK_SPACE && Type() != BS_GROUPBOX) {
          if (QAbstractButton* b = Button()) b->setDown(true);
          return 0;
        }
        break;
      case WM_KEYUP:
        if (wp == VK_SPACE) {
          SpaceUp();
          return 0;
        }
        break;
      case WM_SETFOCUS:
        if (IsPush(Type())) ShowDefault(GetParent(m_hWnd), m_hWnd);
        break;
      case WM_KILLFOCUS: KillFocus(reinterpret_cast<HWND>(wp)); break;
    }
    return Default(msg, wp, lp);
  }

 protected:
  // The Qt button; null for a group box.
  virtual QAbstractButton* Button() = 0;
  virtual void ShowText(const QString& text) = 0;

 private:
  static bool IsPush(int type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
  int Type() const { return ButtonType(m_hWnd); }

  LRESULT DlgCode() const {
    switch (Type()) {
      case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
      case BS_GROUPBOX: return DLGC_STATIC;
    }
    return DLGC_BUTTON;
  }

  LRESULT GetCheck() {
    QAbstractButton* b = Button();
    if (auto* c = dynamic_cast<QCheckBox*>(b))
      return c->checkState() == Qt::Checked            ? BST_CHECKED
             : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                       : BST_UNCHECKED;
    return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  }

  void SetCheck(WPARAM state) {
    QAbstractButton* b = Button();
    if (!b || IsPush(Type())) return;
    if (auto* c = dynamic_cast<QCheckBox*>(b))
      c->setCheckState(state == BST_CHECKED                          ? Qt::Checked
                       : state == BST_INDETERMINATE && c->isTristate() ? Qt::PartiallyChecked
                                                                       : Qt::Unchecked);
    else
      b->setChecked(state == BST_CHECKED);
  }

  LRESULT GetState() {
    QAbstractButton* b = Button();
    LRESULT s = SendMessageA(m_hWnd, BM_GETCHECK, 0, 0);
    if (b && b->isDown()) s |= BST_PUSHED;
    if (GetFocus() == m_hWnd) s |= BST_FOCUS;
    return s;
  }

  void SetStyle(WPARAM style) {
    DWORD was = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>((was & ~0xFFFFu) | (style & 0xFFFF)));
    if (auto* p = dynamic_cast<QPushButton*>(Button())) p->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  }

  void Click() {
    if (!IsWindowEnabled(m_hWnd)) return;
    HWND self = m_hWnd;  // the parent's handler may destroy the button
    QAbstractButton* b = Button();
    switch (Type()) {
      case BS_AUTOCHECKBOX:
        if (b) b->setChecked(!b->isChecked());
        break;
      case BS_AUTO3STATE:
        if (auto* c = dynamic_cast<QCheckBox*>(b))
          c->setCheckState(c->checkState() == Qt::Unchecked ? Qt::Checked
                           : c->checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
        break;
      case BS_AUTORADIOBUTTON: CheckRadioInGroup(self); break;
    }
    NotifyParent(self, BN_CLICKED);
  }

  void SpaceUp() {
    QAbstractButton* b = Button();
    if (b && b->isDown()) {
      b->setDown(false);
      Click();
    }
  }

  void KillFocus(HWND next) {
    if (QAbstractButton* b = Button()) b->setDown(false);
    HWND parent = GetParent(m_hWnd);
    int nt = next && GetParent(next) == parent ? ButtonType(next) : -1;
    if (IsPush(Type()) && !IsPush(nt)) ShowDefault(parent, nullptr);
  }
};

// Mouse input of a button becomes its click; keys go to the queue.
template <class Base>
class CButtonWidget : public Base, public CButtonControl {
 public:
  CButtonWidget(HWND h, QWidget* parent) : Base(parent), CButtonControl(h) {
    this->setFocusPolicy(Qt::ClickFocus);
    this->setAutoDefault(false);
  }

 protected:
  QAbstractButton* Button() override { return this; }
  void ShowText(const QString& text) override {
    this->setText(text);
    this->setShortcut(QKeySequence());  // mnemonics are the dialog manager's
  }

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
class CGroupBox : public QWidget, public CButtonControl {
 public:
  CGroupBox(HWND h, QWidget* parent) : QWidget(parent), CButtonControl(h) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  QAbstractButton* Button() override { return nullptr; }
  void ShowText(const QString& text) override {
    m_text = text;
    update();
  }

  bool event(QEvent* e) override { return ForwardQtInput(m_hWnd, e) || QWidget::event(e); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFontMetrics fm(font());
    int top = fm.height() / 2;
    QRect r = rect().adjusted(0, top, -1, -1);
    // An etched frame and its caption on the dialog's face, in the window
    // system's colours as the dialog's other parts.
    p.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    p.drawRect(r.adjusted(1, 1, 0, 0));
    if (m_text.isEmpty()) return;
    QString plain = m_text;
    int mn = -1;
    for (int i = 0; i < plain.size(); ++i)
      if (plain[i] == u'&') {
        plain.remove(i, 1);
        if (i < plain.size() && plain[i] != u'&' && mn < 0) mn = i;
      }
    int x = 8, w = fm.horizontalAdvance(plain) + 4;
    p.fillRect(QRect(x - 2, 0, w, fm.height()), ToQColor(GetSysColor(COLOR_BTNFACE)));
    p.setPen(ToQColor(GetSysColor(isEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT)));
    p.drawText(x, fm.ascent(), plain);
    if (mn >= 0) {
      int ux = x + fm.horizontalAdvance(plain.left(mn));
      p.drawLine(ux, fm.ascent() + 1, ux + fm.horizontalAdvance(plain.mid(mn, 1)) - 1, fm.ascent() + 1);
    }
  }

 private:
  QString m_text;
};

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

}  // namespace ui
