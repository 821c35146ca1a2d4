// The window system's own state: what stands behind a window handle, the
// per-thread queues, and the Qt widget that shows a window. Only the sources
// of platform/ui include this.
//
// A window class may bring its own Qt widget (a dialog control: a line edit,
// a combo box, a button) through WndClassInfo::factory; the window core then
// gives that widget the window's geometry, visibility, enabled state and text,
// and the widget does its own input. Ordinary windows get a CWindowWidget,
// which shows the window's surface and turns Qt input into messages.
#pragma once
#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ui/Imm.h"
#include "ui/TestHooks.h"

class QScrollBar;

namespace ui {

struct Window;
typedef std::function<QWidget*(Window* w, QWidget* parent)> WidgetFactory;

struct WndClassInfo {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE hInstance = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  WidgetFactory factory;
  int cbWndExtra = 0;  // bytes of window data at the indices 0 and up
};

struct ScrollState {
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
  bool tracking = false;
  bool disabledNoScroll = false;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WndClassInfo> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE hInstance = nullptr;
  HWND parent = nullptr;  // the parent of a child window
  HWND owner = nullptr;   // the owner of a top-level window
  std::vector<HWND> children;
  std::string text;  // code page 932
  DWORD threadId = 0;
  RECT rect{};  // window rectangle: parent client coordinates (screen for a top-level)
  QWidget* widget = nullptr;
  bool nativeWidget = false;  // a CWindowWidget: shows the surface, converts input
  QScrollBar* vbar = nullptr;
  QScrollBar* hbar = nullptr;
  ScrollState vs, hs;
  QImage surface;  // the client area's pixels
  QRegion update;
  bool erase = false;
  HDC ownDC = nullptr;
  HWND lastFocus = nullptr;  // of a top-level: the focus to give back on activation
  bool imeOpen = false;
  COMPOSITIONFORM compForm{};
  LOGFONTA compFont{};
  bool hasCompFont = false;
  bool destroying = false;
  bool recording = false;
  std::vector<UiDrawCall> drawCalls;
  std::map<int, LONG_PTR> extra;  // window data at the indices 0 and up (dialogs: DWLP_MSGRESULT, ...)
};

// Handles.
Window* FromHandle(HWND h);  // null for an invalid handle or another thread's window
DWORD WindowThread(HWND h);  // 0 for an invalid handle; any thread may ask
HWND AddWindowHandle(Window* w);  // gives w its handle
void RemoveWindowHandle(HWND h);
// The windows (of any thread) that pred accepts, in handle order; pred runs
// under the table's lock.
std::vector<Window*> WindowsWhere(const std::function<bool(const Window&)>& pred);
HWND FindWindowToPaint(HWND filter, const std::set<HWND>* skip);
bool StartOnThisThread();    // starts the window system if needed; false off its thread
QIcon PackageIcon();         // the package's icon, every top-level window carries it
bool IsUiThread();
DWORD UiThreadId();
QWidget* TopLevelWidget(HWND h);

// Classes and texts.
std::shared_ptr<WndClassInfo> FindWindowClass(LPCSTR name);  // null when not registered
void SetTextDirect(Window* w, LPCSTR s);

// Geometry of a window's client area inside its widget.
QPoint ClientOrigin(const Window* w);
QSize ClientSize(const Window* w);
void LayoutFrame(Window* w, bool sendSize);
void InvalidateWindow(Window* w, const QRegion& r, bool erase);
void ShowSurfaceRect(Window* w, const QRect& clientRect);

// Queues.
void PostInput(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Qt::KeyboardModifiers mods, const std::u16string& text,
               int qtKey = 0);
// A key message that no window's pre-translation took, offered to the
// shortcuts (menu mnemonics, accelerators) of the Qt window that the window
// system's top window sits in, as a container's accelerators come after its
// active control. True when a shortcut took it.
bool OfferToQtShortcuts(const MSG& m);
// The menu key (SC_KEYMENU) at such a top window: the Qt window's menu bar
// takes the keyboard. True when there was one to take it.
bool OfferMenuBarFocus(HWND hTop);
void KickQueue();  // make the window-system thread look at its queue soon
void UpdateAsyncKey(int vk, bool down);
LRESULT RunOnUiThread(const std::function<LRESULT()>& fn);
int64_t NowMs();
void RescheduleTimers();
void DropWindowTimers(HWND h);

// Caret overlay and blink.
QRect CaretRectFor(HWND h);  // empty when no visible caret in h
void DestroyCaretOf(HWND h);

// Focus and capture bookkeeping on destruction.
void ForgetInputWindow(HWND h);
HWND FocusWindow();
void QtFocusedWindow(HWND h);
void TopLevelActivated(HWND h);
HWND CaptureWindow();
void NoteHover(HWND h);

// Scroll bars.
void CreateScrollBars(Window* w);
void SyncScrollBar(Window* w, int bar);

// Accessibility: a window's widget is described by the window once it has it.
void AccessibleWindowMade(Window* w);

// Fonts.
QFont QtFontFor(HFONT f);

// Cursors.
Qt::CursorShape CursorShape(HCURSOR c);

// Testing.
void RecordDraw(Window* w, UiDrawCall&& call);

}  // namespace ui

// The class library keeps its handle maps; the core tells it what happens.
void AfxOnWindowCreated(HWND hWnd);
void AfxOnWindowDestroyed(HWND hWnd);
void AfxOnDCDeleted(HDC hDC);
void AfxOnGdiObjectDeleted(HGDIOBJ h);
BOOL AfxPreTranslateMessage(MSG* pMsg);
