// Mapping points between a window's client area and the screen.
#include "ui/Internal_p.h"

using namespace ui;

// Client points are offset by ClientOrigin to become widget points before Qt maps them to the
// screen; ScreenToClient undoes the two steps in reverse order.
static QPoint ClientToGlobal(Window* w, QPoint p) { return w->widget->mapToGlobal(p + ClientOrigin(w)); }

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* w = FromHandle(hWnd);
  if (!w || !lpRect) return FALSE;
  // The position is asked of Qt because a child's stored rect is relative to its parent; only the
  // size is taken from that rect.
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

// A null handle stands for the screen, with origin (0, 0). From a client origin at (100, 50) to
// one at (30, 20), every point moves by (70, 30).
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
