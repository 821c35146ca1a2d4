// The editor's vertical scroll bar as a person sees it in the form's picture
// (the one the host's snapshot writes): at the control's right edge, beside
// the panes, drawn in the system's scroll-bar colours so that it stands out
// from the white panes, before any scroll and after one, with the default
// font and with a larger font from a form.
#include "HostedCtrl.h"
#include "ole/FormFile.h"

namespace {

class TolvarScrollBar : public HostedCtrl {
 protected:
  void SetUp() override {}
};

// The bar's rectangle in the form's client coordinates: the right end of the
// editor window.
RECT BarInForm(HWND hEdit, HWND hForm) {
  RECT r;
  ::GetWindowRect(hEdit, &r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ::ScreenToClient(hForm, &tl);
  ::ScreenToClient(hForm, &br);
  return {br.x - GetSystemMetrics(SM_CXVSCROLL), tl.y, br.x, br.y};
}

int CountIn(HWND h, int x, int y0, int y1, COLORREF c) {
  int n = 0;
  for (int y = y0; y < y1; ++y) n += UiGetWidgetPixel(h, x, y) == c;
  return n;
}

void ExpectBarShown(HWND hForm, const RECT& bar, int nFormWidth) {
  const int x = (bar.left + bar.right) / 2, arrow = GetSystemMetrics(SM_CXVSCROLL);
  const int h = bar.bottom - bar.top;
  EXPECT_LE(bar.right, nFormWidth) << "the bar lies outside the picture";
  EXPECT_GE(bar.left, 0);
  // The two arrow boxes: their face, the arrow in the button text colour and
  // the dark shadow at their lower edge.
  for (int top : {static_cast<int>(bar.top), static_cast<int>(bar.bottom) - arrow}) {
    SCOPED_TRACE(top == bar.top ? "up arrow" : "down arrow");
    EXPECT_GE(CountIn(hForm, x, top, top + arrow, GetSysColor(COLOR_BTNTEXT)), 3);
    EXPECT_GE(CountIn(hForm, x, top, top + arrow, GetSysColor(COLOR_BTNFACE)), 4);
    EXPECT_EQ(UiGetWidgetPixel(hForm, x, top + arrow - 1), GetSysColor(COLOR_3DDKSHADOW));
  }
  // The lower half of the track (the thumb stands near the top) is the
  // scroll bar's grey area.
  int lower = bar.top + h / 2, end = bar.bottom - arrow;
  EXPECT_EQ(CountIn(hForm, x, lower, end, GetSysColor(COLOR_SCROLLBAR)), end - lower);
  EXPECT_GE(CountIn(hForm, x, bar.top + arrow, lower, GetSysColor(COLOR_BTNFACE)), 4) << "no thumb";
}

TEST_F(TolvarScrollBar, TheBarIsDrawnAtTheRightEdgeOfA400PixelFormBeforeAndAfterTheFirstScroll) {
  struct Case {
    const char* how;
    const char8_t* form;  // null: the control's defaults
  };
  const Case cases[] = {
      {"default font", nullptr},
      {"IPAGothic 16 pt from a form",
       u8"TolvarForm 1\nBegin TOLVAR.TolvarCtrl.1 Tolvar1\n"
       "   BeginProperty DispFont {0BE35203-8F91-11CE-9DE3-00AA004BB851}\n"
       "      Name = \"IPAGothic\"\n      Size = 16\n   EndProperty\nEnd\n"},
  };
  // Shift-JIS text, many rows: the bar has a range.
  std::string sjis;
  for (int i = 0; i < 60; ++i) sjis += "\x82\xb1\x82\xea\x82\xcd\x93\xfa\x96\x7b\x8c\xea\x82\xc5\x82\xb7" "ABCabc123\r\n";
  std::string path = prefix / "sjis.txt";
  WriteNativeFile(path, sjis);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    CFormFile file;
    IPropertyBag* bag = nullptr;
    if (c.form) {
      ASSERT_TRUE(file.Parse(reinterpret_cast<const char*>(c.form)));
      bag = file.FindControl("Tolvar1");
    }
    // A form of 400 x 300 that the control fills, as the host makes it.
    ASSERT_TRUE(form.CreateEx(0, AfxRegisterWndClass(0), "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                              nullptr, nullptr));
    ASSERT_TRUE(Host(400, 300, bag));
    if (c.form) {
      EXPECT_GT(ctrl->m_nLineHeight, 16);
    }
    Answer r = Disp().Call(u"LoadFrom", {Var::Ansi(path)});
    ASSERT_EQ(r.hr, S_OK);
    PumpMessages();
    RECT bar = BarInForm(EditHwnd(), form.m_hWnd);
    {
      SCOPED_TRACE("before any scroll");
      ExpectBarShown(form.m_hWnd, bar, 400);
    }
    UiScrollBarAction(EditHwnd(), SB_VERT, SB_LINEDOWN, 0);
    PumpMessages();
    ASSERT_EQ(Edit()->View().TopRow(), 1);
    {
      SCOPED_TRACE("after one line down");
      ExpectBarShown(form.m_hWnd, bar, 400);
    }
    site.Close();
    form.DestroyWindow();
    PumpMessages();
  }
}

}  // namespace
