// CHexEditWnd: the mouse. A press puts the caret on the byte and digit
// pressed, in the pane pressed; a drag selects whole bytes (whole characters
// in the multi-byte text pane) in the pane of the press; above or below the
// rows a timer scrolls one row a tick and takes the selection with it.
#include <algorithm>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::OnLButtonDown(UINT, CPoint point) {
  m_mouse.Press(point.x, point.y);
  const PressTarget t =
      HitTestPressAt(point.x, point.y, m_view.TopRow(), m_pCtrl->m_nTextEncode >= 0, DataLength(), Metrics());
  int p = m_view.Caret();
  if (t.pane == HitPane::Text) {
    p = t.offset;
    // Onto the first byte of the character pressed, whichever of its cells.
    if (t.inData) p = CharStartAt(p);
    SetInputPane(TRUE);
  } else if (t.pane == HitPane::Hex) {
    p = t.offset;
    SetInputPane(FALSE);
    m_view.SetLowNibble(t.lowDigit);
  }
  SetSel(p, p, TRUE);
  if (IsOnPartialLastRow(p)) ScrollRows(1, TRUE);
  // The control hands the focus on to this window.
  if (::GetFocus() != m_hWnd) m_pCtrl->SetFocus();
  SetCapture();
}

// The end of a text-pane selection after auto-scroll, whole characters: a
// forward end that splits a character takes the rest of it in, and when it
// then lies just below the view the view follows; a backward end inside a
// character moves onto its first byte.
static void AdjustTextSelectionEnd(CHexEditWnd* pView) {
  const CViewState& v = pView->View();
  int a = v.Anchor(), c = v.Caret();
  if (a < c) {
    if (!pView->IsSecondByteAt(c)) return;
    c = pView->CharEndFrom(c);
    pView->SetSel(a, c, FALSE);
    if (c == (v.TopRow() + pView->VisibleRows()) * 16 && v.TopRow() < v.MaxTopRow())
      pView->ScrollRows(1, FALSE);
  } else if (c < a && pView->IsSecondByteAt(c)) {
    pView->SetSel(a, pView->CharStartAt(c), FALSE);
  }
}

void CHexEditWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!nFlags || !m_mouse.IsTracking() || ::GetFocus() != m_hWnd) return;
  if (!m_mouse.MoveTo(point.x, point.y)) return;
  const ViewMetrics m = Metrics();
  const int R = VisibleRows(), N = DataLength();
  if (point.y >= 0 && point.y < R * m.h) {
    if (m_mouse.StopAutoScroll()) {
      KillTimer(kAutoScrollTimer);
      if (m_view.IsTextPane()) AdjustTextSelectionEnd(this);
      UpdateCaret();
    }
    if (!m_view.IsTextPane()) m_view.SetLowNibble(FALSE);
    int f = static_cast<int>(HitTestDragOffset(point.x, point.y, m_view.TopRow(), m_view.IsTextPane(), m));
    if (f < m_view.Anchor()) {
      if (m_view.IsTextPane()) f = CharStartAt(f);
      SetSel(m_view.Anchor(), f, TRUE);
    } else {
      // The pointed byte, or character, is part of the selection.
      f = std::min(m_view.IsTextPane() ? CharEndFrom(f + 1) : f + 1, N);
      SetSel(m_view.Anchor(), f, TRUE);
      if (f == (m_view.TopRow() + R) * 16) ScrollRows(1, TRUE);
    }
    return;
  }
  if (!m_mouse.IsAutoScrolling()) {
    m_mouse.StartAutoScroll(point.y < 0 ? -1 : 1);
    HideEditCaret();
    SetTimer(kAutoScrollTimer, kAutoScrollInterval);
  }
  m_mouse.SetAutoScrollColumn(HitTestDragColumn(point.x, m_view.IsTextPane(), m.w));
  if (!m_view.IsTextPane()) m_view.SetLowNibble(FALSE);
}

void CHexEditWnd::OnLButtonUp(UINT, CPoint) {
  m_mouse.Release();
  if (m_mouse.StopAutoScroll()) {
    KillTimer(kAutoScrollTimer);
    if (m_view.IsTextPane()) AdjustTextSelectionEnd(this);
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
  if (m_mouse.AutoScroll() < 0) {
    if (m_view.TopRow() <= 0) return;
    ScrollRows(-1, TRUE);
    // The row just above the view.
    int b = std::max(0, m_mouse.AutoScrollColumn() + (m_view.TopRow() - 1) * 16);
    if (b > m_view.Anchor()) ++b;
    SetSel(m_view.Anchor(), b, FALSE);
  } else if (m_mouse.AutoScroll() > 0) {
    if (m_view.TopRow() >= m_view.MaxTopRow()) return;
    // The row just below the view, which the scroll brings in.
    int e = (m_view.TopRow() + R) * 16 + m_mouse.AutoScrollColumn();
    if (e > m_view.Anchor()) {
      if (m_mouse.AutoScrollColumn() == 15) e -= 16;
      e = std::min(e + 1, N);
    }
    ScrollRows(1, FALSE);
    SetSel(m_view.Anchor(), e, FALSE);
  }
}
