// Modal message boxes. The entry point exists before any window system does:
// the window system installs itself as the presenter, a test can intercept
// every box, and without either the box is written to standard error and
// answered with its default button.
#pragma once
#include <string>

#include "base/WinTypes.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

typedef int (*MESSAGEBOXPROC)(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// The window system's presenter; returns the previous one.
MESSAGEBOXPROC SetMessageBoxPresenter(MESSAGEBOXPROC pfn);
// A test's interceptor, consulted before the presenter; returns the previous one.
MESSAGEBOXPROC SetMessageBoxInterceptor(MESSAGEBOXPROC pfn);
// The button a box answers with when nobody is there to press one.
int DefaultMessageBoxResult(UINT uType);

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// The code page 932 ("A") name of the original platform.
#define MessageBoxA MessageBox

// The name of the running program (its file name without folder and extension).
const char* GetProgramAppName();

// Each module has its own application title (a module-local slot): a module sets
// it when it starts, and its message boxes show it as their caption.
TOLVAR_MODULE_LOCAL inline std::string& AfxModuleAppNameSlot() {
  static std::string s_name;
  return s_name;
}
TOLVAR_MODULE_LOCAL inline void AfxSetAppName(LPCSTR lpszName) { AfxModuleAppNameSlot() = lpszName ? lpszName : ""; }
TOLVAR_MODULE_LOCAL inline LPCSTR AfxGetAppName() {
  const std::string& s = AfxModuleAppNameSlot();
  return s.empty() ? GetProgramAppName() : s.c_str();
}
TOLVAR_MODULE_LOCAL inline int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0) {
  (void)nIDHelp;
  return MessageBox(nullptr, lpszText, AfxGetAppName(), nType);
}
