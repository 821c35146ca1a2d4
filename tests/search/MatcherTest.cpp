// The block scanner against a literal comparison at every candidate, on data
// split into blocks by random edits.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "search/Matcher.h"
#include "store/ByteBuffer.h"

namespace {

// The plain search: every candidate in order, one byte at a time; a match
// the filter refuses is none.
int RefCircular(const std::vector<BYTE>& d, const std::vector<BYTE>& pat, bool up, int selStart, int selEnd,
                const MatchFilter& accept = nullptr) {
  // Signed lengths let the downward loops below run past 0 to -1 and end.
  const int n = static_cast<int>(d.size()), l = static_cast<int>(pat.size());
  if (l <= 0 || n < l) return -1;
  // The filter is asked only where all bytes match. Callers keep p within 0 to n - l, so p + i
  // stays inside the data.
  auto at = [&](int p) {
    for (int i = 0; i < l; ++i)
      if (d[static_cast<size_t>(p + i)] != pat[static_cast<size_t>(i)]) return false;
    return !accept || accept(p);
  };
  const int last = n - l;
  if (!up) {
    // Downward the search starts at the end of the selection, or at 0 if no match fits from there:
    // with 4 bytes and a pattern of 2, last is 2, so a selection ending at 4 starts over at 0. The
    // second loop takes the starts before f, so each start is tried once.
    int f = selEnd <= last ? selEnd : 0;
    for (int p = f; p <= last; ++p)
      if (at(p)) return p;
    for (int p = 0; p < f; ++p)
      if (at(p)) return p;
  } else {
    // Upward a match must end at or before the selection's start, hence selStart - l. With
    // selStart 1 and a pattern of 2 there is no room, and the search begins at the last start. The
    // second loop stops above f, which the first has tried.
    int f = selStart >= l ? selStart - l : last;
    for (int p = f; p >= 0; --p)
      if (at(p)) return p;
    for (int p = last; p > f; --p)
      if (at(p)) return p;
  }
  return -1;
}

// Takes the bytes back out of the store, so that the plain search sees the data as the edits left
// it.
std::vector<BYTE> Contents(const CByteBuffer& b) {
  std::vector<BYTE> v(static_cast<size_t>(b.GetLength()));
  b.CopyOut(0, b.GetLength(), v.data());
  return v;
}

TEST(Matcher, EdgeCasesOfTheCircularOrder) {
  CByteBuffer b;
  const BYTE data[] = {0x41, 0x42, 0x41, 0x42};
  // The data is ABAB, so the two-byte pattern matches at 0 and 2 only, and each result below shows
  // which of them the circular order meets first.
  ASSERT_TRUE(b.Assign(data, 4));
  const BYTE ab[] = {0x41, 0x42};
  EXPECT_EQ(FindCircular(b, ab, 2, FALSE, 0, 0), 0);
  EXPECT_EQ(FindCircular(b, ab, 2, FALSE, 0, 2), 2);
  EXPECT_EQ(FindCircular(b, ab, 2, FALSE, 2, 4), 0);  // wraps
  EXPECT_EQ(FindCircular(b, ab, 2, TRUE, 4, 4), 2);
  EXPECT_EQ(FindCircular(b, ab, 2, TRUE, 2, 4), 0);
  EXPECT_EQ(FindCircular(b, ab, 2, TRUE, 0, 2), 2);
  EXPECT_EQ(FindCircular(b, ab, 2, TRUE, 1, 1), 2);   // caret at 1 wraps at once to N - 2
  EXPECT_EQ(FindCircular(b, data, 4, FALSE, 3, 3), 0);  // the whole data from anywhere
  const BYTE none[] = {0x43};
  EXPECT_EQ(FindCircular(b, none, 1, FALSE, 0, 0), -1);
  // The array has four bytes, so a length of 5 must be turned down by comparing lengths, before
  // the pattern's fifth byte is read.
  EXPECT_EQ(FindCircular(b, data, 5, FALSE, 0, 0), -1);
}

TEST(Matcher, AgreesWithThePlainSearchOnFragmentedData) {
  // A fixed seed makes every run the same, so a failing round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // Few distinct byte values, so first and last bytes match often.
    int n = round < 6 ? 70000 + static_cast<int>(rng() % 200000) : 1 + static_cast<int>(rng() % 400);
    std::vector<BYTE> d(static_cast<size_t>(n));
    for (auto& x : d) x = static_cast<BYTE>(0x40 + rng() % 3);
    CByteBuffer b;
    ASSERT_TRUE(b.Assign(d.data(), n));
    // Edits split blocks so that matches straddle their boundaries.
    for (int e = 0; e < 40; ++e) {
      int len = b.GetLength();
      // The offset may equal the length, which appends; the deletion is clipped to what is left
      // after it.
      int at = static_cast<int>(rng() % static_cast<unsigned>(len + 1));
      int del = std::min(len - at, static_cast<int>(rng() % 300));
      int ins = static_cast<int>(rng() % 300);
      std::vector<CELL> cells(static_cast<size_t>(ins));
      // Half of the cells carry a bit above the byte. The search must find them all the same,
      // since the reference compares bytes alone.
      for (auto& c : cells) c = static_cast<CELL>(0x40 + rng() % 3) | (rng() % 2 ? 0x0400 : 0);
      ASSERT_GE(b.Replace(at, cells.data(), del, ins), 0);
    }
    d = Contents(b);
    const int len = b.GetLength();
    for (int q = 0; q < 300; ++q) {
      // One query in ten may have up to 256 bytes, the others have 1 to 6.
      int l = 1 + static_cast<int>(rng() % (q % 10 == 0 ? 256 : 6));
      std::vector<BYTE> pat(static_cast<size_t>(l));
      // About half of the patterns are copied from the data, as a long random one would hardly
      // ever be found and would test only the miss.
      if (len >= l && rng() % 2) {
        int from = static_cast<int>(rng() % static_cast<unsigned>(len - l + 1));
        for (int i = 0; i < l; ++i) pat[static_cast<size_t>(i)] = d[static_cast<size_t>(from + i)];
      } else {
        for (auto& x : pat) x = static_cast<BYTE>(0x40 + rng() % 3);
      }
      int s1 = static_cast<int>(rng() % static_cast<unsigned>(len + 1));
      // Two times out of three both ends are equal, which is a caret without a selection.
      int s2 = rng() % 3 ? s1 : static_cast<int>(rng() % static_cast<unsigned>(len + 1));
      int selStart = std::min(s1, s2), selEnd = std::max(s1, s2);
      bool up = rng() % 2;
      // A filter of every third offset stands for one that keeps to characters.
      const MatchFilter accept = rng() % 2 ? MatchFilter([](int p) { return p % 3 != 1; }) : nullptr;
      ASSERT_EQ(FindCircular(b, pat.data(), l, up, selStart, selEnd, accept),
                RefCircular(d, pat, up, selStart, selEnd, accept))
          << "len " << l << " sel " << selStart << "-" << selEnd << " up " << up << " filtered " << !!accept;
    }
  }
}

