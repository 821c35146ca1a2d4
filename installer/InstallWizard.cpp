// The wizard's three pages and the program's entry.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "Galverin.h"
#include "base/CodePage.h"
#include "base/FileSystem.h"
#include "base/MessageBox.h"
#include "base/Paths.h"
#include "base/Resource.h"
#include "base/Runtime.h"
#include "base/WinError.h"
#include "res/GalverinRes.h"
#include "ui/Shell.h"
#include "ui/WinUser.h"

HINSTANCE g_hInstance = nullptr;
std::atomic<bool> g_bWorkerRunning{false};
HWND g_hSheet = nullptr;

namespace {

// Room for PackageName and the suffix together; the sheet and its pages point at this buffer, so
// it must outlive the wizard.
CHAR g_szCaption[256 + 16];
const char kInputError[] = "入力エラー";
const char kBadFolder[] = "正しいディレクトリ名を入力してください";
// The longest name placed in the folder: "_Dornelk.dat", "$$~tmp$$.cab" and
// the unpacked files are at most 12 characters.
const size_t kLongestName = 12;

// A dialog procedure's return value only tells that the message was handled; the sheet reads the
// real answer from this slot, so it is set before returning TRUE.
void SetResult(HWND hDlg, LONG result) { SetWindowLongA(hDlg, DWL_MSGRESULT, result); }

BOOL Refuse(HWND hDlg, LPCSTR lpszText) {
  MessageBoxA(hDlg, lpszText, kInputError, MB_ICONERROR);
  return FALSE;
}

// The browser opens on the folder the field holds.
int BrowseCallback(HWND hBrowse, UINT uMsg, LPARAM, LPARAM lpData) {
  if (uMsg == BFFM_INITIALIZED) SendMessageA(hBrowse, BFFM_SETSELECTIONA, TRUE, lpData);
  return 0;
}

void BrowseForFolder(HWND hDlg) {
  BROWSEINFOA bi = {};
  char name[MAX_PATH];
  char current[MAX_PATH] = "";
  GetWindowTextA(GetDlgItem(hDlg, IDC_FOLDER), current, sizeof current);
  bi.hwndOwner = hDlg;
  bi.pszDisplayName = name;
  bi.lpszTitle = "インストール先ディレクトリ";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = &BrowseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(current);
  if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi)) {
    char path[MAX_PATH];
    if (SHGetPathFromIDListA(pidl, path)) SetWindowTextA(GetDlgItem(hDlg, IDC_FOLDER), path);
    ILFree(pidl);
  }
}

// The wizard can end while the worker still runs (on the worker's WM_QUIT
// after a failure, or closed under it): the log stays until the worker has
// gone. The worker sets the page's texts with calls this thread serves, so
// the wait serves messages; a WM_QUIT met meanwhile is left for the caller.
void WaitForWorker() {
  bool quit = false;
  int code = 0;
  while (g_bWorkerRunning) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quit = true;
        code = static_cast<int>(m.wParam);
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (g_bWorkerRunning) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  if (quit) PostQuitMessage(code);
}

