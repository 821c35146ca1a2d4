// Moving through the data: the caret and the selection, the keys, the scroll
// bar, the wheel, going to an offset and selecting a range; and the screen the
// incremental painting leaves, which must equal a full repaint.
#include <algorithm>
#include <random>

#include "HostedCtrl.h"
#include "ViewScreen.h"

namespace {

const int h = 15, w = 8, hh = 17;  // the default font

std::vector<BYTE> Counting(int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<BYTE>(0x30 + i % 64);
  return v;
}

class HexEditNav : public HostedCtrl {
 protected:
  // Editor height 285 = 19 whole rows, or 301: 21 rows, the last one cut off.
  bool HostRows(bool bPartial) { return Host(720, bPartial ? 320 : 304); }
  void SetUp() override {}

  int R() const { return ctrl->m_nVisibleRows; }
  void Key(UINT vk, UINT mods = 0) {
    PressKey(EditHwnd(), vk, mods);
    PumpMessages();
  }
  LONG Select(LONG a, LONG b) {
    Answer r = Disp().Call(u"Select", {Var::I4(a), Var::I4(b)});
    EXPECT_EQ(r.hr, S_OK);
    PumpMessages();
    return r.result.v.lVal;
  }
  // The last pixel row of every row, all of it: where ink of a character that
  // leaves its line would show (the grid of ViewScreen passes over these).
  std::vector<COLORREF> RowBottoms() const {
    std::vector<COLORREF> px;
    SIZE sz{};
    UiGetSurfaceSize(EditHwnd(), &sz);
    for (int y = h - 1; y < sz.cy; y += h)
      for (int x = 0; x < 66 * w; ++x) px.push_back(UiGetSurfacePixel(EditHwnd(), x, y));
    return px;
  }
  // Where the caret must be, when its row is in view.
  void ExpectCaretPlaced() const {
    CHexEditWnd* e = Edit();
    if (!IsOffsetVisible(e->View().Caret() / 16 * 16, e->View().TopRow(), R())) return;
    UiCaretState c = UiGetCaretState();
    CaretPoint p = CaretPosition(e->View().Caret(), e->View().IsTextPane(), e->View().IsLowNibble(), e->View().TopRow(), e->Metrics());
    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.x, p.x);
    EXPECT_EQ(c.y, p.y);
  }
};