// The plain replace-all loop over a vector: the matches it replaces.
std::vector<int> RefReplaceMatches(std::vector<BYTE> d, const std::vector<BYTE>& pat, const std::vector<BYTE>& rep,
                                   int first, int last, int ceiling, bool* stopped, const MatchFilter& accept) {
  std::vector<int> out;
  const int l = static_cast<int>(pat.size()), r = static_cast<int>(rep.size());
  // The sum of the length changes so far, that is, the current offset minus the original one.
  // Matches are reported, and the filter asked, in original offsets: after one byte became three
  // at 0, p is 3 and shift 2, so the next candidate is original offset 1.
  long long shift = 0;
  *stopped = false;
  for (int p = first; p <= last;) {
    // Tested at each candidate before the comparison, so the loop stops as soon as one more
    // replacement would not fit, even if no match follows. With 10 bytes, one replaced by three
    // and a ceiling of 11, it stops at once, as 12 is too long.
    if (static_cast<long long>(d.size()) - l + r > ceiling) {
      *stopped = true;
      break;
    }
    if (!std::equal(pat.begin(), pat.end(), d.begin() + p) || (accept && !accept(static_cast<int>(p - shift)))) {
      ++p;
      continue;
    }
    out.push_back(static_cast<int>(p - shift));
    d.erase(d.begin() + p, d.begin() + p + l);
    d.insert(d.begin() + p, rep.begin(), rep.end());
    shift += r - l;
    // Steps over the inserted bytes so that they are never matched again; last moves by the same
    // change to keep naming the same original offset.
    p += r;
    last += r - l;
  }
  return out;
}

TEST(Matcher, ReplaceScanAgreesWithThePlainLoop) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    int n = 1 + static_cast<int>(rng() % 300);
    std::vector<BYTE> d(static_cast<size_t>(n));
    for (auto& x : d) x = static_cast<BYTE>(0x41 + rng() % 2);
    CByteBuffer b;
    ASSERT_TRUE(b.Assign(d.data(), n));
    // The replacement may be empty, so shrinking, equal and growing lengths all occur.
    int l = 1 + static_cast<int>(rng() % 3), r = static_cast<int>(rng() % 5);
    if (l > n) continue;
    std::vector<BYTE> pat(static_cast<size_t>(l)), rep(static_cast<size_t>(r));
    for (auto& x : pat) x = static_cast<BYTE>(0x41 + rng() % 2);
    for (auto& x : rep) x = static_cast<BYTE>(0x41 + rng() % 2);
    // Both bounds stay within 0 to n - l, with first not above last, so each candidate has a full
    // pattern's length of data.
    int first = static_cast<int>(rng() % static_cast<unsigned>(n - l + 1));
    int last = first + static_cast<int>(rng() % static_cast<unsigned>(n - l - first + 1));
    // A low ceiling stands for the data being near its limit.
    int ceiling = rng() % 2 ? kMaxDataLength : n + static_cast<int>(rng() % 20);
    bool stopped = false;
    const MatchFilter accept = rng() % 2 ? MatchFilter([](int p) { return p % 3 != 1; }) : nullptr;
    std::vector<int> ref = RefReplaceMatches(d, pat, rep, first, last, ceiling, &stopped, accept);
    ReplaceScan scan = ScanForReplace(b, pat.data(), l, r, first, last, ceiling, accept);
    EXPECT_EQ(scan.matches, ref);
    EXPECT_EQ(scan.bStopped, stopped);
  }
}

