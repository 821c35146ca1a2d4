#include "view/MbcsClass.h"

#include "view/SjisClass.h"
#include "view/TextCodePage.h"

namespace {

// The longest character that a byte can begin, whatever follows it.
int EucJpLongestFrom(BYTE b) { return b == 0x8F ? 3 : (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) ? 2 : 1; }
int Utf8LongestFrom(BYTE b) { return b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1; }

// A byte that no character has after its first byte.
bool EucJpAlwaysStarts(BYTE b) { return b < 0xA1 || b == 0xFF; }
bool Utf8AlwaysStarts(BYTE b) { return (b & 0xC0) != 0x80; }

// ASCII alone is printable among single bytes.
CELL SingleCell(BYTE b) { return static_cast<CELL>(b >= 0x20 && b <= 0x7E ? b : (b | kCellNotPrintable)); }

// The length of the commonest characters at c, the cells of at least the
// longest character, 0 for the rest, which Length measures: EUC-JP's two
// bytes of JIS X 0208, UTF-8's two and three bytes outside E0 and ED (whose
// second bytes are narrower). Most text is these, measured without a call.
int EucJpQuickLength(const CELL* c) {
  const BYTE b0 = static_cast<BYTE>(c[0]), b1 = static_cast<BYTE>(c[1]);
  return b0 >= 0xA1 && b0 <= 0xFE && b1 >= 0xA1 && b1 <= 0xFE ? 2 : 0;
}
int Utf8QuickLength(const CELL* c) {
  const BYTE b0 = static_cast<BYTE>(c[0]), b1 = static_cast<BYTE>(c[1]);
  if ((b1 & 0xC0) != 0x80) return 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) return 2;
  if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED) return (static_cast<BYTE>(c[2]) & 0xC0) == 0x80 ? 3 : 0;
  return 0;
}

// Classification of one code page: Length(p, n) measures the character that
// the n bytes at p start. Block by block, straight on the cells; a character
// that could reach past its block is read through the store.
template <int (*Length)(const unsigned char*, int), int (*QuickLength)(const CELL*), int kMax>
void ClassifyForwardOf(CByteBuffer& buffer, int& nFrom, int nUpTo) {
  const int n = buffer.m_nLength;
  int d = nFrom;
  while (d <= nUpTo && d < n) {
    const int k = buffer.FindBlock(d);
    const int start = buffer.m_blockStart[k];
    const int end = start + buffer.BlockLength(k);
    CELL* cells = buffer.m_blockCells[k] - start;  // indexed by data offset
    // Inside the block while a whole character of the longest kind fits.
    const int fast = end - kMax < nUpTo + 1 ? end - kMax : nUpTo + 1;
    unsigned char bytes[kMax];
    while (d < fast) {
      const BYTE b = static_cast<BYTE>(cells[d]);
      if (b < 0x80) {
        cells[d++] = SingleCell(b);
        continue;
      }
      int len = QuickLength(cells + d);
      if (!len) {
        for (int i = 0; i < kMax; ++i) bytes[i] = static_cast<unsigned char>(cells[d + i]);
        len = Length(bytes, kMax);
      }
      if (len == 1) {
        cells[d++] = SingleCell(b);
        continue;
      }
      cells[d] = static_cast<CELL>(b | kCellFirstByte);
      for (int i = 1; i < len; ++i) cells[d + i] = static_cast<CELL>(static_cast<BYTE>(cells[d + i]) | kCellSecondByte);
      d += len;
    }
    // The block's last few bytes, and a character that goes on into the next.
    const int stop = end - 1 < nUpTo ? end : nUpTo + 1;
    while (d < stop) {
      int m = 0;
      for (; m < kMax && d + m < n; ++m) bytes[m] = static_cast<unsigned char>(buffer.GetCell(d + m));
      const int len = Length(bytes, m);
      if (len == 1) {
        buffer.SetCell(d, SingleCell(bytes[0]));
      } else {
        buffer.SetCell(d, static_cast<CELL>(bytes[0] | kCellFirstByte));
        for (int i = 1; i < len; ++i) buffer.SetCell(d + i, static_cast<CELL>(bytes[i] | kCellSecondByte));
      }
      d += len;
    }
  }
  nFrom = d;
}