// Which answer a page gives to the sheet's common notifications.
BOOL CommonNotify(HWND hDlg, UINT code) {
  if (code == PSN_KILLACTIVE || code == PSN_RESET) {
    SetResult(hDlg, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

BOOL CheckInstallFolder(HWND hDlg) {
  HWND hEdit = GetDlgItem(hDlg, IDC_FOLDER);
  int n = GetWindowTextLengthA(hEdit);
  if (n < 1 || n >= MAX_PATH) return Refuse(hDlg, kBadFolder);
  CHAR dir[MAX_PATH];
  GetWindowTextA(hEdit, dir, sizeof dir);
  // A folder typed as a Linux path is the folder it names, in the Windows
  // form the platform gives it ("Z:\home\..."): every path is built from
  // InstallDir with a backslash and a name, which a native path would take as
  // part of a file name.
  std::string windows = TypedFolderToWindows(dir);
  if (windows.empty() || windows.size() >= sizeof dir) return Refuse(hDlg, kBadFolder);
  std::strcpy(dir, windows.c_str());
  // The last character, not the last byte: a double-byte character's second
  // byte may be 0x5C, the code of the backslash.
  size_t len = std::strlen(dir);
  size_t lastSep = FindCp932PathMarks(dir).lastSep;
  if (len > 0 && lastSep == len - 1 && dir[lastSep] == '\\') dir[--len] = '\0';
  // Every path built from the folder (a backslash and a name) must fit too.
  if (len == 0 || len + 1 + kLongestName > MAX_PATH - 1) return Refuse(hDlg, kBadFolder);

  if (len == 2 && dir[1] == ':') {
    char c = dir[0];
    int bit = c >= 'a' && c <= 'z' ? c - 'a' : c >= 'A' && c <= 'Z' ? c - 'A' : -1;
    if (bit < 0 || !(GetLogicalDrives() & (1u << bit))) return Refuse(hDlg, kBadFolder);
    std::strcpy(InstallDir, dir);
    return TRUE;
  }

  WIN32_FIND_DATAA fd;
  HANDLE hFind = FindFirstFileA(dir, &fd);
  char text[MAX_PATH + 128];
  if (hFind == INVALID_HANDLE_VALUE) {
    std::snprintf(text, sizeof text, "ディレクトリ「%s」が存在していません。\r\n作成してもいいですか？", dir);
    if (MessageBoxA(hDlg, text, "ディレクトリ作成", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
    if (!CreateDirectoryA(dir, nullptr)) {
      std::snprintf(text, sizeof text, "ファイル保存ディレクトリ作成失敗(%d)。", static_cast<int>(GetLastError()));
      return Refuse(hDlg, text);
    }
  } else {
    FindClose(hFind);
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      std::snprintf(text, sizeof text, "「%s」はディレクトリではありません。", dir);
      return Refuse(hDlg, text);
    }
  }
  std::strcpy(InstallDir, dir);
  AppendPath(&InstallLog.Folders, InstallDir);
  return TRUE;
}

INT_PTR FolderPageProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      CHAR sys[MAX_PATH] = "";
      UINT n = GetSystemDirectoryA(sys, sizeof sys);
      // GetSystemDirectoryA returns the size it needs when the buffer is too small, hence the
      // upper test; more than 2 characters means the drive and its backslash can be taken.
      if (n > 2 && n < sizeof sys && sys[1] == ':') {
        CHAR folder[MAX_PATH + sizeof PackageName];  // the folder check refuses what is too long
        // The first three characters keep the drive: "C:\Windows\System32" gives "C:\Program
        // Files\" and the package name.
        std::snprintf(folder, sizeof folder, "%.3sProgram Files\\%s", sys, PackageName);
        SetWindowTextA(GetDlgItem(hDlg, IDC_FOLDER), folder);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_BROWSE) BrowseForFolder(hDlg);
      return TRUE;
    case WM_NOTIFY: {
      UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
      if (code == PSN_SETACTIVE) {
        PropSheet_SetWizButtons(GetParent(hDlg), PSWIZB_NEXT);
        CHAR text[256 + 32];
        std::snprintf(text, sizeof text, "%sをインストールします。", PackageName);
        SetWindowTextA(GetDlgItem(hDlg, IDC_FOLDER_INTRO), text);
        return TRUE;
      }
      if (code == PSN_WIZNEXT) {
        // -1 keeps the wizard on this page, so the user can correct the folder.
        SetResult(hDlg, CheckInstallFolder(hDlg) ? 0 : -1);
        return TRUE;
      }
      return CommonNotify(hDlg, code);
    }
  }
  return FALSE;
}

INT_PTR CopyPageProc(HWND hDlg, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COPY_DONE: {
      // Posted as the worker's last call: what is left of it touches
      // nothing here, so the wait is short and serves no messages.
      while (g_bWorkerRunning) std::this_thread::yield();
      CHAR done[256] = "";
      LoadStringA(g_hInstance, IDS_COPY_DONE, done, sizeof done);
      SetWindowTextA(GetDlgItem(hDlg, IDC_STATUS), done);
      SetWindowTextA(GetDlgItem(hDlg, IDC_CURRENT_FILE), "");
      PropSheet_SetWizButtons(GetParent(hDlg), PSWIZB_NEXT);
      return TRUE;
    }
    case WM_NOTIFY: {
      UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
      if (code == PSN_SETACTIVE) {
        PropSheet_SetWizButtons(GetParent(hDlg), 0);
        CHAR text[256] = "";
        LoadStringA(g_hInstance, IDS_COPYING, text, sizeof text);
        SetWindowTextA(GetDlgItem(hDlg, IDC_STATUS), text);
        SetWindowTextA(GetDlgItem(hDlg, IDC_CURRENT_FILE), "");
        g_hSheet = GetParent(hDlg);
        g_bWorkerRunning = true;
        if (_beginthread(&InstallWorker, 0, hDlg) == static_cast<uintptr_t>(-1)) {
          g_bWorkerRunning = false;
          ReportInstallFailure(hDlg, GetParent(hDlg), -1);
        }
        return TRUE;
      }
      if (code == PSN_QUERYCANCEL) {
        // The worker writes the log and the page while it runs: Cancel
        // waits for it to finish.
        SetResult(hDlg, g_bWorkerRunning ? TRUE : FALSE);
        return TRUE;
      }
      if (code == PSN_WIZNEXT) {
        SetResult(hDlg, 0);
        return TRUE;
      }
      return CommonNotify(hDlg, code);
    }
  }
  return FALSE;
}

INT_PTR FinishPageProc(HWND hDlg, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_NOTIFY: {
      UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
      HWND sheet = GetParent(hDlg);
      if (code == PSN_SETACTIVE) {
        PropSheet_CancelToClose(sheet);
        // This also shows and enables Finish and hides Back and Next.
        PropSheet_SetFinishText(sheet, "完了");
        // The worker enables Next only after the last file is logged, so the lists are complete
        // here.
        WriteUninstallInfo();
        return TRUE;
      }
      if (code == PSN_WIZFINISH) {
        if (IsDlgButtonChecked(hDlg, IDC_SHOW_HELP) == BST_CHECKED) {
          CHAR params[MAX_PATH + 16];
          std::snprintf(params, sizeof params, "%s\\Tolvar.hlp", InstallDir);
          ShellExecuteA(nullptr, nullptr, "Winhlp32", params, nullptr, SW_SHOWNORMAL);
        }
        SetResult(hDlg, 0);
        return TRUE;
      }
      if (code == PSN_WIZBACK) {
        SetResult(hDlg, 0);
        return TRUE;
      }
      return CommonNotify(hDlg, code);
    }
  }
  return FALSE;
}

