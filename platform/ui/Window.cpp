// Window classes, creation and destruction, geometry, styles and texts.
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>

#include "base/CodePage.h"
#include "base/MessageBox.h"
#include "base/WinError.h"
#include "ui/Internal.h"
#include "ui/WindowWidget.h"

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L

int PresentMessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

namespace ui {
namespace {

// Not recursive, and FromHandle and WindowThread both take it. Code that holds it must therefore
// not call anything that looks up a handle, which is why loops over g_windows below gather a list
// first and act after the lock is released.
std::mutex g_handleLock;
std::unordered_map<uintptr_t, Window*> g_windows;  // guarded by g_handleLock
// Grows by 4 with each window and never goes back, so a stale handle finds no entry instead of a
// newer window. The numeric order of handles is also the order of creation, which
// FindWindowToPaint relies on.
uintptr_t g_nextHandle = 0x10000;
// Has no lock of its own. Registration and window creation call StartOnThisThread before touching
// it, which ties them to the one UI thread.
std::map<std::string, std::shared_ptr<WndClassInfo>> g_classes;  // upper-cased names
// Zero means that no thread has claimed the UI yet. GetCurrentThreadId starts counting at 1, so
// zero can't be a real thread.
std::atomic<DWORD> g_uiThread{0};
QApplication* g_app = nullptr;

// Folds only ASCII a to z, byte by byte, so class lookup ignores case without depending on the
// locale. Null gives an empty string.
std::string Upper(const char* s) {
  std::string r = s ? s : "";
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// QApplication keeps references to the argument count and array for as long as it lives, so these
// must be globals and not locals of StartOnThisThread.
int g_argc = 1;
char g_arg0[] = "tolvar";
char* g_argv[] = {g_arg0, nullptr};

void RegisterBuiltInClasses();

}  // namespace

// Makes the calling thread the UI thread if none is set. The first caller wins the exchange and
// does the setup; later calls from that thread return true at once, and calls from other threads
// get false and change nothing.
bool StartOnThisThread() {
  DWORD self = GetCurrentThreadId();
  DWORD expected = 0;
  if (g_uiThread.load() == self) return true;
  if (!g_uiThread.compare_exchange_strong(expected, self)) return false;
  if (!QCoreApplication::instance()) {
    // The application object stays for the life of the process: at exit the
    // main thread's Qt state is gone before any handler could delete it.
    g_app = new QApplication(g_argc, g_argv);
  }
  // Qt would otherwise leave its event loop when the last visible window closes; here that must
  // not end the program by itself.
  QApplication::setQuitOnLastWindowClosed(false);
  SetMessageBoxPresenter(&PresentMessageBox);
  RegisterBuiltInClasses();
  return true;
}

bool IsUiThread() { return g_uiThread.load() != 0 && g_uiThread.load() == GetCurrentThreadId(); }
DWORD UiThreadId() { return g_uiThread.load(); }

// Turns a handle into its window, but only for the thread that created it; a null, dead or foreign
// handle gives null. The pointer is used after the lock is released, which works because a window
// is also deleted on its own thread. After sending a message, look the handle up again, since a
// handler may have destroyed the window.
Window* FromHandle(HWND h) {
  if (!h) return nullptr;
  Window* w;
  {
    std::lock_guard<std::mutex> lock(g_handleLock);
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(h));
    if (it == g_windows.end()) return nullptr;
    w = it->second;
  }
  return w->threadId == GetCurrentThreadId() ? w : nullptr;
}

// Works from any thread, unlike FromHandle, and returns 0 for an unknown handle. IsWindow builds
// on this.
DWORD WindowThread(HWND h) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  auto it = g_windows.find(reinterpret_cast<uintptr_t>(h));
  return it == g_windows.end() ? 0 : it->second->threadId;
}

QWidget* TopLevelWidget(HWND h) {
  Window* w = FromHandle(h);
  return w && w->widget ? w->widget->window() : nullptr;
}

