#include "search/Matcher.h"

#include <algorithm>
#include <cstring>

#include "store/ByteBuffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A block's cells as the scan sees them.
struct Span {
  const CELL* p;
  int start;  // offset of p[0]
  int len;
};

Span BlockSpan(const CByteBuffer& buf, int k) {
  return Span{buf.m_blockCells[k], buf.m_blockStart[k], buf.BlockLength(k)};
}

int UsedBlocks(const CByteBuffer& buf) {
  if (buf.m_nLength <= 0) return 0;
  return buf.FindBlock(buf.m_nLength - 1) + 1;
}

#if defined(__SSE2__)
// Sixteen cells' low bytes compared with b: one bit per cell.
inline unsigned EqMask16(const CELL* p, __m128i b) {
  const __m128i lowMask = _mm_set1_epi16(0x00FF);
  __m128i a0 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lowMask);
  __m128i a1 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), lowMask);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_packus_epi16(a0, a1), b)));
}
#endif

// Compares the pattern at global offset pos, crossing into following blocks.
bool MatchFrom(const CByteBuffer& buf, int k, int pos, const BYTE* pat, int len) {
  int i = 0;
  while (i < len) {
    Span s = BlockSpan(buf, k);
    int off = pos + i - s.start;
    int n = std::min(len - i, s.len - off);
    if (n <= 0) {
      ++k;
      continue;
    }
    const CELL* c = s.p + off;
    for (int j = 0; j < n; ++j) {
      if (static_cast<BYTE>(c[j]) != pat[i + j]) return false;
    }
    i += n;
    ++k;
  }
  return true;
}

// Candidates of block k in [lo, hi] (global offsets, all within the block),
// searched upward (ascending) or downward. The fast path needs the first and
// the last byte of the pattern in the same block; positions whose last byte
// lies in a later block are tried one by one.
int ScanBlock(const CByteBuffer& buf, int k, const BYTE* pat, int len, int lo, int hi, bool ascending) {
  Span s = BlockSpan(buf, k);
  // Candidates whose whole match lies in this block.
  int inner = std::min(hi, s.start + s.len - len);
  const BYTE first = pat[0];
  const BYTE last = pat[len - 1];
  auto exact = [&](int p) { return MatchFrom(buf, k, p, pat, len); };
  auto scalarRange = [&](int a, int b, bool asc) -> int {
    if (a > b) return -1;
    if (asc) {
      for (int p = a; p <= b; ++p)
        if (static_cast<BYTE>(s.p[p - s.start]) == first && exact(p)) return p;
    } else {
      for (int p = b; p >= a; --p)
        if (static_cast<BYTE>(s.p[p - s.start]) == first && exact(p)) return p;
    }
    return -1;
  };
  int crossLo = std::max(lo, inner + 1);
  if (!ascending) {
    int r = scalarRange(crossLo, hi, false);
    if (r >= 0) return r;
  }
  if (lo <= inner) {
#if defined(__SSE2__)
    const __m128i vf = _mm_set1_epi8(static_cast<char>(first));
    const __m128i vl = _mm_set1_epi8(static_cast<char>(last));
    auto at = [&](int p) { return s.p + (p - s.start); };
    if (ascending) {
      int p = lo;
      for (; p + 15 <= inner; p += 16) {
        unsigned m = EqMask16(at(p), vf) & EqMask16(at(p + len - 1), vl);
        while (m) {
          int b = __builtin_ctz(m);
          if (exact(p + b)) return p + b;
          m &= m - 1;
        }
      }
      int r = scalarRange(p, inner, true);
      if (r >= 0) return r;
    } else {
      int p = inner - 15;
      for (; p >= lo; p -= 16) {
        unsigned m = EqMask16(at(p), vf) & EqMask16(at(p + len - 1), vl);
        while (m) {
          int b = 31 - __builtin_clz(m);
          if (exact(p + b)) return p + b;
          m &= ~(1u << b);
        }
      }
      int r = scalarRange(lo, p + 15, false);
      if (r >= 0) return r;
    }
#else
    int r = scalarRange(lo, inner, ascending);
    if (r >= 0) return r;
#endif
  }
  if (ascending) return scalarRange(crossLo, hi, true);
  return -1;
}

}  // namespace

bool MatchesAt(const CByteBuffer& buf, int nPos, const BYTE* pPattern, int nLen) {
  if (nLen <= 0 || nPos < 0 || static_cast<long long>(nPos) + nLen > buf.m_nLength) return false;
  return MatchFrom(buf, buf.FindBlock(nPos), nPos, pPattern, nLen);
}

int FindForward(const CByteBuffer& buf, const BYTE* pPattern, int nLen, int nFrom, int nTo) {
  if (nLen <= 0) return -1;
  nFrom = std::max(nFrom, 0);
  nTo = std::min(nTo, buf.m_nLength - nLen);
  if (nFrom > nTo) return -1;
  int nBlocks = UsedBlocks(buf);
  for (int k = buf.FindBlock(nFrom); k < nBlocks; ++k) {
    Span s = BlockSpan(buf, k);
    int lo = std::max(nFrom, s.start);
    int hi = std::min(nTo, s.start + s.len - 1);
    if (lo > nTo) break;
    if (lo > hi) continue;
    int r = ScanBlock(buf, k, pPattern, nLen, lo, hi, true);
    if (r >= 0) return r;
  }
  return -1;
}

