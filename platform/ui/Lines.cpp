// Lines with the selected pen: the current position, line segments,
// polylines and rectangles.
#include <algorithm>

#include "ui/Canvas_p.h"

namespace ui {
namespace {

// Lines leave out their last point, as on the original platform.
void Segment(const Canvas& cv, POINT a, POINT b, QRect* bounds) {
  // With no pen selected, the black stock pen is used. A null pen returns before bounds is
  // touched, so it draws nothing and adds nothing to the area shown.
  GdiObj* pen = Obj(cv.dc->s.pen, OBJ_PEN);
  if (!pen) pen = StockObj(BLACK_PEN);
  if (pen->penStyle == PS_NULL) return;
  int wpx = pen->penWidth;
  QRect r;
  // Level and upright lines are fills; only a slanted one needs a painter.
  if (a.y == b.y && a.x != b.x) {
    // The start point is painted and the end point left out, in either direction: from 2 to 5
    // fills columns 2, 3, 4, and from 5 to 2 fills 3, 4, 5.
    int x0 = a.x < b.x ? a.x : b.x + 1, x1 = a.x < b.x ? b.x : a.x + 1;
    // A wide pen is centred on the line: width 3 begins one row above it, while width 2 has its
    // extra row below.
    r = QRect(x0, a.y - (wpx - 1) / 2, x1 - x0, wpx);
    FillSurface(cv, r, pen->color);
  } else if (a.x == b.x && a.y != b.y) {
    int y0 = a.y < b.y ? a.y : b.y + 1, y1 = a.y < b.y ? b.y : a.y + 1;
    r = QRect(a.x - (wpx - 1) / 2, y0, wpx, y1 - y0);
    FillSurface(cv, r, pen->color);
  } else if (a.x != b.x) {
    QPainter p(&cv.w->surface);
    cv.Setup(p);
    p.setPen(QPen(ToQColor(pen->color), wpx));
    p.drawLine(a.x, a.y, b.x, b.y);
    r = QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
  }
  *bounds |= r;
}

}  // namespace
}  // namespace ui

using namespace ui;

// Sets the point that the next LineTo starts from; old may be null.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DC* d = DCOf(hdc);
  if (!d) return FALSE;
  if (old) *old = d->s.cur;
  d->s.cur = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Canvas cv(hdc);
  if (!cv.dc) return FALSE;
  POINT a = cv.dc->s.cur, b{x, y};
  // The position moves before the ok() check, so a later LineTo starts from the right point even
  // when this one could not be drawn.
  cv.dc->s.cur = b;
  if (!cv.ok()) return TRUE;
  QRect bounds;
  Segment(cv, a, b, &bounds);
  cv.Show(bounds.adjusted(-1, -1, 1, 1));
  if (Recording(cv)) {
    UiDrawCall c = Call(cv.dc, "LineTo");
    c.pt = b;
    c.rect = ToRECT(bounds);
    RecordIf(cv, std::move(c));
  }
  return TRUE;
}

// Joins n points with n - 1 segments. Each segment leaves out its end, which the next one paints
// as its start. The current position is neither read nor moved.
BOOL Polyline(HDC hdc, const POINT* pts, int n) {
  Canvas cv(hdc);
  if (!cv.dc || !pts || n < 2) return FALSE;
  if (!cv.ok()) return TRUE;
  QRect bounds;
  for (int i = 0; i + 1 < n; ++i) Segment(cv, pts[i], pts[i + 1], &bounds);
  cv.Show(bounds.adjusted(-1, -1, 1, 1));
  if (Recording(cv)) {
    UiDrawCall c = Call(cv.dc, "Polyline");
    c.pt = pts[0];
    c.rect = ToRECT(bounds);
    RecordIf(cv, std::move(c));
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DC* d = DCOf(hdc);
  if (!d) return FALSE;
  // The right and bottom edges lie outside the shape: for 0, 0, 10, 10 the outline runs along 0
  // and 9 and the brush fills 1 to 8. The outline comes last, so a wide pen covers the fill.
  RECT inner{l + 1, t + 1, r - 1, b - 1};
  FillRect(hdc, &inner, d->s.brush);
  POINT pts[5] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}};
  return Polyline(hdc, pts, 5);
}
