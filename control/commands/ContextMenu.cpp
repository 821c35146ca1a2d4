// The editor's context menu and the commands it routes. The menu is loaded
// from the module's resources at each right click and greyed by the same
// conditions that the shortcut keys test.
#include "res/TolvarRes.h"
#include "shell/TolvarCtrl.h"
#include "ui/Menu.h"
#include "view/HexEditWnd.h"

BOOL CHexEditWnd::IsCommandEnabled(UINT nID) {
  const bool bReadOnly = m_pCtrl->m_bReadOnly != FALSE;
  const bool bSel = m_nAnchor != m_nCaret;
  switch (nID) {
    case ID_EDIT_UNDO: return CanUndo() != 0 && !bReadOnly;
    case ID_EDIT_REDO: return CanRedo() != 0 && !bReadOnly;
    case ID_EDIT_COPY:
    case ID_DUMP_COPY: return bSel;
    case ID_EDIT_CUT: return bSel && !bReadOnly;
    case ID_EDIT_PASTE: return !bReadOnly && CanPaste();
    case ID_EDIT_REPLACE: return !bReadOnly;
    case ID_FIND_NEXT:
    case ID_FIND_PREV: return m_nSearchLen != 0;
    case ID_SWITCH_PANE: return m_pCtrl->m_nTextEncode >= 0;  // any negative value has no text pane
    // Find, jump, top, end, select all and select by address always run.
    default: return TRUE;
  }
}

void CHexEditWnd::ShowContextMenu(int x, int y) {
  if (!m_pCtrl->m_bPopupMenu) return;
  CPoint pt(x, y);
  ClientToScreen(&pt);
  CMenu menu;
  if (!menu.LoadMenu(IDR_EDIT_POPUP)) return;
  HMENU hPopup = ::GetSubMenu(menu.m_hMenu, 0);
  if (hPopup) {
    // Each item greyed by its command's rule, the one the container's
    // commands ask too.
    for (int i = 0, n = ::GetMenuItemCount(hPopup); i < n; ++i) {
      UINT id = ::GetMenuItemID(hPopup, i);
      if (id != 0 && id != static_cast<UINT>(-1) && !IsCommandEnabled(id))
        ::EnableMenuItem(hPopup, id, MF_BYCOMMAND | MF_GRAYED);
    }
    ::TrackPopupMenu(hPopup, 0, pt.x, pt.y, 0, m_hWnd, nullptr);
  }
  // Loaded for this one showing; nothing is kept.
  menu.DestroyMenu();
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
  switch (LOWORD(wParam)) {
    case ID_EDIT_UNDO: Undo(); return TRUE;
    case ID_EDIT_REDO: Redo(); return TRUE;
    case ID_EDIT_CUT: Cut(); return TRUE;
    case ID_EDIT_COPY: Copy(); return TRUE;
    case ID_DUMP_COPY: DumpCopy(); return TRUE;
    case ID_EDIT_PASTE: Paste(); return TRUE;
    case ID_EDIT_FIND: RunFindDialog(); return TRUE;
    case ID_FIND_NEXT:
      m_nSearchDir = 0;
      FindNext(TRUE, TRUE);
      return TRUE;
    case ID_FIND_PREV:
      m_nSearchDir = 1;
      FindNext(TRUE, TRUE);
      return TRUE;
    case ID_GO_TOP: GoToOffset(0); return TRUE;
    case ID_GO_END: GoToOffset(-1); return TRUE;
    case ID_GO_ADDRESS: RunJumpDialog(); return TRUE;
    case ID_EDIT_REPLACE: RunReplaceDialog(); return TRUE;
    case ID_SELECT_ALL: SelectRange(0, DataLength()); return TRUE;
    case ID_SELECT_ADDRESS: RunSelectDialog(); return TRUE;
    case ID_SWITCH_PANE: SwitchPane(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
}
