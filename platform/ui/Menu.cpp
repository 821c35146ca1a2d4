/*
 * Keeps one temporary CMenu per menu handle for FromHandle to hand out again, lets Attach and
 * Detach move a handle in and out of a wrapper, and drops the temporaries of menus that
 * DestroyMenu ends.
 */
#include "ui/Menu.h"

#include <map>
#include <memory>

#include "ui/Wnd.h"

namespace {
std::map<HMENU, std::unique_ptr<CMenu>>& Temps() {
  static std::map<HMENU, std::unique_ptr<CMenu>> s;
  return s;
}
}  // namespace

CMenu* CMenu::FromHandle(HMENU h) {
  if (!h) return nullptr;
  auto& p = Temps()[h];
  if (!p) {
    p = std::make_unique<CMenu>();
    p->m_hMenu = h;
  }
  return p.get();
}

BOOL CMenu::Attach(HMENU h) {
  if (!h || m_hMenu) return FALSE;
  m_hMenu = h;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}


BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  HMENU h = Detach();
  // Temporary wrappers of the menu and its pop-ups go with it.
  auto& t = Temps();
  // The map may own this very object, so an erase here can delete it; from here on the code uses
  // locals, not members.
  for (auto it = t.begin(); it != t.end();) {
    if (it->first == h || !::IsMenu(it->first) || it->second.get() == this)
      it = t.erase(it);
    else
      ++it;
  }
  BOOL ok = ::DestroyMenu(h);
  // Pop-ups stop being menus with the call above, hence a second pass.
  for (auto it = t.begin(); it != t.end();) {
    if (!::IsMenu(it->first))
      it = t.erase(it);
    else
      ++it;
  }
  return ok;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
