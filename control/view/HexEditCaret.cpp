// CHexEditWnd: the platform caret. The platform counts hide requests, so the
// view hides it at most once before showing it again.
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::ShowEditCaret() {
  if (!m_hWnd || ::GetFocus() != m_hWnd) return;
  ShowCaret();
  m_bCaretHidden = FALSE;
}

void CHexEditWnd::HideEditCaret() {
  if (m_bCaretHidden) return;
  if (m_hWnd) HideCaret();
  m_bCaretHidden = TRUE;
}

CPoint CHexEditWnd::PlaceCaret() {
  CaretPoint p = CaretPosition(m_nCaret, m_bTextPane, m_bLowNibble, m_nTopRow, Metrics());
  CPoint pt(p.x, p.y);
  // The thread has one caret; without the focus it is another window's.
  if (m_hWnd && ::GetFocus() == m_hWnd) SetCaretPos(pt);
  return pt;
}

CPoint CHexEditWnd::UpdateCaret() {
  if (IsOffsetVisible(m_nCaret / 16 * 16, m_nTopRow, VisibleRows())) {
    CPoint pt = PlaceCaret();
    ShowEditCaret();
    return pt;
  }
  HideEditCaret();
  return CPoint(0, 0);
}
