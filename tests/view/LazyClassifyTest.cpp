// The classification the editor keeps as the cells are needed, against the
// whole data classified afresh, in each code page of the text pane: after any
// mix of reads near and far past the classification point and of edits that
// move it back, every cell a read asked for is what the eager pass gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "view/CellClassifier.h"
#include "view/TextCodePage.h"
#include "view/TypingState.h"

namespace {

// Bytes that none shows where a character starts (each could be a later
// byte of one), text of the code page's longest characters, and noise, in
// stretches longer than the look-back for a start.
std::vector<BYTE> Data(UINT cp, int n, std::mt19937& rng) {
  std::vector<BYTE> v;
  while (static_cast<int>(v.size()) < n) {
    const int len = 1 + static_cast<int>(rng() % 12000);
    const unsigned kind = rng() % 3;
    for (int i = 0; i < len; ++i) {
      const unsigned r = static_cast<unsigned>(rng());
      if (kind == 0)
        v.push_back(cp == CODEPAGE_SJIS ? (r % 3 ? 0x88 : 0x9F) : cp == CODEPAGE_EUCJP ? 0xA1 + r % 94 : 0x80 + r % 64);
      else if (kind == 1)
        v.push_back(cp == CODEPAGE_SJIS ? (r % 2 ? 0x82 : 0xA0 + r % 16)
                    : cp == CODEPAGE_EUCJP ? (r % 4 == 0 ? 0x8F : 0xA1 + r % 94)
                                          : (r % 4 == 0 ? 0xF0 + r % 5 : r % 4 == 1 ? 0xE3 : 0x80 + r % 64));
      else
        v.push_back(static_cast<BYTE>(r));
    }
  }
  v.resize(static_cast<size_t>(n));
  return v;
}

// The cells of the store's bytes as classifying all of them gives.
std::vector<CELL> Eager(const CByteBuffer& b, const CCellClassifier& c) {
  std::vector<BYTE> bytes(static_cast<size_t>(b.GetLength()));
  b.CopyOut(0, b.GetLength(), bytes.data());
  CByteBuffer e;
  e.Assign(bytes.data(), static_cast<int>(bytes.size()));
  int from = 0;
  c.ClassifyForward(e, from, e.GetLength());
  std::vector<CELL> cells(bytes.size());
  for (int i = 0; i < e.GetLength(); ++i) cells[static_cast<size_t>(i)] = e.GetCell(i);
  return cells;
}

class LazyClassify : public testing::TestWithParam<UINT> {};

INSTANTIATE_TEST_SUITE_P(CodePages, LazyClassify, testing::Values(CODEPAGE_SJIS, CODEPAGE_EUCJP, CODEPAGE_UTF8),
                         [](const testing::TestParamInfo<UINT>& info) { return "CodePage" + std::to_string(info.param); });

TEST_P(LazyClassify, EveryCellReadIsWhatTheEagerPassGives) {
  const CCellClassifier& c = *CellClassifierFor(GetParam());
  std::mt19937 rng(5 + GetParam());
  for (int round = 0; round < 3; ++round) {
    const std::vector<BYTE> bytes = Data(GetParam(), 300000 + static_cast<int>(rng() % 100000), rng);
    CByteBuffer b;
    b.Assign(bytes.data(), static_cast<int>(bytes.size()));
    CTypingState t;
    t.ClassifyAgainAll();
    std::vector<CELL> want = Eager(b, c);
    for (int step = 0; step < 200; ++step) {
      const int n = b.GetLength();
      const unsigned what = rng() % 4;
      if (what < 2) {
        // A read of a few rows: far into the data, or just past the point.
        const int from = what == 0 ? static_cast<int>(rng() % static_cast<unsigned>(n))
                                   : std::min(n - 1, t.ClassifyFrom() + static_cast<int>(rng() % 70000));
        const int to = std::min(n - 1, from + static_cast<int>(rng() % 700));
        t.ClassifyFor(b, c, from, to);
        for (int i = from; i <= to; ++i)
          ASSERT_EQ(b.GetCell(i), want[static_cast<size_t>(i)])
              << "round " << round << ", step " << step << ": cell " << i << " of a read of " << from << ".." << to
              << " with the point at " << t.ClassifyFrom();
      } else {
        // An edit, its restart point found before (as typing does) or
        // after it (as a replacement, which only lowers the point past it).
        const int s = static_cast<int>(rng() % static_cast<unsigned>(n));
        const int del = std::min(n - s, static_cast<int>(rng() % 4));
        const int ins = static_cast<int>(rng() % 5);
        std::vector<CELL> cells(static_cast<size_t>(ins) + 1);
        for (CELL& x : cells) x = static_cast<CELL>(bytes[rng() % bytes.size()]);
        if (what == 2) {
          const int r = c.RestartPoint(b, s);
          ASSERT_GE(b.Replace(s, cells.data(), del, ins), 0);
          t.ClassifyAgainFrom(r);
        } else {
          ASSERT_GE(b.Replace(s, cells.data(), del, ins), 0);
          t.ClassifyAgainPast(s, c.RestartPoint(b, s));
        }
        want = Eager(b, c);
      }
      // Below the point the cells are current, whatever was asked.
      const int p = t.ClassifyFrom();
      for (int i = std::max(0, p - 64); i < p; ++i)
        ASSERT_EQ(b.GetCell(i), want[static_cast<size_t>(i)]) << "round " << round << ", step " << step
                                                              << ": cell " << i << " below the point " << p;
    }
  }
}

}  // namespace