TEST_F(HexEditNav, ScreenAfterAnyNavigationEqualsAFullRepaint) {
  std::mt19937 rng(20261218);
  const UINT keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_ESCAPE};
  for (LONG enc : {ENCODE_SJIS, ENCODE_ANSI, ENCODE_NONE}) {
    for (bool partial : {true, false}) {
      SCOPED_TRACE(testing::Message() << "encoding " << enc << (partial ? ", partial last row" : ""));
      ASSERT_TRUE(HostRows(partial));
      Put(u"TextEncode", Var::I4(enc));
      const int n = 700 + static_cast<int>(rng() % 200);
      SetData(Mixed(n, rng));
      Repaint(nullptr);
      for (int step = 0; step < 45; ++step) {
        std::string what;
        switch (rng() % 10) {
          case 0: case 1: case 2: case 3: {
            UINT vk = keys[rng() % 7];
            UINT mods = rng() % 3 == 0 ? UI_MOD_SHIFT : 0;
            what = "key " + std::to_string(vk) + (mods ? " shift" : "");
            Key(vk, mods);
            break;
          }
          case 4:
            what = "wheel";
            UiSendWheel(EditHwnd(), rng() % 2 ? 120 : -240, 50, 50, 0);
            PumpMessages();
            break;
          case 5: {
            int code = static_cast<int>(rng() % 4);  // line and page requests
            what = "bar " + std::to_string(code);
            UiScrollBarAction(EditHwnd(), SB_VERT, code, 0);
            PumpMessages();
            break;
          }
          case 6: {
            int pos = static_cast<int>(rng() % (n / 16 + 2));
            what = "thumb " + std::to_string(pos);
            UiScrollBarAction(EditHwnd(), SB_VERT, SB_THUMBTRACK, pos);
            UiScrollBarAction(EditHwnd(), SB_VERT, SB_THUMBPOSITION, pos);
            PumpMessages();
            break;
          }
          case 7: {
            LONG a = static_cast<LONG>(rng() % (n + 40)) - 20, b = static_cast<LONG>(rng() % (n + 40)) - 20;
            what = "select " + std::to_string(a) + " " + std::to_string(b);
            Select(a, b);
            break;
          }
          case 8:
            what = "go to";
            Edit()->GoToOffset(static_cast<int>(rng() % (n + 10)));
            PumpMessages();
            break;
          default:
            what = "switch pane";
            Edit()->SwitchPane();
            PumpMessages();
            break;
        }
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << what);
        CHexEditWnd* e = Edit();
        ASSERT_GE(e->View().TopRow(), 0);
        ASSERT_LE(e->View().TopRow(), e->View().MaxTopRow());
        ASSERT_LE(e->View().Caret(), n);
        ASSERT_LE(e->View().Anchor(), n);
        ExpectCaretPlaced();
        std::vector<COLORREF> shown = ViewScreen(ctrl), shownBottoms = RowBottoms();
        Repaint(nullptr);
        ASSERT_EQ(ScreenDifference(shown, ViewScreen(ctrl), ctrl), "")
            << "top " << e->View().TopRow() << " anchor " << e->View().Anchor() << " caret " << e->View().Caret() << " pane "
            << e->View().IsTextPane();
        ASSERT_TRUE(shownBottoms == RowBottoms()) << "a row's last pixel row differs from a full repaint";
      }
      site.Close();
      PumpMessages();
    }
  }
}

TEST_F(HexEditNav, SelectClampsToTheDataAndReturnsTheLength) {
  ASSERT_TRUE(HostRows(true));
  SetData(Counting(100));
  struct Case {
    LONG a, b, anchor, caret, result;
  } cases[] = {{15, 30, 15, 30, 15}, {-1, 5, 100, 5, 95}, {10, 1000, 10, 100, 90}, {20, 3, 20, 3, 17}};
  for (const Case& c : cases) {
    EXPECT_EQ(Select(c.a, c.b), c.result) << c.a << "," << c.b;
    EXPECT_EQ(Disp().Get(u"SelStart").result.v.lVal, c.anchor);
    EXPECT_EQ(Disp().Get(u"SelEnd").result.v.lVal, c.caret);
  }
  SetData({});
  EXPECT_EQ(Edit()->SelectRange(0, 0), 0);
  EXPECT_EQ(Edit()->View().Caret(), 0);
}

