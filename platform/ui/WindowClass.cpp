// Window classes: registered by name (case-insensitive) for the process.
#include <cstring>
#include <map>

#include "base/WinError.h"
#include "ui/Internal_p.h"

namespace ui {
namespace {
// Registration stores one shared record per upper-cased name, and FindWindowClass hands out a
// shared pointer to it, so a record in use survives unregistering. The mutex is not recursive:
// code that already holds it must not call FindWindowClass, which locks it again.
std::mutex g_classLock;
std::map<std::string, std::shared_ptr<WndClassInfo>> g_classes;  // upper-cased names; guarded by g_classLock
ATOM g_nextAtom = 0xC000;                                         // guarded by g_classLock

// Folds only ASCII letters, so "Button" and "BUTTON" share one key. Null is turned into the empty
// key because std::string cannot be built from a null pointer.
std::string Upper(const char* s) {
  std::string r = s ? s : "";
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}
}  // namespace

std::shared_ptr<WndClassInfo> FindWindowClass(LPCSTR name) {
  std::lock_guard<std::mutex> lock(g_classLock);
  auto it = g_classes.find(Upper(name));
  return it == g_classes.end() ? nullptr : it->second;
}

}  // namespace ui

using namespace ui;

// Lets a window class bring its own widget (dialog controls).
BOOL RegisterClassWithWidget(const WNDCLASSA* wc, WidgetFactory factory);

ATOM RegisterClassA(const WNDCLASSA* wc) { return static_cast<ATOM>(RegisterClassWithWidget(wc, nullptr)); }

// Returns the new atom as a nonzero BOOL, or 0 with the last error set. A null factory makes
// CreateWindowExA build a CWindowWidget.
BOOL RegisterClassWithWidget(const WNDCLASSA* wc, WidgetFactory factory) {
  // An integer resource packed into the name pointer is refused, as the code below reads the name
  // as a string.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!StartOnThisThread()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  auto c = std::make_shared<WndClassInfo>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  // CreateWindowExA copies this pointer into each window, so a class without a procedure still
  // gets the default one.
  c->proc = wc->lpfnWndProc ? wc->lpfnWndProc : &DefWindowProcA;
  c->hInstance = wc->hInstance;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->icon = wc->hIcon;
  c->factory = std::move(factory);
  c->cbWndExtra = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
  std::lock_guard<std::mutex> lock(g_classLock);
  // emplace leaves an existing entry untouched, so a duplicate registration changes nothing and
  // uses up no atom.
  if (!g_classes.emplace(Upper(wc->lpszClassName), c).second) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  return g_nextAtom++;
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  std::lock_guard<std::mutex> lock(g_classLock);
  if (g_classes.erase(Upper(lpClassName)) == 0) {  // windows of the class keep their copy
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA wc) {
  std::shared_ptr<WndClassInfo> found = FindWindowClass(lpClassName);
  if (!found || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  const WndClassInfo& c = *found;
  std::memset(wc, 0, sizeof *wc);
  wc->style = c.style;
  wc->lpfnWndProc = c.proc;
  wc->hInstance = c.hInstance;
  wc->hCursor = c.cursor;
  wc->hbrBackground = c.background;
  wc->hIcon = c.icon;
  wc->lpszClassName = c.name.c_str();  // lives while the class is registered
  return TRUE;
}

int GetClassNameA(HWND hWnd, LPSTR s, int n) {
  Window* w = FromHandle(hWnd);
  if (!w || !s || n <= 0) return 0;
  // One byte is kept for the terminator: "Button" with n = 5 copies min(6, 4) = 4 bytes, giving
  // "Butt" and returning 4.
  int len = std::min<int>(static_cast<int>(w->cls->name.size()), n - 1);
  std::memcpy(s, w->cls->name.data(), static_cast<size_t>(len));
  s[len] = 0;
  return len;
}
