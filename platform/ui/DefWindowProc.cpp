// What a window does with a message its procedure leaves to the system.
#include <algorithm>
#include <cstring>

#include "ui/Internal_p.h"
#include "ui/Queue_p.h"

using namespace ui;

// Gives the default answer to the messages a window procedure passes on: it stores and returns the
// window text, erases with the class brush and closes the window. It also turns input into
// higher-level messages, a right click or menu key press into WM_CONTEXTMENU and a lone F10 or Alt
// into SC_KEYMENU. Context menu and wheel messages climb from parent to parent through this same
// function. A dead handle or any other message gets 0.
LRESULT DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = FromHandle(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      if (cs && cs->lpszName) SetTextDirect(w, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT: SetTextDirect(w, reinterpret_cast<LPCSTR>(lp)); return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPSTR>(lp);
      if (!out || wp == 0) return 0;
      // wp counts the terminating zero: with wp 5 the text "abcdef" is copied as "abcd" plus the
      // zero, and 4 is returned. Sizes are bytes, so a cut may fall inside a double-byte
      // character.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(out, w->text.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // 0 tells the sender that nothing was erased.
      if (!w->cls->background) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, w->cls->background);
      return 1;
    }
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // WM_CONTEXTMENU carries screen coordinates, while the button message has client ones.
      ClientToScreen(h, &p);
      SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      // wp stays the window first clicked, however far up the message climbs.
      if (w->parent) SendMessageA(w->parent, WM_CONTEXTMENU, wp, lp);
      return 0;
    case WM_KEYUP:
      // The position -1, -1 marks a menu asked for by key, with no mouse point.
      if (wp == VK_APPS) SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
      return 0;
    case WM_SYSKEYDOWN:
      if (wp == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))
        SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
      return 0;
    case WM_SYSKEYUP: {
      // F10 alone, or Alt pressed and released alone, is the menu key: the
      // top-level window is asked to give its menu bar the keyboard.
      if ((wp == VK_F10 || wp == VK_MENU) && TakeMenuKey(static_cast<UINT>(wp))) {
        HWND top = h;
        while (Window* t = FromHandle(top)) {
          if (!t->parent) break;
          top = t->parent;
        }
        SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before comparing. Only a window
      // without a parent offers its menu bar.
      if ((wp & 0xFFF0) == SC_KEYMENU && !w->parent) OfferMenuBarFocus(h);
      return 0;
    case WM_MOUSEWHEEL:
      if (w->parent) return SendMessageA(w->parent, msg, wp, lp);
      return 0;
    case WM_MOUSEACTIVATE: return 1;
  }
  return 0;
}
