// CHexEditWnd: the Shift-JIS classification kept in the cells, brought up to
// date lazily from m_nClassifyFrom.
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::ClassifyAll() {
  CWaitCursor wait;
  CByteBuffer& buf = m_pCtrl->m_buffer;
  m_nClassifyFrom = 0;
  ClassifyForward(buf, m_nClassifyFrom, buf.GetLength(), m_pCtrl->m_nTextEncode);
}

void CHexEditWnd::ClassifyRange(int& nFrom, int& nTo) {
  CByteBuffer& buf = m_pCtrl->m_buffer;
  int n = buf.GetLength();
  if (m_pCtrl->m_nTextEncode != ENCODE_SJIS || m_nClassifyFrom >= n) return;
  ClassifyForward(buf, m_nClassifyFrom, nTo, ENCODE_SJIS);
  // Whole characters only: a range never starts on a second byte nor ends on
  // a first byte.
  if (nFrom >= 0 && nFrom < n && (buf.GetCell(nFrom) & kCellSecondByte)) --nFrom;
  if (nTo >= 0 && nTo < n && (buf.GetCell(nTo) & kCellFirstByte)) ++nTo;
}

int CHexEditWnd::RestartPoint(int s) const { return ClassifyRestartPoint(m_pCtrl->m_buffer, s); }
