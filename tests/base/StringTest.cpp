/*
 * Checks the byte string and the two position-based lists. String lengths and indexes count bytes,
 * while searching and case mapping go by whole double-byte characters. A list POSITION is obtained
 * from an add, a find or an end of the list and is then used to walk, insert or remove.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/PtrList.h"
#include "base/String.h"
#include "base/StringList.h"

namespace {

TEST(CString, FormatCompareAndSlices) {
  CString s;
  s.Format("%06X|%02x |%s|%d", 0x1A2B, 0xF, "abc", -4);
  EXPECT_STREQ(s, "001A2B|0f |abc|-4");
  // 6 + 1 + 3 + 1 + 3 + 1 + 2 characters, the blank after 0f included.
  EXPECT_EQ(s.GetLength(), 17);
  CString big;
  big.Format("%s", std::string(5000, 'x').c_str());  // longer than any fixed buffer
  EXPECT_EQ(big.GetLength(), 5000);
  EXPECT_EQ(CString("abc").Compare("abd"), -1);
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
  EXPECT_EQ(CString("abc").Mid(1), CString("bc"));
  EXPECT_EQ(CString("abc").Mid(5), CString(""));
  EXPECT_EQ(CString("abc").Left(10), CString("abc"));
  EXPECT_EQ(CString("abc").Right(2), CString("bc"));
}

TEST(CString, DoubleByteCharactersAreKeptWhole) {
  // "ソ" is 0x83 0x5C: its trail byte equals '\' and must not be found or case-mapped.
  CString s("a\x83\x5C" "b\\");
  // The bytes are a, 83, 5C, b, 5C: index 2 is a trail byte, so the only real backslash is at 4.
  EXPECT_EQ(s.Find('\\'), 4);
  EXPECT_EQ(s.ReverseFind('\\'), 4);
  CString t("\x82\x61z");  // 0x82 0x61: a trail byte equal to 'a'
  t.MakeUpper();
  EXPECT_EQ(t, CString("\x82\x61Z"));
  EXPECT_NE(CString("\x82\x61").CompareNoCase("\x82\x41"), 0);
}

TEST(Lists, OrderPositionsAndRemoval) {
  CStringList list(16);
  list.AddTail("b");
  list.AddHead("a");
  POSITION posC = list.AddTail("c");
  list.InsertBefore(posC, "bb");
  std::vector<CString> seen;
  // GetNext returns the element at p and moves p on; p is null after the tail, which ends the
  // loop.
  for (POSITION p = list.GetHeadPosition(); p;) seen.push_back(list.GetNext(p));
  EXPECT_EQ(seen, (std::vector<CString>{"a", "b", "bb", "c"}));
  EXPECT_EQ(list.Find("bb"), list.FindIndex(2));
  list.RemoveAt(list.Find("b"));
  EXPECT_EQ(list.RemoveTail(), CString("c"));
  EXPECT_EQ(list.RemoveHead(), CString("a"));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetHead(), CString("bb"));
  POSITION p = list.GetTailPosition();
  EXPECT_EQ(list.GetPrev(p), CString("bb"));
  EXPECT_EQ(p, nullptr);

  CPtrList ptrs;
  int a = 1, b = 2;
  ptrs.AddTail(&a);
  ptrs.AddTail(&b);
  // The list holds addresses, so Find compares pointers and not the ints behind them.
  EXPECT_EQ(ptrs.Find(&b), ptrs.GetTailPosition());
  ptrs.RemoveAll();
  EXPECT_TRUE(ptrs.IsEmpty());
}

}  // namespace
