// tolvar-dialog-demo: shows dialogs and a wizard built from the templates of
// its resources, as the control and the installer use them.
//
//   tolvar-dialog-demo [replace | jump | wizard | wizardN]... [--close-after MS]
//
// Without a name it shows all three in turn; wizardN starts the wizard on its
// page N. --close-after ends each one after that many milliseconds (for
// screenshots).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Module.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/PropSheet.h"
#include "ui/Shell.h"

namespace {

UINT g_closeAfter = 0;

// With no --close-after the value stays 0, no timer is set, and the dialog waits for the user.
void CloseLater(HWND h) {
  if (g_closeAfter) SetTimer(h, 77, g_closeAfter, nullptr);
}

// Radio buttons switch the search and the replacement between a text box and a hexadecimal box.
// Both boxes of a pair exist all the time; Show only changes which one is visible, so what was
// typed in the hidden one is kept.
class CReplaceDemo : public CDialog {
 public:
  CReplaceDemo() : CDialog(139) {}
  CComboBox m_boxSearchText, m_boxSearchHex, m_boxReplaceText, m_boxReplaceHex;
  int m_nSearchType = 0, m_nReplaceType = 0, m_bWithinSel = 0;

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, 1058, m_boxSearchText);
    DDX_Control(pDX, 1056, m_boxSearchHex);
    DDX_Control(pDX, 1057, m_boxReplaceText);
    DDX_Control(pDX, 1059, m_boxReplaceHex);
    // DDX_Radio takes the first button of a group and a zero-based index, so 0 here means button
    // 1028 and 1 means 1029.
    DDX_Radio(pDX, 1028, m_nSearchType);
    DDX_Radio(pDX, 1031, m_nReplaceType);
    DDX_Check(pDX, 1055, m_bWithinSel);
  }
  BOOL OnInitDialog() override {
    // The base call comes first because it runs DoDataExchange, which attaches the combo box
    // members to their windows. Before that, AddString and SetWindowText would have no window to
    // work on.
    CDialog::OnInitDialog();
    m_boxSearchHex.AddString("41 42 43 ");
    m_boxSearchHex.SetWindowText("41 42 43");
    m_boxReplaceHex.SetWindowText("ff");
    CloseLater(m_hWnd);
    return TRUE;
  }
  void Show(CComboBox& a, CComboBox& b, bool first) {
    // ModifyStyle takes the bits to remove, then the bits to add. With first true, a gains
    // WS_VISIBLE and b loses it; with false it is the other way round.
    a.ModifyStyle(first ? 0 : WS_VISIBLE, first ? WS_VISIBLE : 0);
    b.ModifyStyle(first ? WS_VISIBLE : 0, first ? 0 : WS_VISIBLE);
    (first ? a : b).SetFocus();
    // Changing the style bit does not repaint anything, so the dialog is redrawn to make the swap
    // appear.
    InvalidateRect(nullptr, TRUE);
  }
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    if (HIWORD(wp) == BN_CLICKED) {
      switch (LOWORD(wp)) {
        case 1028: Show(m_boxSearchHex, m_boxSearchText, true); return TRUE;
        case 1029: Show(m_boxSearchHex, m_boxSearchText, false); return TRUE;
        case 1031: Show(m_boxReplaceHex, m_boxReplaceText, true); return TRUE;
        case 1032: Show(m_boxReplaceHex, m_boxReplaceText, false); return TRUE;
        case 1024:
        case 1025:
        // These buttons end the dialog with their own id as the result, without passing through
        // the base class's OnOK or OnCancel.
        case 1026: EndDialog(LOWORD(wp)); return TRUE;
      }
    }
    return CDialog::OnCommand(wp, lp);
  }
  void OnTimer(UINT_PTR) override { EndDialog(IDCANCEL); }
};

class CJumpDemo : public CDialog {
 public:
  CJumpDemo() : CDialog(138) {}
  // Index 1 selects the second button of the group that starts at 1023.
  int m_nRadix = 1;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, 1023, m_nRadix); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(1022, "1a");
    CloseLater(m_hWnd);
    return TRUE;
  }
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) >= 1019 && LOWORD(wp) <= 1021) {
      EndDialog(LOWORD(wp));
      return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
  }
  void OnTimer(UINT_PTR) override { EndDialog(IDCANCEL); }
};

// A dialog procedure's return value only says whether it handled the message. The real answer to a
// notification goes into DWL_MSGRESULT, and TRUE tells the dialog manager to use it.
LRESULT Result(HWND page, LRESULT r) {
  SetWindowLongA(page, DWL_MSGRESULT, static_cast<LONG>(r));
  return TRUE;
}

// The sheet ends itself after the given time, as the user would: with Cancel,
// or with Finish where Cancel is no longer offered (the last page). Whichever
// page the sheet starts on sets the timer, once per sheet.
HWND g_sheet = nullptr;
// Nonzero while a timer is waiting; SheetTimer uses this to avoid starting a second one when the
// user moves between pages.
UINT_PTR g_sheetTimer = 0;

