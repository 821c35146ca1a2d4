// The jump and select-by-address commands of the editor.
#include "commands/JumpDlg.h"
#include "commands/SelectDlg.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::RunJumpDialog() {
  CJumpDlg dlg;
  switch (dlg.DoModal()) {
    case IDC_JUMP_TOP:
      GoToOffset(0);
      break;
    case IDC_JUMP_END:
      GoToOffset(-1);
      break;
    case IDC_JUMP_ADDRESS:
      GoToOffset(dlg.m_nAddress);
      break;
    default:
      break;
  }
}

void CHexEditWnd::RunSelectDialog() {
  CSelectDlg dlg;
  if (dlg.DoModal() != 1) return;
  UINT lo = dlg.m_nStart < dlg.m_nEnd ? dlg.m_nStart : dlg.m_nEnd;
  UINT hi = dlg.m_nStart < dlg.m_nEnd ? dlg.m_nEnd : dlg.m_nStart;
  // Addresses beyond an int stand for the end of the data, as beyond its length.
  const long long end = static_cast<long long>(hi) + 1;
  SelectRange(static_cast<int>(lo > 0x7FFFFFFF ? 0x7FFFFFFF : lo), static_cast<int>(end > 0x7FFFFFFF ? 0x7FFFFFFF : end));
}
