// The desktop's accessibility (Qt's, and through it AT-SPI) over the
// platform's own: a window's widget is described by the window's accessible
// object (its answer to WM_GETOBJECT, else the standard object of its class),
// and the window events that windows raise become Qt's accessibility events.
// Edit fields keep Qt's own description of their line edit, which already
// reads their text; they only get their name here.
// Nothing of this runs for a window until a reader asks or listens.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaEnum>
#include <set>

#include "ole/BstrHolder.h"
#include "ole/InterfacePtr.h"
#include "ole/OleAcc.h"
#include "ui/Internal_p.h"
#include "ui/WinDlg.h"

namespace ui {
// Menu items with their key after a tab (AccessibleMenuItem.cpp).
QAccessibleInterface* KeyedMenuItemInterface(const QString& key, QObject* o);

namespace {

// Null for an object that is no widget and for a widget that no window holds yet, the case
// WindowInterface has to remember.
Window* WindowOfWidget(const QObject* o) {
  if (!o || !o->isWidgetType()) return nullptr;
  std::vector<Window*> found = WindowsWhere([o](const Window& w) { return w.widget == o; });
  return found.empty() ? nullptr : FromHandle(found.front()->handle);
}

// This one test splits the work: line edits are refused by WindowInterface and named by
// NameQtControl, while other window widgets get a CWindowAccessible.
bool KeepsQtDescription(const QObject* o) { return qobject_cast<const QLineEdit*>(o) != nullptr; }

// The child id that asks an IAccessible about itself rather than about one of its parts.
VARIANT Self() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

// Fetched anew at each call and never cached, so answers follow the window's present state. The
// pointer is empty on failure, which NameOf and NumberOf accept.
CInterfacePtr<IAccessible> ObjectOf(HWND h) {
  CInterfacePtr<IAccessible> p;
  if (FAILED(AccessibleObjectFromWindow(h, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&p))))
    p.Release();
  return p;
}

// The length comes from the BSTR itself, so zero characters inside the text survive; a null BSTR
// reads as empty.
QString FromBstr(BSTR b) { return b ? QString::fromUtf16(b, SysStringLen(b)) : QString(); }

QString NameOf(IAccessible* p) {
  CBstrHolder s;
  // The test is for S_OK and not SUCCEEDED, because S_FALSE is how an object says that it has no
  // name.
  if (!p || p->get_accName(Self(), &s) != S_OK) return QString();
  return FromBstr(s);
}

// Reads the role or the state, whichever getter is passed. Every failure gives 0, which as a state
// has no flag set and as a role falls to the default of QtRole.
LONG NumberOf(IAccessible* p, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
  VARIANT v;
  VariantInit(&v);
  if (!p || (p->*get)(Self(), &v) != S_OK || v.vt != VT_I4) return 0;
  return v.lVal;
}

// The name an edit field is read by, set on Qt's description.
void NameQtControl(Window* w) {
  if (!w || !w->widget || !KeepsQtDescription(w->widget)) return;
  QString name = NameOf(ObjectOf(w->handle));
  // Setting a name makes Qt announce a name change, so an unchanged name is not set again.
  if (w->widget->accessibleName() != name) w->widget->setAccessibleName(name);
}

// The names of edit fields follow the texts and visibility of the windows
// before them: named again when a sibling comes, goes or changes.
void NameQtControlsAmong(HWND parent) {
  Window* p = FromHandle(parent);
  if (!p) return;
  // Iterates over a copy, because asking for a name can run a window's own code, which may change
  // the list of children. Each handle is looked up again for the same reason, and NameQtControl
  // accepts a null.
  for (HWND c : std::vector<HWND>(p->children)) {
    Window* w = FromHandle(c);
    NameQtControl(w);
    // A combo box's own edit field is named with its box.
    if (w && qobject_cast<QComboBox*>(w->widget))
      for (HWND e : std::vector<HWND>(w->children)) NameQtControl(FromHandle(e));
  }
}

QAccessible::Role QtRole(LONG role, bool topLevel) {
  switch (role) {
    case ROLE_SYSTEM_DIALOG: return QAccessible::Dialog;
    case ROLE_SYSTEM_STATICTEXT: return QAccessible::StaticText;
    case ROLE_SYSTEM_TEXT: return QAccessible::EditableText;
    case ROLE_SYSTEM_PUSHBUTTON: return QAccessible::Button;
    case ROLE_SYSTEM_CHECKBUTTON: return QAccessible::CheckBox;
    case ROLE_SYSTEM_RADIOBUTTON: return QAccessible::RadioButton;
    case ROLE_SYSTEM_COMBOBOX: return QAccessible::ComboBox;
    case ROLE_SYSTEM_GROUPING: return QAccessible::Grouping;
    case ROLE_SYSTEM_MENUBAR: return QAccessible::MenuBar;
    case ROLE_SYSTEM_MENUPOPUP: return QAccessible::PopupMenu;
    case ROLE_SYSTEM_MENUITEM: return QAccessible::MenuItem;
    case ROLE_SYSTEM_WINDOW: return QAccessible::Window;
    // Roles without a match here, and the 0 of a failed read, end up by position: a top-level
    // widget is a Window, any other a Client.
    default: return topLevel ? QAccessible::Window : QAccessible::Client;
  }
}

QAccessible::TextBoundaryType QtBoundary(IA2TextBoundaryType b) {
  switch (b) {
    case IA2_TEXT_BOUNDARY_CHAR: return QAccessible::CharBoundary;
    case IA2_TEXT_BOUNDARY_WORD: return QAccessible::WordBoundary;
    case IA2_TEXT_BOUNDARY_SENTENCE: return QAccessible::SentenceBoundary;
    case IA2_TEXT_BOUNDARY_PARAGRAPH: return QAccessible::ParagraphBoundary;
    case IA2_TEXT_BOUNDARY_LINE: return QAccessible::LineBoundary;
    // Qt's NoBoundary stands for the whole text, so IA2_TEXT_BOUNDARY_ALL belongs here, and
    // unknown values join it.
    default: return QAccessible::NoBoundary;
  }
}

// The way back from QtBoundary. A boundary given to UiGetAccessibleTextAt passes through both
// functions when the window serves its own text, so the two tables must stay in step.
IA2TextBoundaryType Ia2Boundary(QAccessible::TextBoundaryType b) {
  switch (b) {
    case QAccessible::CharBoundary: return IA2_TEXT_BOUNDARY_CHAR;
    case QAccessible::WordBoundary: return IA2_TEXT_BOUNDARY_WORD;
    case QAccessible::SentenceBoundary: return IA2_TEXT_BOUNDARY_SENTENCE;
    case QAccessible::ParagraphBoundary: return IA2_TEXT_BOUNDARY_PARAGRAPH;
    case QAccessible::LineBoundary: return IA2_TEXT_BOUNDARY_LINE;
    default: return IA2_TEXT_BOUNDARY_ALL;
  }
}

// The group box whose frame holds a check box or radio button: what a reader
// names the group by (the template makes the box a sibling, not a parent).
HWND GroupBoxAround(HWND h) {
  RECT mine;
  if (!GetWindowRect(h, &mine)) return nullptr;
  // Only the middle of the control has to lie inside the frame, so one that sticks out a little
  // still belongs to the group. A control from 10 to 110 across is tested at 60.
  POINT mid = {(mine.left + mine.right) / 2, (mine.top + mine.bottom) / 2};
  HWND best = nullptr;
  long long bestArea = 0;
  // Goes over the siblings, since a group box and its buttons share one parent.
  for (HWND c = GetWindow(GetParent(h), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {};
    if (c == h || !GetClassNameA(c, cls, sizeof cls) || std::string(cls) != "Button") continue;
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole.
    if ((GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX) continue;
    RECT r;
    if (!GetWindowRect(c, &r) || !PtInRect(&r, mid)) continue;
    long long area = static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    // With nested frames the smallest wins: a box of 120 by 80 (9600) beats the one of 300 by 200
    // (60000) around it. Of two equal areas the first one found stays.
    if (!best || area < bestArea) {
      best = c;
      bestArea = area;
    }
  }
  return best;
}

// Qt's description of a window's widget, answered from the window's IAccessible at each call. It
// keeps the handle and not the Window, because Qt may hold this object longer than the window
// lives; methods that need the window go through Alive first. The text interface is offered only
// while the window's object has an IAccessibleText.
class CWindowAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  CWindowAccessible(QWidget* w, HWND h) : QAccessibleWidget(w), m_hWnd(h) {
    // Remembers the text present at the start, so that the first change is told as a difference
    // and not as the whole text inserted. The calls name their class because virtual dispatch in a
    // constructor does not reach a derived class.
    if (TextOf()) m_told = CWindowAccessible::text(0, CWindowAccessible::characterCount());
  }

  // The widget can outlive its window, and then this description must no longer count as valid.
  bool isValid() const override { return QAccessibleWidget::isValid() && Alive(); }

  QAccessible::Role role() const override {
    if (!Alive()) return QAccessibleWidget::role();
    return QtRole(NumberOf(ObjectOf(m_hWnd), &IAccessible::get_accRole), widget()->isWindow());
  }

  QString text(QAccessible::Text t) const override {
    if (!Alive()) return QString();
    CInterfacePtr<IAccessible> p = ObjectOf(m_hWnd);
    CBstrHolder s;
    HRESULT hr = S_FALSE;
    switch (t) {
      case QAccessible::Name: {
        QString name = NameOf(p);
        // Only the name falls back to Qt's answer when the window gives none; a missing
        // description or value stays empty.
        return name.isEmpty() ? QAccessibleWidget::text(t) : name;
      }
      case QAccessible::Description: hr = p ? p->get_accDescription(Self(), &s) : E_FAIL; break;
      case QAccessible::Value: hr = p ? p->get_accValue(Self(), &s) : E_FAIL; break;
      default: return QAccessibleWidget::text(t);
    }
    return hr == S_OK ? FromBstr(s) : QString();
  }

  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    if (!Alive()) return st;
    CInterfacePtr<IAccessible> p = ObjectOf(m_hWnd);
    const DWORD s = static_cast<DWORD>(NumberOf(p, &IAccessible::get_accState));
    const LONG r = NumberOf(p, &IAccessible::get_accRole);
    // These three are only ever switched on, so what Qt already found true for the widget stays
    // true. The flags from checked down are overwritten with the window's answer either way.
    if (s & STATE_SYSTEM_UNAVAILABLE) st.disabled = true;
    if (s & STATE_SYSTEM_FOCUSED) st.focused = true;
    if (s & STATE_SYSTEM_FOCUSABLE) st.focusable = true;
    // Taken from the role, because the state bits tell whether something is checked but not
    // whether it can be.
    if (r == ROLE_SYSTEM_CHECKBUTTON || r == ROLE_SYSTEM_RADIOBUTTON) st.checkable = true;
    st.checked = (s & STATE_SYSTEM_CHECKED) != 0;
    st.checkStateMixed = (s & STATE_SYSTEM_MIXED) != 0;
    st.pressed = (s & STATE_SYSTEM_PRESSED) != 0;
    st.defaultButton = (s & STATE_SYSTEM_DEFAULT) != 0;
    st.readOnly = (s & STATE_SYSTEM_READONLY) != 0;
    if (r == ROLE_SYSTEM_TEXT) {
      // Depends on readOnly, which must have been set from the window's state before this.
      st.editable = !st.readOnly;
      // The only windows that show their text themselves here show rows of it.
      st.multiLine = static_cast<bool>(TextOf());
    }
    return st;
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    auto rels = QAccessibleWidget::relations(match);
    // Only the label relation is added here, so a query for other relations avoids the search
    // through the siblings.
    if (!Alive() || !(match & QAccessible::Label)) return rels;
    LONG r = NumberOf(ObjectOf(m_hWnd), &IAccessible::get_accRole);
    if (r != ROLE_SYSTEM_RADIOBUTTON && r != ROLE_SYSTEM_CHECKBUTTON) return rels;
    // The group box is reported as the label of the button, so a reader can say which group a
    // choice belongs to.
    if (Window* g = FromHandle(GroupBoxAround(m_hWnd)); g && g->widget)
      if (QAccessibleInterface* gi = QAccessible::queryAccessibleInterface(g->widget))
        rels.append(qMakePair(gi, QAccessible::Relation(QAccessible::Label)));
    return rels;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast matters: the text interface is a second base at another address, and the caller
    // turns the returned void pointer straight back into that type.
    if (t == QAccessible::TextInterface && TextOf()) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The text, read from the window's IAccessibleText.
  void selection(int i, int* start, int* end) const override {
    // The COM calls write long and Qt wants int, hence the locals; with no text they stay 0.
    long s = 0, e = 0;
    if (auto t = TextOf()) t->get_selection(i, &s, &e);
    *start = static_cast<int>(s);
    *end = static_cast<int>(e);
  }
  int selectionCount() const override {
    long n = 0;
    if (auto t = TextOf()) t->get_nSelections(&n);
    return static_cast<int>(n);
  }
  // Qt's interface demands bodies for these three. They do nothing, so a reader's request to
  // change the selection has no effect on the window.
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override {
    long c = 0;
    if (auto t = TextOf()) t->get_caretOffset(&c);
    return static_cast<int>(c);
  }
  // A request to move the caret is likewise ignored.
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    CBstrHolder s;
    auto t = TextOf();
    return t && t->get_text(start, end, &s) == S_OK ? FromBstr(s) : QString();
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType b, int* start, int* end) const override {
    auto t = TextOf();
    CBstrHolder s;
    long a = 0, z = 0;
    HRESULT hr = t ? t->get_textAtOffset(offset, Ia2Boundary(b), &a, &z, &s) : E_FAIL;
    // A window that does not implement the search leaves it to Qt, whose version works on text()
    // and characterCount() of this object. Other failures give an empty string with both offsets
    // 0.
    if (hr == E_NOTIMPL) return QAccessibleTextInterface::textAtOffset(offset, b, start, end);
    *start = static_cast<int>(a);
    *end = static_cast<int>(z);
    return hr == S_OK ? FromBstr(s) : QString();
  }
  int characterCount() const override {
    long n = 0;
    if (auto t = TextOf()) t->get_nCharacters(&n);
    return static_cast<int>(n);
  }
  QRect characterRect(int offset) const override {
    long x = 0, y = 0, w = 0, h = 0;
    auto t = TextOf();
    // Screen coordinates are asked for because that is what Qt expects of characterRect; a failure
    // gives an empty rectangle.
    if (!t || t->get_characterExtents(offset, IA2_COORDTYPE_SCREEN_RELATIVE, &x, &y, &w, &h) != S_OK) return QRect();
    return QRect(x, y, w, h);
  }
  // -1 tells Qt that no character was found at the point.
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // Reports the whole text as a single run without attributes.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return QString();
  }

