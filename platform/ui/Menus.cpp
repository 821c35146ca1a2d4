// Menus: items with ids, texts ("&" mnemonics, a tab before the shortcut
// text), separators and pop-ups; loaded from menu templates; shown modally
// with TrackPopupMenu, the chosen command posted to the owner as WM_COMMAND.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <cstring>
#include <set>

#include "base/CodePage.h"
#include "base/WinError.h"
#include "ui/Internal_p.h"

// Keeps each menu as a heap object whose address is the handle, with every such handle entered in
// a locked set. Functions that take a handle look it up there, directly or through a finder,
// before touching the object. Menus are filled item by item or by a recursive template parser, and
// a parent owns its submenus, so destroying it destroys the tree. Showing a menu first lets the
// owner window update it, then copies it into a temporary QMenu whose actions carry the command
// ids, and finally returns or posts the id chosen.
struct HMENU__ {
  struct Item {
    UINT flags = 0;
    UINT id = 0;
    std::string text;  // code page 932
    HMENU sub = nullptr;
  };
  bool popup = false;
  std::vector<Item> items;
};

namespace {

// Guards the set of handles only; the items of a menu are read and changed without it.
std::mutex g_menuLock;
std::set<HMENU> g_menus;
UiMenuAnswerer g_answerer;

HMENU NewMenu(bool popup) {
  auto* m = new HMENU__;
  m->popup = popup;
  std::lock_guard<std::mutex> lock(g_menuLock);
  g_menus.insert(m);
  return m;
}

// Tests the handle by membership alone and never dereferences it, so a handle already destroyed
// can be asked about.
bool Live(HMENU h) {
  std::lock_guard<std::mutex> lock(g_menuLock);
  return h && g_menus.count(h);
}

// By position only the items of h itself count. By id the search goes depth first through the
// submenus and the first match wins; separators and submenu entries are never matched by id. The
// pointer leads into the item vector, so an append to that menu may invalidate it.
HMENU__::Item* FindItem(HMENU h, UINT id, UINT flags) {
  if (!Live(h)) return nullptr;
  if (flags & MF_BYPOSITION) return id < h->items.size() ? &h->items[id] : nullptr;
  for (auto& it : h->items) {
    if (!it.sub && it.id == id && !(it.flags & MF_SEPARATOR)) return &it;
    if (it.sub)
      if (auto* found = FindItem(it.sub, id, flags)) return found;
  }
  return nullptr;
}

// Parses items until the one marked as the last; false when the template
// runs past its end.
bool ParseItems(const BYTE*& p, const BYTE* end, HMENU m, int depth) {
  // Limits the recursion a template can cause: the menu itself is depth 0, so submenus nest at
  // most 16 deep.
  if (depth > 16) return false;
  for (;;) {
    if (end - p < 2) return false;
    WORD flags = static_cast<WORD>(p[0] | (p[1] << 8));
    p += 2;
    HMENU__::Item item;
    // A pop-up entry has no id word; its text follows the flags directly.
    if (!(flags & MF_POPUP)) {
      if (end - p < 2) return false;
      item.id = static_cast<WORD>(p[0] | (p[1] << 8));
      p += 2;
    }
    std::u16string text;
    for (;;) {
      if (end - p < 2) return false;
      char16_t c = static_cast<char16_t>(p[0] | (p[1] << 8));
      p += 2;
      if (!c) break;
      text += c;
    }
    item.text = Utf16ToCp932(text);
    // MF_END only marks the last entry of a level in the template and is not kept as item state.
    item.flags = flags & ~(MF_END | MF_POPUP);
    if (flags & MF_POPUP) {
      item.sub = NewMenu(true);
      item.flags |= MF_POPUP;
      if (!ParseItems(p, end, item.sub, depth + 1)) {
        // The half-read submenu is attached even on failure, so that the caller's DestroyMenu on
        // the root reaches and frees it.
        m->items.push_back(item);
        return false;
      }
    } else if (item.id == 0 && text.empty()) {
      // Six zero bytes, for example, are flags 0, id 0 and an empty text, and so become a
      // separator.
      item.flags |= MF_SEPARATOR;
    }
    m->items.push_back(item);
    // Ends this level only; p now stands behind it, where the parent level goes on reading.
    if (flags & MF_END) return true;
  }
}

// Adds exactly one action per item, in order. Only plain items get data, so a separator or submenu
// reads back as id 0.
void BuildQtMenu(QMenu* q, HMENU h) {
  for (const auto& it : h->items) {
    if (it.flags & MF_SEPARATOR) {
      q->addSeparator();
      continue;
    }
    QString text = QString::fromStdU16String(Cp932ToUtf16(it.text));
    if (it.sub) {
      QMenu* sub = q->addMenu(text);
      sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      BuildQtMenu(sub, it.sub);
      continue;
    }
    QAction* a = q->addAction(text);
    a->setData(it.id);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
  }
}

}  // namespace

