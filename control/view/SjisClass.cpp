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

void ClassifyForward(CByteBuffer& buffer, int& nFrom, int nUpTo, int nTextEncode) {
  while (nFrom <= nUpTo && nFrom < buffer.m_nLength) nFrom += ClassifyCharAt(buffer, nFrom, nTextEncode);
}

int ClassifyRestartPoint(const CByteBuffer& buffer, int s) {
  if (s > 0) {
    CELL before = buffer.GetCell(s - 1);
    if (!(before & kCellSecondByte) && SjisIsFirstByte(static_cast<BYTE>(before))) return s - 1;
  }
  return s;
}
