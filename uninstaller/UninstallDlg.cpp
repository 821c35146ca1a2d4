// Dialog 102: names the package, asks again, and removes what the record
// lists, newest first.
#include <cstdio>
#include <cstring>
#include <string>

#include "Uninstaller.h"
#include "base/FileSystem.h"
#include "base/MessageBox.h"
#include "base/Module.h"
#include "base/Registry.h"
#include "base/Runtime.h"
#include "res/DornelkRes.h"
#include "ui/WinUser.h"

namespace {

const char kCaption[] = "アプリケーション削除";

// Whether the path names that file (inside a file is only the file itself).
bool IsSameFile(LPCSTR lpszPath, LPCSTR lpszFile) { return *lpszFile && PathIsInsideFolder(lpszPath, lpszFile, TRUE); }

// What the running program needs until its end: the record, its own file and
// the modules it runs on (the platform library beside it).
bool NeededToTheEnd(LPCSTR lpszPath, LPCSTR lpszRecord) {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  return IsSameFile(lpszPath, lpszRecord) || (n > 0 && n < sizeof self && IsSameFile(lpszPath, self)) ||
         GetModuleHandleA(lpszPath) != nullptr;
}

// Removes newest first, in an order that a second run can finish whenever
// this one is cut short: the servers are unregistered and the other files
// deleted before the registry keys, and the uninstaller's own file, the
// library it runs on and the record (the very last) go only then, so until
// the end the uninstaller and its record are there. The system lets a
// running program's file be deleted, so the installation folder is left
// empty and is removed too.
void Remove(HWND hDlg) {
  HCURSOR hPrevious = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ReadUninstallRecord();
  SetErrorMode(SEM_FAILCRITICALERRORS);
  char record[MAX_PATH] = "";
  if (!GetRecordPath(record, sizeof record)) record[0] = '\0';
  bool last[kMaxRecordEntries] = {};
  for (int i = g_files.nCount - 1; i >= 0; --i)
    if (IsServerFile(g_files.szPath[i])) UnregisterModule(g_files.szPath[i]);
  for (int i = g_files.nCount - 1; i >= 0; --i) {
    last[i] = NeededToTheEnd(g_files.szPath[i], record);
    if (!last[i]) DeleteFileA(g_files.szPath[i]);
  }
  // What a killed installation left in the folder: its temporary cabinet
  // and the scratch files of its unpacking.
  if (*record) {
    std::string folder = GetFolderOfPath(record);
    DeleteFileA((folder + "\\" kTempCabinetName).c_str());
    RemoveLeftoverTempFiles(folder.c_str());
  }
  for (int i = g_regKeys.nCount - 1; i >= 0; --i) RegDeleteKeyA(HKEY_LOCAL_MACHINE, g_regKeys.szPath[i]);
  int recordAt = -1;
  for (int i = g_files.nCount - 1; i >= 0; --i) {
    if (!last[i]) continue;
    if (recordAt < 0 && IsSameFile(g_files.szPath[i], record)) {
      recordAt = i;
      continue;
    }
    DeleteFileA(g_files.szPath[i]);
  }
  if (recordAt >= 0) DeleteFileA(g_files.szPath[recordAt]);
  for (int i = g_folders.nCount - 1; i >= 0; --i) RemoveDirectoryA(g_folders.szPath[i]);
  SetCursor(hPrevious);
  std::string text = std::string(g_szDisplayName) + "を削除しました";
  if (g_skipped.nCount) {
    text += "\r\n\r\nインストール先のフォルダーの外を指すため、次の項目は削除しませんでした:";
    for (int i = 0; i < g_skipped.nCount; ++i) text += std::string("\r\n") + g_skipped.szPath[i];
  }
  if (g_skippedKeys.nCount) {
    text += "\r\n\r\nインストールされたプログラムの一覧の項目ではないため、次のレジストリ キーは削除しませんでした:";
    for (int i = 0; i < g_skippedKeys.nCount; ++i) text += std::string("\r\n") + g_skippedKeys.szPath[i];
  }
  MessageBoxA(hDlg, text.c_str(), kCaption, MB_ICONINFORMATION);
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
