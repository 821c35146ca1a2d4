// The install worker: unpacks the two cabinets into the installation folder,
// registers the servers among the files right after they reach the disk and
// records each file, then lets the wizard go on or reports the failure.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Galverin.h"
#include "base/MessageBox.h"
#include "base/Module.h"
#include "base/FileSystem.h"
#include "base/Resource.h"
#include "base/Runtime.h"
#include "base/SetupApi.h"
#include "base/WinError.h"
#include "res/GalverinRes.h"
#include "ui/WinUser.h"

namespace {

const char kPayloadType[] = "INSTALL_RESOURCE";
const char kModuleCaption[] = "Galverin";

void ReportModule(LPCSTR lpszFormat, LPCSTR lpszPath) {
  char text[MAX_PATH + 64];
  std::snprintf(text, sizeof text, lpszFormat, lpszPath, static_cast<unsigned long>(GetLastError()));
  MessageBoxA(nullptr, text, kModuleCaption, MB_ICONERROR);
}

// The temporary cabinet is made anew, never opened through what lies under
// its name: whoever can write into the folder could have put a link there
// that leads to any file. What is there (a link, or the file of a run that
// was killed) is removed as a name, and the file is created only if the name
// is free then (_O_EXCL does not follow a link); a name taken again at once
// is tried a few times, then reported as the errno it gives.
int CreateFreshFile(LPCSTR lpszPath) {
  for (int attempt = 0;; ++attempt) {
    if (!DeleteFileA(lpszPath) && GetLastError() != ERROR_FILE_NOT_FOUND) {
      errno = EEXIST;
      return -1;
    }
    int fd = _open(lpszPath, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IWRITE);
    if (fd != -1 || errno != EEXIST || attempt == 3) return fd;
  }
}

}  // namespace

void RegisterModule(LPCSTR lpszPath) {
  char ext[_MAX_EXT];
  _splitpath(lpszPath, nullptr, nullptr, nullptr, ext);
  // Files with other extensions pass without a word.
  if (_stricmp(ext, ".dll") != 0 && _stricmp(ext, ".ocx") != 0) return;
  // The altered search path looks for the DLLs a module needs in its own folder; those can be
  // found there only if they were unpacked earlier, as registration runs between files.
  HMODULE hModule = LoadLibraryExA(lpszPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // A handle below 32 counts as a failed load, null among them.
  if (reinterpret_cast<ULONG_PTR>(hModule) < 32) {
    ReportModule("Failed in loading %s(0x%08lx).", lpszPath);
    return;
  }
  typedef HRESULT (*RegisterServer)();
  auto pfn = reinterpret_cast<RegisterServer>(GetProcAddress(hModule, "DllRegisterServer"));
  // A module without DllRegisterServer is left alone. A failure is shown but not returned, so the
  // installation goes on.
  if (pfn && FAILED(pfn())) ReportModule("Failed in registering %s(0x%08lx).", lpszPath);
  FreeLibrary(hModule);
}

UINT CabinetCallback(LPVOID context, UINT notification, UINT_PTR param1, UINT_PTR) {
  HWND page = static_cast<HWND>(context);
  switch (notification) {
    case SPFILENOTIFY_CABINETINFO:
      return NO_ERROR;
    case SPFILENOTIFY_FILEINCABINET: {
      auto* info = reinterpret_cast<FILE_IN_CABINET_INFO_A*>(param1);
      // A folder whose paths would not fit was refused on the first page,
      // so the target always fits; a cut one would name another file.
      int n = std::snprintf(info->FullTargetName, MAX_PATH, "%s\\%s", InstallDir, info->NameInCabinet);
      // snprintf returns the full length it wanted, so MAX_PATH or more means the name was cut.
      // The abort ends the iteration with this error code.
      if (n < 0 || n >= MAX_PATH) {
        info->Win32Error = ERROR_FILENAME_EXCED_RANGE;
        return FILEOP_ABORT;
      }
      SetWindowTextA(GetDlgItem(page, IDC_CURRENT_FILE), info->FullTargetName);
      return FILEOP_DOIT;
    }
    case SPFILENOTIFY_FILEEXTRACTED: {
      auto* paths = reinterpret_cast<FILEPATHS_A*>(param1);
      // A nonzero answer stops the iteration, so a file that failed is neither recorded nor
      // registered.
      if (paths->Win32Error) return paths->Win32Error;
      // Recorded first, so a server whose registration fails is still in the log.
      AppendPath(&InstallLog.Files, paths->Target);
      RegisterModule(paths->Target);
      return NO_ERROR;
    }
  }
  return ERROR_FILE_NOT_FOUND;  // 2: the iteration stops
}

int ExtractPayload(HWND page, int id) {
  HRSRC hRes = FindResourceA(g_hInstance, MAKEINTRESOURCE(id), kPayloadType);
  if (!hRes) return 0;
  HGLOBAL hData = LoadResource(g_hInstance, hRes);
  DWORD size = SizeofResource(g_hInstance, hRes);
  const void* bytes = hData ? LockResource(hData) : nullptr;
  if (!bytes || size == 0) return 0;

  char path[MAX_PATH];
  if (std::snprintf(path, sizeof path, "%s\\%s", InstallDir, kTempCabinetName) >= static_cast<int>(sizeof path))
    return ENAMETOOLONG;
  int fd = CreateFreshFile(path);
  if (fd == -1) return errno;
  if (_write(fd, bytes, size) == -1) {
    int err = errno;
    _close(fd);
    return err;
  }
  _close(fd);
  int result = SetupIterateCabinetA(path, 0, &CabinetCallback, page) ? 0 : static_cast<int>(GetLastError());
  DeleteFileA(path);
  return result;
}

void ReportInstallFailure(HWND owner, HWND sheet, int code) {
  char text[256];
  std::snprintf(text, sizeof text,
                "インストールは失敗しました(%d)。\r\nインストール途中のファイルを残して終了します。", code);
  MessageBoxA(owner, text, "インストール失敗", MB_ICONERROR);
  // WM_QUIT ends the sheet's message loop, without the finish page and so without
  // WriteUninstallInfo.
  PostMessageA(sheet, WM_QUIT, 0, 0);
}

void InstallWorker(void* arg) {
  HWND page = static_cast<HWND>(arg);
  HWND sheet = g_hSheet;
  int r = ExtractPayload(page, IDR_PAYLOAD_MAIN);
  if (r == 0) r = ExtractPayload(page, IDR_PAYLOAD_UNINSTALLER);
  if (r != 0) ReportInstallFailure(page, sheet, r);
  else PostMessageA(page, WM_COPY_DONE, 0, 0);
  g_bWorkerRunning = false;
  _endthread();
}
