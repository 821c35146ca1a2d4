// The control's commands for its container: each stands for one command of
// the editor's context menu, is enabled as that menu item is, and runs
// through the editor's own command routing.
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

const AFX_OLECMDMAP_ENTRY kCommandMap[] = {
    {nullptr, OLECMDID_UNDO, ID_EDIT_UNDO},
    {nullptr, OLECMDID_REDO, ID_EDIT_REDO},
    {nullptr, OLECMDID_CUT, ID_EDIT_CUT},
    {nullptr, OLECMDID_COPY, ID_EDIT_COPY},
    {nullptr, OLECMDID_PASTE, ID_EDIT_PASTE},
    {nullptr, OLECMDID_SELECTALL, ID_SELECT_ALL},
    {nullptr, OLECMDID_FIND, ID_EDIT_FIND},
    {&CGID_Tolvar, TOLVARCMDID_UNDO, ID_EDIT_UNDO},
    {&CGID_Tolvar, TOLVARCMDID_REDO, ID_EDIT_REDO},
    {&CGID_Tolvar, TOLVARCMDID_CUT, ID_EDIT_CUT},
    {&CGID_Tolvar, TOLVARCMDID_COPY, ID_EDIT_COPY},
    {&CGID_Tolvar, TOLVARCMDID_DUMPCOPY, ID_DUMP_COPY},
    {&CGID_Tolvar, TOLVARCMDID_PASTE, ID_EDIT_PASTE},
    {&CGID_Tolvar, TOLVARCMDID_FIND, ID_EDIT_FIND},
    {&CGID_Tolvar, TOLVARCMDID_FINDNEXT, ID_FIND_NEXT},
    {&CGID_Tolvar, TOLVARCMDID_FINDPREV, ID_FIND_PREV},
    {&CGID_Tolvar, TOLVARCMDID_GOTOP, ID_GO_TOP},
    {&CGID_Tolvar, TOLVARCMDID_GOEND, ID_GO_END},
    {&CGID_Tolvar, TOLVARCMDID_JUMP, ID_GO_ADDRESS},
    {&CGID_Tolvar, TOLVARCMDID_REPLACE, ID_EDIT_REPLACE},
    {&CGID_Tolvar, TOLVARCMDID_SELECTALL, ID_SELECT_ALL},
    {&CGID_Tolvar, TOLVARCMDID_SELECTADDRESS, ID_SELECT_ADDRESS},
    {&CGID_Tolvar, TOLVARCMDID_SWITCHPANE, ID_SWITCH_PANE},
    {nullptr, 0, 0},
};

}  // namespace

const AFX_OLECMDMAP_ENTRY* CTolvarCtrl::GetCommandMap() const { return kCommandMap; }

BOOL CTolvarCtrl::IsCommandEnabled(UINT nID) {
  return m_pEdit && m_pEdit->m_hWnd && m_pEdit->IsCommandEnabled(nID);
}

// As the context menu's choice arrives: a WM_COMMAND to the editor window.
void CTolvarCtrl::OnExecCommand(UINT nID) {
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SendMessage(WM_COMMAND, nID, 0);
}
