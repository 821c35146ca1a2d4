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

}  // namespace
