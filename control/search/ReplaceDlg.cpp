/*
 * Drives the replace dialog, which does its searching and replacing while it stays open. Button
 * clicks arrive in OnCommand and go to Act, which parses the boxes into bytes, hands them to the
 * editor's search state and calls the editor's own find or replace. The check box follows the
 * editor's selection: a selection ticks it, and while it is ticked Search and Replace are greyed
 * and replace-all remains.
 */
#include "search/ReplaceDlg.h"

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

namespace {
const char kBadSearch[] = "検索データを正しく入力してください";
const char kBadReplace[] = "置換データを正しく入力してください";
constexpr int kWithinSel = 1055;
constexpr int kSearchBtn = 1024, kReplaceBtn = 1025, kReplaceAllBtn = 1026;
}  // namespace

CReplaceDlg::CReplaceDlg(CHexEditWnd* pEditor) : CDialog(IDD_REPLACE, pEditor), m_pEditor(pEditor) {}

void CReplaceDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1058, m_boxSearchText);
  DDX_Control(pDX, 1056, m_boxSearchHex);
  DDX_Control(pDX, 1057, m_boxReplaceText);
  DDX_Control(pDX, 1059, m_boxReplaceHex);
  // A radio group is read as an index from its first button: 1028 gives 0, hexadecimal, and 1029
  // gives 1, text.
  DDX_Radio(pDX, 1028, m_nSearchType);
  DDX_Radio(pDX, 1031, m_nReplaceType);
  DDX_Check(pDX, kWithinSel, m_bWithinSel);
}

void CReplaceDlg::EnableActions(BOOL bEnable) {
  ::EnableWindow(::GetDlgItem(m_hWnd, kSearchBtn), bEnable);
  ::EnableWindow(::GetDlgItem(m_hWnd, kReplaceBtn), bEnable);
}

BOOL CReplaceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pEditor->FillSearchHistory(&m_boxSearchHex, TRUE, TRUE);
  m_pEditor->FillSearchHistory(&m_boxSearchText, FALSE, TRUE);
  m_pEditor->FillSearchHistory(&m_boxReplaceHex, TRUE, FALSE);
  m_pEditor->FillSearchHistory(&m_boxReplaceText, FALSE, FALSE);
  if (!m_pEditor->View().HasSelection()) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kWithinSel), FALSE);
    EnableActions(TRUE);
  } else {
    m_bWithinSel = 1;
    EnableActions(FALSE);
  }
  m_nSearchType = 0;
  m_nReplaceType = 0;
  m_boxSearchHex.ModifyStyle(0, WS_VISIBLE);
  m_boxReplaceHex.ModifyStyle(0, WS_VISIBLE);
  UpdateData(FALSE);
  // Enter searches: the one action that changes no data. The user starts in
  // the search box.
  SetDefID(kSearchBtn);
  m_boxSearchHex.SetFocus();
  // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the focus
  // to its own default control.
  return FALSE;
}

BOOL CReplaceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case 1028:
      case 1029:
        UpdateData(TRUE);
        if (LOWORD(wParam) == 1029) ShowDataBox(this, m_boxSearchText, m_boxSearchHex);
        else ShowDataBox(this, m_boxSearchHex, m_boxSearchText);
        return TRUE;
      case 1031:
      case 1032:
        UpdateData(TRUE);
        if (LOWORD(wParam) == 1032) ShowDataBox(this, m_boxReplaceText, m_boxReplaceHex);
        else ShowDataBox(this, m_boxReplaceHex, m_boxReplaceText);
        return TRUE;
      case kSearchBtn:
        Act(kSearch);
        return TRUE;
      case kReplaceBtn:
        Act(kReplace);
        return TRUE;
      case kReplaceAllBtn:
        Act(kReplaceAll);
        return TRUE;
      case kWithinSel:
        if (UpdateData(TRUE)) EnableActions(!m_bWithinSel);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

bool CReplaceDlg::TakeSearchData() {
  const BOOL bText = m_nSearchType == 1;
  CComboBox& box = SearchBox();
  BYTE bytes[kMaxSearchData];
  const int n = m_pEditor->ParseSearchData(&box, bText, bytes);
  // An empty box parses to 0 bytes and is refused like a failed parse, because there would be
  // nothing to look for.
  if (n <= 0) {
    MessageBox(kBadSearch, nullptr, MB_OK | MB_ICONHAND);
    box.SetFocus();
    return false;
  }
  // For text a zero is also written at m_data[n], so the array needs n + 1 bytes: 257 for the
  // longest data of 256.
  m_pEditor->KeepBoxData(&box, bytes, n, bText, TRUE, m_data);
  m_nDataLen = n;
  return true;
}

bool CReplaceDlg::TakeReplaceData() {
  const BOOL bText = m_nReplaceType == 1;
  CComboBox& box = ReplaceBox();
  BYTE bytes[kMaxSearchData];
  const int n = m_pEditor->ParseSearchData(&box, bText, bytes);
  // 0 bytes is accepted here, unlike in the search box: an empty replacement deletes each match.
  if (n < 0) {
    MessageBox(kBadReplace, nullptr, MB_OK | MB_ICONHAND);
    box.SetFocus();
    return false;
  }
  m_pEditor->KeepBoxData(&box, bytes, n, bText, FALSE, m_repData);
  m_nRepDataLen = n;
  return true;
}

void CReplaceDlg::Act(Action action) {
  // Each button is a command of its own, told as it ends while the dialog stays.
  CTolvarCtrl::CEventBatch batch(m_pEditor->m_pCtrl, true);
  // UpdateData stands first so that the transfer runs for every action; its failure stops just
  // replace-all, the action that goes by m_bWithinSel.
  if (!UpdateData(TRUE) && action == kReplaceAll) return;
  if (!TakeSearchData()) return;
  if (action != kSearch && !TakeReplaceData()) return;
  CSearchState& search = m_pEditor->Search();
  search.SetData(m_data, m_nDataLen);
  search.SetDirection(0);
  if (action != kSearch) search.SetReplaceData(m_repData, m_nRepDataLen);
  if (action == kSearch) m_pEditor->FindNext(TRUE, TRUE);
  else if (action == kReplace) m_pEditor->ReplaceOne(TRUE, TRUE);
  else m_pEditor->ReplaceAll(m_bWithinSel, TRUE);
  FollowSelection();
}

// Called after each action because the command may have changed the selection. BM_SETCHECK sends
// no BN_CLICKED, so the check box's case in OnCommand does not run, and the member and the buttons
// are set here by hand.
void CReplaceDlg::FollowSelection() {
  HWND hCheck = ::GetDlgItem(m_hWnd, kWithinSel);
  if (m_pEditor->View().HasSelection()) {
    m_bWithinSel = 1;
    ::SendMessageA(hCheck, BM_SETCHECK, BST_CHECKED, 0);
    ::EnableWindow(hCheck, TRUE);
    EnableActions(FALSE);
  } else {
    m_bWithinSel = 0;
    ::SendMessageA(hCheck, BM_SETCHECK, BST_UNCHECKED, 0);
    ::EnableWindow(hCheck, FALSE);
    EnableActions(TRUE);
  }
}