TEST_F(HexEditNav, ArrowKeysByDigitAndByte) {
  ASSERT_TRUE(HostRows(false));
  SetData(Counting(40));
  CHexEditWnd* e = Edit();
  Edit()->GoToOffset(39);
  Key(VK_RIGHT);
  EXPECT_EQ(e->View().Caret(), 39);
  EXPECT_TRUE(e->View().IsLowNibble());
  Key(VK_RIGHT);
  EXPECT_EQ(e->View().Caret(), 40);
  EXPECT_FALSE(e->View().IsLowNibble());
  Key(VK_RIGHT);
  EXPECT_EQ(e->View().Caret(), 40);
  // Shift moves by bytes and clears the low digit.
  Edit()->GoToOffset(5);
  Key(VK_RIGHT);
  ASSERT_TRUE(e->View().IsLowNibble());
  Key(VK_RIGHT, UI_MOD_SHIFT);
  EXPECT_EQ(e->View().Anchor(), 5);
  EXPECT_EQ(e->View().Caret(), 6);
  EXPECT_FALSE(e->View().IsLowNibble());
  // Left and Right collapse a selection to its ends.
  Select(20, 10);
  Key(VK_RIGHT);
  EXPECT_EQ(e->View().Anchor(), 20);
  EXPECT_EQ(e->View().Caret(), 20);
  Select(10, 20);
  Key(VK_LEFT);
  EXPECT_EQ(e->View().Caret(), 10);
  EXPECT_EQ(e->View().Anchor(), 10);
  // Up from row 0 and Down past the end clamp.
  Edit()->GoToOffset(3);
  Key(VK_UP);
  EXPECT_EQ(e->View().Caret(), 0);
  Edit()->GoToOffset(35);
  Key(VK_DOWN);
  EXPECT_EQ(e->View().Caret(), 40);
  // Left at 0 on the high digit stays.
  Edit()->GoToOffset(0);
  Key(VK_LEFT);
  EXPECT_EQ(e->View().Caret(), 0);
  EXPECT_FALSE(e->View().IsLowNibble());
  // Esc empties a selection; Home, End and Esc alone change nothing.
  Select(4, 9);
  Key(VK_ESCAPE);
  EXPECT_EQ(e->View().Anchor(), 9);
  EXPECT_EQ(e->View().Caret(), 9);
  Key(VK_HOME);
  Key(VK_END);
  Key(VK_ESCAPE);
  EXPECT_EQ(e->View().Caret(), 9);
}

TEST_F(HexEditNav, ShiftJisTextPaneSkipsSecondBytes) {
  ASSERT_TRUE(HostRows(false));
  std::vector<BYTE> d(32, 0x41);
  d[4] = 0x82, d[5] = 0xA0;
  SetData(d);
  CHexEditWnd* e = Edit();
  Edit()->SwitchPane();
  ASSERT_TRUE(e->View().IsTextPane());
  Edit()->GoToOffset(4);
  Key(VK_RIGHT);
  EXPECT_EQ(e->View().Caret(), 6);
  Key(VK_LEFT);
  EXPECT_EQ(e->View().Caret(), 4);
  // Going to a second byte leaves the text pane.
  Edit()->GoToOffset(5);
  EXPECT_FALSE(e->View().IsTextPane());
  EXPECT_EQ(e->View().Caret(), 5);
  // Into the text pane on a second byte: onto its first byte.
  Edit()->SwitchPane();
  EXPECT_TRUE(e->View().IsTextPane());
  EXPECT_EQ(e->View().Caret(), 4);
  EXPECT_EQ(e->View().Anchor(), 4);
}

TEST_F(HexEditNav, SwitchPaneWithoutTextPane) {
  ASSERT_TRUE(HostRows(false));
  SetData(Counting(40));
  // Every negative encoding means no text pane.
  for (LONG none : {LONG{ENCODE_NONE}, LONG{-2}}) {
    SCOPED_TRACE(none);
    Put(u"TextEncode", Var::I4(ENCODE_SJIS));
    Edit()->SwitchPane();
    ASSERT_TRUE(Edit()->View().IsTextPane());
    Put(u"TextEncode", Var::I4(none));
    EXPECT_FALSE(Edit()->View().IsTextPane());
    Edit()->SwitchPane();
    EXPECT_FALSE(Edit()->View().IsTextPane());
    Key(VK_TAB, UI_MOD_CONTROL);
    EXPECT_FALSE(Edit()->View().IsTextPane());
    // Setting it again from the hexadecimal pane leaves the caret there.
    Put(u"TextEncode", Var::I4(ENCODE_SJIS));
    Put(u"TextEncode", Var::I4(none));
    EXPECT_FALSE(Edit()->View().IsTextPane());
  }
}

TEST_F(HexEditNav, CtrlTabSwitchesThePaneAndTabAloneDoesNot) {
  ASSERT_TRUE(HostRows(false));
  SetData(Counting(40));
  Key(VK_TAB);
  EXPECT_FALSE(Edit()->View().IsTextPane());
  Key(VK_TAB, UI_MOD_CONTROL);
  EXPECT_TRUE(Edit()->View().IsTextPane());
  Key(VK_TAB, UI_MOD_CONTROL);
  EXPECT_FALSE(Edit()->View().IsTextPane());
}

