// The window tree: parents, owners, children in creation order, dialog item
// ids.
#include <unistd.h>

#include <algorithm>

#include "base/WinError.h"
#include "ui/Internal_p.h"

using namespace ui;

// Climbs the parent links from hWnd, so any depth of nesting counts, but a window is not its own
// child. Owner links are not followed: an owned dialog is no child of its owner, although
// GetParent returns that owner.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  Window* w = FromHandle(hWnd);
  while (w && w->parent) {
    if (w->parent == hWndParent) return TRUE;
    w = FromHandle(w->parent);
  }
  return FALSE;
}

HWND GetParent(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

// Moves only a window that already has a parent; a top-level window or a null new parent gives
// null and changes nothing.
HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  Window* w = FromHandle(hWndChild);
  Window* p = FromHandle(hWndNewParent);
  if (!w || !p || !w->parent) return nullptr;
  HWND old = w->parent;
  if (Window* op = FromHandle(old)) {
    auto& v = op->children;
    v.erase(std::remove(v.begin(), v.end(), hWndChild), v.end());
  }
  w->parent = hWndNewParent;
  // Appended at the end, so the window becomes the last sibling of its new parent.
  p->children.push_back(hWndChild);
  w->widget->setParent(p->widget);
  // The rect is unchanged, so no WM_MOVE is sent; the call places the widget again by the new
  // parent's border.
  SetWindowPos(hWndChild, nullptr, w->rect.left, w->rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // QWidget::setParent hides the widget, so its visibility is restored from the style.
  w->widget->setVisible((w->style & WS_VISIBLE) != 0);
  return old;
}

HWND GetDlgItem(HWND hDlg, int nID) {
  Window* w = FromHandle(hDlg);
  if (!w && IsWindow(hDlg))  // another thread's window: its thread looks
    return reinterpret_cast<HWND>(RunOnUiThread([=] { return reinterpret_cast<LRESULT>(GetDlgItem(hDlg, nID)); }));
  if (!w) return nullptr;
  // Searches direct children only, in list order; with duplicate ids the first one wins.
  for (HWND c : w->children) {
    Window* cw = FromHandle(c);
    if (cw && static_cast<int>(cw->id) == nID) return c;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  return w ? static_cast<int>(w->id) : 0;
}

HWND GetWindow(HWND hWnd, UINT cmd) {
  Window* w = FromHandle(hWnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  // The remaining commands ask about siblings, which are found through the parent's list, so a
  // top-level window gets null.
  Window* p = FromHandle(w->parent);
  if (!p) return nullptr;
  auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), hWnd);
  switch (cmd) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    // Among children A, B, C, the next of B is C and the next of C is null.
    case GW_HWNDNEXT: return (it != v.end() && it + 1 != v.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != v.end() && it != v.begin()) ? *(it - 1) : nullptr;
  }
  return nullptr;
}

HWND GetTopWindow(HWND hWnd) { return GetWindow(hWnd, GW_CHILD); }
HWND GetDesktopWindow() { return nullptr; }

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD pid) {
  // The process id is filled in even for an unknown handle; only the returned thread id of 0 shows
  // the failure.
  if (pid) *pid = static_cast<DWORD>(getpid());
  return WindowThread(hWnd);
}
