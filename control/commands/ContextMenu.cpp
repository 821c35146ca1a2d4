// The editor's context menu and the commands it routes. The menu is loaded
// from the module's resources at each right click and greyed by the same
// conditions that the shortcut keys test.
#include "res/TolvarRes.h"
#include "shell/TolvarCtrl.h"
#include "ui/Menu.h"
#include "view/HexEditWnd.h"

MenuState CHexEditWnd::CommandStates() {
  MenuState s;
  const bool bReadOnly = m_pCtrl->m_bReadOnly != FALSE;
  const bool bSel = m_nAnchor != m_nCaret;
  s.bUndo = CanUndo() != 0 && !bReadOnly;
  s.bRedo = CanRedo() != 0 && !bReadOnly;
  s.bCopy = bSel;
  s.bCut = bSel && !bReadOnly;
  s.bPaste = !bReadOnly && CanPaste();
  s.bReplace = !bReadOnly;
  s.bFindAgain = m_nSearchLen != 0;
  s.bSwitchPane = m_pCtrl->m_nTextEncode >= 0;  // any negative value has no text pane
  return s;
}

void CHexEditWnd::ShowContextMenu(int x, int y) {
  if (!m_pCtrl->m_bPopupMenu) return;
  CPoint pt(x, y);
  ClientToScreen(&pt);
  CMenu menu;
  if (!menu.LoadMenu(IDR_EDIT_POPUP)) return;
  HMENU hPopup = ::GetSubMenu(menu.m_hMenu, 0);
  if (hPopup) {
    const MenuState s = CommandStates();
    auto grey = [hPopup](UINT id, bool bEnabled) {
      if (!bEnabled) ::EnableMenuItem(hPopup, id, MF_BYCOMMAND | MF_GRAYED);
    };
    grey(ID_EDIT_UNDO, s.bUndo);
    grey(ID_EDIT_REDO, s.bRedo);
    grey(ID_EDIT_COPY, s.bCopy);
    grey(ID_DUMP_COPY, s.bCopy);
    grey(ID_EDIT_CUT, s.bCut);
    grey(ID_EDIT_REPLACE, s.bReplace);
    grey(ID_EDIT_PASTE, s.bPaste);
    grey(ID_FIND_NEXT, s.bFindAgain);
    grey(ID_FIND_PREV, s.bFindAgain);
    grey(ID_SWITCH_PANE, s.bSwitchPane);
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
