/*
 * Hands a message box to one of two atomically swapped function pointers, or prints it and works
 * out an answer from the style bits. It also derives the program's name from its executable path.
 */
#include "base/MessageBox.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "base/CodePage.h"

namespace {
std::atomic<MESSAGEBOXPROC> g_presenter{nullptr};
std::atomic<MESSAGEBOXPROC> g_interceptor{nullptr};
}  // namespace

MESSAGEBOXPROC SetMessageBoxPresenter(MESSAGEBOXPROC pfn) { return g_presenter.exchange(pfn); }
MESSAGEBOXPROC SetMessageBoxInterceptor(MESSAGEBOXPROC pfn) { return g_interceptor.exchange(pfn); }

// Rows are box types and columns default buttons: 0x103 gives row 3, column 1, so IDNO. Values
// outside the table fall back to row or column 0.
int DefaultMessageBoxResult(UINT uType) {
  static const int kButtons[6][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},  {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},         {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT type = uType & MB_TYPEMASK;
  if (type > 5) type = 0;
  UINT def = (uType & MB_DEFMASK) >> 8;
  if (def > 2) def = 0;
  return kButtons[type][def];
}

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  // One load serves both test and call, so a concurrent exchange cannot turn the pointer null in
  // between.
  if (MESSAGEBOXPROC f = g_interceptor.load()) return f(hWnd, lpText, lpCaption, uType);
  if (MESSAGEBOXPROC f = g_presenter.load()) return f(hWnd, lpText, lpCaption, uType);
  // No window system in this process: the text still reaches the user.
  std::string caption = Cp932ToUtf8(lpCaption ? lpCaption : "Error");
  std::string text = Cp932ToUtf8(lpText ? lpText : "");
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return DefaultMessageBoxResult(uType);
}

const char* GetProgramAppName() {
  // Built once and kept, so the returned pointer stays valid.
  static const std::string s_name = [] {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("program");
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) path.erase(0, slash + 1);
    size_t dot = path.rfind('.');
    // A leading dot is part of the name and is kept.
    if (dot != std::string::npos && dot > 0) path.erase(dot);
    return path;
  }();
  return s_name.c_str();
}