using namespace ui;

HMENU LoadMenuIndirectWithSize(const void* tmpl, size_t size) {
  if (!tmpl || size < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* base = static_cast<const BYTE*>(tmpl);
  // The second word of the header is the number of bytes to skip between the header and the first
  // item: with 4 there, the items start at byte 8.
  WORD offset = static_cast<WORD>(base[2] | (base[3] << 8));
  if (size < 4u + offset) return nullptr;
  const BYTE* p = base + 4 + offset;
  const BYTE* end = base + size;
  HMENU m = NewMenu(false);
  if (!ParseItems(p, end, m, 0)) {
    // Destroyed before the error is set, so that nothing in the clean-up can replace the code the
    // caller sees.
    DestroyMenu(m);
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return m;
}

// A template in memory carries no size; menus are far below this bound.
HMENU LoadMenuIndirectA(const void* tmpl) { return LoadMenuIndirectWithSize(tmpl, 65536); }

// A menu resource of the module (type RT_MENU, the template format above).
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
  HRSRC r = FindResource(hInstance, lpMenuName, RT_MENU);
  if (!r) return nullptr;
  HGLOBAL g = LoadResource(hInstance, r);
  const void* p = g ? LockResource(g) : nullptr;
  if (!p) return nullptr;
  return LoadMenuIndirectWithSize(p, SizeofResource(hInstance, r));
}

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU h) {
  if (!Live(h)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Submenus go first, while the item list still exists. The lock is not held here, because the
  // recursive calls take the same non-recursive mutex. A submenu destroyed earlier on its own is
  // no longer live and is passed over.
  for (auto& it : h->items)
    if (it.sub) DestroyMenu(it.sub);
  {
    std::lock_guard<std::mutex> lock(g_menuLock);
    // Out of the set before the delete, so Live does not vouch for a freed object.
    g_menus.erase(h);
  }
  delete h;
  return TRUE;
}

BOOL IsMenu(HMENU h) { return Live(h); }

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
  if (!Live(h)) return FALSE;
  HMENU__::Item it;
  it.flags = flags & ~MF_POPUP;
  if (flags & MF_POPUP) {
    // With MF_POPUP the id parameter carries the submenu's handle. From here on the submenu
    // belongs to h and is destroyed with it.
    it.sub = reinterpret_cast<HMENU>(id);
    if (!Live(it.sub)) return FALSE;
    it.flags |= MF_POPUP;
  } else {
    it.id = static_cast<UINT>(id);
  }
  if (!(flags & MF_SEPARATOR) && text) it.text = text;
  h->items.push_back(it);
  return TRUE;
}

HMENU GetSubMenu(HMENU h, int pos) {
  if (!Live(h) || pos < 0 || static_cast<size_t>(pos) >= h->items.size()) return nullptr;
  return h->items[static_cast<size_t>(pos)].sub;
}

int GetMenuItemCount(HMENU h) { return Live(h) ? static_cast<int>(h->items.size()) : -1; }

UINT GetMenuItemID(HMENU h, int pos) {
  if (!Live(h) || pos < 0 || static_cast<size_t>(pos) >= h->items.size()) return static_cast<UINT>(-1);
  const auto& it = h->items[static_cast<size_t>(pos)];
  // A submenu entry has no command id and gives the same -1 as a bad position.
  return it.sub ? static_cast<UINT>(-1) : it.id;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
  auto* it = FindItem(h, id, flags);
  if (!it) return static_cast<UINT>(-1);
  UINT s = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
  // For a submenu the item count goes above the low byte: three items with only MF_POPUP (0x10)
  // set give 0x310. Such entries are reached only with MF_BYPOSITION.
  if (it->sub) s |= static_cast<UINT>(GetMenuItemCount(it->sub)) << 8;
  return s;
}

int GetMenuStringA(HMENU h, UINT id, LPSTR s, int n, UINT flags) {
  auto* it = FindItem(h, id, flags);
  if (!it) return 0;
  // Without a buffer the result is the full length in bytes, not counting the terminator.
  if (!s || n <= 0) return static_cast<int>(it->text.size());
  // One byte is kept for the terminator: a text of 10 bytes with n = 4 copies 3 and returns 3.
  int len = std::min<int>(static_cast<int>(it->text.size()), n - 1);
  std::memcpy(s, it->text.data(), static_cast<size_t>(len));
  s[len] = 0;
  return len;
}

