// The window longs: style, id, procedure, user data and the class's extra
// window bytes.
#include "base/WinError.h"
#include "ui/Internal_p.h"

using namespace ui;

// Reads one value of a window, chosen by index: negative indices name fixed fields, while offsets
// from 0 up address the class's extra bytes. SetWindowLongPtrA uses this function to fetch the
// previous value it returns. A result of 0 may be a real value or a failure, which only the last
// error tells apart.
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
      // The whole LONG must fit: with 8 extra bytes and a 4-byte LONG, offset 4 passes and 5 is
      // refused. Values are kept in a map under their exact offset, and one not yet written reads
      // as 0.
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
  LONG_PTR old = GetWindowLongPtrA(hWnd, i);
  switch (i) {
    case GWL_STYLE: {
      DWORD s = static_cast<DWORD>(v);
      // Visibility and enabling keep their widgets in step.
      DWORD keep = s & ~(WS_VISIBLE | WS_DISABLED);
      // The current visible and disabled bits are kept for now, since EnableWindow and ShowWindow
      // do nothing when the bit already matches. Replacing WS_VISIBLE by WS_DISABLED leaves the
      // window visible here, then disables it, then hides it.
      w->style = keep | (w->style & (WS_VISIBLE | WS_DISABLED));
      if ((s & WS_DISABLED) != (old & WS_DISABLED)) EnableWindow(hWnd, !(s & WS_DISABLED));
      if ((s & WS_VISIBLE) != (static_cast<DWORD>(old) & WS_VISIBLE)) ShowWindow(hWnd, (s & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
      break;
    }
    // Only stores the bits; after a border change, SetWindowPos with SWP_FRAMECHANGED lays the
    // frame out again.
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
// Both directions go through LONG, so a pointer wider than that needs the Ptr form.
LONG SetWindowLongA(HWND hWnd, int i, LONG v) { return static_cast<LONG>(SetWindowLongPtrA(hWnd, i, v)); }