// The client edge takes precedence over the plain border, so the two don't add up. WS_BORDER
// counts only on a child; a top-level window with it alone gets 0 here.
static int BorderOf(const Window* w) {
  if (w->exStyle & WS_EX_CLIENTEDGE) return 2;
  return (w->style & WS_BORDER) && (w->style & WS_CHILD) ? 1 : 0;
}

QPoint ClientOrigin(const Window* w) {
  int b = BorderOf(w);
  return QPoint(b, b);
}

// Takes the border off both sides and then the scroll bars the style asks for. A 200 by 100 child
// with WS_BORDER and WS_VSCROLL gets 200 - 2 - 16 = 182 by 98. A window too small for its frame
// gets 0, never a negative size.
QSize ClientSize(const Window* w) {
  int b = BorderOf(w);
  int cw = w->rect.right - w->rect.left - 2 * b;
  int ch = w->rect.bottom - w->rect.top - 2 * b;
  if (w->style & WS_VSCROLL) cw -= GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) ch -= GetSystemMetrics(SM_CYHSCROLL);
  return QSize(std::max(cw, 0), std::max(ch, 0));
}

// Places the scroll bars, fits the surface to the client area (keeping the
// pixels that stay) and, when asked, tells the window its new client size.
void LayoutFrame(Window* w, bool sendSize) {
  QSize old = w->surface.size();
  QSize cs = ClientSize(w);
  QPoint o = ClientOrigin(w);
  // One thickness serves both bars, since GetSystemMetrics gives 16 for the vertical and the
  // horizontal one.
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  if (w->vbar) {
    w->vbar->setGeometry(o.x() + cs.width(), o.y(), sb, cs.height());
    w->vbar->setVisible((w->style & WS_VSCROLL) != 0);
  }
  if (w->hbar) {
    w->hbar->setGeometry(o.x(), o.y() + cs.height(), cs.width(), sb);
    w->hbar->setVisible((w->style & WS_HSCROLL) != 0);
  }
  // Only windows drawn through CWindowWidget have a surface; widgets from a class factory are left
  // without one. A QImage can't be resized in place, so a new one is filled white and the
  // overlapping part copied row by row at 4 bytes a pixel. Going from 100 by 50 to 80 by 60 keeps
  // 80 by 50 pixels and leaves the last ten rows white.
  if (w->nativeWidget && old != cs) {
    QImage img(cs.isEmpty() ? QSize(0, 0) : cs, QImage::Format_RGB32);
    if (!img.isNull()) {
      img.fill(Qt::white);
      if (!w->surface.isNull()) {
        int cw = std::min(cs.width(), old.width()), ch = std::min(cs.height(), old.height());
        for (int y = 0; y < ch; ++y)
          std::memcpy(img.scanLine(y), w->surface.constScanLine(y), static_cast<size_t>(cw) * 4);
      }
    }
    w->surface = img;
  }
  if (old != cs) {
    // Drops pending paint areas that now lie outside the client area before the whole new area is
    // marked.
    w->update &= QRegion(0, 0, cs.width(), cs.height());
    InvalidateWindow(w, QRegion(0, 0, cs.width(), cs.height()), true);
  }
  if (sendSize && old != cs)
    SendMessageA(w->handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.width(), cs.height()));
  if (w->widget) w->widget->update();
}

// Takes client coordinates and shifts them by the border, because the widget's own origin is the
// outer corner. With a client edge, a rectangle at 0,0 is updated at 2,2.
void ShowSurfaceRect(Window* w, const QRect& r) {
  if (w->widget) w->widget->update(r.translated(ClientOrigin(w)));
}

// Built-in classes with a widget of their own are added by the dialog
// controls; the core has none but the ones every window needs.
void RegisterControlClasses();
namespace {
void RegisterBuiltInClasses() { RegisterControlClasses(); }
}  // namespace

}  // namespace ui

using namespace ui;

// Lets a window class bring its own widget (dialog controls).
BOOL RegisterClassWithWidget(const WNDCLASSA* wc, WidgetFactory factory);

ATOM RegisterClassA(const WNDCLASSA* wc) { return static_cast<ATOM>(RegisterClassWithWidget(wc, nullptr)); }