// The same over several blocks shifted off their grid by edits, with
// patterns longer than the scanner's stride and matches across block ends.
TEST(Matcher, ReplaceScanAgreesWithThePlainLoopAcrossBlocks) {
  std::mt19937 rng(12);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<BYTE> d(3 * kBlockCells + static_cast<size_t>(rng() % 5000));
    for (auto& x : d) x = static_cast<BYTE>(0x41 + rng() % 2);
    CByteBuffer b;
    ASSERT_TRUE(b.Assign(d.data(), static_cast<int>(d.size())));
    // Insertions and deletions of one cell alternate, 150 of each, so the length ends as it began
    // while the contents of the blocks move. The vector gets the same edits.
    for (int i = 0; i < 300; ++i) {
      const int at = static_cast<int>(rng() % d.size());
      CELL c = static_cast<CELL>(0x41 + rng() % 2);
      if (i % 2) {
        b.Replace(at, &c, 0, 1);
        d.insert(d.begin() + at, static_cast<BYTE>(c));
      } else {
        b.Replace(at, nullptr, 1, 0);
        d.erase(d.begin() + at);
      }
    }
    const int n = static_cast<int>(d.size());
    const int l = round % 3 == 0 ? 1 + static_cast<int>(rng() % 3) : 6 + static_cast<int>(rng() % 20);
    const int r = static_cast<int>(rng() % 4);
    // The replacement byte 0x43 occurs in neither data nor pattern, so replaced text cannot form a
    // new match.
    std::vector<BYTE> pat(static_cast<size_t>(l)), rep(static_cast<size_t>(r), 0x43);
    for (auto& x : pat) x = static_cast<BYTE>(0x41 + rng() % 2);
    // Matches at every block end now and then.
    for (int k = 1; k <= 3 && l > 1; ++k) {
      // Starts half a pattern before the block's first cell: one of 6 bytes has 3 on each side of
      // the boundary. Store and vector are written alike, or the reference would search other
      // data.
      const int at = b.m_blockStart[k] - l / 2;
      for (int j = 0; j < l; ++j) {
        b.SetCell(at + j, pat[static_cast<size_t>(j)]);
        d[static_cast<size_t>(at + j)] = pat[static_cast<size_t>(j)];
      }
    }
    const int first = static_cast<int>(rng() % 1000), last = n - l - static_cast<int>(rng() % 1000);
    const int ceiling = round % 4 == 1 ? n + 3 * r : kMaxDataLength;
    bool stopped = false;
    const MatchFilter accept = round % 2 ? MatchFilter([](int p) { return p % 5 != 2; }) : nullptr;
    // The erasing loop moves the tail of the vector at each match. Patterns of up to 3 bytes over
    // two values match too often for that, so they are counted below instead.
    std::vector<int> ref =
        l <= 3 ? std::vector<int>() : RefReplaceMatches(d, pat, rep, first, last, ceiling, &stopped, accept);
    if (l <= 3) {
      // Many matches: the plain loop's positions without its erasing.
      long long count = 0;
      // How many replacements fit under the ceiling, or -1 if the text does not grow. For l 1, r 3
      // and a ceiling of n + 9 it is 7 / 2 + 1 = 4: the fourth ends at n + 8, a fifth would need n
      // + 10.
      const long long room = r > l ? (ceiling - (n - l + r)) / (r - l) + 1 : -1;
      for (int p = first; p <= last;) {
        // Tested before the candidate is compared, as in the plain loop, so that both set stopped
        // in the same cases.
        if (room >= 0 && count >= room) {
          stopped = true;
          break;
        }
        // Nothing is edited here, so p is already an original offset, and stepping by l keeps
        // matches from overlapping.
        if (std::equal(pat.begin(), pat.end(), d.begin() + p) && (!accept || accept(p))) ref.push_back(p), ++count, p += l;
        else ++p;
      }
    }
    ReplaceScan scan = ScanForReplace(b, pat.data(), l, r, first, last, ceiling, accept);
    EXPECT_EQ(scan.matches, ref);
    EXPECT_EQ(scan.bStopped, stopped);
  }
}

}  // namespace
