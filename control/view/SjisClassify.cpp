// CHexEditWnd: the Shift-JIS classification kept in the cells, brought up to
// date lazily from the typing state's classification point.
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::ClassifyAll() {
  CWaitCursor wait;
  m_typing.ClassifyAll(m_pCtrl->m_buffer, m_pCtrl->m_nTextEncode);
}

void CHexEditWnd::ClassifyRange(int& nFrom, int& nTo) {
  CByteBuffer& buf = m_pCtrl->m_buffer;
  int n = buf.GetLength();
  if (m_pCtrl->m_nTextEncode != ENCODE_SJIS || m_typing.ClassifyFrom() >= n) return;
  m_typing.ClassifyUpTo(buf, nTo, ENCODE_SJIS);
  // Whole characters only: a range never starts on a second byte nor ends on
  // a first byte.
  if (nFrom >= 0 && nFrom < n && (buf.GetCell(nFrom) & kCellSecondByte)) --nFrom;
  if (nTo >= 0 && nTo < n && (buf.GetCell(nTo) & kCellFirstByte)) ++nTo;
}

int CHexEditWnd::RestartPoint(int s) const { return ClassifyRestartPoint(m_pCtrl->m_buffer, s); }
