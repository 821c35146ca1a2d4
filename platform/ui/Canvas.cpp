/*
 * Turns what a device context has selected into a realized font, a draw-record entry or a pixel
 * colour, with SYSTEM_FONT standing in when no font is found.
 */
#include <algorithm>

#include "ui/Canvas_p.h"

namespace ui {

GdiObj* FontOf(DC* d) {
  GdiObj* f = Obj(d->s.font, OBJ_FONT);
  if (!f) f = StockObj(SYSTEM_FONT);
  Realize(f);
  return f;
}

UiDrawCall Call(DC* d, const char* name) {
  UiDrawCall c;
  c.call = name;
  GdiObj* f = Obj(d->s.font, OBJ_FONT);
  if (!f) f = StockObj(SYSTEM_FONT);
  c.face = f->lf.lfFaceName;
  c.height = f->lf.lfHeight;
  c.textColor = d->s.text;
  c.bkColor = d->s.bk;
  c.bkMode = d->s.bkMode;
  return c;
}

void RecordIf(const Canvas& cv, UiDrawCall&& c) { RecordDraw(cv.w, std::move(c)); }

COLORREF BrushColor(HBRUSH hbr, bool* none) {
  *none = false;
  auto v = reinterpret_cast<UINT_PTR>(hbr);
  // A handle of 6 gives system colour 5.
  if (v > 0 && v <= 31) return GetSysColor(static_cast<int>(v - 1));  // (HBRUSH)(COLOR_x + 1)
  GdiObj* b = Obj(hbr, OBJ_BRUSH);
  // An unknown handle counts as a null brush; the 0 returned is then no colour, so callers must
  // test none.
  if (!b || b->brushStyle == BS_NULL) {
    *none = true;
    return 0;
  }
  return b->color;
}

void FillSurface(const Canvas& cv, const QRect& r, COLORREF c) {
  const QRgb px = ToQColor(c).rgb();
  ForEachSpan(cv, r, [px](QRgb* line, int x0, int x1) { std::fill(line + x0, line + x1, px); });
}

}  // namespace ui