// Does the work for RegisterClassA too, which passes no factory. Names must be strings, not
// resource numbers, and unique regardless of case. Despite the BOOL type, success returns the new
// atom, counted up from 0xC000, which RegisterClassA narrows to ATOM.
BOOL RegisterClassWithWidget(const WNDCLASSA* wc, WidgetFactory factory) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!StartOnThisThread()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return 0;
  }
  std::string key = Upper(wc->lpszClassName);
  if (g_classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WndClassInfo>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  // A class without a procedure falls back to the default one, so windows made from it can take it
  // over without a null check.
  c->proc = wc->lpfnWndProc ? wc->lpfnWndProc : &DefWindowProcA;
  c->hInstance = wc->hInstance;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->icon = wc->hIcon;
  c->factory = std::move(factory);
  c->cbWndExtra = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
  g_classes[key] = c;
  static ATOM s_atom = 0xC000;
  return s_atom++;
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  auto it = g_classes.find(Upper(lpClassName));
  if (it == g_classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  g_classes.erase(it);  // windows of the class keep their copy
  return TRUE;
}

// A null output pointer is reported with the same error as an unknown class.
BOOL GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA wc) {
  auto it = g_classes.find(Upper(lpClassName));
  if (it == g_classes.end() || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  const WndClassInfo& c = *it->second;
  std::memset(wc, 0, sizeof *wc);
  wc->style = c.style;
  wc->lpfnWndProc = c.proc;
  wc->hInstance = c.hInstance;
  wc->hCursor = c.cursor;
  wc->hbrBackground = c.background;
  wc->hIcon = c.icon;
  // Points into the stored class record rather than a copy, so it holds only while the class stays
  // registered or a window still shares the record.
  wc->lpszClassName = c.name.c_str();
  return TRUE;
}

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  if (!StartOnThisThread()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return nullptr;
  }
  auto it = g_classes.find(Upper(lpClassName));
  if (it == g_classes.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parent = FromHandle(hWndParent);
  if ((dwStyle & WS_CHILD) && !parent) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto* w = new Window;
  w->cls = it->second;
  w->proc = w->cls->proc;
  w->style = dwStyle;
  w->exStyle = dwExStyle;
  w->hInstance = hInstance;
  w->text = lpWindowName ? lpWindowName : "";
  w->threadId = GetCurrentThreadId();
  // The menu argument has two meanings: for a child it carries the control id, which GetDlgItem
  // later compares. A window without WS_CHILD records the given handle as its owner instead of its
  // parent.
  if (dwStyle & WS_CHILD) {
    w->parent = hWndParent;
    w->id = reinterpret_cast<UINT_PTR>(hMenu);
  } else {
    w->owner = hWndParent;
  }
  // A default X replaces Y as well, and a default width replaces the height, whatever was passed
  // for them.
  if (X == CW_USEDEFAULT) X = Y = 100;
  if (nWidth == CW_USEDEFAULT) {
    nWidth = 640;
    nHeight = 480;
  }
  // Stored as edges, not as a size: position 10,20 with 200 by 100 becomes 10,20,210,120. Negative
  // sizes count as 0.
  w->rect = {X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
  {
    std::lock_guard<std::mutex> lock(g_handleLock);
    w->handle = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 4;
    g_windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
  }
  // From here on messages can run handlers that destroy the window and free w, so the handle is
  // kept apart and used for the checks that it still exists.
  HWND h = w->handle;
  QWidget* pw = parent ? parent->widget : (w->owner ? TopLevelWidget(w->owner) : nullptr);
  if (w->cls->factory) {
    w->widget = w->cls->factory(w, pw);
  } else {
    w->widget = new CWindowWidget(w, pw);
    w->nativeWidget = true;
  }
  if (!parent && pw) w->widget->setWindowFlags(Qt::Window);
  if (!parent) w->widget->setWindowTitle(QString::fromStdU16String(Cp932ToUtf16(w->text)));
  if (w->cls->cursor) w->widget->setCursor(QCursor(CursorShape(w->cls->cursor)));
  if (dwStyle & WS_DISABLED) w->widget->setEnabled(false);
  if (parent) {
    parent->children.push_back(h);
    QPoint o = ClientOrigin(parent);
    w->widget->setGeometry(QRect(o.x() + X, o.y() + Y, std::max(nWidth, 0), std::max(nHeight, 0)));
  } else {
    w->widget->setGeometry(QRect(X, Y, std::max(nWidth, 0), std::max(nHeight, 0)));
  }
  // The bars must exist before LayoutFrame, which places only those it finds. That call sends no
  // WM_SIZE, as the window procedure hasn't seen WM_NCCREATE or WM_CREATE yet.
  if (w->nativeWidget) CreateScrollBars(w);
  LayoutFrame(w, false);
  // LayoutFrame may have marked the client area for painting. This clears it; ShowWindow marks it
  // again once the window is visible.
  w->update = QRegion();

  AfxOnWindowCreated(h);
  CREATESTRUCTA cs{lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X,
                   static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
  // Creation stops if the procedure refuses or if the window was destroyed while handling the
  // message. In the second case DestroyWindow finds nothing to do. WM_CREATE below works the same
  // way, but refuses with -1 instead of 0.
  if (!SendMessageA(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !FromHandle(h)) {
    DestroyWindow(h);
    return nullptr;
  }
  if (SendMessageA(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !FromHandle(h)) {
    DestroyWindow(h);
    return nullptr;
  }
  QSize c = ClientSize(w);
  SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width(), c.height()));
  if (!FromHandle(h)) return nullptr;
  SendMessageA(h, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
  if (!FromHandle(h)) return nullptr;
  if (dwStyle & WS_VISIBLE) {
    // ShowWindow returns early when the visible bit already matches the request. The bit is
    // cleared first so that the call really shows the widget and sends WM_SHOWWINDOW.
    w->style &= ~WS_VISIBLE;
    ShowWindow(h, SW_SHOW);
  }
  return h;
}

// Takes a window and its children down: WM_DESTROY goes to the parent before the children,
// WM_NCDESTROY after they are gone. The handle stays valid through both messages, and only then is
// the window removed from its parent's list and from g_windows, and freed.
static void DestroyTree(HWND h) {
  Window* w = FromHandle(h);
  if (!w || w->destroying) return;
  // Set before the first message, so a handler that calls DestroyWindow on the same window returns
  // at once instead of starting a second teardown.
  w->destroying = true;
  SendMessageA(h, WM_DESTROY, 0, 0);
  // A copy, because each destroyed child erases itself from this window's list while the loop
  // runs.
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
  {
    std::lock_guard<std::mutex> lock(g_handleLock);
    g_windows.erase(reinterpret_cast<uintptr_t>(h));
  }
  if (w->ownDC) ReleaseDC(nullptr, w->ownDC);  // an own DC goes with its window
  if (w->widget) {
    // The widget outlives the window until Qt's event loop deletes it, so its back pointer is
    // cleared before the window is freed. Deletion is deferred because this may run inside one of
    // the widget's own event handlers.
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
  {
    // Only collects the handles here; destroying a window takes the same lock again to remove its
    // entry.
    std::lock_guard<std::mutex> lock(g_handleLock);
    for (auto& kv : g_windows)
      if (kv.second->owner == hWnd) owned.push_back(kv.second->handle);
  }
  for (HWND o : owned) DestroyWindow(o);
  if (w->style & WS_VISIBLE) ShowWindow(hWnd, SW_HIDE);
  DestroyTree(hWnd);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) { return WindowThread(hWnd) != 0; }

// Every window up the parent chain must have the visible bit, so a child marked visible inside a
// hidden parent counts as hidden. The owner plays no part.
BOOL IsWindowVisible(HWND hWnd) {
  for (Window* w = FromHandle(hWnd); w; w = FromHandle(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
  }
  return FALSE;
}

// Looks at the window's own style only. UiIsWidgetEnabled asks Qt instead, where a disabled parent
// widget also makes its children disabled.
BOOL IsWindowEnabled(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  return w && !(w->style & WS_DISABLED);
}

// True at any depth below hWndParent, but a window isn't a child of itself; callers that want both
// test for equality too.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  Window* w = FromHandle(hWnd);
  while (w && w->parent) {
    if (w->parent == hWndParent) return TRUE;
    w = FromHandle(w->parent);
  }
  return FALSE;
}

// Returns whether the window was visible before, not whether the call succeeded. If nothing would
// change, no message is sent. WM_SHOWWINDOW goes out before the style bit changes, so a handler
// still sees the old state.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  BOOL was = (w->style & WS_VISIBLE) != 0;
  bool show = nCmdShow != SW_HIDE;
  if (show == static_cast<bool>(was)) return was;
  SendMessageA(hWnd, WM_SHOWWINDOW, show, 0);
  if (!FromHandle(hWnd)) return was;
  if (show) {
    w->style |= WS_VISIBLE;
    w->widget->setVisible(true);
    if (!w->parent && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE) {
      w->widget->raise();
      w->widget->activateWindow();
    }
    InvalidateWindow(w, QRegion(QRect(QPoint(0, 0), ClientSize(w))), true);
  } else {
    w->style &= ~WS_VISIBLE;
    w->widget->setVisible(false);
    HWND f = FocusWindow();
    // The focus must not stay in a hidden window or below it, so it moves to the parent, or to
    // none for a top-level window.
    if (f && (f == hWnd || IsChild(hWnd, f))) SetFocus(w->parent);
  }
  return was;
}

BOOL UiWidgetHasFocus(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  return w && w->widget && w->widget->hasFocus();
}

void UiDropWidgetFocus(HWND hWnd) {
  if (Window* w = FromHandle(hWnd); w && w->widget) w->widget->clearFocus();
}

BOOL UiIsWidgetEnabled(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  return w && w->widget && w->widget->isEnabled();
}

// Returns whether the window was disabled before. The style bit and the widget change before
// WM_ENABLE is sent, so the handler sees the new state.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (static_cast<bool>(bEnable) == !wasDisabled) return wasDisabled;
  if (bEnable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  w->widget->setEnabled(bEnable != 0);
  if (!bEnable) {
    // Windows it owns (a modal dialog over it) stay usable, as on the
    // original platform; Qt would disable them with their parent widget.
    std::vector<QWidget*> owned;
    {
      std::lock_guard<std::mutex> lock(g_handleLock);
      for (const auto& [id, o] : g_windows)
        if (o != w && o->widget && !(o->style & WS_CHILD) && o->widget->parentWidget() == w->widget &&
            !(o->style & WS_DISABLED))
          owned.push_back(o->widget);
    }
    // Runs after the lock is released, because Qt delivers the enable change at once and a handler
    // may look up windows.
    for (QWidget* q : owned) q->setEnabled(true);
    HWND f = FocusWindow();
    if (f && (f == hWnd || IsChild(hWnd, f))) SetFocus(nullptr);
  }
  SendMessageA(hWnd, WM_ENABLE, bEnable, 0);
  return wasDisabled;
}

// The insertion handle is ignored, so stacking order doesn't change here. When size and position
// both change, WM_SIZE goes out through LayoutFrame before WM_MOVE.
BOOL SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  RECT r = w->rect;
  if (!(uFlags & SWP_NOMOVE)) {
    // The far edges are computed before the near ones are overwritten, since they need the old
    // width and height. Moving 10,20,110,70 to 30,40 gives 130 and 90 first, and the size stays
    // 100 by 50.
    r.right = X + (r.right - r.left);
    r.bottom = Y + (r.bottom - r.top);
    r.left = X;
    r.top = Y;
  }
  if (!(uFlags & SWP_NOSIZE)) {
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
               (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
  w->rect = r;
  QRect g(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // A child's rect is relative to its parent's client area, while Qt counts from the parent
  // widget's outer corner. Inside a parent with a client edge, a child at 10,10 is placed at
  // 12,12.
  if (Window* p = FromHandle(w->parent)) g.translate(ClientOrigin(p));
  w->widget->setGeometry(g);
  if (sized || (uFlags & SWP_FRAMECHANGED)) LayoutFrame(w, true);
  if (!FromHandle(hWnd)) return TRUE;
  if (moved) SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOWNA);
  if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  if (!(uFlags & SWP_NOREDRAW) && (sized || (uFlags & SWP_FRAMECHANGED)) && FromHandle(hWnd))
    InvalidateWindow(w, QRegion(QRect(QPoint(0, 0), ClientSize(w))), true);
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* w = FromHandle(hWnd);
  if (!w || !lpRect) return FALSE;
  QSize s = ClientSize(w);
  *lpRect = {0, 0, s.width(), s.height()};
  return TRUE;
}

static QPoint ClientToGlobal(Window* w, QPoint p) {
  return w->widget->mapToGlobal(p + ClientOrigin(w));
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* w = FromHandle(hWnd);
  if (!w || !lpRect) return FALSE;
  // The position comes from Qt, since a child's rect is relative to its parent and not to the
  // screen. The size still comes from rect.
  QPoint tl = w->widget->mapToGlobal(QPoint(0, 0));
  *lpRect = {tl.x(), tl.y(), tl.x() + (w->rect.right - w->rect.left), tl.y() + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT p) {
  Window* w = FromHandle(hWnd);
  if (!w || !p) return FALSE;
  QPoint g = ClientToGlobal(w, QPoint(p->x, p->y));
  p->x = g.x();
  p->y = g.y();
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT p) {
  Window* w = FromHandle(hWnd);
  if (!w || !p) return FALSE;
  QPoint l = w->widget->mapFromGlobal(QPoint(p->x, p->y)) - ClientOrigin(w);
  p->x = l.x();
  p->y = l.y();
  return TRUE;
}

// Finds the screen position of both client origins and shifts the points by the difference; a null
// handle stands for the screen. From an origin at 100,50 to one at 40,20, the points move by
// 60,30, and that shift is also returned, packed into one value.
int MapWindowPoints(HWND hFrom, HWND hTo, LPPOINT pts, UINT n) {
  int dx = 0, dy = 0;
  POINT o{0, 0};
  if (hFrom) ClientToScreen(hFrom, &o);
  dx = o.x;
  dy = o.y;
  o = {0, 0};
  if (hTo) ClientToScreen(hTo, &o);
  dx -= o.x;
  dy -= o.y;
  for (UINT i = 0; i < n; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  return MAKELONG(dx, dy);
}

// The texts of another thread's window go through SendMessage, which its
// thread serves (a worker sets a page's texts so).
BOOL SetWindowTextA(HWND hWnd, LPCSTR s) {
  // IsWindow accepts windows of any thread, where FromHandle would turn down a worker's call.
  if (!IsWindow(hWnd)) return FALSE;
  return static_cast<BOOL>(SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s)));
}

int GetWindowTextA(HWND hWnd, LPSTR s, int n) {
  if (!s || n <= 0) return 0;
  // The buffer is made an empty string first, so a caller that ignores the result still reads
  // valid text when the handle is dead.
  s[0] = 0;
  if (!IsWindow(hWnd)) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, n, reinterpret_cast<LPARAM>(s)));
}

int GetWindowTextLengthA(HWND hWnd) {
  if (!IsWindow(hWnd)) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// The window's own text, used by DefWindowProc.
namespace ui {
// Only windows without a parent pass their text on as a title, converted to UTF-16 for Qt. For
// others it is just stored, and null counts as empty.
void SetTextDirect(Window* w, LPCSTR s) {
  w->text = s ? s : "";
  if (!w->parent && w->widget) w->widget->setWindowTitle(QString::fromStdU16String(Cp932ToUtf16(w->text)));
}
}  // namespace ui

LONG_PTR GetWindowLongPtrA(HWND hWnd, int i) {
  Window* w = FromHandle(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (i) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->hInstance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default:
      // Non-negative indexes address the extra space the class asked for, and the value must fit
      // in whole. With 8 extra bytes and a 4-byte LONG, index 4 is accepted and 5 is refused.
      // Values are kept by index, not as raw bytes, so neighbouring indexes don't overlap, and one
      // never set reads as 0.
      if (i >= 0 && i + static_cast<int>(sizeof(LONG)) <= w->cls->cbWndExtra) {
        auto it = w->extra.find(i);
        return it == w->extra.end() ? 0 : it->second;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int i, LONG_PTR v) {
  Window* w = FromHandle(hWnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Read before the change, as this is the value returned.
  LONG_PTR old = GetWindowLongPtrA(hWnd, i);
  switch (i) {
    case GWL_STYLE: {
      DWORD s = static_cast<DWORD>(v);
      // Visibility and enabling keep their widgets in step.
      DWORD keep = s & ~(WS_VISIBLE | WS_DISABLED);
      // The visible and disabled bits keep their old values here, because EnableWindow and
      // ShowWindow do nothing when the bit already matches. They then change the bit, the widget
      // and send the messages. New scroll bar bits reach the bars at the next LayoutFrame, for
      // example through SetWindowPos with SWP_FRAMECHANGED.
      w->style = keep | (w->style & (WS_VISIBLE | WS_DISABLED));
      if ((s & WS_DISABLED) != (old & WS_DISABLED)) EnableWindow(hWnd, !(s & WS_DISABLED));
      if ((s & WS_VISIBLE) != (static_cast<DWORD>(old) & WS_VISIBLE)) ShowWindow(hWnd, (s & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(v); break;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(v); break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(v); break;
    case GWLP_USERDATA: w->userData = v; break;
    case GWLP_HINSTANCE: w->hInstance = reinterpret_cast<HINSTANCE>(v); break;
    default:
      if (i >= 0 && i + static_cast<int>(sizeof(LONG)) <= w->cls->cbWndExtra) {
        w->extra[i] = v;
        break;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return old;
}

LONG GetWindowLongA(HWND hWnd, int i) { return static_cast<LONG>(GetWindowLongPtrA(hWnd, i)); }
LONG SetWindowLongA(HWND hWnd, int i, LONG v) { return static_cast<LONG>(SetWindowLongPtrA(hWnd, i, v)); }

// Cuts the name to fit and always terminates it. A 9-letter name in a buffer of 5 yields 4
// letters, and 4 is returned, not the full length.
int GetClassNameA(HWND hWnd, LPSTR s, int n) {
  Window* w = FromHandle(hWnd);
  if (!w || !s || n <= 0) return 0;
  int len = std::min<int>(static_cast<int>(w->cls->name.size()), n - 1);
  std::memcpy(s, w->cls->name.data(), static_cast<size_t>(len));
  s[len] = 0;
  return len;
}

HWND GetParent(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

// Moves a window that already has a parent to another one; top-level windows and a null new parent
// are refused. The child goes to the end of the new parent's list.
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
  p->children.push_back(hWndChild);
  w->widget->setParent(p->widget);
  // Qt hides a widget and moves it to 0,0 when its parent changes. Setting the same position again
  // places it with the new parent's border, and the next line restores its visibility from the
  // style.
  SetWindowPos(hWndChild, nullptr, w->rect.left, w->rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  w->widget->setVisible((w->style & WS_VISIBLE) != 0);
  return old;
}

HWND GetDlgItem(HWND hDlg, int nID) {
  Window* w = FromHandle(hDlg);
  if (!w && IsWindow(hDlg))  // another thread's window: its thread looks
    return reinterpret_cast<HWND>(RunOnUiThread([=] { return reinterpret_cast<LRESULT>(GetDlgItem(hDlg, nID)); }));
  if (!w) return nullptr;
  // Searches direct children only and returns the first match, so with duplicate ids the one added
  // earlier wins.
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

// Siblings follow the parent's list, which is the order in which they were added, not a stacking
// order. A window without a parent has no siblings here and gets null for those commands.
HWND GetWindow(HWND hWnd, UINT cmd) {
  Window* w = FromHandle(hWnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  Window* p = FromHandle(w->parent);
  if (!p) return nullptr;
  auto& v = p->children;
  auto it = std::find(v.begin(), v.end(), hWnd);
  switch (cmd) {
    case GW_HWNDFIRST: return v.front();
    case GW_HWNDLAST: return v.back();
    case GW_HWNDNEXT: return (it != v.end() && it + 1 != v.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != v.end() && it != v.begin()) ? *(it - 1) : nullptr;
  }
  return nullptr;
}

HWND GetTopWindow(HWND hWnd) { return GetWindow(hWnd, GW_CHILD); }
HWND GetDesktopWindow() { return nullptr; }

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD pid) {
  if (pid) *pid = static_cast<DWORD>(getpid());
  return WindowThread(hWnd);
}

int GetSystemMetrics(int i) {
  switch (i) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYCAPTION: return 20;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
      // Before a QApplication exists, or without a screen, callers still get a usable size instead
      // of 0.
      if (!s) return i == SM_CXSCREEN ? 1024 : 768;
      return i == SM_CXSCREEN ? s->geometry().width() : s->geometry().height();
    }
  }
  return 0;
}

// Numbers threads in the order they first ask, starting at 1. These aren't the system's thread
// ids, and 0 stays free to mean no thread.
DWORD GetCurrentThreadId() {
  static std::atomic<DWORD> s_next{1};
  thread_local DWORD t_id = s_next++;
  return t_id;
}

BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
  if (!r) return FALSE;
  *r = {l, t, rr, b};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
// Null counts as empty, and so does a rectangle with reversed edges.
BOOL IsRectEmpty(LPCRECT r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// The left and top edges belong to the rectangle, the right and bottom ones don't: 0,0,10,10
// contains 9,9 but not 10,10.
BOOL PtInRect(LPCRECT r, POINT p) { return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom; }
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
// Grows by dx and dy on both sides, so the width changes by twice dx. Negative values shrink it.
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT d, LPCRECT a, LPCRECT b) {
  if (!d || !a || !b) return FALSE;
  // Built in a local first, so d may be the same rectangle as a or b. For 0,0,10,10 and 5,5,20,20
  // the result is 5,5,10,10; rectangles that only touch at an edge count as not meeting, and d is
  // zeroed.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(d);
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(LPRECT d, LPCRECT a, LPCRECT b) {
  if (!d || !a || !b) return FALSE;
  // An empty rectangle is left out, because its corner would otherwise stretch the result. Two
  // filled ones give the smallest rectangle around both: 0,0,10,10 and 20,5,30,15 give 0,0,30,15.
  if (IsRectEmpty(a)) {
    *d = *b;
  } else if (IsRectEmpty(b)) {
    *d = *a;
  } else {
    *d = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
          std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(d);
}
BOOL EqualRect(LPCRECT a, LPCRECT b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

void MessageBeep(UINT) {
  // Silent on other threads and before the application object exists.
  if (QCoreApplication::instance() && IsUiThread()) QApplication::beep();
}

namespace ui {
// The first window of this thread that is shown and has something to paint,
// parents before their children.
HWND FindWindowToPaint(HWND filter, const std::set<HWND>* skip) {
  DWORD self = GetCurrentThreadId();
  std::vector<std::pair<uintptr_t, Window*>> mine;
  {
    std::lock_guard<std::mutex> lock(g_handleLock);
    for (auto& kv : g_windows)
      if (kv.second->threadId == self && !kv.second->update.isEmpty()) mine.push_back(kv);
  }
  // The map has no useful order, so sorting by handle makes the search follow creation order. This
  // runs after the lock is released, as the checks below look up handles themselves.
  std::sort(mine.begin(), mine.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& kv : mine) {
    HWND h = kv.second->handle;
    if (skip && skip->count(h)) continue;
    if (filter && filter != h && !IsChild(filter, h)) continue;
    if (IsWindowVisible(h)) return h;
  }
  return nullptr;
}
}  // namespace ui
