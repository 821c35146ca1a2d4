// CJumpDlg: "ジャンプ", the top, the end or a typed address.
#pragma once
#include "commands/AddressEdit.h"
#include "ui/Dialog.h"

constexpr UINT IDD_JUMP = 138;
// The ids of the three buttons double as results of DoModal.
constexpr UINT IDC_JUMP_TOP = 1019;
constexpr UINT IDC_JUMP_END = 1020;
constexpr UINT IDC_JUMP_ADDRESS = 1021;

class CJumpDlg : public CDialog {
 public:
  CJumpDlg() : CDialog(IDD_JUMP) {}
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Meaningful only when the dialog ends with IDC_JUMP_ADDRESS; the other buttons leave it as it
  // was.
  int m_nAddress = 0;
  CAddressEdit m_editAddress;
  int m_nRadix = -1;
};
