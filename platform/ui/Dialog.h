// CDialog and dialog data exchange, as the class library has them.
//
// A CDialog is a CWnd over its dialog window: the dialog's messages reach
// WindowProc like any other window's, WM_INITDIALOG calls OnInitDialog, and
// WM_COMMAND calls OnCommand, which a dialog overrides to dispatch its
// buttons (the base sends IDOK to OnOK and IDCANCEL to OnCancel). Data
// exchange: DoDataExchange with DDX_Control (subclasses a control with a
// CWnd-derived object, whose handlers then see the control's messages before
// the control does), DDX_Radio, DDX_Check and DDX_Text.
#pragma once
#include "base/Module.h"
#include "base/String.h"
#include "ui/WinDlg.h"
#include "ui/Wnd.h"

// The module whose resources a dialog's template comes from: the module that
// constructs the dialog (each module has its own copy of this function).
TOLVAR_MODULE_LOCAL inline HINSTANCE AfxGetResourceHandle() { return GetThisModuleHandle(); }

class CDataExchange;

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr, HINSTANCE hInst = AfxGetResourceHandle());
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr, HINSTANCE hInst = AfxGetResourceHandle());

  // Runs the dialog modally; the result is what EndDialog was given, or -1
  // when the dialog could not be created.
  virtual INT_PTR DoModal();
  // A modeless dialog.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);

  void GotoDlgCtrl(CWnd* pWndCtrl);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

  // Controls by id.
  void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
  UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
  void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) {
    ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck);
  }
  void SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
  int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount));
  }
  int GetDlgItemText(int nID, CString& rString) const;
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  LPCSTR m_lpszTemplateName = nullptr;
  HINSTANCE m_hInst = nullptr;
  CWnd* m_pParentWnd = nullptr;
  INT_PTR m_nModalResult = -1;
  bool m_bModal = false;
};

// The exchange between a dialog's controls and its members.
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* m_pDlgWnd;
  // The control's handle (a missing control is a programming error: Fail).
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Ends the exchange: the focus goes to the last control prepared.
  [[noreturn]] void Fail();
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

// What Fail throws; UpdateData catches it and answers FALSE.
struct CUserException {};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// nIDC is the first button of a group; value is the index of the checked
// radio button in it, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
