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
  m_view.SetLowNibble(FALSE);
  HideEditCaret();
  if (!IsOffsetVisible(p, m_view.TopRow(), R)) ScrollTo(CentredTopRow(p, R));
  SetSel(m_view.HasSelection() ? m_view.Anchor() : p, p, TRUE);
  if (IsOnPartialLastRow(p)) ScrollRows(1, TRUE);
  if (m_view.IsTextPane() && IsSecondByteAt(m_view.Caret())) SwitchPane();
  return p;
}

int CHexEditWnd::SelectRange(int nStart, int nEnd) {
  const int N = DataLength(), R = VisibleRows();
  const int s = nStart < 0 || nStart >= N ? N : nStart;
  const int e = nEnd < 0 || nEnd >= N ? N : nEnd;
  m_view.SetLowNibble(FALSE);
  HideEditCaret();
  if (IsOffsetVisible(e, m_view.TopRow(), R)) {
    SetSel(s, e, TRUE);
  } else {
    // Forward, the caret's row becomes the last visible one; backward, the first.
    int top = s < e ? (e + 16) / 16 - R : e / 16;
    CDC* pDC = GetDC();
    ScrollTo(pDC, top < 0 ? 0 : top);
    SetSel(pDC, s, e, TRUE);
    ReleaseDC(pDC);
  }
  if (IsOnPartialLastRow(m_view.Caret())) ScrollRows(1, TRUE);
  if (m_view.IsTextPane() && IsSecondByteAt(m_view.Caret())) SwitchPane();
  return std::abs(e - s);
}