  // What a reader was last told the text is, so that a change is told as
  // the part that changed.
  QString m_told;
  // The state as of the last EVENT_OBJECT_STATECHANGE; OnWinEvent compares with it to tell which
  // flags changed.
  QAccessible::State m_lastState;

 private:
  // The widget is compared as well as the handle, so a handle that now belongs to another window
  // does not count.
  bool Alive() const {
    Window* w = FromHandle(m_hWnd);
    return w && w->widget == widget();
  }
  // Empty when the window is gone, has no accessible object or offers no IAccessibleText; the text
  // methods above then answer with their defaults.
  CInterfacePtr<IAccessibleText> TextOf() const {
    CInterfacePtr<IAccessibleText> t;
    if (!Alive()) return t;
    if (CInterfacePtr<IAccessible> p = ObjectOf(m_hWnd))
      if (FAILED(p->QueryInterface(IID_IAccessibleText, reinterpret_cast<void**>(&t)))) t.Release();
    return t;
  }

  HWND m_hWnd;
};

// A combo box, named as the platform names it (Qt's own box on this desktop
// takes its text for a name), with its list and its edit field as children
// the way Qt's box has them.
class CComboAccessible : public CWindowAccessible {
 public:
  using CWindowAccessible::CWindowAccessible;

  // The list is child 0 and the edit field, in an editable box only, child 1. child() and
  // indexOfChild() must keep the same order.
  int childCount() const override {
    QComboBox* b = Box();
    return !b ? 0 : Edit(b) ? 2 : 1;
  }
  QAccessibleInterface* child(int i) const override {
    QComboBox* b = Box();
    if (!b) return nullptr;
    if (i == 0) return QAccessible::queryAccessibleInterface(b->view());
    if (i == 1 && Edit(b)) return QAccessible::queryAccessibleInterface(Edit(b));
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    QComboBox* b = Box();
    if (!b || !c) return -1;
    if (c->object() == b->view()) return 0;
    if (Edit(b) && c->object() == Edit(b)) return 1;
    return -1;
  }
  // The box stands in for its edit field's focus; a reader wants the field.
  QAccessibleInterface* focusChild() const override {
    QComboBox* b = Box();
    return b && Edit(b) ? child(1) : nullptr;
  }
  QAccessible::State state() const override {
    QAccessible::State st = CWindowAccessible::state();
    if (QComboBox* b = Box()) {
      st.expandable = true;
      st.expanded = b->view() && b->view()->isVisible();
      // Set from the box itself, because the base class derives editable only for the text role.
      st.editable = b->isEditable();
    }
    return st;
  }

