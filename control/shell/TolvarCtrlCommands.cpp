// The control's commands for its container: each stands for one command of
// the editor's command table, is enabled as its menu item is, and runs
// through the editor's own command routing.
#include <vector>

#include "commands/CommandTable.h"
#include "res/TolvarRes.h"
#include "shell/TolvarCommands.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

namespace {

// The published ids are the menu's.
static_assert(TOLVARCMDID_UNDO == ID_EDIT_UNDO && TOLVARCMDID_REDO == ID_EDIT_REDO && TOLVARCMDID_CUT == ID_EDIT_CUT &&
              TOLVARCMDID_COPY == ID_EDIT_COPY && TOLVARCMDID_DUMPCOPY == ID_DUMP_COPY &&
              TOLVARCMDID_PASTE == ID_EDIT_PASTE && TOLVARCMDID_FIND == ID_EDIT_FIND &&
              TOLVARCMDID_FINDNEXT == ID_FIND_NEXT && TOLVARCMDID_FINDPREV == ID_FIND_PREV &&
              TOLVARCMDID_GOTOP == ID_GO_TOP && TOLVARCMDID_GOEND == ID_GO_END && TOLVARCMDID_JUMP == ID_GO_ADDRESS &&
              TOLVARCMDID_REPLACE == ID_EDIT_REPLACE && TOLVARCMDID_SELECTALL == ID_SELECT_ALL &&
              TOLVARCMDID_SELECTADDRESS == ID_SELECT_ADDRESS && TOLVARCMDID_SWITCHPANE == ID_SWITCH_PANE);

}  // namespace

// Made once from the editor's command table: the standard commands a
// container's Edit menu knows, then every command in the control's own group
// under its menu id.
const AFX_OLECMDMAP_ENTRY* CTolvarCtrl::GetCommandMap() const {
  static const std::vector<AFX_OLECMDMAP_ENTRY> map = [] {
    std::vector<AFX_OLECMDMAP_ENTRY> m;
    for (const EditorCommand& c : EditorCommands())
      if (c.nId && c.nOleCmd) m.push_back({nullptr, c.nOleCmd, c.nId});
    for (const EditorCommand& c : EditorCommands())
      if (c.nId) m.push_back({&CGID_Tolvar, c.nId, c.nId});
    m.push_back({nullptr, 0, 0});
    return m;
  }();
  return map.data();
}

BOOL CTolvarCtrl::IsCommandEnabled(UINT nID) {
  return m_pEdit && m_pEdit->m_hWnd && m_pEdit->IsCommandEnabled(nID);
}

// As the context menu's choice arrives: a WM_COMMAND to the editor window.
void CTolvarCtrl::OnExecCommand(UINT nID) {
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SendMessage(WM_COMMAND, nID, 0);
}
