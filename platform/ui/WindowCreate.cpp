// Creating and destroying windows: the widget behind a window, the creation
// messages, and the order of destruction (owned windows, then children).
#include <algorithm>

#include "base/CodePage.h"
#include "base/WinError.h"
#include "ui/Gdi_p.h"
#include "ui/Internal_p.h"
#include "ui/WindowWidget_p.h"

using namespace ui;

// Checks the thread, the class and the parent before it allocates anything, so those failures
// leave nothing to undo. Then it builds the Window and its widget and sends WM_NCCREATE,
// WM_CREATE, WM_SIZE and WM_MOVE. The procedure may destroy the window in any of them, which is
// why the handle is looked up again after each.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  if (!StartOnThisThread()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return nullptr;
  }
  SyncSysColors();  // a window starts in the colours of the palette in force
  std::shared_ptr<WndClassInfo> cls = FindWindowClass(lpClassName);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parent = FromHandle(hWndParent);
  if ((dwStyle & WS_CHILD) && !parent) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto* w = new Window;
  w->cls = std::move(cls);
  w->proc = w->cls->proc;
  w->style = dwStyle;
  w->exStyle = dwExStyle;
  w->hInstance = hInstance;
  w->text = lpWindowName ? lpWindowName : "";
  w->threadId = GetCurrentThreadId();
  // hWndParent and hMenu have two meanings: a child window gets a parent and takes hMenu as its
  // numeric id, any other window gets an owner.
  if (dwStyle & WS_CHILD) {
    w->parent = hWndParent;
    w->id = reinterpret_cast<UINT_PTR>(hMenu);
  } else {
    w->owner = hWndParent;
  }
  if (X == CW_USEDEFAULT) X = Y = 100;
  if (nWidth == CW_USEDEFAULT) {
    nWidth = 640;
    nHeight = 480;
  }
  w->rect = {X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
  HWND h = AddWindowHandle(w);
  QWidget* pw = parent ? parent->widget : (w->owner ? TopLevelWidget(w->owner) : nullptr);
  if (w->cls->factory) {
    w->widget = w->cls->factory(w, pw);
  } else {
    w->widget = new CWindowWidget(w, pw);
    w->nativeWidget = true;
  }
  // Qt would embed a widget that has a parent inside it. The flag keeps an owned window a window
  // of its own that still belongs to its owner.
  if (!parent && pw) w->widget->setWindowFlags(Qt::Window);
  if (!parent) {
    w->widget->setWindowTitle(QString::fromStdU16String(Cp932ToUtf16(w->text)));
    // Also in a Qt program whose application object has an icon of its own.
    w->widget->setWindowIcon(PackageIcon());
  }
  if (w->cls->cursor) w->widget->setCursor(QCursor(CursorShape(w->cls->cursor)));
  if (dwStyle & WS_DISABLED) w->widget->setEnabled(false);
  if (parent) {
    parent->children.push_back(h);
    QPoint o = ClientOrigin(parent);
    w->widget->setGeometry(QRect(o.x() + X, o.y() + Y, std::max(nWidth, 0), std::max(nHeight, 0)));
  } else {
    w->widget->setGeometry(QRect(X, Y, std::max(nWidth, 0), std::max(nHeight, 0)));
  }
  if (w->nativeWidget) CreateScrollBars(w);
  LayoutFrame(w, false);
  // The first layout invalidates the new client area; this drops that again before the procedure
  // gets its first message.
  w->update = QRegion();

  AfxOnWindowCreated(h);
  CREATESTRUCTA cs{lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X,
                   static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
  if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !FromHandle(h)) {
    // Where the procedure has destroyed the window itself, the handle is no longer found and this
    // call just sets the last error.
    DestroyWindow(h);
    return nullptr;
  }
  if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !FromHandle(h)) {
    DestroyWindow(h);
    return nullptr;
  }
  QSize c = ClientSize(w);
  SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width(), c.height()));
  // After a destroy w is freed memory, and the next line reads w->rect.
  if (!FromHandle(h)) return nullptr;
  SendMessageA(h, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
  if (!FromHandle(h)) return nullptr;
  AccessibleWindowMade(w);
  NotifyWinEvent(EVENT_OBJECT_CREATE, h, OBJID_WINDOW, CHILDID_SELF);
  if (dwStyle & WS_VISIBLE) {
    // Cleared so that ShowWindow finds a hidden window and carries out the change to visible.
    w->style &= ~WS_VISIBLE;
    ShowWindow(h, SW_SHOW);
  }
  return h;
}

// The parent hears WM_DESTROY before its children and WM_NCDESTROY after them. For parent P and
// child C: P destroy, C destroy, C ncdestroy, P ncdestroy.
static void DestroyTree(HWND h) {
  Window* w = FromHandle(h);
  if (!w || w->destroying) return;
  // Set before the first message, so a DestroyWindow called from a handler returns at once and
  // does not start a second round.
  w->destroying = true;
  SendMessageA(h, WM_DESTROY, 0, 0);
  // A copy, because each child erases itself from w->children on its way out.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) DestroyTree(c);
  SendMessageA(h, WM_NCDESTROY, 0, 0);
  AfxOnWindowDestroyed(h);
  ForgetInputWindow(h);
  DestroyCaretOf(h);
  DropWindowTimers(h);
  if (w->parent) {
    if (Window* p = FromHandle(w->parent)) {
      auto& v = p->children;
      v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
  }
  RemoveWindowHandle(h);
  if (w->ownDC) ReleaseDC(nullptr, w->ownDC);  // an own DC goes with its window
  if (w->widget) {
    // The widget outlives w: deleteLater waits for the event loop, as one of the widget's own
    // handlers may be running now. Without this its later events would reach a deleted Window.
    if (w->nativeWidget) static_cast<CWindowWidget*>(w->widget)->m_wnd = nullptr;
    w->widget->hide();
    w->widget->deleteLater();
  }
  delete w;
}

BOOL DestroyWindow(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->destroying) return TRUE;
  // Owned top-level windows go first, as on the original platform.
  std::vector<HWND> owned;
  // Collects handles, not pointers, since destroying one owned window can destroy another. A
  // handle that has gone is then simply not found.
  for (Window* o : WindowsWhere([hWnd](const Window& o) { return o.owner == hWnd; })) owned.push_back(o->handle);
  for (HWND o : owned) DestroyWindow(o);
  if (w->style & WS_VISIBLE) ShowWindow(hWnd, SW_HIDE);
  DestroyTree(hWnd);
  return TRUE;
}