 private:
  // Null once the widget is gone, which is why the callers check it.
  QComboBox* Box() const { return qobject_cast<QComboBox*>(object()); }
  // Gives null for a box that only selects, so that callers need a single test.
  static QLineEdit* Edit(QComboBox* b) { return b->isEditable() ? b->lineEdit() : nullptr; }
};

// Widgets Qt asked about before their window had them: a widget tells Qt of
// itself while it is being made (a push button made the default one), and
// Qt then keeps its own description, which the window's must replace.
// Kept for the life of the process: widgets may go after static objects do.
std::set<const QObject*>& AskedEarly() {
  static auto* asked = new std::set<const QObject*>;
  return *asked;
}

// The factory that Qt asks for a description of an object. Null passes the question on to Qt's
// other factories and its own classes; an interface returned here belongs to Qt's cache.
QAccessibleInterface* WindowInterface(const QString&, QObject* o) {
  Window* w = WindowOfWidget(o);
  if (!w) {
    // Connects only when the widget is newly entered. The entry goes with the widget, or a later
    // one at the same address would be taken for it.
    if (o && o->isWidgetType() && AskedEarly().insert(o).second)
      QObject::connect(o, &QObject::destroyed, [o] { AskedEarly().erase(o); });
    return nullptr;
  }
  if (KeepsQtDescription(o)) {
    // Named before Qt builds its own description, which reads the accessible name from the widget.
    NameQtControl(w);
    return nullptr;
  }
  if (qobject_cast<QComboBox*>(o)) return new CComboAccessible(static_cast<QWidget*>(o), w->handle);
  return new CWindowAccessible(static_cast<QWidget*>(o), w->handle);
}

