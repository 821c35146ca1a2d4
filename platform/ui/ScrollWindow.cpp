// Scrolling a window's surface.
#include "ui/Canvas_p.h"

using namespace ui;

// Moves the pixels of the rectangle (the client area by default); they may
// land outside it, within the clip (the client area by default). The band
// that nothing moves into keeps its pixels.
int ScrollWindowEx(HWND hWnd, int dx, int dy, LPCRECT prcScroll, LPCRECT prcClip, HRGN, LPRECT prcUpdate,
                   UINT flags) {
  Window* w = FromHandle(hWnd);
  if (!w) return 0;
  QSize cs = ClientSize(w);
  QRect client(0, 0, cs.width(), cs.height());
  QRect R = prcScroll ? ToQRect(*prcScroll).intersected(client) : client;
  QRect C = prcClip ? ToQRect(*prcClip).intersected(client) : client;
  QRect area = R.intersected(C);
  QRect dest = R.intersected(C).translated(dx, dy).intersected(C);
  if (!w->surface.isNull() && !dest.isEmpty()) {
    QImage src = w->surface.copy(dest.translated(-dx, -dy));
    QPainter p(&w->surface);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(dest.topLeft(), src);
  }
  QRegion uncovered = QRegion(area) - QRegion(dest);
  // What was waiting to be painted moves with the pixels.
  QRegion inside = w->update & QRegion(R);
  if (!inside.isEmpty()) w->update = (w->update - inside) | (inside.translated(dx, dy) & QRegion(C));
  if (flags & SW_INVALIDATE) InvalidateWindow(w, uncovered, (flags & SW_ERASE) != 0);
  if (prcUpdate) *prcUpdate = ToRECT(uncovered.boundingRect());
  ShowSurfaceRect(w, area.united(dest));
  if (w->recording) {
    UiDrawCall c;
    c.call = "ScrollWindowEx";
    c.rect = ToRECT(area);
    c.dx = dx;
    c.dy = dy;
    RecordDraw(w, std::move(c));
  }
  return uncovered.isEmpty() ? 1 /* NULLREGION */ : 2 /* SIMPLEREGION */;
}

BOOL ScrollWindow(HWND hWnd, int dx, int dy, LPCRECT r, LPCRECT clip) {
  return ScrollWindowEx(hWnd, dx, dy, r, clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE) != 0;
}
