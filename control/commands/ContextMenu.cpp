// The editor's context menu and the commands it routes, both read from the
// command table: the menu is made from it at each right click, greyed by the
// same rules that the shortcut keys test.
#include "commands/CommandTable.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

BOOL CHexEditWnd::IsCommandEnabled(UINT nId) {
  const EditorCommand* c = FindCommand(EditorCommands(), nId);
  return c && IsEnabled(*c, *this);
}

void CHexEditWnd::ShowContextMenu(int x, int y) {
  if (!m_pCtrl->m_bPopupMenu) return;
  TrackCommandMenu(EditorCommands(), *this, x, y);
}

// A right click neither moves the caret nor changes the selection: there is
// no handler for the press.
void CHexEditWnd::OnRButtonUp(UINT, CPoint point) { ShowContextMenu(point.x, point.y); }

void CHexEditWnd::OnContextMenu(CWnd*, CPoint pos) {
  // The keyboard's form comes as (-1, -1): the menu opens at the top-left
  // corner. The mouse's form carries a screen point.
  if (pos.x == -1 && pos.y == -1)
    pos = CPoint(0, 0);
  else
    ScreenToClient(&pos);
  ShowContextMenu(pos.x, pos.y);
}

BOOL CHexEditWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (RouteCommand(EditorCommands(), *this, LOWORD(wParam))) return TRUE;
  return CWnd::OnCommand(wParam, lParam);
}
