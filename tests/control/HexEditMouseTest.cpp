// The mouse: presses by pane and digit, drags in whole bytes and characters,
// auto-scroll on the virtual clock, and the focus a press takes.
#include <numeric>

#include "HostedCtrl.h"

namespace {

const int h = 15, w = 8;

std::vector<BYTE> Counting(int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), static_cast<BYTE>(0x30));
  return v;
}

int HexX(int col, int digit = 0) { return (3 * col + digit) * w + 2; }
int TextX(int col) { return (48 + col) * w + 1 + 3; }
int RowY(int row) { return row * h + 5; }

class HexEditMouse : public HostedCtrl {
 protected:
  void SetUp() override { ASSERT_TRUE(Host(720, 304)); }  // 19 whole rows
  void Down(int x, int y) {
    UiSendMouse(EditHwnd(), 1, 1, x, y, MK_LBUTTON, 0);
    PumpMessages();
  }
  void Drag(int x, int y) {
    UiSendMouse(EditHwnd(), 0, 0, x, y, MK_LBUTTON, 0);
    PumpMessages();
  }
  void Up(int x, int y) {
    UiSendMouse(EditHwnd(), 2, 1, x, y, 0, 0);
    PumpMessages();
  }
  void ExpectSel(int anchor, int caret) {
    EXPECT_EQ(Edit()->View().Anchor(), anchor);
    EXPECT_EQ(Edit()->View().Caret(), caret);
  }
};

