// Window texts. The texts of another thread's window go through SendMessage,
// which its thread serves (a worker sets a page's texts so).
#include "base/CodePage.h"
#include "ui/Internal_p.h"

namespace ui {
// The window's own text, used by DefWindowProc; a top-level window shows it
// as its title.
void SetTextDirect(Window* w, LPCSTR s) {
  w->text = s ? s : "";
  if (!w->parent && w->widget) w->widget->setWindowTitle(QString::fromStdU16String(Cp932ToUtf16(w->text)));
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, w->handle, OBJID_WINDOW, CHILDID_SELF);
}
}  // namespace ui

BOOL SetWindowTextA(HWND hWnd, LPCSTR s) {
  if (!IsWindow(hWnd)) return FALSE;
  return static_cast<BOOL>(SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s)));
}

int GetWindowTextA(HWND hWnd, LPSTR s, int n) {
  if (!s || n <= 0) return 0;
  s[0] = 0;
  if (!IsWindow(hWnd)) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, n, reinterpret_cast<LPARAM>(s)));
}

int GetWindowTextLengthA(HWND hWnd) {
  if (!IsWindow(hWnd)) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}
