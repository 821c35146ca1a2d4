#include "view/SjisClass.h"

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
    while (d < stop) {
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