int GalverinMain(HINSTANCE hInstance) {
  g_hInstance = hInstance;
  LoadStringA(hInstance, IDS_PACKAGE_NAME, PackageName, sizeof PackageName);
  CHAR suffix[16] = "";
  LoadStringA(hInstance, IDS_CAPTION_SUFFIX, suffix, sizeof suffix);
  std::snprintf(g_szCaption, sizeof g_szCaption, "%s%s", PackageName, suffix);

  static const struct {
    int id;
    DLGPROC proc;
  } kPages[] = {{IDD_FOLDER_PAGE, &FolderPageProc}, {IDD_COPY_PAGE, &CopyPageProc}, {IDD_FINISH_PAGE, &FinishPageProc}};
  PROPSHEETPAGEA pages[3] = {};
  for (int i = 0; i < 3; ++i) {
    pages[i].dwSize = sizeof pages[i];
    pages[i].dwFlags = PSP_USETITLE;
    pages[i].hInstance = hInstance;
    pages[i].pszTemplate = MAKEINTRESOURCE(kPages[i].id);
    pages[i].pszTitle = g_szCaption;
    pages[i].pfnDlgProc = kPages[i].proc;
  }
  PROPSHEETHEADERA sheet = {};
  sheet.dwSize = sizeof sheet;
  sheet.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  sheet.hInstance = hInstance;
  sheet.pszCaption = g_szCaption;
  sheet.nPages = 3;
  sheet.nStartPage = 0;
  sheet.ppsp = pages;
  PropertySheetA(&sheet);
  WaitForWorker();
  FreeInstallLog();
  return 0;
}
