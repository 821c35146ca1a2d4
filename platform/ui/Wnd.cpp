// CWnd: handle maps, creation, the message switch and the default handlers.
#include "ui/Wnd.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "ui/DC.h"
#include "ui/Internal_p.h"
#include "ui/GdiObject.h"
#include "ui/Menu.h"

namespace {

// Handle maps of the window-system thread.
std::map<HWND, CWnd*>& Permanent() {
  // Built on first use. The map does not own its objects: an entry lasts from Attach until Detach
  // or AfxOnWindowDestroyed, and a handle has at most one.
  static std::map<HWND, CWnd*> s;
  return s;
}
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
  // This map owns its objects, so erasing an entry deletes the CWnd that FromHandle handed out for
  // that window.
  static std::map<HWND, std::unique_ptr<CWnd>> s;
  return s;
}

// The object whose CreateEx is running, left here for AfxOnWindowCreated to pick up.
thread_local CWnd* t_pWndInit = nullptr;
// Points at a MSG on AfxWndProc's stack, so it is null outside message handling and must not be
// kept after the handler returns.
thread_local const MSG* t_pCurrent = nullptr;

}  // namespace

// Ties a new window to the object waiting in CreateEx. The slot is emptied first, so that another
// window created from here on cannot claim the same object. Since Attach has already set m_hWnd,
// SubclassWindow only has to swap the procedure.
void AfxOnWindowCreated(HWND hWnd) {
  CWnd* p = t_pWndInit;
  if (!p) return;
  t_pWndInit = nullptr;
  p->Attach(hWnd);
  p->SubclassWindow(hWnd);
}

// Drops both kinds of object for a dead handle. A permanent object survives with a null m_hWnd; a
// temporary one is deleted, and pointers to it end here.
void AfxOnWindowDestroyed(HWND hWnd) {
  auto& perm = Permanent();
  auto it = perm.find(hWnd);
  if (it != perm.end()) {
    it->second->m_hWnd = nullptr;
    perm.erase(it);
  }
  Temporary().erase(hWnd);
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  // The lookup takes permanent objects only, so walking up the parents creates no temporary ones.
  // A message without a window skips the loop and goes straight to Qt's shortcuts.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* p = CWnd::FromHandlePermanent(h))
      if (p->PreTranslateMessage(pMsg)) return TRUE;
  }
  // Past the top window: the Qt window around it, whose menus and shortcuts
  // are the container's accelerators.
  return ui::OfferToQtShortcuts(*pMsg);
}

BOOL AfxPumpMessage() {
  MSG msg;
  if (!::GetMessageA(&msg, nullptr, 0, 0)) return FALSE;
  if (!AfxPreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return TRUE;
}

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* p = CWnd::FromHandlePermanent(hWnd);
  if (!p) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
  MSG m{hWnd, nMsg, wParam, lParam, 0, {0, 0}, 0};
  // Handlers can send further messages, which re-enter this function. Restoring the outer message
  // afterwards keeps a later Default() in the outer handler on its own message.
  const MSG* saved = t_pCurrent;
  t_pCurrent = &m;
  LRESULT r = p->WindowProc(nMsg, wParam, lParam);
  t_pCurrent = saved;
  // CWnd::OnNcDestroy has normally detached by now, and PostNcDestroy may have deleted the object.
  // The test therefore only compares the pointer and does not touch p unless the map still holds
  // it.
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == p) {
    // A handler that did not call the base still lets go of the handle.
    p->Detach();
    p->PostNcDestroy();
  }
  return r;
}

// The four arguments are spelled into the name, so equal arguments find the class already
// registered and get the same pointer back. The class itself uses DefWindowProcA; AfxWndProc is
// installed per window by SubclassWindow.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // Each string has its own allocation because callers keep the c_str() pointer: growing a vector
  // of plain strings could move short ones and leave that pointer dangling.
  static std::vector<std::unique_ptr<std::string>> s_names;
  char buf[96];
  std::snprintf(buf, sizeof buf, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  for (auto& n : s_names)
    if (*n == buf) return n->c_str();
  WNDCLASSA wc{};
  wc.style = nClassStyle;
  wc.lpfnWndProc = &::DefWindowProcA;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = buf;
  if (!::RegisterClassA(&wc)) return nullptr;
  // Stored only after registration succeeded, so a failed attempt is tried again on the next call.
  s_names.push_back(std::make_unique<std::string>(buf));
  return s_names.back()->c_str();
}

