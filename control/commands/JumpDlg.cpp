/*
 * Asks where to jump. The field and the radio buttons start in hexadecimal, and each jump button
 * ends the dialog with its own id as the result. The address is read before EndDialog, while the
 * field still exists.
 */
#include "commands/JumpDlg.h"

BOOL CJumpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_editAddress.SetParams(0, 0xFFFFFF, 8, 1);
  m_nRadix = 1;
  UpdateData(FALSE);
  // The focus stays where the dialog manager leaves it without help.
  return FALSE;
}

void CJumpDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1022, m_editAddress);
  DDX_Radio(pDX, 1023, m_nRadix);
}

BOOL CJumpDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_JUMP_ADDRESS:
        m_nAddress = static_cast<int>(m_editAddress.GetValue());
        EndDialog(IDC_JUMP_ADDRESS);
        return TRUE;
      case IDC_JUMP_END:
        EndDialog(IDC_JUMP_END);
        return TRUE;
      case IDC_JUMP_TOP:
        EndDialog(IDC_JUMP_TOP);
        return TRUE;
      case 1023:
      case 1024:
        UpdateData(TRUE);
        // The radio index serves as the base flag: 0 is decimal, 1 is hexadecimal.
        m_editAddress.SetRadix(m_nRadix);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}
