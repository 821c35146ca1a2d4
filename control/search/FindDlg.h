// CFindDlg: "検索", the data to find (hexadecimal or text) and the direction.
#pragma once
#include "search/SearchCombo.h"
#include "search/SearchData.h"
#include "ui/Dialog.h"

class CHexEditWnd;

constexpr UINT IDD_FIND = 140;
// Both the button's id and the result DoModal returns on acceptance; any other result makes
// RunFindDialog stop.
constexpr UINT IDC_FIND_NEXT = 1024;

class CFindDlg : public CDialog {
 public:
  explicit CFindDlg(CHexEditWnd* pEditor);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  BYTE m_data[kMaxSearchData + 1] = {};
  int m_nDataLen = 0;
  CComboBox m_boxText;
  CSearchCombo m_boxHex;
  // Index of the checked type button: 0 hexadecimal, 1 text; -1 means none until OnInitDialog sets
  // it.
  int m_nType = -1;
  int m_nDirection = -1;
  CHexEditWnd* m_pEditor;

 private:
  void OnFindNext();
};
