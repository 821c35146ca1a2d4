/*
 * Takes a start and an end address, each with its own pair of radix buttons. A radix click goes
 * straight to the matching edit field, while OK copies both values into m_nStart and m_nEnd before
 * ending the dialog with 1.
 */
#include "commands/SelectDlg.h"

BOOL CSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_editStart.SetParams(0, 0xFFFFFF, 8, 1);
  m_editEnd.SetParams(0, 0xFFFFFF, 8, 1);
  m_nStartRadix = 1;
  m_nEndRadix = 1;
  UpdateData(FALSE);
  return TRUE;  // the focus to the first tab stop, the start field
}

void CSelectDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1025, m_editEnd);
  DDX_Control(pDX, 1052, m_editStart);
  DDX_Radio(pDX, 1023, m_nStartRadix);
  DDX_Radio(pDX, 1026, m_nEndRadix);
}

BOOL CSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_SELECT_OK:
        m_nStart = m_editStart.GetValue();
        m_nEnd = m_editEnd.GetValue();
        EndDialog(1);
        return TRUE;
      case 1023:
      case 1024:
        // UpdateData comes first: it turns the checked button into the index that SetRadix needs,
        // 0 for 1023 and 1 for 1024.
        UpdateData(TRUE);
        m_editStart.SetRadix(m_nStartRadix);
        return TRUE;
      case 1026:
      case 1027:
        UpdateData(TRUE);
        m_editEnd.SetRadix(m_nEndRadix);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}