TEST_F(HexEditNav, PartlyVisibleLastRowScrollsIntoView) {
  ASSERT_TRUE(HostRows(true));
  ASSERT_EQ(R(), 21);  // the last one shows a single pixel row
  SetData(Counting(2000));
  CHexEditWnd* e = Edit();
  Edit()->GoToOffset(19 * 16 + 2);
  ASSERT_EQ(e->View().TopRow(), 0);
  Key(VK_DOWN);  // into row 20, the cut-off one
  EXPECT_EQ(e->View().TopRow(), 1);
  EXPECT_EQ(e->View().Caret(), 20 * 16 + 2);
  // The same through GoToOffset and Select.
  Edit()->GoToOffset(0);
  Edit()->GoToOffset(20 * 16);
  EXPECT_EQ(e->View().TopRow(), 1);
  Select(0, 0);
  Select(0, 20 * 16 + 4);
  EXPECT_EQ(e->View().TopRow(), 1);
  // A scroll by one row repaints the row that was cut off too.
  Edit()->GoToOffset(0);
  ASSERT_EQ(e->View().TopRow(), 0);
  CDrawRecorder rec(EditHwnd());
  UiScrollBarAction(EditHwnd(), SB_VERT, SB_LINEDOWN, 0);
  PumpMessages();
  std::vector<UiDrawCall> calls = rec.Take();
  EXPECT_TRUE(TextAt(calls, 0, 19 * h));
  EXPECT_TRUE(TextAt(calls, 0, 20 * h));
  EXPECT_FALSE(TextAt(calls, 0, 18 * h));
}

TEST_F(HexEditNav, PagesAndTheScrollBar) {
  ASSERT_TRUE(Host(720, 160));
  ASSERT_EQ(R(), 10);
  SetData(Counting(1600));  // rows 0..100
  CHexEditWnd* e = Edit();
  auto bar = [&](int code, int pos = 0) {
    UiScrollBarAction(EditHwnd(), SB_VERT, code, pos);
    PumpMessages();
  };
  bar(SB_LINEUP);
  EXPECT_EQ(e->View().TopRow(), 0);
  e->ScrollTo(3);
  Repaint(nullptr);
  bar(SB_PAGEUP);
  EXPECT_EQ(e->View().TopRow(), 0);
  e->ScrollTo(30);
  Repaint(nullptr);
  bar(SB_PAGEUP);
  EXPECT_EQ(e->View().TopRow(), 21);
  e->ScrollTo(95);
  Repaint(nullptr);
  bar(SB_PAGEDOWN);
  EXPECT_EQ(e->View().TopRow(), 100);
  bar(SB_LINEDOWN);
  EXPECT_EQ(e->View().TopRow(), 100);
  EXPECT_EQ(e->GetScrollPos(SB_VERT), 100);
  // The wheel: direction only; one row when only one is left.
  e->ScrollTo(50);
  Repaint(nullptr);
  UiSendWheel(EditHwnd(), 240, 10, 10, 0);
  PumpMessages();
  EXPECT_EQ(e->View().TopRow(), 52);
  UiSendWheel(EditHwnd(), -120, 10, 10, 0);
  PumpMessages();
  EXPECT_EQ(e->View().TopRow(), 50);
  e->ScrollTo(99);
  Repaint(nullptr);
  UiSendWheel(EditHwnd(), 120, 10, 10, 0);
  PumpMessages();
  EXPECT_EQ(e->View().TopRow(), 100);
  EXPECT_EQ(e->View().Caret(), 0);  // the caret does not move
  // Page Down on the last page: the caret still moves 16(R - 1), up to the end.
  Edit()->GoToOffset(1500);
  int top = e->View().TopRow();
  Key(VK_NEXT);
  EXPECT_EQ(e->View().Caret(), 1600);
  EXPECT_LE(e->View().TopRow(), 100);
  EXPECT_GE(e->View().TopRow(), top);
  // ScrollToSelStart: visible changes nothing; far below, its row comes to the top.
  Edit()->GoToOffset(0);
  CDC* pDC = e->GetDC();
  e->ScrollToSelStart(pDC);
  EXPECT_EQ(e->View().TopRow(), 0);
  e->SetSel(pDC, 16 * 80 + 3, 16 * 80 + 3, TRUE);
  e->ScrollToSelStart(pDC);
  e->ReleaseDC(pDC);
  EXPECT_EQ(e->View().TopRow(), 80);
}

