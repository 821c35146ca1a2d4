// Menu items whose text shows a key after a tab: the platform's menus show
// so the keys their window handles itself, the host's Edit menu so the
// control's keys, which stay the control's and are no Qt shortcuts. Qt would
// read the whole text, tab and key included, as the item's name; here a
// reader gets the text before the tab as the name and the key after it as
// the item's key binding. The rest answers as Qt's own menu items do.
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace ui {
namespace {

// As Qt names an item: the first lone "&" marks the mnemonic, "&&" is "&".
QString WithoutMnemonic(const QString& text) {
  QString out;
  bool marked = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      if (text[i + 1] == u'&') {
        out += u'&';
        ++i;
        continue;
      }
      if (!marked) {
        marked = true;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

class CKeyedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  CKeyedMenuItem(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

  bool isValid() const override { return m_menu && m_action; }
  QObject* object() const override { return m_action; }
  QWindow* window() const override {
    for (QWidget* w = m_menu; w; w = w->parentWidget())
      if (QWindow* h = w->windowHandle()) return h;
    return nullptr;
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    const QString all = m_action ? m_action->text() : QString();
    const qsizetype tab = all.indexOf(u'\t');
    if (t == QAccessible::Name) return WithoutMnemonic(tab < 0 ? all : all.left(tab));
    if (t == QAccessible::Accelerator && tab >= 0) return all.mid(tab + 1);
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return QRect();
    return m_menu->actionGeometry(m_action).translated(m_menu->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.invisible = !m_menu->testAttribute(Qt::WA_WState_Visible) || !m_action->isVisible();
    s.focused = m_menu->activeAction() == m_action;
    s.hotTracked = m_menu->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, m_menu) != 0;
    s.disabled = !m_action->isEnabled();
    s.checkable = m_action->isCheckable();
    s.checked = m_action->isChecked();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && m_action && m_action->isEnabled()) m_action->trigger();
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    const QString key = text(QAccessible::Accelerator);
    return name == pressAction() && !key.isEmpty() ? QStringList{key} : QStringList();
  }

 private:
  QPointer<QMenu> m_menu;
  QPointer<QAction> m_action;
};

}  // namespace

// Only plain items (no pop-up, no separator) of a menu, with the tab in their text.
QAccessibleInterface* KeyedMenuItemInterface(const QString&, QObject* o) {
  auto* a = qobject_cast<QAction*>(o);
  if (!a || a->menu() || a->isSeparator() || !a->text().contains(u'\t')) return nullptr;
  for (QObject* w : a->associatedObjects())
    if (auto* m = qobject_cast<QMenu*>(w)) return new CKeyedMenuItem(m, a);
  return nullptr;
}

}  // namespace ui
