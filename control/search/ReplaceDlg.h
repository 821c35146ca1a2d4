// CReplaceDlg: "置換", search and replacement data, each hexadecimal or text;
// search, replace one and replace all while the dialog stays open.
#pragma once
#include "search/SearchCombo.h"
#include "search/SearchData.h"
#include "ui/Dialog.h"

class CHexEditWnd;

constexpr UINT IDD_REPLACE = 139;

class CReplaceDlg : public CDialog {
 public:
  explicit CReplaceDlg(CHexEditWnd* pEditor);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // One byte longer than m_repData; Act copies the whole array, extra byte included, to the
  // editor.
  BYTE m_data[kMaxSearchData + 1] = {};
  int m_nDataLen = 0;
  BYTE m_repData[kMaxSearchData] = {};
  // May be 0, which stands for an empty replacement.
  int m_nRepDataLen = 0;
  CComboBox m_boxSearchText;
  CSearchCombo m_boxSearchHex;
  CComboBox m_boxReplaceText;
  CSearchCombo m_boxReplaceHex;
  int m_nSearchType = -1;
  int m_nReplaceType = -1;
  BOOL m_bWithinSel = FALSE;
  CHexEditWnd* m_pEditor;

 private:
  enum Action { kSearch, kReplace, kReplaceAll };
  // Runs one button's work from reading the controls to updating them.
  void Act(Action action);
  bool TakeSearchData();
  bool TakeReplaceData();
  void FollowSelection();
  // Relies on m_nSearchType, so UpdateData(TRUE) has to run before it. A type of -1 falls to the
  // hexadecimal box.
  CComboBox& SearchBox() { return m_nSearchType == 1 ? m_boxSearchText : m_boxSearchHex; }
  CComboBox& ReplaceBox() { return m_nReplaceType == 1 ? m_boxReplaceText : m_boxReplaceHex; }
  void EnableActions(BOOL bEnable);
};
