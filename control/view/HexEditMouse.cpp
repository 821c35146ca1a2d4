// CHexEditWnd: the mouse. A press puts the caret on the byte and digit
// pressed, in the pane pressed; a drag selects whole bytes (whole characters
// in the Shift-JIS text pane) in the pane of the press; above or below the
// rows a timer scrolls one row a tick and takes the selection with it.
#include <algorithm>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::OnLButtonDown(UINT, CPoint point) {
  m_nLastMouseX = point.x;
  m_nLastMouseY = point.y;
  m_bTracking = TRUE;
  const PressTarget t =
      HitTestPressAt(point.x, point.y, m_nTopRow, m_pCtrl->m_nTextEncode >= 0, DataLength(), Metrics());
  int p = m_nCaret;
  if (t.pane == HitPane::Text) {
    p = t.offset;
    // Onto the first byte of the character pressed.
    if (t.inData && IsSecondByteAt(p)) --p;
    SetInputPane(TRUE);
  } else if (t.pane == HitPane::Hex) {
    p = t.offset;
    SetInputPane(FALSE);
    m_bLowNibble = t.lowDigit;
  }
  SetSel(p, p, TRUE);
  if (IsOnPartialLastRow(p)) ScrollRows(1, TRUE);
  // The control hands the focus on to this window.
  if (::GetFocus() != m_hWnd) m_pCtrl->SetFocus();
  SetCapture();
}

// The end of a text-pane selection after auto-scroll, whole characters: a
// forward end that splits a character takes its second byte in, and when it
// then lies just below the view the view follows; a backward end on a second
// byte moves onto its first byte.
static void AdjustTextSelectionEnd(CHexEditWnd* pView) {
  int a = pView->m_nAnchor, c = pView->m_nCaret;
  if (a < c) {
    if (!pView->IsSecondByteAt(c)) return;
    ++c;
    pView->SetSel(a, c, FALSE);
    if (c == (pView->m_nTopRow + pView->VisibleRows()) * 16 && pView->m_nTopRow < pView->m_nMaxTopRow)
      pView->ScrollRows(1, FALSE);
  } else if (c < a && pView->IsSecondByteAt(c)) {
    pView->SetSel(a, c - 1, FALSE);
  }
}

void CHexEditWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!nFlags || !m_bTracking || ::GetFocus() != m_hWnd) return;
  if (point.x == m_nLastMouseX && point.y == m_nLastMouseY) return;
  m_nLastMouseX = point.x;
  m_nLastMouseY = point.y;
  const ViewMetrics m = Metrics();
  const int R = VisibleRows(), N = DataLength();
  if (point.y >= 0 && point.y < R * m.h) {
    if (m_nAutoScroll) {
      m_nAutoScroll = 0;
      KillTimer(kAutoScrollTimer);
      if (m_bTextPane) AdjustTextSelectionEnd(this);
      UpdateCaret();
    }
    if (!m_bTextPane) m_bLowNibble = FALSE;
    int f = static_cast<int>(HitTestDragOffset(point.x, point.y, m_nTopRow, m_bTextPane, m));
    if (f < m_nAnchor) {
      if (m_bTextPane && IsSecondByteAt(f)) --f;
      SetSel(m_nAnchor, f, TRUE);
    } else {
      // The pointed byte, or character, is part of the selection.
      if (m_bTextPane && IsSecondByteAt(f + 1)) ++f;
      f = std::min(f + 1, N);
      SetSel(m_nAnchor, f, TRUE);
      if (f == (m_nTopRow + R) * 16) ScrollRows(1, TRUE);
    }
    return;
  }
  if (!m_nAutoScroll) {
    m_nAutoScroll = point.y < 0 ? -1 : 1;
    HideEditCaret();
    SetTimer(kAutoScrollTimer, kAutoScrollInterval);
  }
  m_nAutoScrollCol = HitTestDragColumn(point.x, m_bTextPane, m.w);
  if (!m_bTextPane) m_bLowNibble = FALSE;
}

void CHexEditWnd::OnLButtonUp(UINT, CPoint) {
  m_bTracking = FALSE;
  if (m_nAutoScroll) {
    m_nAutoScroll = 0;
    KillTimer(kAutoScrollTimer);
    if (m_bTextPane) AdjustTextSelectionEnd(this);
    UpdateCaret();
  }
  if (::GetCapture() == m_hWnd) ReleaseCapture();
}

void CHexEditWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kAutoScrollTimer)
    AutoScrollStep();
  else
    KillTimer(nIDEvent);
}

void CHexEditWnd::AutoScrollStep() {
  const int R = VisibleRows(), N = DataLength();
  if (m_nAutoScroll < 0) {
    if (m_nTopRow <= 0) return;
    ScrollRows(-1, TRUE);
    // The row just above the view.
    int b = std::max(0, m_nAutoScrollCol + (m_nTopRow - 1) * 16);
    if (b > m_nAnchor) ++b;
    SetSel(m_nAnchor, b, FALSE);
  } else if (m_nAutoScroll > 0) {
    if (m_nTopRow >= m_nMaxTopRow) return;
    // The row just below the view, which the scroll brings in.
    int e = (m_nTopRow + R) * 16 + m_nAutoScrollCol;
    if (e > m_nAnchor) {
      if (m_nAutoScrollCol == 15) e -= 16;
      e = std::min(e + 1, N);
    }
    ScrollRows(1, FALSE);
    SetSel(m_nAnchor, e, FALSE);
  }
}
