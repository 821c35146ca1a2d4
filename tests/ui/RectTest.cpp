// The rectangle helpers: a rectangle holds its left and top edges, not its
// right and bottom ones; an empty rectangle takes no part in a union.
#include <gtest/gtest.h>

#include "ui/WinUser.h"

namespace {

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

TEST(Rect, EmptinessAndContainmentFollowTheHalfOpenEdges) {
  struct Case {
    RECT r;
    bool empty;
    POINT p;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, false, {0, 0}, true},    {{0, 0, 10, 10}, false, {9, 9}, true},
      {{0, 0, 10, 10}, false, {10, 5}, false},  {{0, 0, 10, 10}, false, {5, 10}, false},
      {{0, 0, 10, 10}, false, {-1, 5}, false},  {{5, 5, 5, 9}, true, {5, 5}, false},
      {{5, 5, 9, 5}, true, {5, 5}, false},      {{9, 9, 5, 5}, true, {6, 6}, false},
      {{-8, -8, -2, -2}, false, {-8, -3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
    EXPECT_EQ(IsRectEmpty(&c.r) != FALSE, c.empty);
    EXPECT_EQ(PtInRect(&c.r, c.p) != FALSE, c.inside);
  }
  EXPECT_TRUE(IsRectEmpty(nullptr));
  EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(Rect, IntersectionAndUnion) {
  struct Case {
    RECT a, b;
    BOOL meets;
    RECT inter;  // empty (all 0) when they do not meet
    RECT uni;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, {0, 0, 10, 10}},
      // Touching edges do not meet: the right edge is not part of a.
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {0, 0, 0, 0}, {0, 0, 30, 30}},
      // An empty rectangle gives way to the other, wherever it lies.
      {{50, 50, 50, 60}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {-5, -5, -9, -9}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom);
    RECT d{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(&d, &c.a, &c.b), c.meets);
    EXPECT_TRUE(Same(d, c.inter));
    RECT d2{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(&d2, &c.b, &c.a), c.meets);  // either order
    RECT u{};
    EXPECT_TRUE(UnionRect(&u, &c.a, &c.b));
    EXPECT_TRUE(Same(u, c.uni));
  }
  RECT e1{3, 3, 3, 3}, e2{7, 1, 2, 9}, u{1, 1, 1, 1};
  EXPECT_FALSE(UnionRect(&u, &e1, &e2));
  EXPECT_FALSE(IntersectRect(nullptr, &e1, &e2));
}

TEST(Rect, SettingMovingAndGrowing) {
  RECT r;
  ASSERT_TRUE(SetRect(&r, 1, 2, 30, 40));
  EXPECT_TRUE(Same(r, RECT{1, 2, 30, 40}));
  ASSERT_TRUE(OffsetRect(&r, -1, 8));
  EXPECT_TRUE(Same(r, RECT{0, 10, 29, 48}));
  ASSERT_TRUE(InflateRect(&r, 2, -3));
  EXPECT_TRUE(Same(r, RECT{-2, 13, 31, 45}));
  ASSERT_TRUE(InflateRect(&r, -20, 0));  // past empty: the edges cross
  EXPECT_TRUE(Same(r, RECT{18, 13, 11, 45}));
  EXPECT_TRUE(IsRectEmpty(&r));
  ASSERT_TRUE(SetRectEmpty(&r));
  EXPECT_TRUE(Same(r, RECT{0, 0, 0, 0}));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
  EXPECT_FALSE(InflateRect(nullptr, 1, 1));
  EXPECT_FALSE(EqualRect(&r, nullptr));
}

}  // namespace