// The events windows raise, as Qt's.
void TellText(QWidget* widget, CWindowAccessible* mine, QAccessibleTextInterface* ti) {
  QString now = ti->text(0, ti->characterCount());
  const QString& was = mine->m_told;
  qsizetype head = 0, tail = 0;
  while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
  // Both limits subtract head so that the common end cannot overlap the common start. From "aab"
  // to "aaab" head is 2 and tail stops at 1, which leaves nothing removed and one "a" inserted at
  // 2.
  while (tail < was.size() - head && tail < now.size() - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
    ++tail;
  QString removed = was.mid(head, was.size() - head - tail), inserted = now.mid(head, now.size() - head - tail);
  // was refers to m_told, so both parts have to be cut out before this assignment.
  mine->m_told = now;
  if (removed.isEmpty() && inserted.isEmpty()) return;
  QAccessibleTextUpdateEvent e(widget, static_cast<int>(head), removed, inserted);
  QAccessible::updateAccessibility(&e);
}

void OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD) {
  // The hook is set for all threads, but widgets and Qt's accessibility may be used only on the UI
  // thread.
  if (!IsUiThread() || !QAccessible::isActive()) return;
  Window* w = FromHandle(hwnd);
  if (!w || !w->widget) return;
  switch (event) {
    case EVENT_OBJECT_SHOW:
    case EVENT_OBJECT_HIDE:
      // A label that appears or vanishes can change what the edit fields beside it are called.
      if (w->parent) NameQtControlsAmong(w->parent);
      return;
    case EVENT_OBJECT_NAMECHANGE: {
      if (w->parent) NameQtControlsAmong(w->parent);
      // The edit field's own change has been announced by Qt already, if NameQtControl set a new
      // name.
      if (KeepsQtDescription(w->widget)) return;
      QAccessibleEvent e(w->widget, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&e);
      return;
    }
    case EVENT_OBJECT_DESCRIPTIONCHANGE: {
      QAccessibleEvent e(w->widget, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&e);
      return;
    }
    default: break;
  }
  // The events below need the stored text or state of a CWindowAccessible. Edit fields with Qt's
  // description, and widgets without any, leave at the cast.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w->widget);
  auto* mine = dynamic_cast<CWindowAccessible*>(iface);
  if (!mine) return;
  QAccessibleTextInterface* ti = mine->textInterface();
  switch (event) {
    case EVENT_OBJECT_LOCATIONCHANGE:
      // A moving caret is reported as a location change of the caret object; a window that itself
      // moves is not passed on.
      if (idObject == OBJID_CARET && ti) {
        QAccessibleTextCursorEvent e(w->widget, ti->cursorPosition());
        QAccessible::updateAccessibility(&e);
      }
      return;
    case EVENT_OBJECT_VALUECHANGE:
      if (ti) TellText(w->widget, mine, ti);
      return;
    case EVENT_OBJECT_TEXTSELECTIONCHANGED:
      if (ti) {
        int s = 0, e = 0;
        // Without a selection the event carries an empty range at the caret, so a reader learns
        // that the old selection is gone.
        if (ti->selectionCount() > 0) ti->selection(0, &s, &e);
        else s = e = ti->cursorPosition();
        QAccessibleTextSelectionEvent ev(w->widget, s, e);
        QAccessible::updateAccessibility(&ev);
      }
      return;
    case EVENT_OBJECT_STATECHANGE: {
      // Qt's event carries which flags changed, not their new values, so changed holds true
      // wherever old and new differ: a box going from checked to unchecked sets changed.checked to
      // true.
      QAccessible::State now = mine->state(), changed;
      const QAccessible::State& was = mine->m_lastState;
      changed.checked = now.checked != was.checked;
      changed.disabled = now.disabled != was.disabled;
      changed.focused = now.focused != was.focused;
      changed.pressed = now.pressed != was.pressed;
      changed.readOnly = now.readOnly != was.readOnly;
      changed.editable = now.editable != was.editable;
      changed.defaultButton = now.defaultButton != was.defaultButton;
      // Stored only after the comparisons, since was refers to this same member.
      mine->m_lastState = now;
      QAccessibleStateChangeEvent e(w->widget, changed);
      QAccessible::updateAccessibility(&e);
      return;
    }
    default: return;
  }
}

