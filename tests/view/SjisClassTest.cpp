#include <gtest/gtest.h>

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

}  // namespace
