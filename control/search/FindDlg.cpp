/*
 * Lets the user enter search data as hex or as text and choose a direction. The boxes start with
 * the editor's search history, and a selection short enough is offered as hex. Accepted data is
 * parsed and kept through the editor, and the dialog then ends with IDC_FIND_NEXT, on which the
 * caller reads the direction, data and length from the members.
 */
#include "search/FindDlg.h"

#include "view/HexEditWnd.h"

namespace {
const char kNoData[] = "検索データを入力してください";
}

CFindDlg::CFindDlg(CHexEditWnd* pEditor) : CDialog(IDD_FIND, pEditor), m_pEditor(pEditor) {}

void CFindDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1055, m_boxText);
  DDX_Control(pDX, 1054, m_boxHex);
  DDX_Radio(pDX, 1028, m_nType);
  DDX_Radio(pDX, 1031, m_nDirection);
}

BOOL CFindDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pEditor->FillSearchHistory(&m_boxHex, TRUE, TRUE);
  m_pEditor->FillSearchHistory(&m_boxText, FALSE, TRUE);
  const int a = m_pEditor->View().Anchor(), c = m_pEditor->View().Caret();
  const int len = a < c ? c - a : a - c;
  // A selection longer than the buffer is not offered, and the hex box stays as the history filled
  // it.
  if (len > 0 && len <= kMaxSearchData) {
    BYTE bytes[kMaxSearchData];
    int n = m_pEditor->GetBytes(a < c ? a : c, len, bytes);
    m_boxHex.SetWindowText(FormatHexBytes(bytes, n));
  }
  m_nType = 0;
  m_nDirection = 0;
  m_boxHex.ModifyStyle(0, WS_VISIBLE);
  // Carries the two defaults set above to the radio buttons, so it must follow them.
  UpdateData(FALSE);
  // The box takes the keys at once, so the user types the data straight away.
  m_boxHex.SetFocus();
  // FALSE tells Windows to leave the focus where it was just set.
  return FALSE;
}

BOOL CFindDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_FIND_NEXT:
        OnFindNext();
        return TRUE;
      case 1028:
      case 1029:
        UpdateData(TRUE);
        if (LOWORD(wParam) == 1029) ShowDataBox(this, m_boxText, m_boxHex);
        else ShowDataBox(this, m_boxHex, m_boxText);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CFindDlg::OnFindNext() {
  UpdateData(TRUE);
  const BOOL bText = m_nType == 1;
  CComboBox& box = bText ? m_boxText : static_cast<CComboBox&>(m_boxHex);
  BYTE bytes[kMaxSearchData];
  // A negative result leaves the dialog open with no message from here; zero means there was no
  // data.
  const int n = m_pEditor->ParseSearchData(&box, bText, bytes);
  if (n > 0) {
    m_pEditor->KeepBoxData(&box, bytes, n, bText, TRUE, m_data);
    m_nDataLen = n;
    EndDialog(IDC_FIND_NEXT);
  } else if (n == 0) {
    MessageBox(kNoData, nullptr, MB_OK | MB_ICONHAND);
    box.SetFocus();
  }
}
