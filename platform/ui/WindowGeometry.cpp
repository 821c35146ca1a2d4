// A window's rectangle, its client area inside its widget (border and scroll
// bars around it), and moving and sizing.
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "ui/Internal_p.h"

namespace ui {

// The client edge wins over WS_BORDER and is not added to it. WS_BORDER counts just for child
// windows, so a top-level window without a client edge has 0.
static int BorderOf(const Window* w) {
  if (w->exStyle & WS_EX_CLIENTEDGE) return 2;
  return (w->style & WS_BORDER) && (w->style & WS_CHILD) ? 1 : 0;
}

QPoint ClientOrigin(const Window* w) {
  int b = BorderOf(w);
  return QPoint(b, b);
}

// A child 200 x 100 with WS_BORDER and a vertical bar 16 wide has 200 - 2 - 16 = 182 by 100 - 2 =
// 98. The style bits decide, not whether a bar is showing, and a window too small for its frame
// gives 0 and not a negative size.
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
  // Taken before the surface is replaced below, since its size is the record of the last client
  // size.
  QSize old = w->surface.size();
  QSize cs = ClientSize(w);
  QPoint o = ClientOrigin(w);
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  if (w->vbar) {
    w->vbar->setGeometry(o.x() + cs.width(), o.y(), sb, cs.height());
    w->vbar->setVisible((w->style & WS_VSCROLL) != 0);
  }
  if (w->hbar) {
    w->hbar->setGeometry(o.x(), o.y() + cs.height(), cs.width(), sb);
    w->hbar->setVisible((w->style & WS_HSCROLL) != 0);
  }
  if (w->nativeWidget && old != cs) {
    QImage img(cs.isEmpty() ? QSize(0, 0) : cs, QImage::Format_RGB32);
    if (!img.isNull()) {
      img.fill(Qt::white);
      if (!w->surface.isNull()) {
        // Copies just the overlap, at 4 bytes a pixel in RGB32. It goes row by row because the two
        // images differ in row length; what is newly uncovered stays white.
        int cw = std::min(cs.width(), old.width()), ch = std::min(cs.height(), old.height());
        for (int y = 0; y < ch; ++y)
          std::memcpy(img.scanLine(y), w->surface.constScanLine(y), static_cast<size_t>(cw) * 4);
      }
    }
    w->surface = img;
  }
  if (old != cs) {
    w->update &= QRegion(0, 0, cs.width(), cs.height());
    InvalidateWindow(w, QRegion(0, 0, cs.width(), cs.height()), true);
  }
  if (sendSize && old != cs)
    SendMessageA(w->handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.width(), cs.height()));
  if (w->widget) w->widget->update();
}

}  // namespace ui

using namespace ui;

BOOL SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  RECT r = w->rect;
  // right and bottom come first, while left and top still hold the old position. Moving {10, 10,
  // 110, 60} to 30, 40 gives right 30 + 100 = 130 and bottom 40 + 50 = 90.
  if (!(uFlags & SWP_NOMOVE)) {
    r.right = X + (r.right - r.left);
    r.bottom = Y + (r.bottom - r.top);
    r.left = X;
    r.top = Y;
  }
  if (!(uFlags & SWP_NOSIZE)) {
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  // Both comparisons need the old rectangle, so they must come before w->rect is overwritten.
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
               (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
  w->rect = r;
  QRect g(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // A child's rectangle counts from its parent's client area, but Qt counts from the parent's
  // widget. A child at 0, 0 in a parent with a client edge therefore sits at 2, 2.
  if (Window* p = FromHandle(w->parent)) g.translate(ClientOrigin(p));
  // A window of a fixed size (a dialog frame) takes its new size as fixed.
  if (w->widget->isWindow() && w->widget->minimumSize() == w->widget->maximumSize()) w->widget->setFixedSize(g.size());
  w->widget->setGeometry(g);
  if (sized || (uFlags & SWP_FRAMECHANGED)) LayoutFrame(w, true);
  // The WM_SIZE handler may have destroyed the window, and w with it.
  if (!FromHandle(hWnd)) return TRUE;
  if (moved) SendMessageA(hWnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOWNA);
  if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  if (!(uFlags & SWP_NOREDRAW) && (sized || (uFlags & SWP_FRAMECHANGED)) && FromHandle(hWnd))
    InvalidateWindow(w, QRegion(QRect(QPoint(0, 0), ClientSize(w))), true);
  return TRUE;
}

// Passes neither SWP_NOMOVE nor SWP_NOSIZE, so position and size are both applied.
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | (bRepaint ? 0 : SWP_NOREDRAW));
}

// Starts at 0, 0 whatever the border, so right and bottom are the width and height. An unknown
// window or a null lpRect gives FALSE.
BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* w = FromHandle(hWnd);
  if (!w || !lpRect) return FALSE;
  QSize s = ClientSize(w);
  *lpRect = {0, 0, s.width(), s.height()};
  return TRUE;
}
