// The arithmetic of caret moves and of selection changes, as tables.
#include <gtest/gtest.h>

#include <set>

#include "view/CaretStep.h"
#include "view/ViewLayout.h"

namespace {

// One row of the move table: the arguments for StepCaret, then, from collapse on, the results
// expected of it. n is a signed distance in bytes, so one row is 16, while scroll is a change of
// the top row, not its new value.
struct StepCase {
  const char* what;
  int n;
  bool shift;
  int anchor, caret;
  bool low, text;
  int length;
  CaretView view;
  bool collapse;
  int target;
  bool newLow;
  int scroll;
};

// In the hexadecimal pane a plain step left or right goes by digits, but shifted steps and row
// moves go by bytes and end on the high digit. The text pane and a collapse keep the digit flag as
// it was.
TEST(CaretStep, MovesDigitsBytesRowsAndPages) {
  // The second number is the highest top row: with 100 there, a page down of 9 rows from top row
  // 95 scrolls by 5 only.
  const CaretView v{0, 100, 10, false};      // 10 whole rows, data of 101 rows
  const CaretView vp{0, 100, 27, true};      // 27 rows, the last one cut off
  const CaretView mid{40, 100, 10, false};
  // A move of one row scrolls only when the target leaves the whole rows: 150 + 16 = 166 is in row
  // 10, just below rows 0 to 9, so the scroll is 1. A page scrolls even if its target is already
  // in view: 144 is in row 9, yet the scroll is 9. Targets are clamped to 0 and to the length, one
  // past the last byte.
  const StepCase cases[] = {
      {"right: high to low digit", 1, false, 5, 5, false, false, 1616, v, false, 5, true, 0},
      {"right: low digit to the next byte", 1, false, 5, 5, true, false, 1616, v, false, 6, false, 0},
      {"left: low to high digit", -1, false, 5, 5, true, false, 1616, v, false, 5, false, 0},
      {"left: high digit to the previous low", -1, false, 5, 5, false, false, 1616, v, false, 4, true, 0},
      {"left at 0 on the low digit", -1, false, 0, 0, true, false, 1616, v, false, 0, false, 0},
      {"left at 0 on the high digit", -1, false, 0, 0, false, false, 1616, v, false, 0, false, 0},
      {"right at the end", 1, false, 40, 40, false, false, 40, v, false, 40, false, 0},
      {"right from the last low digit", 1, false, 39, 39, true, false, 40, v, false, 40, false, 0},
      {"shift+right by bytes", 1, true, 5, 5, true, false, 1616, v, false, 6, false, 0},
      {"left collapses to the start", -1, false, 20, 10, false, false, 1616, v, true, 10, false, 0},
      {"right collapses to the end", 1, false, 20, 10, true, false, 1616, v, true, 20, true, 0},
      {"up from row 0 clamps", -16, false, 3, 3, false, false, 1616, v, false, 0, false, 0},
      {"down past the end clamps", 16, false, 35, 35, false, false, 40, v, false, 40, false, 0},
      {"down into the row below the view", 16, false, 150, 150, false, false, 1616, v, false, 166, false, 1},
      {"up into the row above the view", -16, false, 645, 645, true, true, 1616, mid, false, 629, true, -1},
      {"down into the cut-off row scrolls it in", 16, false, 25 * 16 + 2, 25 * 16 + 2, false, false, 1616, vp, false,
       26 * 16 + 2, false, 1},
      {"page down from the top: the caret stays in view", 16 * 26, false, 0, 0, false, false, 1616, vp, false, 416,
       false, 26},
      {"page down, whole rows", 16 * 9, false, 0, 0, true, false, 1616, v, false, 144, false, 9},
      {"page down on the last page", 16 * 9, false, 1500, 1500, false, false, 1600, {95, 100, 10, false}, false,
       1600, false, 5},
      {"page up near the top", -16 * 9, false, 80, 80, false, false, 1616, {3, 100, 10, false}, false, 0, false, -3},
      {"text pane moves by cells", 1, false, 5, 5, true, true, 1616, v, false, 6, true, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty last argument means no test for second bytes, so the text pane rows of this table
    // move by plain arithmetic.
    CaretStep s = StepCaret(c.n, c.shift, c.anchor, c.caret, c.low, c.text, c.length, c.view, {});
    EXPECT_EQ(s.bCollapse, c.collapse);
    EXPECT_EQ(s.nTarget, c.target);
    EXPECT_EQ(s.bLowNibble, c.newLow);
    EXPECT_EQ(s.nScroll, c.scroll);
  }
}

// A target on a second byte is pushed one further the way the caret was going, for row moves too:
// 1 + 16 = 17 becomes 18, and 21 - 16 = 5 becomes 4.
TEST(CaretStep, TextPaneSkipsSecondBytesInTheMoveDirection) {
  const std::set<int> second = {5, 17};
  auto isSecond = [&](int p) { return second.count(p) != 0; };
  const CaretView v{0, 10, 10, false};
  const struct {
    int n, caret, target;
  } cases[] = {{1, 4, 6}, {-1, 6, 4}, {16, 1, 18}, {-16, 21, 4}, {1, 5, 6}};
  for (const auto& c : cases) {
    // The anchor equals the caret, so there is no selection to collapse and the target comes from
    // the step alone.
    CaretStep s = StepCaret(c.n, false, c.caret, c.caret, false, true, 160, v, isSecond);
    EXPECT_EQ(s.nTarget, c.target) << c.n << " from " << c.caret;
  }
  // The hexadecimal pane does not ask.
  EXPECT_EQ(StepCaret(1, false, 4, 4, true, false, 160, v, isSecond).nTarget, 5);
}

// The inversions turn the old selection's cells into the new one's: a cell is
// inverted exactly when its state differs, inside the visible range.
TEST(CaretStep, SelectionDifferenceInvertsExactlyTheChangedVisibleCells) {
  // Old selection, new selection and visible cells, each a range without its end; equal ends mean
  // an empty selection.
  const struct {
    int os, oe, ns, ne, t, u;
  } cases[] = {
      {0, 0, 5, 10, 0, 160},    {5, 10, 5, 10, 0, 160},   {5, 10, 5, 20, 0, 160}, {5, 20, 5, 10, 0, 160},
      {5, 10, 2, 10, 0, 160},   {5, 10, 20, 30, 0, 160},  {20, 30, 5, 10, 0, 160}, {5, 10, 7, 8, 0, 160},
      {0, 200, 50, 300, 16, 160}, {0, 10, 300, 310, 16, 160}, {170, 180, 0, 5, 16, 160}, {5, 5, 9, 9, 0, 160},
      {10, 20, 20, 30, 0, 160}, {0, 16, 16, 32, 16, 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.os << "," << c.oe << ") -> [" << c.ns << "," << c.ne << ") in ["
                                    << c.t << "," << c.u << ")");
    SelInversions inv = SelectionDifference(c.os, c.oe, c.ns, c.ne, c.t, c.u);
    // Two ranges are enough, as two selections differ in at most two runs: [5,10) to [7,8) changes
    // [5,7) and [8,10).
    ASSERT_LE(inv.nCount, 2);
    for (int x = c.t; x < c.u; ++x) {
      int flips = 0;
      // Each comparison adds 0 or 1, so flips counts the ranges that cover x. Only an odd count
      // changes the cell, since inverting twice restores it.
      for (int i = 0; i < inv.nCount; ++i) flips += inv.ranges[i].nFrom <= x && x < inv.ranges[i].nTo;
      bool was = c.os <= x && x < c.oe, is = c.ns <= x && x < c.ne;
      EXPECT_EQ(flips % 2 == 1, was != is) << "cell " << x;
    }
    // The loop above looks at visible cells only, so a range that reached outside them, or an
    // empty one, would go unnoticed without these checks.
    for (int i = 0; i < inv.nCount; ++i) {
      EXPECT_LT(inv.ranges[i].nFrom, inv.ranges[i].nTo);
      EXPECT_GE(inv.ranges[i].nFrom, c.t);
      EXPECT_LE(inv.ranges[i].nTo, c.u);
    }
  }
}

TEST(CaretStep, EditorPlaceAndPressTargets) {
  // With true the rectangle stops one pixel short of the right and bottom edges; with false it
  // reaches them, as 50 + 350 = 400 and 18 + 182 = 200.
  EditorPlace r = EditorRect(8, 17, 400, 200, true);
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.y, 18);
  EXPECT_EQ(r.cx, 400 - 51);
  EXPECT_EQ(r.cy, 200 - 19);
  r = EditorRect(8, 17, 400, 200, false);
  EXPECT_EQ(r.cx, 400 - 50);
  EXPECT_EQ(r.cy, 200 - 18);
  const ViewMetrics m{12, 6};
  // The offset is 16 times the row plus the column, limited to the length. At y 120 the row is 120
  // / 12 = 10, so offset 160 becomes 20 with 20 bytes of data, and inData is false.
  const struct {
    int x, y, top, length;
    bool textShown;
    HitPane pane;
    int offset;
    bool inData, low;
  } cases[] = {
      {3 * 3 * 6 + 12, 0, 0, 100, true, HitPane::Hex, 3, true, true},  // the blank of column 3
      {6, 24, 0, 100, true, HitPane::Hex, 32, true, true},             // second digit, row 2
      {6, 120, 0, 20, true, HitPane::Hex, 20, false, false},           // below short data: the end, high digit
      {292, 12, 2, 100, true, HitPane::Text, 48, true, false},         // text cell, row 3 from the top row 2
      {500, 0, 0, 100, true, HitPane::Text, 16, true, false},          // right of the text pane
      {500, 0, 0, 10, true, HitPane::Text, 10, false, false},
      {289, 0, 0, 100, true, HitPane::Unchanged, 0, true, false},
      {400, 0, 0, 100, false, HitPane::Hex, 15, true, false},          // no text pane: as 48w
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    PressTarget t = HitTestPressAt(c.x, c.y, c.top, c.textShown, c.length, m);
    EXPECT_EQ(t.pane, c.pane);
    EXPECT_EQ(t.offset, c.offset);
    EXPECT_EQ(t.inData, c.inData);
    EXPECT_EQ(t.lowDigit, c.low);
  }
  // A drag clamps the column at both ends instead of changing panes: x -40 gives column 0, and y
  // 30 gives row 5 + 30 / 12 = 7.
  EXPECT_EQ(HitTestDragOffset(-40, 30, 5, false, m), 7 * 16);
  EXPECT_EQ(HitTestDragOffset(1000, 0, 5, true, m), 5 * 16 + 15);
  // Offset 500 is in row 31, and half of the 10 rows go above it: 31 - 5 = 26. Offset 20 would
  // give 1 - 5, so the top row stays at 0.
  EXPECT_EQ(CentredTopRow(500, 10), 26);
  EXPECT_EQ(CentredTopRow(20, 10), 0);
}

}  // namespace