BOOL EnableMenuItem(HMENU h, UINT id, UINT enable) {
  // The one parameter holds both the way of lookup (MF_BYPOSITION) and the new state. MF_ENABLED
  // is zero, so passing it clears both bits.
  auto* it = FindItem(h, id, enable);
  if (!it) return -1;
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
  auto* it = FindItem(h, id, check);
  if (!it) return static_cast<DWORD>(-1);
  // Returns the earlier check state, so -1 is left to mean that no item was found.
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

void UiSetMenuAnswerer(UiMenuAnswerer answerer) { g_answerer = std::move(answerer); }

// The testkit's answer: read the menu as shown, pick an item, and choose it
// with the keyboard as a user would (or dismiss the menu).
static void AnswerShownMenu(QMenu* menu, POINT pt) {
  // Both vectors grow together, so an index means the same entry in each and also serves as the
  // accessible child's index.
  std::vector<UiMenuItem> items;
  std::vector<QAction*> actions;
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(menu);
  for (QAction* a : menu->actions()) {
    UiMenuItem it;
    it.separator = a->isSeparator();
    it.popup = a->menu() != nullptr;
    it.text = Utf16ToCp932(a->text().toStdU16String());
    it.id = a->data().toUInt();
    it.enabled = a->isEnabled();
    it.checked = a->isChecked();
    // As the desktop's bridge tells it: the press action's keys, else the accelerator.
    if (QAccessibleInterface* r = reader ? reader->child(static_cast<int>(items.size())) : nullptr) {
      it.readerName = r->text(QAccessible::Name).toStdU16String();
      QStringList keys;
      if (QAccessibleActionInterface* act = r->actionInterface())
        keys = act->keyBindingsForAction(QAccessibleActionInterface::pressAction());
      it.readerKey = (keys.isEmpty() ? r->text(QAccessible::Accelerator) : keys.join(u';')).toStdU16String();
    }
    items.push_back(it);
    actions.push_back(a);
  }
  UINT id = g_answerer(items, pt);
  for (size_t i = 0; i < actions.size(); ++i) {
    // Id 0, an unknown id or a disabled item matches nothing, and the menu is then closed without
    // a choice.
    if (id && !items[i].separator && !items[i].popup && items[i].id == id && items[i].enabled) {
      // The Return key acts on the active action, so that must be set before the key is sent.
      menu->setActiveAction(actions[i]);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &press);
      return;
    }
  }
  menu->close();
}

BOOL TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND hWnd, LPCRECT) {
  if (!Live(h)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!FromHandle(hWnd)) return FALSE;
  // Sent, not posted: the owner's handler has finished changing the items before they are copied
  // into the QMenu below.
  if (!(flags & TPM_NONOTIFY)) SendMessageA(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), 0);
  // The handler may have destroyed the menu.
  if (!Live(h)) return FALSE;
  QMenu menu(TopLevelWidget(hWnd));
  BuildQtMenu(&menu, h);
  QPoint at(x, y);
  // The point given is the menu's right edge here: x = 300 and a width of 120 put the left edge at
  // 180, or at 240 when centred.
  if (flags & TPM_RIGHTALIGN) at.rx() -= menu.sizeHint().width();
  if (flags & TPM_CENTERALIGN) at.rx() -= menu.sizeHint().width() / 2;
  if (flags & TPM_BOTTOMALIGN) at.ry() -= menu.sizeHint().height();
  if (g_answerer) {
    QMenu* pm = &menu;
    POINT pt{x, y};
    // Queued now but run by the loop inside exec, when the menu is already up.
    QTimer::singleShot(0, &menu, [pm, pt] { AnswerShownMenu(pm, pt); });
  }
  // An item triggered other than by the menu's own click or key (a screen
  // reader's press action) is chosen all the same, and closes the menu.
  QAction* triggered = nullptr;
  QObject::connect(&menu, &QMenu::triggered, &menu, [&menu, &triggered](QAction* a) {
    // Keeps the first action if the signal comes again.
    if (triggered) return;
    triggered = a;
    menu.close();
  });
  QAction* chosen = menu.exec(at);
  // When the handler above closed the menu, exec may return null although an item was chosen.
  if (!chosen) chosen = triggered;
  UINT id = chosen ? chosen->data().toUInt() : 0;
  // The caller gets the id itself, 0 for a dismissed menu, and no WM_COMMAND is posted.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  // The owner is looked up again because it may have been destroyed while the menu was open.
  if (id && FromHandle(hWnd)) PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return TRUE;
}

BOOL EndMenu() {
  QWidget* p = QApplication::activePopupWidget();
  if (!p) return FALSE;
  p->close();
  return TRUE;
}
