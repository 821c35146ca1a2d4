// What the drawing calls share: the surface a device context draws on, with
// its clip, and the record of draw calls that tests read back. Only the
// sources of platform/ui include this.
#pragma once
#include <QPainter>

#include "ui/Gdi_p.h"

namespace ui {

// The surface a DC draws on, with a painter clipped as the DC says. Not ok()
// for a screen or memory DC, or a window without a surface: nothing to show.
struct Canvas {
  Window* w = nullptr;
  DC* dc = nullptr;
  explicit Canvas(HDC h) {
    dc = DCOf(h);
    if (dc && !dc->memory) w = FromHandle(dc->hwnd);
    if (w && w->surface.isNull()) w = nullptr;
  }
  bool ok() const { return w != nullptr; }
  void Setup(QPainter& p) const {
    if (dc->hasClip) p.setClipRegion(dc->clip);
  }
  void Show(const QRect& r) const { ShowSurfaceRect(w, r); }
};

inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT ToRECT(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

GdiObj* FontOf(DC* d);  // the selected font, realized
// A draw-record entry with the DC's font and colours.
UiDrawCall Call(DC* d, const char* name);
void RecordIf(const Canvas& cv, UiDrawCall&& c);
// The colour of a brush (or of a system colour index + 1); none for a null brush.
COLORREF BrushColor(HBRUSH hbr, bool* none);
void FillSurface(const Canvas& cv, const QRect& r, COLORREF c);
// What ShowSurfaceRect gathered, to the widgets: one update request per
// window, when the thread goes back to Qt's events.
void ShowDrawnSurfaces();
// After the surface's pixels in r moved by (dx, dy): the widget moves what it
// shows of them alike and draws only what that leaves out. False when it
// cannot, and r is to be shown again instead.
bool ShowSurfaceScrolled(Window* w, const QRect& r, int dx, int dy);

// Whether the window keeps a draw record: building an entry costs, so the
// drawing calls build one only then.
inline bool Recording(const Canvas& cv) { return cv.w->recording; }

// Calls f(line, x0, x1) for each row of r that lies in the surface and in the
// DC's clip, x1 exclusive: straight on the pixels, with one detach check for
// the whole call instead of a painter or a scanLine() per row.
template <class F>
void ForEachSpan(const Canvas& cv, const QRect& r, F&& f) {
  QImage& img = cv.w->surface;
  const QRect q = r.intersected(img.rect());
  if (q.isEmpty()) return;
  uchar* bits = img.bits();
  const qsizetype bpl = img.bytesPerLine();
  auto rows = [&](const QRect& part) {
    for (int y = part.top(); y <= part.bottom(); ++y)
      f(reinterpret_cast<QRgb*>(bits + y * bpl), part.left(), part.right() + 1);
  };
  if (!cv.dc->hasClip) return rows(q);
  for (const QRect& c : cv.dc->clip) {
    QRect part = c.intersected(q);
    if (!part.isEmpty()) rows(part);
  }
}

}  // namespace ui