TEST_F(HexEditNav, TheThumbReachesTheLastRowOf16MiB) {
  ASSERT_TRUE(HostRows(false));
  SetData(std::vector<BYTE>(kMaxDataLength, 0x41));
  CHexEditWnd* e = Edit();
  ASSERT_EQ(e->View().MaxTopRow(), 1048576);
  std::vector<UiDrawCall> frame;
  {
    CDrawRecorder rec(ctrl->m_hWnd);
    UiScrollBarAction(EditHwnd(), SB_VERT, SB_THUMBTRACK, 1048576);
    PumpMessages();
    frame = rec.Take();
  }
  EXPECT_EQ(e->View().TopRow(), 1048576);
  EXPECT_EQ(e->GetScrollPos(SB_VERT), 1048576);
  ASSERT_TRUE(TextAt(frame, 0, hh + 1));
  EXPECT_EQ(TextAt(frame, 0, hh + 1)->text, "------");
  UiScrollBarAction(EditHwnd(), SB_VERT, SB_THUMBPOSITION, 1048576);
  Key(VK_UP);  // the caret at 0 comes back into view: centred
  EXPECT_EQ(e->View().TopRow(), 0);
}

TEST_F(HexEditNav, CaretShapesFollowTheMode) {
  ASSERT_TRUE(HostRows(false));
  SetData(Counting(40));
  ASSERT_EQ(::GetFocus(), EditHwnd());
  UiCaretState c = UiGetCaretState();
  EXPECT_EQ(c.hwnd, EditHwnd());
  EXPECT_EQ(c.width, 1);
  EXPECT_EQ(c.height, h);
  EXPECT_TRUE(c.shown);
  std::vector<UiDrawCall> frame;
  {
    CDrawRecorder rec(ctrl->m_hWnd);
    Key(VK_INSERT);
    frame = rec.Take();
  }
  EXPECT_TRUE(ctrl->m_bOverwrite);
  ASSERT_TRUE(TextAt(frame, 1, 1));
  EXPECT_EQ(TextAt(frame, 1, 1)->text, "上書");
  c = UiGetCaretState();
  EXPECT_EQ(c.width, w);
  EXPECT_EQ(c.height, h);
  EXPECT_TRUE(c.shown);
  Put(u"ReadOnly", Var::Bool(true));
  Key(VK_INSERT);
  c = UiGetCaretState();
  EXPECT_EQ(c.width, w);
  EXPECT_EQ(c.height, h / 2);
  // The focus goes: no caret, no other-pane mark.
  COLORREF marked = UiGetSurfacePixel(EditHwnd(), 48 * w + 2, 2);
  ::SetFocus(form.m_hWnd);
  PumpMessages();
  EXPECT_NE(UiGetCaretState().hwnd, EditHwnd());
  EXPECT_NE(UiGetSurfacePixel(EditHwnd(), 48 * w + 2, 2), marked);
  ::SetFocus(EditHwnd());
  PumpMessages();
  EXPECT_EQ(UiGetSurfacePixel(EditHwnd(), 48 * w + 2, 2), marked);
  EXPECT_TRUE(UiGetCaretState().shown);
}

}  // namespace
