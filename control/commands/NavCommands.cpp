// CHexEditWnd: the commands that move through the data: going to an offset
// (go to top, go to end, the jump dialog) and selecting a range (select all,
// the select-by-address dialog, the control's Select method).
#include <cstdlib>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

int CHexEditWnd::GoToOffset(int nOffset) {
  const int N = DataLength(), R = VisibleRows();
  const int p = nOffset < 0 || nOffset >= N ? N : nOffset;
  int from = p, to = p;
  ClassifyRange(from, to);
  m_bLowNibble = FALSE;
  HideEditCaret();
  if (!IsOffsetVisible(p, m_nTopRow, R)) ScrollTo(CentredTopRow(p, R));
  SetSel(m_nAnchor == m_nCaret ? p : m_nAnchor, p, TRUE);
  if (IsOnPartialLastRow(p)) ScrollRows(1, TRUE);
  if (m_bTextPane && IsSecondByteAt(m_nCaret)) SwitchPane();
  return p;
}

int CHexEditWnd::SelectRange(int nStart, int nEnd) {
  const int N = DataLength(), R = VisibleRows();
  const int s = nStart < 0 || nStart >= N ? N : nStart;
  const int e = nEnd < 0 || nEnd >= N ? N : nEnd;
  m_bLowNibble = FALSE;
  HideEditCaret();
  if (IsOffsetVisible(e, m_nTopRow, R)) {
    SetSel(s, e, TRUE);
  } else {
    // Forward, the caret's row becomes the last visible one; backward, the first.
    int top = s < e ? (e + 16) / 16 - R : e / 16;
    CDC* pDC = GetDC();
    ScrollTo(pDC, top < 0 ? 0 : top);
    SetSel(pDC, s, e, TRUE);
    ReleaseDC(pDC);
  }
  if (IsOnPartialLastRow(m_nCaret)) ScrollRows(1, TRUE);
  if (m_bTextPane && IsSecondByteAt(m_nCaret)) SwitchPane();
  return std::abs(e - s);
}
