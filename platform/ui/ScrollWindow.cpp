// Scrolling a window's surface.
#include <cstring>

#include "ui/Canvas_p.h"

namespace ui {
namespace {

// Moves the pixels that land in dest by (dx, dy), in place: rows are taken in
// the order that reads each source row before it is written over.
void MoveScanlines(QImage& img, QRect dest, int dx, int dy) {
  dest &= img.rect().translated(dx, dy);
  if (dest.isEmpty()) return;
  uchar* bits = img.bits();
  const qsizetype bpl = img.bytesPerLine();
  const size_t n = static_cast<size_t>(dest.width()) * sizeof(QRgb);
  auto row = [&](int y) {
    std::memmove(bits + y * bpl + dest.left() * qsizetype(sizeof(QRgb)),
                 bits + (y - dy) * bpl + (dest.left() - dx) * qsizetype(sizeof(QRgb)), n);
  };
  if (dy > 0)
    for (int y = dest.bottom(); y >= dest.top(); --y) row(y);
  else
    for (int y = dest.top(); y <= dest.bottom(); ++y) row(y);
}

}  // namespace
}  // namespace ui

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
  if (!w->surface.isNull()) MoveScanlines(w->surface, dest.intersected(w->surface.rect()), dx, dy);
  QRegion uncovered = QRegion(area) - QRegion(dest);
  // What was waiting to be painted moves with the pixels.
  QRegion inside = w->update & QRegion(R);
  if (!inside.isEmpty()) w->update = (w->update - inside) | (inside.translated(dx, dy) & QRegion(C));
  if (flags & SW_INVALIDATE) InvalidateWindow(w, uncovered, (flags & SW_ERASE) != 0);
  if (prcUpdate) *prcUpdate = ToRECT(uncovered.boundingRect());
  // Where all of the clip moves, the widget can move what it shows just as
  // the surface did: pixels stay inside the clip and the rest is drawn.
  if (!(R.contains(C) && ShowSurfaceScrolled(w, C, dx, dy))) ShowSurfaceRect(w, area.united(dest));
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
