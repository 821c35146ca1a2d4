// CSelectDlg: "選択", a range between two typed addresses, both inside it.
#pragma once
#include "commands/AddressEdit.h"
#include "ui/Dialog.h"

constexpr UINT IDD_SELECT = 143;
constexpr UINT IDC_SELECT_OK = 1051;

class CSelectDlg : public CDialog {
 public:
  CSelectDlg() : CDialog(IDD_SELECT) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  UINT m_nStart = 0;
  UINT m_nEnd = 0;
  CAddressEdit m_editEnd;
  CAddressEdit m_editStart;
  int m_nStartRadix = -1;
  int m_nEndRadix = -1;
};
