// Filling and inverting rectangles, and single pixels.
#include <algorithm>

#include "ui/Canvas_p.h"

using namespace ui;

// 0 means no device context or no rectangle. A canvas that is not ok, or a brush that paints
// nothing, still counts as success.
int FillRect(HDC hdc, LPCRECT r, HBRUSH hbr) {
  Canvas cv(hdc);
  if (!cv.dc || !r) return 0;
  if (!cv.ok()) return 1;
  bool none;
  COLORREF c = BrushColor(hbr, &none);
  if (none) return 1;
  FillSurface(cv, ToQRect(*r), c);
  cv.Show(ToQRect(*r));
  if (Recording(cv)) {
    // The record keeps the caller's rectangle, not the part that was visible.
    UiDrawCall call = Call(cv.dc, "FillRect");
    call.rect = *r;
    call.bkColor = c;
    RecordIf(cv, std::move(call));
  }
  return 1;
}

// Every colour bit inverted, so that inverting twice gives the pixels back.
BOOL InvertRect(HDC hdc, LPCRECT r) {
  Canvas cv(hdc);
  if (!cv.dc || !r) return FALSE;
  if (!cv.ok()) return TRUE;
  QRect q = ToQRect(*r).intersected(cv.w->surface.rect());
  // The mask flips red, green and blue and leaves the alpha byte as it was.
  ForEachSpan(cv, q, [](QRgb* line, int x0, int x1) {
    for (int x = x0; x < x1; ++x) line[x] ^= 0x00FFFFFF;
  });
  cv.Show(q);
  if (Recording(cv)) {
    UiDrawCall c = Call(cv.dc, "InvertRect");
    c.rect = *r;
    RecordIf(cv, std::move(c));
  }
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  RECT r{x, y, x + w, y + h};
  // A negative extent reaches back from the origin: x = 10 and w = -3 give 10..7, swapped to
  // 7..10.
  if (w < 0) std::swap(r.left, r.right);
  if (h < 0) std::swap(r.top, r.bottom);
  DC* d = DCOf(hdc);
  if (!d) return FALSE;
  switch (rop) {
    case DSTINVERT: return InvertRect(hdc, &r);
    case BLACKNESS: return FillRect(hdc, &r, reinterpret_cast<HBRUSH>(StockObj(BLACK_BRUSH)));
    case WHITENESS: return FillRect(hdc, &r, reinterpret_cast<HBRUSH>(StockObj(WHITE_BRUSH)));
    // Other raster operations fill with the brush selected in the context.
    default: return FillRect(hdc, &r, d->s.brush);
  }
}

// Gives back the colour asked for, or CLR_INVALID for a point outside the surface.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
  Canvas cv(hdc);
  if (!cv.ok() || !cv.w->surface.rect().contains(x, y)) return CLR_INVALID;
  cv.w->surface.setPixel(x, y, ToQColor(c).rgb());
  cv.Show(QRect(x, y, 1, 1));
  return c;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Canvas cv(hdc);
  if (!cv.ok() || !cv.w->surface.rect().contains(x, y)) return CLR_INVALID;
  QRgb p = cv.w->surface.pixel(x, y);
  return ToColorRef(p);
}
