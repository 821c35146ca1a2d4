/*
 * Loads a COM server into this process, calls its exported DllUnregisterServer and frees it again;
 * a failure to load or to unregister is shown in a message box.
 */
#include <cstdio>

#include "Uninstaller.h"
#include "base/MessageBox.h"
#include "base/Module.h"
#include "base/WinError.h"

namespace {

const char kCaption[] = "_Dornelz";

void Report(LPCSTR lpszFormat, LPCSTR lpszPath) {
  char text[kMaxRecordPath + 64];
  std::snprintf(text, sizeof text, lpszFormat, lpszPath, static_cast<unsigned long>(GetLastError()));
  MessageBoxA(nullptr, text, kCaption, MB_ICONERROR);
}

}  // namespace

void UnregisterModule(LPCSTR lpszPath) {
  HMODULE hModule = LoadLibraryExA(lpszPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (reinterpret_cast<ULONG_PTR>(hModule) < 32) {
    Report("Failed in loading %s(0x%08lx).", lpszPath);
    return;
  }
  typedef HRESULT (*UnregisterServer)();
  auto pfn = reinterpret_cast<UnregisterServer>(GetProcAddress(hModule, "DllUnregisterServer"));
  // A library without the export is passed over silently, and it is freed whatever the call
  // returned.
  if (pfn && FAILED(pfn())) Report("Failed in unregisting %s(0x%08lx).", lpszPath);
  FreeLibrary(hModule);
}
