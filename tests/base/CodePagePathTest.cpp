// Separators and dots in code page 932 paths are found by characters: the
// trail byte of a double-byte character may be 0x5C (a backslash), as in "ソ".
#include <gtest/gtest.h>

#include "base/CodePage.h"

namespace {

TEST(Cp932PathMarks, SeparatorsAndDotsAreFoundByCharacters) {
  const size_t none = std::string::npos;
  struct Case {
    std::string path;
    size_t lastSep, lastDot;
  };
  const Case cases[] = {
      {"", none, none},
      {"name", none, none},
      {"C:\\dir\\file.txt", 6, 11},
      {"a/b.c/d", 5, 3},
      {"\x83\x5C.bin", none, 2},        // the 0x5C of "ソ" is no separator
      {"d\\\x83\x5C\\x", 4, none},
      {"\x83", none, none},             // a lead byte at the end stands alone
      {"dir\\\x83", 3, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Cp932PathMarks m = FindCp932PathMarks(c.path);
    EXPECT_EQ(m.lastSep, c.lastSep);
    EXPECT_EQ(m.lastDot, c.lastDot);
  }
}

}  // namespace