int FindBackward(const CByteBuffer& buf, const BYTE* pPattern, int nLen, int nFrom, int nTo) {
  if (nLen <= 0) return -1;
  nFrom = std::max(nFrom, 0);
  nTo = std::min(nTo, buf.m_nLength - nLen);
  if (nFrom > nTo) return -1;
  for (int k = buf.FindBlock(nTo); k >= 0; --k) {
    Span s = BlockSpan(buf, k);
    int lo = std::max(nFrom, s.start);
    int hi = std::min(nTo, s.start + s.len - 1);
    if (hi < nFrom) break;
    if (lo > hi) continue;
    int r = ScanBlock(buf, k, pPattern, nLen, lo, hi, false);
    if (r >= 0) return r;
  }
  return -1;
}

int FindCircular(const CByteBuffer& buf, const BYTE* pPattern, int nLen, BOOL bUpward, int nSelStart, int nSelEnd,
                 const MatchFilter& accept) {
  const int n = buf.m_nLength;
  if (nLen <= 0 || n < nLen) return -1;
  const int last = n - nLen;
  // The first match of [lo, hi] in the direction that counts.
  auto forward = [&](int lo, int hi) {
    int r = FindForward(buf, pPattern, nLen, lo, hi);
    while (r >= 0 && accept && !accept(r)) r = r < hi ? FindForward(buf, pPattern, nLen, r + 1, hi) : -1;
    return r;
  };
  auto backward = [&](int lo, int hi) {
    int r = FindBackward(buf, pPattern, nLen, lo, hi);
    while (r >= 0 && accept && !accept(r)) r = r > lo ? FindBackward(buf, pPattern, nLen, lo, r - 1) : -1;
    return r;
  };
  if (!bUpward) {
    int f = nSelEnd <= last ? nSelEnd : 0;
    int r = forward(f, last);
    return r >= 0 ? r : forward(0, f - 1);
  }
  int f = nSelStart >= nLen ? nSelStart - nLen : last;
  int r = backward(0, f);
  return r >= 0 ? r : backward(f + 1, last);
}

ReplaceScan ScanForReplace(const CByteBuffer& buf, const BYTE* pPattern, int nLen, int nNewLen, int nFirst,
                           int nLast, int nCeiling, const MatchFilter& accept) {
  ReplaceScan scan;
  const long long n = buf.m_nLength;
  const long long grow = nNewLen - nLen;
  // The ceiling test made before every candidate passes as long as the data,
  // grown by the replacements so far, has room for one more; it only changes
  // after a replacement, so it limits their number.
  long long maxCount = -1;  // no limit
  if (n - nLen + nNewLen > nCeiling) maxCount = 0;
  else if (grow > 0) maxCount = (nCeiling - (n - nLen + nNewLen)) / grow + 1;
  nFirst = std::max(nFirst, 0);
  nLast = static_cast<int>(std::min<long long>(nLast, n - nLen));
  if (nLen <= 0 || nFirst > nLast) return scan;
  if (maxCount == 0) {
    scan.bStopped = true;
    return scan;
  }
  // One pass over the blocks. In the original data the scan resumes nLen
  // bytes behind each match: next is the first candidate still allowed, and
  // it carries over from block to block.
  long long next = nFirst;
  const BYTE first = pPattern[0], last = pPattern[nLen - 1];
  // A match at p: recorded; false once the ceiling allows no more. Always
  // inlined: as a call it cost a fifth of a replace-all of short matches.
  auto take = [&](int p) __attribute__((always_inline)) {
    scan.matches.push_back(p);
    next = static_cast<long long>(p) + nLen;
    if (maxCount >= 0 && static_cast<long long>(scan.matches.size()) >= maxCount) [[unlikely]] {
      scan.bStopped = next <= nLast;
      return false;
    }
    return true;
  };
  // The masks have compared the first and the last byte already.
  auto middleMatches = [&](const CELL* c) {
    for (int j = 1; j < nLen - 1; ++j)
      if (static_cast<BYTE>(c[j]) != pPattern[j]) return false;
    return true;
  };
  const int nBlocks = UsedBlocks(buf);
  for (int k = buf.FindBlock(nFirst); k < nBlocks && next <= nLast; ++k) {
    const Span s = BlockSpan(buf, k);
    const int hi = std::min(nLast, s.start + s.len - 1);
    // Candidates up to inner have their whole match in this block.
    const int inner = std::min(hi, s.start + s.len - nLen);
    int p = static_cast<int>(std::max<long long>(next, s.start));
#if defined(__SSE2__)
    const __m128i vf = _mm_set1_epi8(static_cast<char>(first));
    const __m128i vl = _mm_set1_epi8(static_cast<char>(last));
    for (; p + 15 <= inner; p += 16) {
      const CELL* c = s.p + (p - s.start);
      unsigned m = EqMask16(c, vf);
      if (nLen > 1) m &= EqMask16(c + nLen - 1, vl);
      if (next > p) m &= next - p >= 16 ? 0u : ~0u << (next - p);
      while (m) {
        const int b = __builtin_ctz(m);
        m &= m - 1;
        if (nLen > 2 && !middleMatches(c + b)) continue;
        // A match the filter refuses is passed over as a mismatch is.
        if (accept && !accept(p + b)) continue;
        if (!take(p + b)) return scan;
        // Candidates inside the match are not looked at.
        const long long skip = next - p;
        m &= skip >= 16 ? 0u : ~0u << skip;
      }
      if (next > p + 16) p = static_cast<int>(next) - 16;  // the loop adds 16
    }
#endif
    // The rest one by one, also those whose match runs into the next block.
    for (p = static_cast<int>(std::max<long long>(p, next)); p <= hi; ++p) {
      if (p < next || static_cast<BYTE>(s.p[p - s.start]) != first || !MatchFrom(buf, k, p, pPattern, nLen)) continue;
      if (accept && !accept(p)) continue;
      if (!take(p)) return scan;
    }
  }
  return scan;
}
