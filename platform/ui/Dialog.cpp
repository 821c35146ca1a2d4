// CDialog: modal and modeless dialogs of the class library, and data exchange.
#include "ui/Dialog.h"

#include <cstdio>
#include <string>

#include "ui/DialogInternal.h"

// Runs dialogs from templates and moves data between their controls and members. DoModal or Create
// finds the template and creates the window over this object; WM_INITDIALOG then leads to
// OnInitDialog, which fills the controls through UpdateData. OnOK runs UpdateData the other way
// and ends the dialog only if that succeeds. Each UpdateData builds a CDataExchange and calls
// DoDataExchange, whose DDX functions prepare a control, then read or write it; Fail leaves the
// whole exchange by exception.
CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd, HINSTANCE hInst)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_hInst(hInst), m_pParentWnd(pParentWnd) {}

// Only the pointer is kept, so the name must stay valid until the dialog is created.
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd, HINSTANCE hInst)
    : m_lpszTemplateName(lpszTemplateName), m_hInst(hInst), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
  size_t n = 0;
  const void* t = ui::FindDialogTemplate(m_hInst, m_lpszTemplateName, &n);
  // One object drives one window at a time; a dialog that is already open is refused.
  if (!t || m_hWnd) return -1;
  HWND owner = ui::ModalOwner(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
  // Set before the window is created, because WM_INITDIALOG consults it to decide on centring.
  m_bModal = true;
  m_nModalResult = -1;
  HWND h = ui::CreateDialogFromTemplate(m_hInst, t, n, owner, nullptr, 0, this);
  if (!h) {
    m_bModal = false;
    return -1;
  }
  m_nModalResult = ui::RunModalLoop(h, owner);
  // The loop can end with the window still there; destroying it lets the same object run DoModal
  // again.
  if (m_hWnd) DestroyWindow();
  m_bModal = false;
  return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  // A default-constructed dialog has no module yet. AfxGetResourceHandle is local to each module,
  // so this fallback names the module that holds this code, not the caller's.
  if (!m_hInst) m_hInst = AfxGetResourceHandle();
  m_pParentWnd = pParentWnd;
  size_t n = 0;
  const void* t = ui::FindDialogTemplate(m_hInst, m_lpszTemplateName, &n);
  if (!t || m_hWnd) return FALSE;
  return ui::CreateDialogFromTemplate(m_hInst, t, n, pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, 0, this) !=
         nullptr;
}

void CDialog::EndDialog(int nResult) {
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // On failed validation the dialog stays open, with the focus where Fail put it.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// FALSE means the exchange stopped midway: members handled before the failing control keep their
// new values, and later ones are untouched.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // The final 1 says that wParam is a window handle; with 0, as in the next two methods, wParam
  // picks the direction, 0 for next and 1 for previous.
  if (pWndCtrl) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

int CDialog::GetDlgItemText(int nID, CString& rString) const {
  HWND h = ::GetDlgItem(m_hWnd, nID);
  rString = CString();
  if (!h) return 0;
  CWnd::FromHandle(h)->GetWindowText(rString);
  return rString.GetLength();
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The class library centres a modal dialog before it initialises itself.
    if (m_bModal) ui::CenterDialog(m_hWnd, ::GetWindow(m_hWnd, GW_OWNER));
    // The answer goes back as the message's result: TRUE leaves the initial focus to the dialog
    // code, FALSE says OnInitDialog has set it.
    return OnInitDialog();
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Takes only key messages meant for the dialog or a window inside it, so that Tab, Enter and
  // Escape work as dialog keys.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  // Other notifications carry a control id too and must not be taken for a press of OK or Cancel.
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
  }
  return FALSE;
}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  // Fails before the new handle is recorded, so the focus goes to the control prepared before this
  // one, if there is one.
  if (!h) Fail();
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  // Must follow PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  // While filling controls there is no input to correct, so the focus stays where it is.
  if (!m_bSaveAndValidate) throw CUserException{};
  if (m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  throw CUserException{};
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // DoDataExchange runs on every UpdateData; a control subclassed the first time is left alone
  // after that.
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(h)) pDX->Fail();
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int i = 0;
  // Walks the siblings from the first button up to the next one with WS_GROUP, which starts
  // another group. Only radio buttons are counted: for radio, static text, radio with the last one
  // checked, value becomes 1.
  for (HWND c = first; c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (c != first && (::GetWindowLongA(c, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = i;
    } else {
      ::SendMessageA(c, BM_SETCHECK, i == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++i;
  }
}

// value is the raw check state, so a three-state box can also give BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    CWnd::FromHandle(h)->GetWindowText(value);
  else
    ::SetWindowTextA(h, value);
}

// Shared by the int and UINT forms. A signed value travels as its bit pattern: -5 goes in as
// 4294967291 and is printed with %d as -5 again.
static void DDX_Number(CDataExchange* pDX, int nIDC, UINT& value, BOOL bSigned) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    BOOL ok = FALSE;
    UINT v = ::GetDlgItemInt(pDX->m_pDlgWnd->m_hWnd, nIDC, &ok, bSigned);
    if (!ok) {
      // The message comes before Fail, so the focus and selection are set after the box has
      // closed.
      AfxMessageBox("整数を入力してください。", MB_ICONEXCLAMATION);
      pDX->Fail();
    }
    // Reached only with a valid number; on bad input the member keeps its old value.
    value = v;
  } else {
    // The longest text, "-2147483648", needs 12 bytes with its zero.
    char buf[16];
    std::snprintf(buf, sizeof buf, bSigned ? "%d" : "%u", bSigned ? static_cast<int>(value) : value);
    ::SetWindowTextA(h, buf);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  UINT v = static_cast<UINT>(value);
  DDX_Number(pDX, nIDC, v, TRUE);
  // Skipped when DDX_Number throws, which leaves the caller's int unchanged.
  value = static_cast<int>(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { DDX_Number(pDX, nIDC, value, FALSE); }
