// ScrollWindowEx moves the surface's pixels in place: every pixel of the
// client area is compared with where the move should have taken it from,
// up, down, left, right and slanted, with and without scroll and clip
// rectangles, and the strip left behind is what is invalidated.
#include "UiFixture.h"

namespace {

struct ScrollCase {
  int dx, dy;
  CRect scroll;  // empty: the client area
  CRect clip;    // empty: the client area
  UINT flags;
};

COLORREF PatternAt(int x, int y) { return RGB(x * 5 % 256, y * 7 % 256, (x * 3 + y * 11) % 256); }

CRect And(const CRect& a, const CRect& b) {
  CRect r;
  r.IntersectRect(a, b);
  return r;
}

}  // namespace

TEST_F(UiTest, ScrollWindowExMovesEachPixelFromWhereTheMoveSays) {
  const ScrollCase cases[] = {
      {0, -7, CRect(), CRect(), 0},
      {0, 9, CRect(10, 20, 150, 120), CRect(0, 30, 200, 110), SW_INVALIDATE},
      {-11, 0, CRect(20, 10, 180, 140), CRect(), SW_INVALIDATE},
      {13, 0, CRect(5, 5, 120, 100), CRect(10, 0, 110, 150), SW_INVALIDATE},
      {6, -4, CRect(30, 30, 90, 100), CRect(20, 20, 100, 95), SW_INVALIDATE},
      {0, 40, CRect(), CRect(0, 0, 60, 150), 0},
  };
  CRect client;
  child.GetClientRect(client);
  const int w = client.Width(), h = client.Height();
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    CDC* dc = child.GetDC();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) dc->SetPixel(x, y, PatternAt(x, y));
    child.ReleaseDC(dc);
    ValidateRect(child, nullptr);

    RECT got{};
    int kind = ScrollWindowEx(child, c.dx, c.dy, c.scroll.IsRectEmpty() ? nullptr : &c.scroll,
                              c.clip.IsRectEmpty() ? nullptr : &c.clip, nullptr, &got, c.flags);

    CRect R = c.scroll.IsRectEmpty() ? client : And(c.scroll, client);
    CRect C = c.clip.IsRectEmpty() ? client : And(c.clip, client);
    CRect area = And(R, C);
    CRect dest = area;
    dest.OffsetRect(c.dx, c.dy);
    dest = And(dest, C);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool moved = dest.PtInRect(CPoint(x, y));
        COLORREF expect = moved ? PatternAt(x - c.dx, y - c.dy) : PatternAt(x, y);
        ASSERT_EQ(UiGetSurfacePixel(child, x, y), expect) << x << "," << y << (moved ? " moved" : " kept");
      }

    // What nothing moved into: here always one band beside the destination.
    CRect strip = area;
    if (c.dy > 0) strip.bottom = std::min(area.bottom, dest.top);
    if (c.dy < 0) strip.top = std::max(area.top, dest.bottom);
    if (c.dx > 0) strip.right = std::min(area.right, dest.left);
    if (c.dx < 0) strip.left = std::max(area.left, dest.right);
    if (c.dx != 0 && c.dy != 0) strip = area;  // an L shape: its bounding rectangle
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(CRect(got), strip);
    RECT upd;
    if (c.flags & SW_INVALIDATE) {
      ASSERT_TRUE(GetUpdateRect(child, &upd, FALSE));
      EXPECT_EQ(CRect(upd), strip);
    } else {
      EXPECT_FALSE(GetUpdateRect(child, &upd, FALSE));
    }
  }
}

