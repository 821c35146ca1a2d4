// CHexEditWnd: the classification of the multi-byte text kept in the cells,
// in the code page of the control's TextCodePage, brought up to date lazily,
// as far as what is shown and read needs it: new data and a new encoding only
// make every cell stale.
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::ClassifyAll() {
  CWaitCursor wait;
  if (m_pCtrl->m_nTextEncode == ENCODE_SJIS) m_typing.ClassifyAll(m_pCtrl->m_buffer, Classifier());
  else m_typing.ClassifyAll(m_pCtrl->m_buffer, m_pCtrl->m_nTextEncode);
}

const CCellClassifier& CHexEditWnd::Classifier() const {
  const CCellClassifier* c = CellClassifierFor(static_cast<UINT>(m_pCtrl->m_nTextCodePage));
  return c ? *c : *CellClassifierFor(CODEPAGE_SJIS);
}

void CHexEditWnd::ClassifyRange(int& nFrom, int& nTo) {
  CByteBuffer& buf = m_pCtrl->m_buffer;
  int n = buf.GetLength();
  if (m_pCtrl->m_nTextEncode != ENCODE_SJIS || m_typing.ClassifyFrom() >= n) return;
  // Both ends are read below, so both are classified.
  m_typing.ClassifyFor(buf, Classifier(), nFrom, nTo > nFrom ? nTo : nFrom);
  // Whole characters only: a range never starts on a later byte of a
  // character nor ends before its last.
  if (nFrom >= 0 && nFrom < n)
    while (nFrom > 0 && (buf.GetCell(nFrom) & kCellSecondByte)) --nFrom;
  // The character's own bytes say where it ends: the cells behind it may
  // still carry stale flags.
  if (nTo >= 0 && nTo < n && (buf.GetCell(nTo) & kCellFirstByte)) nTo += Classifier().CharLength(buf, nTo) - 1;
}

int CHexEditWnd::RestartPoint(int s) const { return Classifier().RestartPoint(m_pCtrl->m_buffer, s); }
