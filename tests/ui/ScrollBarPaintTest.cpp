// The vertical scroll bar is part of what a window shows, from the start:
// composed into the window's picture headless, beside the client area and
// never covered by it, before any scroll, however the bar came.
#include "UiFixture.h"

namespace {

const COLORREF kClient = RGB(255, 0, 255);  // a colour no scroll bar is drawn in

// Counts the pixels of the bar's column (x) that show the client's colour,
// and the distinct colours the column shows.
struct Column {
  int clientPixels = 0;
  int colours = 0;
  int outside = 0;
};
Column Look(HWND h, int x, int height) {
  Column c;
  std::vector<COLORREF> seen;
  for (int y = 0; y < height; ++y) {
    COLORREF p = UiGetWidgetPixel(h, x, y);
    if (p == CLR_INVALID) ++c.outside;
    if (p == kClient) ++c.clientPixels;
    if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
  }
  c.colours = static_cast<int>(seen.size());
  return c;
}

void FillClient(CWnd& w) {
  CRect rc;
  w.GetClientRect(rc);
  CDC* dc = w.GetDC();
  dc->FillSolidRect(rc, kClient);
  w.ReleaseDC(dc);
}

TEST_F(UiTest, TheScrollBarIsComposedBesideTheClientAreaBeforeAnyScroll) {
  struct Case {
    const char* how;
    bool hidden;      // created hidden and shown afterwards, as a control a form loads
    bool emptyFirst;  // its range empty first (which takes the bar away), then the style back
  };
  const Case cases[] = {{"with a range", false, false},
                        {"shown after the range was set", true, false},
                        {"style given back after an empty range", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    CLogWnd w;
    DWORD style = WS_CHILD | WS_VSCROLL | (c.hidden ? 0 : WS_VISIBLE);
    ASSERT_TRUE(w.Create(AfxRegisterWndClass(CS_OWNDC), nullptr, style, CRect(10, 10, 210, 160), &frame, 20));
    PumpMessages();
    if (c.emptyFirst) {
      w.SetScrollRange(SB_VERT, 0, 0, TRUE);
      ASSERT_FALSE(w.GetStyle() & WS_VSCROLL);
      w.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
    }
    w.SetScrollRange(SB_VERT, 0, 100, TRUE);
    w.SetScrollPos(SB_VERT, 0, TRUE);
    if (c.hidden) w.ShowWindow(SW_SHOW);
    PumpMessages();
    FillClient(w);
    PumpMessages();
    CRect rc;
    w.GetClientRect(rc);
    ASSERT_EQ(rc.Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(UiGetWidgetPixel(w, rc.Width() / 2, rc.Height() / 2), kClient) << "the client area is shown";
    Column bar = Look(w, rc.Width() + GetSystemMetrics(SM_CXVSCROLL) / 2, rc.Height());
    EXPECT_EQ(bar.outside, 0);
    EXPECT_EQ(bar.clientPixels, 0) << "the client's pixels stand where the bar should be";
    EXPECT_GE(bar.colours, 2) << "no arrows or thumb: the bar is not drawn";
    w.DestroyWindow();
  }
}

// The bar's look, as on the original platform: arrow boxes as square as the
// bar is wide (halved when the bar is too short for two), the arrows black on
// an enabled bar and grey on a disabled one, a thumb of the bar's width on the
// track's grey while there is room for it.
TEST_F(UiTest, TheScrollBarIsDrawnInTheSystemColours) {
  struct Case {
    const char* how;
    int height;
    bool disabled;  // an empty range kept as a disabled bar
    int arrow;      // the arrow boxes' length
    bool thumb;
  };
  const int sb = GetSystemMetrics(SM_CXVSCROLL);
  const Case cases[] = {{"with a range", 150, false, sb, true},
                        {"disabled", 150, true, sb, false},
                        {"too short for the thumb", 2 * sb + 10, false, sb, false},
                        {"too short for two arrows", 20, false, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    CLogWnd w;
    ASSERT_TRUE(w.Create(AfxRegisterWndClass(CS_OWNDC), nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                         CRect(10, 10, 210, 10 + c.height), &frame, 21));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS | (c.disabled ? SIF_DISABLENOSCROLL : 0U), 0, c.disabled ? 0 : 100,
                  0, 0, 0};
    w.SetScrollInfo(SB_VERT, &si, TRUE);
    PumpMessages();
    FillClient(w);
    PumpMessages();
    CRect rc;
    w.GetClientRect(rc);
    const int x = rc.Width() + sb / 2 - 1;  // the arrows' middle column
    auto count = [&](int y0, int y1, COLORREF colour) {
      int n = 0;
      for (int y = y0; y < y1; ++y) n += UiGetWidgetPixel(w, x, y) == colour;
      return n;
    };
    const COLORREF ink = GetSysColor(c.disabled ? COLOR_3DSHADOW : COLOR_BTNTEXT);
    EXPECT_GE(count(0, c.arrow, ink), 2) << "up arrow";
    EXPECT_GE(count(c.height - c.arrow, c.height, ink), 2) << "down arrow";
    EXPECT_EQ(UiGetWidgetPixel(w, x, c.arrow - 1), GetSysColor(COLOR_3DDKSHADOW)) << "the up box's lower edge";
    EXPECT_EQ(UiGetWidgetPixel(w, x, c.height - 1), GetSysColor(COLOR_3DDKSHADOW)) << "the down box's lower edge";
    const int track = c.height - 2 * c.arrow;
    const int face = count(c.arrow, c.height - c.arrow, GetSysColor(COLOR_BTNFACE));
    if (c.thumb) {
      EXPECT_GE(face, sb / 2) << "the thumb at the top of the track";
      EXPECT_EQ(count(c.arrow + sb, c.height - c.arrow, GetSysColor(COLOR_SCROLLBAR)), track - sb);
    } else {
      EXPECT_EQ(face, 0) << "a thumb";
      EXPECT_EQ(count(c.arrow, c.height - c.arrow, GetSysColor(COLOR_SCROLLBAR)), track);
    }
    w.DestroyWindow();
  }
}

}  // namespace