// Listening starts when a reader turns Qt's accessibility on, and stops with it.
class CReaderWatch : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    // m_hook doubles as the record of being active, so a repeated notice neither hooks twice nor
    // unhooks twice.
    if (active && !m_hook) {
      m_hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &OnWinEvent, 0, 0, WINEVENT_INCONTEXT);
      // Windows made before the reader came get their names now.
      for (Window* w : WindowsWhere([](const Window& o) { return o.threadId == GetCurrentThreadId(); }))
        NameQtControl(FromHandle(w->handle));
    } else if (!active && m_hook) {
      UnhookWinEvent(m_hook);
      m_hook = nullptr;
    }
  }

 private:
  HWINEVENTHOOK m_hook = nullptr;
};

}  // namespace

// Expects the window to hold its widget already, since WindowInterface finds the window by that
// widget.
void AccessibleWindowMade(Window* w) {
  if (!w || !w->widget) return;
  // Drops the description Qt cached too early, so that the next query reaches WindowInterface and
  // now finds the window. One that is already a CWindowAccessible stays, and a line edit keeps
  // Qt's.
  if (AskedEarly().erase(w->widget))
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w->widget);
        i && !KeepsQtDescription(w->widget) && !dynamic_cast<CWindowAccessible*>(i))
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
  // An edit field is named by the windows made before it.
  NameQtControl(w);
  // The edit field inside a combo box is named again too, because its name comes with the box.
  if (qobject_cast<QComboBox*>(w->widget))
    for (HWND e : std::vector<HWND>(w->children)) NameQtControl(FromHandle(e));
}