// The screen shows what the surface holds after rows scroll in every way a
// view scrolls them: with drawing waiting to be shown from before the move,
// the strip drawn after it, several moves between two looks by the screen,
// and the caret hidden and shown around each move.
TEST_F(UiTest, ScrolledSurfacesReachTheScreenAsTheSurfaceHasThem) {
  CRect client;
  child.GetClientRect(client);
  const int w = client.Width(), h = client.Height();
  CDC* dc = child.GetDC();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dc->SetPixel(x, y, PatternAt(x, y));
  child.CreateSolidCaret(2, 12);
  child.SetCaretPos(CPoint(40, 30));
  child.ShowCaret();
  PumpMessages();
  const struct {
    int dx, dy;
    bool look;  // let the screen catch up after this move
  } moves[] = {{0, -7, true}, {0, -7, false}, {0, 12, false}, {0, -30, true}, {5, 0, false}, {0, 3, true}};
  int i = 0;
  for (const auto& m : moves) {
    ++i;
    dc->FillSolidRect(20 + 3 * i, 25 + 4 * i, 30, 9, RGB(10 * i, 200, 255 - 20 * i));  // waiting to be shown
    child.HideCaret();
    child.ScrollWindowEx(m.dx, m.dy, nullptr, nullptr, nullptr, nullptr, 0);
    CRect strip = m.dy < 0 ? CRect(0, h + m.dy, w, h) : m.dy > 0 ? CRect(0, 0, w, m.dy) : CRect(0, 0, m.dx, h);
    dc->FillSolidRect(strip, RGB(255 - 30 * i, 15 * i, 90));
    child.SetCaretPos(CPoint(40 + i, 30 + 2 * i));
    child.ShowCaret();
    if (m.look) PumpMessages();
  }
  child.ReleaseDC(dc);
  child.HideCaret();
  PumpMessages();
  std::vector<COLORREF> shown = UiGetShownClient(child);
  if (shown.empty()) GTEST_SKIP() << "the screen gives no picture of the window";
  ASSERT_EQ(shown.size(), static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(shown[static_cast<size_t>(y) * w + x], UiGetSurfacePixel(child, x, y)) << x << "," << y;
  DestroyCaret();
}

// A window whose rows scroll under a child window: the child stays where it
// is and shows its own pixels, the parent's moved pixels show around it.
TEST_F(UiTest, ScrollingUnderAChildWindowLeavesTheChildShown) {
  CRect fc, cc;
  frame.GetClientRect(fc);
  child.GetClientRect(cc);
  CDC* fdc = frame.GetDC();
  for (int y = 0; y < fc.Height(); ++y)
    for (int x = 0; x < fc.Width(); ++x) fdc->SetPixel(x, y, PatternAt(x, y));
  CDC* cdc = child.GetDC();
  for (int y = 0; y < cc.Height(); ++y)
    for (int x = 0; x < cc.Width(); ++x) cdc->SetPixel(x, y, PatternAt(y, x));
  child.ReleaseDC(cdc);
  PumpMessages();
  frame.ScrollWindowEx(0, -9, nullptr, nullptr, nullptr, nullptr, 0);
  fdc->FillSolidRect(0, fc.Height() - 9, fc.Width(), 9, RGB(1, 99, 200));
  frame.ReleaseDC(fdc);
  PumpMessages();
  std::vector<COLORREF> shown = UiGetShownClient(frame);
  if (shown.empty()) GTEST_SKIP() << "the screen gives no picture of the window";
  CRect childWnd;
  child.GetWindowRect(childWnd);
  frame.ScreenToClient(childWnd);
  for (int y = 0; y < fc.Height(); ++y)
    for (int x = 0; x < fc.Width(); ++x) {
      CPoint p(x, y);
      if (childWnd.PtInRect(p) && !cc.PtInRect(CPoint(x - childWnd.left, y - childWnd.top))) continue;  // its bar
      COLORREF expect = childWnd.PtInRect(p) ? UiGetSurfacePixel(child, x - childWnd.left, y - childWnd.top)
                                             : UiGetSurfacePixel(frame, x, y);
      ASSERT_EQ(shown[static_cast<size_t>(y) * fc.Width() + x], expect) << x << "," << y;
    }
}
