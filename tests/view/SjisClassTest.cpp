#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "view/SjisClass.h"

namespace {

std::vector<CELL> Classified(const std::vector<BYTE>& bytes, int encode = ENCODE_SJIS) {
  CByteBuffer b;
  b.Assign(bytes.data(), static_cast<int>(bytes.size()));
  int from = 0;
  ClassifyForward(b, from, b.GetLength(), encode);
  EXPECT_EQ(from, b.GetLength());
  std::vector<CELL> out;
  for (int i = 0; i < b.GetLength(); ++i) out.push_back(b.GetCell(i));
  return out;
}

TEST(SjisClass, Pairing) {
  struct Case {
    std::vector<BYTE> bytes;
    std::vector<CELL> cells;
  };
  const Case cases[] = {
      {{0x82, 0xA0}, {0x0482, 0x08A0}},
      {{0x82, 0x20}, {0x0282, 0x0020}},
      {{0x81, 0x81, 0x81}, {0x0481, 0x0881, 0x0281}},  // a lone first byte at the end
      {{0x41, 0xE0}, {0x0041, 0x02E0}},
      {{0xA1, 0xDF, 0x80, 0xA0, 0xFD, 0xFF, 0x1F, 0x7F}, {0x00A1, 0x00DF, 0x0280, 0x02A0, 0x02FD, 0x02FF, 0x021F, 0x027F}},
      {{0x81, 0x40, 0x81, 0x40}, {0x0481, 0x0840, 0x0481, 0x0840}},
      {{0x88, 0x88, 0x88, 0x88, 0x41}, {0x0488, 0x0888, 0x0488, 0x0888, 0x0041}},  // greedy from the left
  };
  for (const Case& c : cases) EXPECT_EQ(Classified(c.bytes), c.cells);
}

TEST(SjisClass, OtherModesOnlyMarkUnprintable) {
  EXPECT_EQ(Classified({0x82, 0xA0, 0x41}, ENCODE_ANSI), (std::vector<CELL>{0x0282, 0x02A0, 0x0041}));
  EXPECT_EQ(Classified({0x82, 0xB1}, ENCODE_NONE), (std::vector<CELL>{0x0282, 0x00B1}));
}

TEST(SjisClass, RestartPointAfterAnInsertion) {
  // 0xA0 alone is not printable; inserting 0x82 before it pairs the two.
  CByteBuffer b;
  std::vector<BYTE> bytes = {0x41, 0xA0, 0x42};
  b.Assign(bytes.data(), 3);
  int from = 0;
  ClassifyForward(b, from, 3, ENCODE_SJIS);
  ASSERT_EQ(b.GetCell(1), 0x02A0);
  CELL lead = 0x82;
  b.Replace(1, &lead, 0, 1);
  int r = ClassifyRestartPoint(b, 1);
  EXPECT_EQ(r, 1);
  from = r;
  ClassifyForward(b, from, b.GetLength(), ENCODE_SJIS);
  EXPECT_EQ(b.GetCell(1), 0x0482);
  EXPECT_EQ(b.GetCell(2), 0x08A0);
  // Before a possible first byte that is not a second byte, the restart goes back one.
  std::vector<BYTE> two = {0x41, 0x82, 0x20};
  b.Assign(two.data(), 3);
  from = 0;
  ClassifyForward(b, from, 3, ENCODE_SJIS);
  EXPECT_EQ(ClassifyRestartPoint(b, 2), 1);
  // A second byte before s is already settled.
  std::vector<BYTE> pair = {0x82, 0x82, 0x41};
  b.Assign(pair.data(), 3);
  from = 0;
  ClassifyForward(b, from, 3, ENCODE_SJIS);
  EXPECT_EQ(ClassifyRestartPoint(b, 2), 2);
  EXPECT_EQ(ClassifyRestartPoint(b, 0), 0);
}

TEST(SjisClass, ForwardStopsAfterTheLimit) {
  CByteBuffer b;
  std::vector<BYTE> bytes(100, 0x82);
  b.Assign(bytes.data(), 100);
  int from = 0;
  ClassifyForward(b, from, 10, ENCODE_SJIS);
  EXPECT_EQ(from, 12);  // the pair at 10..11 is finished
  EXPECT_EQ(b.GetCell(12), 0x82);  // untouched beyond
}

// Where a character is known to start from the bytes alone.
TEST(SjisClass, CharacterStartsFromTheBytesAlone) {
  struct Case {
    std::vector<BYTE> bytes;
    int p, floor, start;
  };
  const Case cases[] = {
      {{0x41, 0x42, 0x43}, 2, 0, 2},        // behind a byte that cannot be a first byte
      {{0x88, 0x88, 0x88, 0x20}, 3, 0, 3},  // a byte that cannot be a second byte
      {{0x20, 0x88, 0x88, 0x88}, 3, 0, 1},  // first bytes all the way back to a blank
      {{0x88, 0x88, 0x88}, 2, 0, 0},        // the data's start
      {{0x88, 0x88, 0x88}, 2, 1, -1},       // nothing known above the floor
      {{0x88, 0x9F, 0xA0}, 2, 0, 0},        // 0x9F could start a pair or end one: back to the start
      {{0x41, 0x88, 0x9F}, 2, 0, 1},
      {{0x41}, 5, 0, 0},                    // past the end: the last byte
  };
  for (const Case& c : cases) {
    CByteBuffer b;
    b.Assign(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(SjisCharStartAtOrBefore(b, c.p, c.floor), c.start) << c.p << " " << c.floor;
  }
}

// Every offset it gives starts a character of the classification from the
// beginning, also across the store's blocks.
TEST(SjisClass, CharacterStartsAgreeWithTheWholeClassification) {
  std::mt19937 rng(11);
  std::vector<BYTE> bytes(3 * kBlockCells);
  for (auto& x : bytes) x = static_cast<BYTE>(rng() % 8 ? 0x81 + rng() % 31 : rng());
  CByteBuffer b;
  b.Assign(bytes.data(), static_cast<int>(bytes.size()));
  for (int i = 0; i < 600; ++i) {
    CELL c = static_cast<CELL>(0x88);
    b.Replace(static_cast<int>(rng() % static_cast<unsigned>(b.GetLength())), &c, 0, 1);
  }
  int from = 0;
  ClassifyForward(b, from, b.GetLength(), ENCODE_SJIS);
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    const int p = static_cast<int>(rng() % static_cast<unsigned>(b.GetLength()));
    const int q = SjisCharStartAtOrBefore(b, p, p - 64);
    if (q < 0) continue;
    ++found;
    ASSERT_LE(q, p);
    ASSERT_GE(q, p - 64);
    ASSERT_FALSE(b.GetCell(q) & kCellSecondByte) << q;
  }
  EXPECT_GT(found, 1000);
}

}  // namespace