void CCmdTarget::BeginWaitCursor() { AfxDoWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { AfxDoWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { AfxDoWaitCursor(0); }
// Constructor and destructor pair the +1 and -1, so leaving a scope early still ends the wait
// cursor.
CWaitCursor::CWaitCursor() { AfxDoWaitCursor(1); }
CWaitCursor::~CWaitCursor() { AfxDoWaitCursor(-1); }
void CWaitCursor::Restore() { AfxDoWaitCursor(0); }

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // A temporary object also has m_hWnd set but is not in the permanent map, so deleting it leaves
  // the window alone.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // Destroying the object takes its window along, without calling back into it.
    HWND h = m_hWnd;
    Detach();
    // With the object detached, AfxWndProc would hand the closing messages to DefWindowProcA.
    // Putting the former procedure back lets a subclassed control do its own cleanup.
    if (m_pfnSuper) ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    ::DestroyWindow(h);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  auto& perm = Permanent();
  auto it = perm.find(hWnd);
  return it == perm.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd || !::IsWindow(hWnd)) return nullptr;
  if (CWnd* p = FromHandlePermanent(hWnd)) return p;
  // Indexing inserts an empty slot for an unknown handle, which is filled just below; later calls
  // return the same object.
  auto& tmp = Temporary()[hWnd];
  if (!tmp) {
    tmp = std::make_unique<CWnd>();
    // Set directly instead of through Attach, which would enter the object in the permanent map
    // and make its destructor destroy the window.
    tmp->m_hWnd = hWnd;
  }
  return tmp.get();
}

// Fails for a null handle, for an object that already has a window and for a handle that already
// has a permanent object. The window procedure is not changed; that is SubclassWindow's part.
BOOL CWnd::Attach(HWND hWnd) {
  if (!hWnd || m_hWnd || FromHandlePermanent(hWnd)) return FALSE;
  m_hWnd = hWnd;
  Permanent()[hWnd] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) Permanent().erase(h);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // The handle may already be this object's own, as when AfxOnWindowCreated calls; Attach would
  // refuse it then.
  if (m_hWnd != hWnd && !Attach(hWnd)) return FALSE;
  auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
  // Saving AfxWndProc as the former procedure would make DefWindowProc call back into AfxWndProc
  // without end.
  if (old != &AfxWndProc) {
    *GetSuperWndProcAddr() = old;
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND h = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // The procedure is restored while m_hWnd is still set; Detach clears it and returns the handle.
  if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::Create(LPCSTR cls, LPCSTR name, DWORD style, const RECT& r, CWnd* parent, UINT nID, void*) {
  return CreateEx(0, cls, name, style | WS_CHILD, r, parent, nID, nullptr);
}

BOOL CWnd::CreateEx(DWORD ex, LPCSTR cls, LPCSTR name, DWORD style, const RECT& r, CWnd* parent, UINT nID,
                    LPVOID param) {
  // Turns edges into a size: {10, 20, 110, 70} becomes position 10, 20 with width 100 and height
  // 50. The child ID travels in the menu parameter.
  return CreateEx(ex, cls, name, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), param);
}

BOOL CWnd::CreateEx(DWORD ex, LPCSTR cls, LPCSTR name, DWORD style, int x, int y, int w, int h, HWND parent,
                    HMENU idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  t_pWndInit = this;
  HWND hWnd = ::CreateWindowExA(ex, cls, name, style, x, y, w, h, parent, idOrMenu, nullptr, param);
  // Needed when creation fails before AfxOnWindowCreated ran: otherwise the next window created on
  // this thread would be attached to this object.
  t_pWndInit = nullptr;
  // Success also requires that the object was attached during creation and still holds the handle.
  return hWnd != nullptr && m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // Unlike in the destructor, the object stays attached here, so its destroy handlers run.
  // PostNcDestroy may delete it, so callers should not assume it still exists afterwards.
  return ::DestroyWindow(m_hWnd);
}

