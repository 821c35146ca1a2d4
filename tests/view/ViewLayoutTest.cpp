/*
 * Checks the pixel arithmetic of the view with fixed numbers and no window. A row is 16
 * hexadecimal cells of 3w, a separator at 48w, then text cells of width w from 48w + 1. The tests
 * turn offsets into pixels and mouse positions back into columns and rows, and share no state.
 */
#include <gtest/gtest.h>

#include "view/ViewLayout.h"

namespace {

TEST(ViewLayout, PositionsForTwelvePixelFont) {
  ViewMetrics m = MetricsForLineHeight(12);
  EXPECT_EQ(m.w, 6);
  EXPECT_EQ(SeparatorX(m.w), 288);
  EXPECT_EQ(TextCellLeft(0, m.w), 289);
  EXPECT_EQ(HexCellLeft(15, m.w), 270);
  EXPECT_EQ(HexCellLeft(15, m.w) + 3 * m.w - 1, 287);
  EXPECT_EQ(TrailingCellLeft(m.w), 385);
  // Offset 83 is row 5, column 3. The low digit gives x = 3 * 18 + 6 = 60, and top row 2 gives y =
  // 3 * 12 = 36. In the text pane the digit does not move the caret.
  CaretPoint c = CaretPosition(16 * 5 + 3, false, true, 2, m);
  EXPECT_EQ(c.x, 60);
  EXPECT_EQ(c.y, 36);
  c = CaretPosition(16 * 5 + 3, true, true, 2, m);
  EXPECT_EQ(c.x, 51 * 6 + 1);
  EXPECT_EQ(MetricsForLineHeight(15).w, 8);
}

TEST(ViewLayout, PressHitTesting) {
  const int w = 6;
  struct Case {
    int x;
    bool textShown;
    HitPane pane;
    int column;
    bool low;
  };
  const Case cases[] = {
      {0, true, HitPane::Hex, 0, false},
      {6, true, HitPane::Hex, 0, true},     // second digit
      {12, true, HitPane::Hex, 0, true},    // the blank
      {18, true, HitPane::Hex, 1, false},
      {288, true, HitPane::Hex, 15, false},  // the separator pixel
      {289, true, HitPane::Unchanged, 0, false},
      {290, true, HitPane::Text, 0, false},
      {295, true, HitPane::Text, 1, false},
      {384, true, HitPane::Text, 15, false},
      {500, true, HitPane::Text, 16, false},  // right of the text: behind column 15
      {400, false, HitPane::Hex, 15, false},  // text pane hidden: counts as 48w
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    PressHit h = HitTestPress(c.x, c.textShown, w);
    EXPECT_EQ(h.pane, c.pane);
    // For Unchanged the column and digit carry no meaning, so they are not compared.
    if (c.pane != HitPane::Unchanged) {
      EXPECT_EQ(h.column, c.column);
      EXPECT_EQ(h.lowDigit, c.low);
    }
  }
}

TEST(ViewLayout, DragColumnsClampAndRows) {
  EXPECT_EQ(HitTestDragColumn(-50, false, 6), 0);
  EXPECT_EQ(HitTestDragColumn(-50, true, 6), 0);
  EXPECT_EQ(HitTestDragColumn(1000, false, 6), 15);
  EXPECT_EQ(HitTestDragColumn(1000, true, 6), 15);
  EXPECT_EQ(HitTestDragColumn(300, true, 6), 1);
  EXPECT_EQ(HitRow(25, 10, 12), 12);
  EXPECT_EQ(HitRow(-5, 10, 12), 10);  // truncation toward zero
  EXPECT_EQ(HitRow(-13, 10, 12), 9);
  EXPECT_TRUE(IsOffsetVisible(160, 10, 3));
  EXPECT_FALSE(IsOffsetVisible(208, 10, 3));
  EXPECT_TRUE(IsPartlyVisibleLastRow(12, 10, 3, 30, 12));
  EXPECT_FALSE(IsPartlyVisibleLastRow(12, 10, 3, 36, 12));
  // A first row that is itself cut off does not count as partly visible.
  EXPECT_FALSE(IsPartlyVisibleLastRow(10, 10, 1, 5, 12));
}

}  // namespace