void StartAccessibility() {
  // Makes a second call harmless. The observer is never deleted, as Qt keeps the pointer to it.
  static CReaderWatch* watch = nullptr;
  if (watch) return;
  watch = new CReaderWatch;
  QAccessible::installFactory(&WindowInterface);
  QAccessible::installFactory(&KeyedMenuItemInterface);
  QAccessible::installActivationObserver(watch);
  // Qt tells an observer only of later changes, so a reader that is already active has to be
  // handled here.
  if (QAccessible::isActive()) watch->accessibilityActiveChanged(true);
}

}  // namespace ui

UiAccessibleInfo UiGetAccessible(HWND hWnd) {
  UiAccessibleInfo info;
  ui::Window* w = ui::FromHandle(hWnd);
  QAccessibleInterface* a = w && w->widget ? QAccessible::queryAccessibleInterface(w->widget) : nullptr;
  // Returns the default info, with valid not set here, when the window, its widget or a live
  // description is missing. The interface belongs to Qt and is not deleted.
  if (!a || !a->isValid()) return info;
  info.valid = true;
  info.role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(a->role());
  info.name = a->text(QAccessible::Name).toStdU16String();
  info.description = a->text(QAccessible::Description).toStdU16String();
  info.value = a->text(QAccessible::Value).toStdU16String();
  QAccessible::State s = a->state();
  info.focused = s.focused;
  info.checked = s.checked;
  info.disabled = s.disabled;
  info.defaultButton = s.defaultButton;
  info.readOnly = s.readOnly;
  info.editable = s.editable;
  info.multiLine = s.multiLine;
  for (const auto& r : a->relations(QAccessible::Label)) info.labelledBy.push_back(r.first->text(QAccessible::Name).toStdU16String());
  if (QAccessibleTextInterface* t = a->textInterface()) {
    info.hasText = true;
    info.text = t->text(0, t->characterCount()).toStdU16String();
    info.caret = t->cursorPosition();
    info.selections = t->selectionCount();
    // Only the first selection is reported, though selections gives the full count.
    if (info.selections > 0) t->selection(0, &info.selStart, &info.selEnd);
  }
  return info;
}

// boundary is an IA2TextBoundaryType as a number. Both offsets stay -1 when the window has no text
// interface, which differs from the 0 and 0 that CWindowAccessible gives for a failed read.
std::u16string UiGetAccessibleTextAt(HWND hWnd, int offset, int boundary, int* start, int* end) {
  *start = *end = -1;
  ui::Window* w = ui::FromHandle(hWnd);
  QAccessibleInterface* a = w && w->widget ? QAccessible::queryAccessibleInterface(w->widget) : nullptr;
  QAccessibleTextInterface* t = a ? a->textInterface() : nullptr;
  if (!t) return std::u16string();
  return t->textAtOffset(offset, ui::QtBoundary(static_cast<IA2TextBoundaryType>(boundary)), start, end).toStdU16String();
}