TEST_F(HexEditMouse, APressPlacesTheCaretByPaneAndDigit) {
  std::vector<BYTE> d = Counting(40);
  d[20] = 0x82, d[21] = 0xA0;  // a double-byte character at 20
  SetData(d);
  const struct {
    const char* what;
    int x, y;
    int caret;
    bool text, low;
  } cases[] = {
      {"the blank of column 3", 3 * 3 * w + 2 * w + 1, RowY(0), 3, false, true},
      {"the second digit", HexX(5, 1), RowY(1), 21, false, true},
      {"the first digit", HexX(5), RowY(1), 21, false, false},
      {"a text cell", TextX(7), RowY(0), 7, true, false},
      {"the text cell of a second byte", TextX(5), RowY(1), 20, true, false},
      {"below short data: the end, high digit", HexX(9, 1), RowY(10), 40, false, false},
      {"the separator pixel: column 15, high digit", 48 * w, RowY(0), 15, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Down(c.x, c.y);
    Up(c.x, c.y);
    ExpectSel(c.caret, c.caret);
    EXPECT_EQ(Edit()->View().IsTextPane() != FALSE, c.text);
    EXPECT_EQ(Edit()->View().IsLowNibble() != FALSE, c.low);
  }
  // The pixel right of the separator keeps the caret where it is, and its pane.
  Edit()->SelectRange(4, 9);
  Down(48 * w + 1, RowY(1));
  Up(48 * w + 1, RowY(1));
  ExpectSel(9, 9);
  EXPECT_FALSE(Edit()->View().IsTextPane());
}

TEST_F(HexEditMouse, DraggingSelectsWholeBytesBothWays) {
  SetData(Counting(100));
  Down(HexX(5, 1), RowY(0));
  EXPECT_TRUE(Edit()->View().IsLowNibble());
  Drag(HexX(9), RowY(0));
  ExpectSel(5, 10);
  EXPECT_FALSE(Edit()->View().IsLowNibble());
  Drag(HexX(2), RowY(0));
  ExpectSel(5, 2);
  Drag(HexX(5), RowY(0));  // back on the pressed byte: that one byte
  ExpectSel(5, 6);
  Drag(-30, RowY(2));  // left of the window: column 0
  ExpectSel(5, 33);
  Drag(2000, RowY(1));  // right of the pane: column 15
  ExpectSel(5, 32);
  Up(2000, RowY(1));
  // Moves after the release select nothing.
  Drag(HexX(0), RowY(0));
  ExpectSel(5, 32);
}

TEST_F(HexEditMouse, TextPaneDragTakesWholeCharacters) {
  std::vector<BYTE> d(64, 0x41);
  d[8] = 0x82, d[9] = 0xA0, d[3] = 0x82, d[4] = 0xA1;
  SetData(d);
  Down(TextX(6), RowY(0));
  ASSERT_TRUE(Edit()->View().IsTextPane());
  Drag(TextX(8), RowY(0));  // onto a first byte: its second byte comes along
  ExpectSel(6, 10);
  Drag(TextX(4), RowY(0));  // back onto a second byte: from its first byte
  ExpectSel(6, 3);
  Up(TextX(4), RowY(0));
}

TEST_F(HexEditMouse, AutoScrollMovesOneRowATickAndFollowsTheColumn) {
  SetData(Counting(16 * 1000));
  CVirtualClock clock;
  const int R = ctrl->m_nVisibleRows;
  Down(HexX(4), RowY(2));
  Drag(HexX(7), R * h + 40);  // below the window
  EXPECT_EQ(Edit()->Mouse().AutoScroll(), 1);
  EXPECT_EQ(Edit()->View().TopRow(), 0);
  clock.Advance(30);
  EXPECT_EQ(Edit()->View().TopRow(), 1);
  ExpectSel(36, R * 16 + 7 + 1);  // the row just below the old view, the pointed byte included
  EXPECT_FALSE(UiGetCaretState().shown);
  clock.Advance(90);
  EXPECT_EQ(Edit()->View().TopRow(), 4);
  ExpectSel(36, (3 + R) * 16 + 8);
  EXPECT_EQ(Edit()->GetScrollPos(SB_VERT), 4);
  Drag(2000, R * h + 80);  // column 15: the end stays in the last visible row
  clock.Advance(30);
  ExpectSel(36, (4 + R) * 16);
  Up(2000, R * h + 80);
  EXPECT_EQ(Edit()->Mouse().AutoScroll(), 0);
  clock.Advance(300);
  EXPECT_EQ(Edit()->View().TopRow(), 5);
  EXPECT_TRUE(UiGetCaretState().shown);
  // Above the window: back up, one row a tick, the end in the row above.
  Down(HexX(4), RowY(3));
  Drag(HexX(2), -20);
  clock.Advance(60);
  EXPECT_EQ(Edit()->View().TopRow(), 3);
  ExpectSel(8 * 16 + 4, 2 * 16 + 2);
  // Back level with the rows: the timer stops and the pointer sets the end.
  Drag(HexX(6), RowY(1));
  EXPECT_EQ(Edit()->Mouse().AutoScroll(), 0);
  ExpectSel(8 * 16 + 4, 4 * 16 + 6);
  clock.Advance(100);
  EXPECT_EQ(Edit()->View().TopRow(), 3);
  Up(HexX(6), RowY(1));
}

TEST_F(HexEditMouse, AutoScrollStopsAtBothEnds) {
  SetData(Counting(16 * 25));
  CVirtualClock clock;
  Down(HexX(4), RowY(1));
  Drag(HexX(4), -10);  // above at the top: nothing moves
  clock.Advance(200);
  EXPECT_EQ(Edit()->View().TopRow(), 0);
  ExpectSel(20, 20);
  Drag(HexX(4), 2000);  // the direction holds until the pointer is back level with the rows
  clock.Advance(60);
  EXPECT_EQ(Edit()->View().TopRow(), 0);
  Drag(HexX(4), RowY(1));
  Drag(HexX(4), 2000);
  clock.Advance(3000);
  EXPECT_EQ(Edit()->View().TopRow(), Edit()->View().MaxTopRow());
  EXPECT_LE(Edit()->View().Caret(), 16 * 25);
  Up(HexX(4), 2000);
}

// The release after auto-scroll in the text pane does not split a character
// and selects no byte beyond the pointed one.
TEST_F(HexEditMouse, TextPaneReleaseAfterAutoScrollKeepsWholeCharacters) {
  std::vector<BYTE> d(16 * 100, 0x41);
  CVirtualClock clock;
  const int R = ctrl->m_nVisibleRows;
  // A double-byte character at columns 7 and 8 of the row below the view.
  d[static_cast<size_t>(R * 16 + 7)] = 0x82, d[static_cast<size_t>(R * 16 + 8)] = 0xA0;
  SetData(d);
  Down(TextX(2), RowY(0));
  Drag(TextX(7), R * h + 30);
  clock.Advance(30);
  ExpectSel(2, R * 16 + 8);  // the step ends between the two bytes
  Up(TextX(7), R * h + 30);
  ExpectSel(2, R * 16 + 9);
  // Without a character there, the release leaves the end as the step set it.
  Down(TextX(2), RowY(0));
  Drag(TextX(3), R * h + 30);
  clock.Advance(30);
  int end = Edit()->View().Caret();
  Up(TextX(3), R * h + 30);
  EXPECT_EQ(Edit()->View().Caret(), end);
}

TEST_F(HexEditMouse, APressTakesTheFocus) {
  SetData(Counting(50));
  ::SetFocus(form.m_hWnd);
  PumpMessages();
  ASSERT_NE(::GetFocus(), EditHwnd());
  Down(HexX(3), RowY(1));
  Up(HexX(3), RowY(1));
  EXPECT_EQ(::GetFocus(), EditHwnd());
  ExpectSel(19, 19);
  EXPECT_TRUE(UiGetCaretState().shown);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(HexEditMouse, APressOnTheCutOffRowScrollsItIn) {
  ASSERT_TRUE(Host(720, 320));
  SetData(Counting(1000));
  Down(HexX(2), 20 * h + 1);
  Up(HexX(2), 20 * h + 1);
  ExpectSel(20 * 16 + 2, 20 * 16 + 2);
  EXPECT_EQ(Edit()->View().TopRow(), 1);
}

}  // namespace
