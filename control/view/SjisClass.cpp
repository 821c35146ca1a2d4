#include "view/SjisClass.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
inline __m128i InRange16(__m128i v, int lo, int hi) {
  return _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(static_cast<short>(lo - 1))),
                       _mm_cmplt_epi16(v, _mm_set1_epi16(static_cast<short>(hi + 1))));
}

// Eight cells that hold no possible first byte (or any cells when pairs are
// not looked for) each stand alone: classified at once. False, with nothing
// written, when one of them could start a pair.
inline bool ClassifyEightAlone(CELL* c, bool bSjis) {
  __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), _mm_set1_epi16(0x00FF));
  if (bSjis) {
    __m128i lead = _mm_or_si128(InRange16(v, 0x81, 0x9F), InRange16(v, 0xE0, 0xFC));
    if (_mm_movemask_epi8(lead)) return false;
  }
  __m128i printable = _mm_or_si128(InRange16(v, 0x20, 0x7E), InRange16(v, 0xA1, 0xDF));
  __m128i flag = _mm_andnot_si128(printable, _mm_set1_epi16(static_cast<short>(kCellNotPrintable)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c), _mm_or_si128(v, flag));
  return true;
}
#endif

}  // namespace

int ClassifyCharAt(CByteBuffer& buffer, int d, int nTextEncode) {
  BYTE b = static_cast<BYTE>(buffer.GetCell(d));
  if (nTextEncode == ENCODE_SJIS && SjisIsFirstByte(b) && d + 1 < buffer.m_nLength) {
    BYTE next = static_cast<BYTE>(buffer.GetCell(d + 1));
    if (SjisIsSecondByte(next)) {
      buffer.SetCell(d, static_cast<CELL>(b | kCellFirstByte));
      buffer.SetCell(d + 1, static_cast<CELL>(next | kCellSecondByte));
      return 2;
    }
  }
  buffer.SetCell(d, static_cast<CELL>(SjisIsPrintable(b) ? b : (b | kCellNotPrintable)));
  return 1;
}

// One block at a time, straight on its cells; only a pair that straddles two
// blocks goes through ClassifyCharAt.
void ClassifyForward(CByteBuffer& buffer, int& nFrom, int nUpTo, int nTextEncode) {
  const int n = buffer.m_nLength;
  const bool bSjis = nTextEncode == ENCODE_SJIS;
  int d = nFrom;
  while (d <= nUpTo && d < n) {
    const int k = buffer.FindBlock(d);
    const int start = buffer.m_blockStart[k];
    const int end = start + buffer.BlockLength(k);
    CELL* cells = buffer.m_blockCells[k] - start;  // indexed by data offset
    const int stop = nUpTo < end - 1 ? nUpTo + 1 : end;
    int scalarUntil = d;  // after a run that may hold pairs, one by one up to here
    while (d < stop) {
#if defined(__SSE2__)
      if (d >= scalarUntil && d + 8 <= stop) {
        if (ClassifyEightAlone(cells + d, bSjis)) {
          d += 8;
          continue;
        }
        scalarUntil = d + 8;
      }
#endif
      const BYTE b = static_cast<BYTE>(cells[d]);
      if (bSjis && SjisIsFirstByte(b) && d + 1 < n) {
        if (d + 1 == end) {
          d += ClassifyCharAt(buffer, d, nTextEncode);
          continue;
        }
        const BYTE next = static_cast<BYTE>(cells[d + 1]);
        if (SjisIsSecondByte(next)) {
          cells[d] = static_cast<CELL>(b | kCellFirstByte);
          cells[d + 1] = static_cast<CELL>(next | kCellSecondByte);
          d += 2;
          continue;
        }
      }
      cells[d] = static_cast<CELL>(SjisIsPrintable(b) ? b : (b | kCellNotPrintable));
      ++d;
    }
  }
  nFrom = d;
}

int ClassifyRestartPoint(const CByteBuffer& buffer, int s) {
  if (s > 0) {
    CELL before = buffer.GetCell(s - 1);
    if (!(before & kCellSecondByte) && SjisIsFirstByte(static_cast<BYTE>(before))) return s - 1;
  }
  return s;
}
