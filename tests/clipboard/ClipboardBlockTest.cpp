// The private block and the dump text, apart from any clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/ClipboardBlock.h"

namespace {

// The count is set apart from the number of bytes that really follow, so a test can make the two
// disagree. The filler is 0xEE.
std::vector<BYTE> Block(LONG n, size_t nData) {
  std::vector<BYTE> b(4 + nData, 0xEE);
  PutClipCount(b.data(), static_cast<int>(n));
  return b;
}

}  // namespace

TEST(ClipboardBlock, TheCountIsLittleEndianAndComesFirst) {
  BYTE b[4];
  PutClipCount(b, 0x01020304);
  EXPECT_EQ(b[0], 0x04);
  EXPECT_EQ(b[1], 0x03);
  EXPECT_EQ(b[2], 0x02);
  EXPECT_EQ(b[3], 0x01);
  // Four bytes of count plus three of data.
  EXPECT_EQ(ClipBlockSize(3), 7u);
}

// The usable length is the smaller of the count and the bytes behind it: count 10 in a 7-byte
// block gives 3. A negative count gives -1, which keeps a bad block apart from a valid empty one,
// whose answer is 0.
TEST(ClipboardBlock, AReaderTakesNoMoreThanTheBlockHolds) {
  struct Case {
    const char* what;
    LONG count;
    size_t nData;
    int expected;
  } cases[] = {
      {"as written", 3, 3, 3},
      {"empty, valid", 0, 0, 0},
      {"count below what follows", 2, 5, 2},
      {"count past the end", 10, 3, 3},
      {"count past the end, nothing behind", 1, 0, 0},
      {"largest count", 0x7FFFFFFF, 2, 2},
      {"negative count", -1, 3, -1},
      {"most negative count", static_cast<LONG>(0x80000000u), 3, -1},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> b = Block(c.count, c.nData);
    EXPECT_EQ(ClipBlockDataLength(b.data(), b.size()), c.expected) << c.what;
  }
  // Too short for its count field: nothing, whatever the bytes say.
  const BYTE shortBlock[3] = {1, 0, 0};
  for (size_t n = 0; n < 4; ++n) EXPECT_EQ(ClipBlockDataLength(shortBlock, n), -1) << n << " bytes";
  EXPECT_EQ(ClipBlockDataLength(nullptr, 8), -1);
}

TEST(ClipboardBlock, TheDumpTextIsTwoUpperCaseDigitsPerByteAndAZero) {
  const BYTE bytes[] = {0x41, 0x0A, 0xFF, 0x00};
  char text[9];
  // Filled with x so that the closing zero is known to be written and not left over from the
  // stack.
  std::memset(text, 'x', sizeof text);
  ASSERT_EQ(DumpTextSize(4), 9u);
  FormatDumpText(bytes, 4, text);
  // The lengths are given explicitly so that the comparison covers the final zero.
  EXPECT_EQ(std::string(text, 9), std::string("410AFF00\0", 9));
  FormatDumpText(bytes, 0, text);
  // With no bytes only the terminator is written, over the 4 from before.
  EXPECT_EQ(text[0], 0);
}

TEST(ClipboardBlock, ATextEndsAtItsFirstZeroOrAtTheBlock) {
  EXPECT_EQ(ClipTextLength("AB\0CD", 6), 2);
  // The length of 4 includes the literal's own closing zero.
  EXPECT_EQ(ClipTextLength("\0AB", 4), 0);
  // No terminator: the block's end stops the reader.
  const char unterminated[3] = {'A', 'B', 'C'};
  EXPECT_EQ(ClipTextLength(unterminated, 3), 3);
  EXPECT_EQ(ClipTextLength(nullptr, 5), 0);
}
