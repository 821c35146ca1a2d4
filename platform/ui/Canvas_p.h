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

}  // namespace ui
