// The boxes' text as data, bytes as text, and the recent lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "search/SearchData.h"

namespace {

// One box text with its expected outcome. The bytes are compared only when no error is expected,
// so the error rows leave them empty.
struct ParseCase {
  const char* text;
  bool bText;
  std::vector<int> bytes;  // expected when no error
  SearchParseError error;
  // Offset of the first character that cannot be accepted, or -1 without an error; in "41,42" the
  // comma is at 2.
  int index;
};

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(SearchData, ParsesBoxTexts) {
  // A hexadecimal token has one or two digits and ends at white space: "4142" fails at its third
  // digit, while a lone "a" is 0x0A. Three blanks give no bytes as hexadecimal but three 0x20
  // bytes as text.
  const ParseCase cases[] = {
      {"41 42 43", false, {0x41, 0x42, 0x43}, SearchParseError::None, -1},
      {"  41\t42\r\n43 ", false, {0x41, 0x42, 0x43}, SearchParseError::None, -1},
      {"4142", false, {}, SearchParseError::Syntax, 2},
      {"a", false, {0x0A}, SearchParseError::None, -1},
      {"41 4", false, {0x41, 0x04}, SearchParseError::None, -1},
      {"41,42", false, {}, SearchParseError::Syntax, 2},
      {"0x41", false, {}, SearchParseError::Syntax, 1},
      {"Ff", false, {0xFF}, SearchParseError::None, -1},
      {"", false, {}, SearchParseError::None, -1},
      {"   ", false, {}, SearchParseError::None, -1},
      {"   ", true, {0x20, 0x20, 0x20}, SearchParseError::None, -1},
      {"abc", true, {0x61, 0x62, 0x63}, SearchParseError::None, -1},
      {"41 g", false, {}, SearchParseError::Syntax, 3},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    BYTE out[kMaxSearchData];
    SearchParseResult r = ParseSearchText(c.text, static_cast<int>(std::strlen(c.text)), c.bText, out);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.nErrorIndex, c.index);
    if (c.error == SearchParseError::None) {
      // A wrong count must end the test here, or the loop would read bytes of out that were never
      // written.
      ASSERT_EQ(r.nBytes, static_cast<int>(c.bytes.size()));
      for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(out[i], c.bytes[i]) << i;
    }
  }
}

TEST(SearchData, LengthLimitOfBothKinds) {
  BYTE out[kMaxSearchData];
  std::string hex256 = Repeat("7f ", 256);
  // These are 768 characters but 256 bytes, so the limit applies to the parsed bytes and not to
  // the length of the hexadecimal text.
  EXPECT_EQ(ParseSearchText(hex256.c_str(), static_cast<int>(hex256.size()), FALSE, out).nBytes, 256);
  // The 257th token is refused when it is stored, before a later syntax error.
  std::string hex257 = Repeat("7f ", 257) + "zz";
  SearchParseResult r = ParseSearchText(hex257.c_str(), static_cast<int>(hex257.size()), FALSE, out);
  EXPECT_EQ(r.error, SearchParseError::Length);
  std::string text256(256, 'x'), text257(257, 'x');
  EXPECT_EQ(ParseSearchText(text256.c_str(), 256, TRUE, out).nBytes, 256);
  EXPECT_EQ(ParseSearchText(text257.c_str(), 257, TRUE, out).error, SearchParseError::Length);
  // A double-byte character counts two bytes.
  std::string kanji = Repeat("\x93\xfa", 128);
  EXPECT_EQ(ParseSearchText(kanji.c_str(), 256, TRUE, out).nBytes, 256);
  kanji += "a";
  // Only 129 characters, but 257 bytes, so the text is refused.
  EXPECT_EQ(ParseSearchText(kanji.c_str(), 257, TRUE, out).error, SearchParseError::Length);
}

TEST(SearchData, FormatsThreeCharactersPerByte) {
  const BYTE bytes[] = {0x41, 0x0A, 0xFF};
  // Digits are lower case and a blank follows each byte, including the last, so 3 bytes give 9
  // characters. The parser accepts such a trailing blank.
  EXPECT_STREQ(FormatHexBytes(bytes, 3), "41 0a ff ");
  EXPECT_STREQ(FormatHexBytes(bytes, 0), "");
}

// Lists the entries from head to tail, which is newest first. GetNext advances pos and leaves it
// null after the tail, ending the loop.
std::vector<std::string> Items(const CStringList& list) {
  std::vector<std::string> v;
  for (POSITION pos = list.GetHeadPosition(); pos;) v.emplace_back(static_cast<LPCSTR>(list.GetNext(pos)));
  return v;
}

TEST(SearchData, RecentListsKeepSixteenDistinctEntries) {
  CStringList hex;
  // Adding "41 " again moves it to the front instead of storing it twice.
  for (const char* e : {"41 ", "42 ", "41 "}) AddHistoryEntry(hex, e, TRUE);
  EXPECT_EQ(Items(hex), (std::vector<std::string>{"41 ", "42 "}));
  AddHistoryEntry(hex, "0A ", TRUE);
  AddHistoryEntry(hex, "0a ", TRUE);  // case is ignored in hexadecimal lists
  // The newer spelling "0a " takes the place of "0A ".
  EXPECT_EQ(Items(hex), (std::vector<std::string>{"0a ", "41 ", "42 "}));

  CStringList text;
  AddHistoryEntry(text, "abc", FALSE);
  AddHistoryEntry(text, "ABC", FALSE);
  EXPECT_EQ(Items(text), (std::vector<std::string>{"ABC", "abc"}));
  // With the two entries already there this makes 19 additions, so the three oldest, "abc", "ABC"
  // and "0", must drop off the tail.
  for (int i = 0; i < 17; ++i) AddHistoryEntry(text, CString(std::to_string(i)), FALSE);
  std::vector<std::string> items = Items(text);
  ASSERT_EQ(items.size(), 16u);
  EXPECT_EQ(items.front(), "16");
  EXPECT_EQ(items.back(), "1");
}

TEST(SearchData, HexBoxFilterAndPasteText) {
  for (UINT c : {3u, 8u, 9u, 24u, 32u, UINT('0'), UINT('9'), UINT('a'), UINT('F')}) EXPECT_TRUE(IsHexBoxChar(c)) << c;
  // Code 13 is refused as a typed character, although the paste check below accepts a line end
  // within the text.
  for (UINT c : {22u, 13u, 27u, 26u, UINT('g'), UINT('-'), UINT('x'), 0x82u}) EXPECT_FALSE(IsHexBoxChar(c)) << c;
  EXPECT_TRUE(IsHexPasteText("41 42\r\n"));
  // The x is refused here just as the parser refuses it.
  EXPECT_FALSE(IsHexPasteText("0x41"));
}

}  // namespace