const MSG* CWnd::GetCurrentMessage() { return t_pCurrent; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC super = *GetSuperWndProcAddr();
  if (super) return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message as it arrived, not the arguments given to the handler. An OnChar override
// that passes another character to CWnd::OnChar still gets the original one processed.
LRESULT CWnd::Default() {
  const MSG* m = t_pCurrent;
  if (!m) return 0;
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

// Key messages pack the repeat count in the low word and the flags in the high word: 0x00210001
// gives count 1 and flags 0x21.
static UINT Rep(LPARAM lp) { return LOWORD(lp); }
static UINT Flags(LPARAM lp) { return HIWORD(lp); }

// A TRUE return means *pResult is set, to 0 for handlers that return nothing. On FALSE it is left
// alone and WindowProc calls DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  switch (message) {
    case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_NCDESTROY: OnNcDestroy(); break;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    // Positions can be negative, so each word is sign-extended: 0xFFF6 becomes -10.
    case WM_MOVE: OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
      r = OnEraseBkgnd(dc);
      break;
    }
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), Rep(lParam), Flags(lParam)); break;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), Rep(lParam), Flags(lParam)); break;
    case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wParam), Rep(lParam), Flags(lParam)); break;
    case WM_SYSKEYUP: OnSysKeyUp(static_cast<UINT>(wParam), Rep(lParam), Flags(lParam)); break;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), Rep(lParam), Flags(lParam)); break;
    case WM_SYSCHAR: OnSysChar(static_cast<UINT>(wParam), Rep(lParam), Flags(lParam)); break;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); break;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(lParam)); break;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); break;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); break;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); break;
    case WM_MOUSEWHEEL:
      // The wheel delta is signed: a high word of 0xFF88 is -120.
      r = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam));
      break;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); break;
    case WM_VSCROLL:
      // The position has only 16 bits, so 70000 would arrive as 4464; GetScrollInfo gives the full
      // value. A window's own bar comes with a zero lParam and a null pointer.
      OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      break;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      break;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)); break;
    case WM_SETCURSOR:
      r = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); break;
    case WM_CLOSE: OnClose(); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); break;
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_COMMAND:
      // The base OnCommand does not call Default(), so an unhandled command must be reported as
      // FALSE to reach DefWindowProc.
      if (!OnCommand(wParam, lParam)) return FALSE;
      break;
    default: return FALSE;
  }
  *pResult = r;
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::PostNcDestroy() {}
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
// Order matters: Default() still needs m_hWnd, and PostNcDestroy comes last because an override
// may delete the object. Detaching also keeps AfxWndProc from calling PostNcDestroy a second time.
void CWnd::OnNcDestroy() {
  Default();
  Detach();
  PostNcDestroy();
}
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) {
  if (!pDC) return 0;
  return ::ReleaseDC(m_hWnd, pDC->m_hDC);
}

void CWnd::ClientToScreen(LPRECT r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ClientToScreen(m_hWnd, &a);
  ::ClientToScreen(m_hWnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPRECT r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ScreenToClient(m_hWnd, &a);
  ::ScreenToClient(m_hWnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}

void CWnd::GetWindowText(CString& s) const {
  int n = GetWindowTextLength();
  // One extra byte for the terminator; the result is then cut to the count actually copied.
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  int got = ::GetWindowTextA(m_hWnd, buf.data(), n + 1);
  s = CString(buf.data(), got);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD s = GetStyle();
  // Removal comes first, so a bit in both masks ends up set: 0x5 with 0x4 removed and 0x6 added
  // gives 0x7.
  DWORD n = (s & ~dwRemove) | dwAdd;
  // FALSE here means that nothing changed, and no window call is made.
  if (s == n) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(n));
  if (nFlags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD s = GetExStyle();
  DWORD n = (s & ~dwRemove) | dwAdd;
  if (s == n) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(n));
  if (nFlags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (HWND p = ::GetParent(h)) h = p;
  return FromHandle(h);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO si, UINT nMask) const {
  // Size and mask are filled in here, overwriting whatever the caller had put there.
  si->cbSize = sizeof *si;
  si->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, si);
}

CPoint CWnd::GetCaretPos() {
  POINT p;
  ::GetCaretPos(&p);
  return CPoint(p);
}
