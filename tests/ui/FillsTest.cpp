// Fills, inversions and level lines write the surface's pixels straight:
// inside a paint they change exactly the pixels of the update region that
// their rectangle covers, whatever the region's shape, and no other.
#include "UiFixture.h"

namespace {

COLORREF PatternAt(int x, int y) { return RGB(x * 9 % 256, y * 5 % 256, (x + 2 * y) % 256); }

struct FillCase {
  const char* name;
  CRect rect;  // what the call covers
  bool invert;
  COLORREF color;  // the fill's colour
  void (*draw)(HDC, const CRect&, COLORREF);
};

void BrushFill(HDC h, const CRect& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(h, r, b);
  DeleteObject(b);
}
void SolidFill(HDC h, const CRect& r, COLORREF c) { CDC::FromHandle(h)->FillSolidRect(r, c); }
void Invert(HDC h, const CRect& r, COLORREF) { InvertRect(h, r); }
void PatInvert(HDC h, const CRect& r, COLORREF) { PatBlt(h, r.right, r.bottom, -r.Width(), -r.Height(), DSTINVERT); }
void WideLine(HDC h, const CRect& r, COLORREF c) {
  // A pen three pixels wide centred on the middle row of r, which is three rows high.
  HPEN pen = CreatePen(PS_SOLID, 3, c);
  HGDIOBJ old = SelectObject(h, pen);
  MoveToEx(h, r.left, r.top + 1, nullptr);
  LineTo(h, r.right, r.top + 1);
  SelectObject(h, old);
  DeleteObject(pen);
}

}  // namespace

TEST_F(UiTest, FillsAndInversionsChangeExactlyTheUpdateRegionTheyCover) {
  CRect client;
  child.GetClientRect(client);
  const int w = client.Width(), h = client.Height();
  // An L of two rectangles: the clip a paint gets is not one rectangle.
  const CRect parts[] = {CRect(10, 10, 120, 40), CRect(10, 40, 50, 130)};
  const FillCase cases[] = {
      {"FillRect", CRect(0, 0, w, h), false, RGB(200, 10, 30), BrushFill},
      {"FillSolidRect", CRect(30, 20, 100, 90), false, RGB(1, 2, 3), SolidFill},
      {"InvertRect", CRect(-5, -5, w + 5, h + 5), true, 0, Invert},
      {"PatBlt DSTINVERT", CRect(40, 30, 90, 140), true, 0, PatInvert},
      {"wide level line", CRect(0, 37, w, 40), false, RGB(0, 128, 255), WideLine},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDC* dc = child.GetDC();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) dc->SetPixel(x, y, PatternAt(x, y));
    child.ReleaseDC(dc);
    ValidateRect(child, nullptr);
    for (const CRect& p : parts) InvalidateRect(child, p, FALSE);

    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(child, &ps);
    ASSERT_NE(hdc, nullptr);
    c.draw(hdc, c.rect, c.color);
    EndPaint(child, &ps);

    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        CPoint pt(x, y);
        bool inside = c.rect.PtInRect(pt) && (parts[0].PtInRect(pt) || parts[1].PtInRect(pt));
        COLORREF expect = !inside ? PatternAt(x, y) : c.invert ? PatternAt(x, y) ^ 0x00FFFFFF : c.color;
        ASSERT_EQ(UiGetSurfacePixel(child, x, y), expect) << x << "," << y << (inside ? " inside" : " outside");
      }
  }
}