template <int (*Longest)(BYTE), int kMax>
int RestartPointOf(const CByteBuffer& buffer, int s) {
  // Of the characters starting in the few bytes before s, the first whose
  // first byte could begin one reaching s is classified again, and all after.
  for (int t = s - (kMax - 1); t < s; ++t) {
    if (t < 0) continue;
    const CELL c = buffer.GetCell(t);
    if (!(c & kCellSecondByte) && t + Longest(static_cast<BYTE>(c)) > s) return t;
  }
  return s;
}

template <bool (*AlwaysStarts)(BYTE)>
int CharStartAtOrBeforeOf(const CByteBuffer& buffer, int p, int nFloor) {
  if (p >= buffer.m_nLength) p = buffer.m_nLength - 1;
  if (nFloor < 0) nFloor = 0;
  while (p >= nFloor) {
    const int k = buffer.FindBlock(p);
    const int start = buffer.m_blockStart[k];
    const CELL* cells = buffer.m_blockCells[k] - start;  // indexed by data offset
    const int low = start > nFloor ? start : nFloor;
    for (; p >= low; --p)
      if (AlwaysStarts(static_cast<BYTE>(cells[p]))) return p;
  }
  return -1;
}

template <int (*Length)(const unsigned char*, int), int kMax>
int CharLengthAtOf(const CByteBuffer& buffer, int p) {
  unsigned char bytes[kMax];
  int m = 0;
  for (; m < kMax && p + m < buffer.m_nLength; ++m) bytes[m] = static_cast<unsigned char>(buffer.GetCell(p + m));
  return m > 0 ? Length(bytes, m) : 1;
}

}  // namespace

int EucJpCharLengthAt(const CByteBuffer& buffer, int p) { return CharLengthAtOf<EucJpCharLength, 3>(buffer, p); }

int Utf8CharLengthAt(const CByteBuffer& buffer, int p) { return CharLengthAtOf<Utf8CharLength, 4>(buffer, p); }

void EucJpClassifyForward(CByteBuffer& buffer, int& nFrom, int nUpTo) {
  ClassifyForwardOf<EucJpCharLength, EucJpQuickLength, 3>(buffer, nFrom, nUpTo);
}

void Utf8ClassifyForward(CByteBuffer& buffer, int& nFrom, int nUpTo) {
  ClassifyForwardOf<Utf8CharLength, Utf8QuickLength, 4>(buffer, nFrom, nUpTo);
}

int EucJpRestartPoint(const CByteBuffer& buffer, int s) { return RestartPointOf<EucJpLongestFrom, 3>(buffer, s); }

int Utf8RestartPoint(const CByteBuffer& buffer, int s) { return RestartPointOf<Utf8LongestFrom, 4>(buffer, s); }

int EucJpCharStartAtOrBefore(const CByteBuffer& buffer, int p, int nFloor) {
  return CharStartAtOrBeforeOf<EucJpAlwaysStarts>(buffer, p, nFloor);
}

int Utf8CharStartAtOrBefore(const CByteBuffer& buffer, int p, int nFloor) {
  return CharStartAtOrBeforeOf<Utf8AlwaysStarts>(buffer, p, nFloor);
}

MbcsChar MbcsCharAt(const CByteBuffer& buffer, int p, UINT nCodePage) {
  MbcsChar r;
  const int n = buffer.m_nLength;
  if (p < 0 || p >= n || !(buffer.GetCell(p) & kCellFirstByte)) return r;
  // The length from the bytes, as the classification took it: the flags of
  // the cells behind the character may be stale.
  const int len = nCodePage == CODEPAGE_UTF8 ? Utf8CharLengthAt(buffer, p) : EucJpCharLengthAt(buffer, p);
  unsigned char bytes[4];
  for (int i = 0; i < len; ++i) bytes[i] = static_cast<unsigned char>(buffer.GetCell(p + i));
  r.len = len;
  r.ch = DecodeMultiByteChar(nCodePage, bytes, len);
  return r;
}