void SheetTimer(HWND page) {
  if (!g_closeAfter || g_sheetTimer) return;
  g_sheet = GetParent(page);
  // The timer belongs to no window, so its id comes from the return value and its callback, which
  // cannot capture, works through the globals.
  g_sheetTimer = SetTimer(nullptr, 0, g_closeAfter, [](HWND, UINT, UINT_PTR id, DWORD) {
    // A timer repeats until it is killed, so this comes before the presses are posted.
    KillTimer(nullptr, id);
    g_sheetTimer = 0;
    // A disabled button ignores the press, so only one of them ends the sheet.
    PostMessageA(g_sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    PostMessageA(g_sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
  });
}

INT_PTR Page1(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: SetDlgItemText(h, 1001, "C:\\Program Files\\Pelmora"); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == 1002) {
        BROWSEINFOA bi{};
        bi.hwndOwner = h;
        bi.lpszTitle = "インストール先ディレクトリ";
        bi.ulFlags = BIF_RETURNONLYFSDIRS;
        // The result is null when the user cancels, and the directory field then keeps its text.
        // Otherwise the item list belongs to the caller and must be freed, even if it has no file
        // system path.
        if (PIDLIST_ABSOLUTE p = SHBrowseForFolderA(&bi)) {
          char path[MAX_PATH];
          if (SHGetPathFromIDListA(p, path)) SetDlgItemText(h, 1001, path);
          ILFree(p);
        }
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lp)->code == PSN_SETACTIVE) {
        // Posted rather than sent, so that the sheet handles it after it has finished activating
        // the page. The first page offers no Back button.
        PostMessageA(GetParent(h), PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
        SetDlgItemText(h, 1000, "Pelmoraをインストールします。");
        SheetTimer(h);
        // A result of 0 accepts the activation; another value would make the sheet refuse or move
        // to a different page.
        return Result(h, 0);
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR Page2(HWND h, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == PSN_SETACTIVE) {
    PostMessageA(GetParent(h), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
    SheetTimer(h);
    SetDlgItemText(h, 1003, "ファイルコピーは終了しました。次へをお進みください。");
    SetDlgItemText(h, 1004, "C:\\Program Files\\Pelmora\\Tolvar.ocx");
    return Result(h, 0);
  }
  return FALSE;
}

INT_PTR Page3(HWND h, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == PSN_SETACTIVE) {
    // From here on Cancel is disabled, which is why the timer also posts a press of Finish.
    // Setting the finish text also shows that button in place of Next, so this page sends no
    // PSM_SETWIZBUTTONS.
    PostMessageA(GetParent(h), PSM_CANCELTOCLOSE, 0, 0);
    SendMessageA(GetParent(h), PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>("完了"));
    SheetTimer(h);
    return Result(h, 0);
  }
  return FALSE;
}

// Shows the wizard modally and returns when it ends, so the page array and header can live on the
// stack. startPage counts from 0.
INT_PTR RunWizard(int startPage) {
  static const char kTitle[] = "Pelmora-Ostrelle";
  PROPSHEETPAGEA pages[3]{};
  const WORD ids[3] = {129, 130, 133};
  DLGPROC procs[3] = {&Page1, &Page2, &Page3};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].dwFlags = PSP_USETITLE;
    pages[i].hInstance = GetThisModuleHandle();
    pages[i].pszTemplate = MAKEINTRESOURCE(ids[i]);
    pages[i].pszTitle = kTitle;
    pages[i].pfnDlgProc = procs[i];
  }
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  // PSH_PROPSHEETPAGE says that ppsp points to an array of page descriptions, not of page handles.
  h.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  h.hInstance = GetThisModuleHandle();
  h.nPages = 3;
  h.nStartPage = static_cast<UINT>(startPage);
  h.ppsp = pages;
  INT_PTR r = PropertySheetA(&h);
  // If the user closes the sheet before the time is up, the timer is still waiting and would post
  // to a window that is gone. Clearing the id also lets the next wizard of the same run start its
  // own timer.
  if (g_sheetTimer) KillTimer(nullptr, g_sheetTimer);
  g_sheetTimer = 0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  InitWindowSystem();
  std::vector<std::string> what;
  for (int i = 1; i < argc; ++i) {
    // As the last argument, with no number after it, --close-after falls through to the names,
    // where it matches no demo and shows nothing.
    if (std::strcmp(argv[i], "--close-after") == 0 && i + 1 < argc)
      g_closeAfter = static_cast<UINT>(std::atoi(argv[++i]));
    else
      what.push_back(argv[i]);
  }
  if (what.empty()) what = {"replace", "jump", "wizard"};
  for (const std::string& w : what) {
    if (w == "replace") {
      CReplaceDemo d;
      d.DoModal();
    } else if (w == "jump") {
      CJumpDemo d;
      d.DoModal();
    } else if (w.rfind("wizard", 0) == 0) {
      // The digits start after the six letters of "wizard": wizard3 gives 3 - 1 = 2, the third
      // page, and plain wizard gives 0.
      RunWizard(w.size() > 6 ? std::atoi(w.c_str() + 6) - 1 : 0);
    }
  }
  return 0;
}
