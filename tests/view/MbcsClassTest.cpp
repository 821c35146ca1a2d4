// The classifications of the three multi-byte code pages of the text pane:
// Japanese prose made with iconv in each, against the characters iconv makes
// it of; invalid sequences; restarting after edits and from a character start
// found from the bytes alone, against the classification from the beginning,
// also across the store's blocks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "testkit/JapaneseText.h"
#include "view/CellClassifier.h"
#include "view/MbcsClass.h"
#include "view/SjisClass.h"

namespace {

const UINT kCodePages[] = {932, 51932, 65001};

std::vector<CELL> CellsOf(const CByteBuffer& b) {
  std::vector<CELL> out;
  for (int i = 0; i < b.GetLength(); ++i) out.push_back(b.GetCell(i));
  return out;
}

std::vector<CELL> Classified(UINT cp, const std::string& bytes) {
  CByteBuffer b;
  b.Assign(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
  int from = 0;
  CellClassifierFor(cp)->ClassifyForward(b, from, b.GetLength());
  EXPECT_EQ(from, b.GetLength());
  return CellsOf(b);
}

// The UTF-8 characters of s, one string each.
std::vector<std::string> Characters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// The cells a text must get: each character as iconv encodes it alone, its
// first byte flagged and the rest second bytes when it has several.
std::vector<CELL> Expected(UINT cp, const std::string& utf8) {
  std::vector<CELL> cells;
  for (const std::string& ch : Characters(utf8)) {
    const std::string enc = IconvFromUtf8(IconvName(cp), ch);
    EXPECT_FALSE(enc.empty()) << ch;
    for (size_t i = 0; i < enc.size(); ++i) {
      const BYTE b = static_cast<BYTE>(enc[i]);
      CELL flag = enc.size() == 1 ? 0 : i == 0 ? kCellFirstByte : kCellSecondByte;
      // Single bytes: ASCII is printable, and in Shift-JIS the half-width kana.
      if (enc.size() == 1 && !(b >= 0x20 && b <= 0x7E) && !(cp == 932 && b >= 0xA1 && b <= 0xDF))
        flag = kCellNotPrintable;
      cells.push_back(static_cast<CELL>(b | flag));
    }
  }
  return cells;
}

TEST(MbcsClass, JapaneseProseInEachCodePageIsClassifiedAsItsCharacters) {
  for (UINT cp : kCodePages) {
    SCOPED_TRACE(cp);
    std::string text = U8(kJapaneseProse);
    if (cp != 932) text += U8(kJis0212);
    if (cp == 65001) text += U8(kSupplementary);
    const std::string bytes = IconvFromUtf8(IconvName(cp), text);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Classified(cp, bytes), Expected(cp, text));
  }
}

TEST(MbcsClass, InvalidSequencesAreSingleBytesThatAreNotPrintable) {
  const CELL N = kCellNotPrintable, F = kCellFirstByte, S = kCellSecondByte;
  struct Case {
    UINT cp;
    std::vector<BYTE> bytes;
    std::vector<CELL> flags;
  };
  const Case cases[] = {
      // UTF-8: every length, then what the standard rules out.
      {65001, {0x41, 0xC3, 0xA9, 0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80}, {0, F, S, F, S, S, F, S, S, S}},
      {65001, {0xC0, 0x80}, {N, N}},                          // overlong
      {65001, {0xC1, 0xBF}, {N, N}},                          // overlong
      {65001, {0xE0, 0x80, 0xAF}, {N, N, N}},                 // overlong
      {65001, {0xE0, 0xA0, 0x80}, {F, S, S}},                 // the first three-byte character
      {65001, {0xED, 0xA0, 0x80}, {N, N, N}},                 // a surrogate
      {65001, {0xED, 0x9F, 0xBF}, {F, S, S}},                 // just below them
      {65001, {0xF0, 0x80, 0x80, 0x80}, {N, N, N, N}},        // overlong
      {65001, {0xF4, 0x90, 0x80, 0x80}, {N, N, N, N}},        // past U+10FFFF
      {65001, {0xF4, 0x8F, 0xBF, 0xBF}, {F, S, S, S}},        // U+10FFFF
      {65001, {0xF5, 0x80, 0x80, 0x80}, {N, N, N, N}},
      {65001, {0x80, 0xBF, 0xFE, 0xFF}, {N, N, N, N}},        // no first byte
      {65001, {0xE3, 0x81, 0x41}, {N, N, 0}},                 // cut short by a letter
      {65001, {0xE3, 0x81}, {N, N}},                          // cut short by the end
      {65001, {0xC3, 0xA9, 0xA9}, {F, S, N}},                 // one continuation too many
      {65001, {0x00, 0x1F, 0x7F, 0x20, 0x7E}, {N, N, N, 0, 0}},
      // EUC-JP: the three kinds of character, then broken ones.
      {51932, {0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0x41}, {F, S, F, S, F, S, S, 0}},
      {51932, {0xA4, 0x41}, {N, 0}},
      {51932, {0x8E, 0xE0}, {N, N}},     // not a kana, and 0xE0 with nothing after it
      {51932, {0x8E, 0xE0, 0xA1}, {N, F, S}},
      {51932, {0x8F, 0xB0, 0x41}, {N, N, 0}},
      {51932, {0x8F, 0xB0}, {N, N}},
      {51932, {0xA4}, {N}},
      {51932, {0xFF, 0xA1, 0xA1, 0xA1}, {N, F, S, N}},  // greedy from the left
      {51932, {0x80, 0xA0, 0x8D}, {N, N, N}},
  };
  for (const Case& c : cases) {
    std::vector<CELL> want;
    for (size_t i = 0; i < c.bytes.size(); ++i) want.push_back(static_cast<CELL>(c.bytes[i] | c.flags[i]));
    EXPECT_EQ(Classified(c.cp, std::string(c.bytes.begin(), c.bytes.end())), want)
        << c.cp << " case of " << c.bytes.size() << " bytes starting " << int{c.bytes[0]};
  }
}

// Bytes that make characters of every length often, broken ones among them.
std::vector<BYTE> Noise(UINT cp, int n, std::mt19937& rng) {
  std::vector<BYTE> v;
  const std::string prose = IconvFromUtf8(IconvName(cp), U8(kJapaneseProse));
  while (static_cast<int>(v.size()) < n) {
    switch (rng() % 4) {
      case 0: v.insert(v.end(), prose.begin(), prose.end()); break;
      case 1: v.push_back(static_cast<BYTE>(rng())); break;
      case 2: v.push_back(static_cast<BYTE>(cp == 65001 ? 0x80 + rng() % 0x40 : 0xA1 + rng() % 0x5E)); break;
      default: {
        static const BYTE leads[] = {0x8E, 0x8F, 0xC3, 0xE3, 0xF0, 0xED, 0xF4};
        v.push_back(leads[rng() % 7]);
      }
    }
  }
  v.resize(static_cast<size_t>(n));
  return v;
}

// An edit anywhere, classified again from its restart point only, gives the
// cells of classifying the whole data afresh.
TEST(MbcsClass, RestartingAtTheRestartPointGivesTheWholeClassification) {
  std::mt19937 rng(34);
  for (UINT cp : kCodePages) {
    SCOPED_TRACE(cp);
    const CCellClassifier& c = *CellClassifierFor(cp);
    const std::vector<BYTE> start = Noise(cp, 3000, rng);
    CByteBuffer b;
    b.Assign(start.data(), static_cast<int>(start.size()));
    int from = 0;
    c.ClassifyForward(b, from, b.GetLength());
    for (int step = 0; step < 2000; ++step) {
      const int s = static_cast<int>(rng() % static_cast<unsigned>(b.GetLength()));
      std::vector<BYTE> ins = Noise(cp, static_cast<int>(rng() % 4), rng);
      std::vector<CELL> cells(ins.begin(), ins.end());
      const int del = std::min(static_cast<int>(rng() % 4), b.GetLength() - s);
      const int r = c.RestartPoint(b, s);
      ASSERT_LE(r, s);
      ASSERT_GE(r, s - 3);
      b.Replace(s, cells.data(), del, static_cast<int>(cells.size()));
      // Everything from r on is stale now; the classification runs on until
      // it has passed the edit and then as far as it is asked.
      int d = r;
      c.ClassifyForward(b, d, b.GetLength());
      CByteBuffer fresh;
      std::vector<BYTE> bytes;
      for (int i = 0; i < b.GetLength(); ++i) bytes.push_back(static_cast<BYTE>(b.GetCell(i)));
      fresh.Assign(bytes.data(), static_cast<int>(bytes.size()));
      int f = 0;
      c.ClassifyForward(fresh, f, fresh.GetLength());
      ASSERT_EQ(CellsOf(b), CellsOf(fresh)) << "edit " << step << " at " << s;
    }
  }
}

// Classifying in stretches that end anywhere, over data whose blocks have
// been shifted by edits and with characters across every block boundary,
// gives the cells of one pass over a flat copy; and each character start
// found from the bytes alone is one.
TEST(MbcsClass, AcrossTheStoresBlocksAndFromFoundStarts) {
  std::mt19937 rng(51932);
  for (UINT cp : {51932u, 65001u}) {
    SCOPED_TRACE(cp);
    const CCellClassifier& c = *CellClassifierFor(cp);
    std::vector<BYTE> bytes = Noise(cp, 3 * kBlockCells + 777, rng);
    CByteBuffer b;
    b.Assign(bytes.data(), static_cast<int>(bytes.size()));
    for (int i = 0; i < 50; ++i) {
      const int at = static_cast<int>(rng() % static_cast<unsigned>(b.GetLength()));
      CELL x = 0xA1;
      b.Replace(at, &x, 0, 1);
    }
    // A long character across each boundary.
    const std::string longest = IconvFromUtf8(IconvName(cp), cp == 65001 ? U8(kSupplementary) : U8(u8"丂"));
    for (int k = 1; k < 4; ++k) {
      const int s = b.m_blockStart[k] - 1;
      for (size_t i = 0; i < longest.size(); ++i) b.SetCell(s + static_cast<int>(i), static_cast<BYTE>(longest[i]));
    }
    std::string flat;
    for (int i = 0; i < b.GetLength(); ++i) flat += static_cast<char>(b.GetCell(i));
    const std::vector<CELL> want = Classified(cp, flat);
    int from = 0;
    while (from < b.GetLength()) {
      const int upTo = from + static_cast<int>(rng() % 20000);
      c.ClassifyForward(b, from, upTo);
      ASSERT_GT(from, std::min(upTo, b.GetLength() - 1));
    }
    ASSERT_EQ(CellsOf(b), want);
    int found = 0;
    for (int i = 0; i < 3000; ++i) {
      const int p = static_cast<int>(rng() % static_cast<unsigned>(b.GetLength()));
      const int q = c.CharStartAtOrBefore(b, p, p - 64);
      if (q < 0) continue;
      ++found;
      ASSERT_LE(q, p);
      ASSERT_GE(q, p - 64);
      ASSERT_FALSE(b.GetCell(q) & kCellSecondByte) << q;
      // From there on, classification gives the same cells.
      CByteBuffer part;
      part.Assign(reinterpret_cast<const BYTE*>(flat.data()) + q, std::min(64, b.GetLength() - q));
      int f = 0;
      c.ClassifyForward(part, f, part.GetLength());
      for (int j = 0; j + 4 < part.GetLength(); ++j) ASSERT_EQ(part.GetCell(j), want[static_cast<size_t>(q + j)]);
    }
    EXPECT_GT(found, 1000);
  }
}

TEST(MbcsClass, TheCharacterAtAFirstByte) {
  const std::string text = U8(u8"aあ𠮷é");
  CByteBuffer b;
  const std::string bytes = IconvFromUtf8("UTF-8", text);
  b.Assign(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
  int from = 0;
  Utf8ClassifyForward(b, from, b.GetLength());
  EXPECT_EQ(MbcsCharAt(b, 0, 65001).len, 0);  // a single byte is no such character
  EXPECT_EQ(MbcsCharAt(b, 1, 65001).ch, U'あ');
  EXPECT_EQ(MbcsCharAt(b, 1, 65001).len, 3);
  EXPECT_EQ(MbcsCharAt(b, 2, 65001).len, 0);
  EXPECT_EQ(MbcsCharAt(b, 4, 65001).ch, char32_t{0x20BB7});
  EXPECT_EQ(MbcsCharAt(b, 4, 65001).len, 4);
  EXPECT_EQ(MbcsCharAt(b, 8, 65001).ch, char32_t{0xE9});

  const std::string euc = IconvFromUtf8("EUC-JP-MS", U8(u8"ｱ鷗漢"));
  CByteBuffer e;
  e.Assign(reinterpret_cast<const BYTE*>(euc.data()), static_cast<int>(euc.size()));
  from = 0;
  EucJpClassifyForward(e, from, e.GetLength());
  EXPECT_EQ(MbcsCharAt(e, 0, 51932).ch, U'ｱ');
  EXPECT_EQ(MbcsCharAt(e, 2, 51932).ch, char32_t{0x9DD7});
  EXPECT_EQ(MbcsCharAt(e, 2, 51932).len, 3);
  EXPECT_EQ(MbcsCharAt(e, 5, 51932).ch, U'漢');
}

}  // namespace
