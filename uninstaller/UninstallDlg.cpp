// Dialog 102: names the package, asks again, and removes what the record
// lists, newest first.
#include <cstdio>
#include <cstring>

#include "Uninstaller.h"
#include "base/FileSystem.h"
#include "base/MessageBox.h"
#include "base/Registry.h"
#include "base/Runtime.h"
#include "res/DornelkRes.h"
#include "ui/WinUser.h"

namespace {

const char kCaption[] = "アプリケーション削除";

bool IsServerFile(LPCSTR lpszPath) {
  char ext[_MAX_EXT];
  _splitpath(lpszPath, nullptr, nullptr, nullptr, ext);
  return _stricmp(ext, ".dll") == 0 || _stricmp(ext, ".ocx") == 0;
}

// The program's own file is among the files and goes like the others: the
// system lets a running program's file be deleted, so the installation
// folder is left empty and is removed too.
void Remove(HWND hDlg) {
  HCURSOR hPrevious = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ReadUninstallRecord();
  SetErrorMode(SEM_FAILCRITICALERRORS);
  for (int i = g_files.nCount - 1; i >= 0; --i) {
    if (IsServerFile(g_files.szPath[i])) UnregisterModule(g_files.szPath[i]);
    DeleteFileA(g_files.szPath[i]);
  }
  for (int i = g_folders.nCount - 1; i >= 0; --i) RemoveDirectoryA(g_folders.szPath[i]);
  for (int i = g_regKeys.nCount - 1; i >= 0; --i) RegDeleteKeyA(HKEY_LOCAL_MACHINE, g_regKeys.szPath[i]);
  SetCursor(hPrevious);
  char text[sizeof g_szDisplayName + 16];
  std::snprintf(text, sizeof text, "%sを削除しました", g_szDisplayName);
  MessageBoxA(hDlg, text, kCaption, MB_ICONINFORMATION);
}

}  // namespace

INT_PTR UninstallDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      // The name is cut so that the text stays within 255 bytes.
      char text[sizeof g_szDisplayName + 64];
      std::snprintf(text, sizeof text, "%sを削除します。\r\nよろしければ、「ＯＫ」をクリックしてください。",
                    g_szDisplayName);
      SetDlgItemTextA(hDlg, IDC_DORNELK_TEXT, text);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (MessageBoxA(hDlg, "削除したら、元に戻せませんが、よろしいですか？", kCaption, MB_OKCANCEL | MB_ICONWARNING) !=
            IDOK)
          return TRUE;
        Remove(hDlg);
        EndDialog(hDlg, IDOK);
      } else {
        EndDialog(hDlg, LOWORD(wParam));
      }
      return TRUE;
  }
  return FALSE;
}
