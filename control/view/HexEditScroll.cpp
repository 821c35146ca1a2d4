// CHexEditWnd: scrolling. Line, page, wheel and caret-driven scrolls move the
// pixels that stay in view and paint only the rows that came in, so their cost
// does not depend on the data size; the thumb repaints the visible rows.
#include <algorithm>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::ScrollRows(int n, BOOL bCaret) {
  CDC* pDC = GetDC();
  ScrollRows(pDC, n, bCaret);
  ReleaseDC(pDC);
}

void CHexEditWnd::ScrollRows(CDC* pDC, int n, BOOL bCaret) {
  if (bCaret) HideEditCaret();
  const int h = m_pCtrl->m_nLineHeight, R = VisibleRows();
  ScrollWindowEx(0, -n * h, nullptr, nullptr, nullptr, nullptr, 0);
  m_pCtrl->ScrollAddresses(n);
  int first, rows;
  if (n <= 0) {
    m_view.SetTopRow(m_view.TopRow() + n);
    first = m_view.TopRow();
    rows = -n;
  } else {
    CRect rc;
    GetClientRect(rc);
    // The old last row was cut off: its pixels moved up incomplete.
    const int partial = rc.Height() % h != 0 ? 1 : 0;
    first = m_view.TopRow() + R - partial;
    m_view.SetTopRow(m_view.TopRow() + n);
    rows = n + partial;
  }
  // A jump further than the view paints no more than the rows now in view.
  int last = std::min(first + rows, m_view.TopRow() + R);
  first = std::max(first, m_view.TopRow());
  if (last > first) DrawRange(pDC, first * 16, last * 16 - 1, TRUE);
  SetScrollPos(SB_VERT, m_view.TopRow(), TRUE);
  if (bCaret) UpdateCaret();
}

void CHexEditWnd::RedrawView(CDC* pDC) {
  DrawRange(pDC, m_view.TopRow() * 16, (m_view.TopRow() + VisibleRows()) * 16 - 1, TRUE);
}

void CHexEditWnd::ScrollTo(CDC* pDC, int nTopRow) {
  m_view.SetTopRow(nTopRow);
  RedrawView(pDC);
  SetScrollPos(SB_VERT, m_view.TopRow(), TRUE);
}

void CHexEditWnd::ScrollTo(int nTopRow) {
  CDC* pDC = GetDC();
  ScrollTo(pDC, nTopRow);
  ReleaseDC(pDC);
}

bool CHexEditWnd::IsOnPartialLastRow(int p) const {
  CRect rc;
  GetClientRect(rc);
  return IsPartlyVisibleLastRow(p / 16, m_view.TopRow(), VisibleRows(), rc.Height(), m_pCtrl->m_nLineHeight);
}

void CHexEditWnd::ScrollToSelStart(CDC* pDC) {
  const int s = SelStart();
  if (IsOffsetVisible(s, m_view.TopRow(), VisibleRows())) return;
  ScrollTo(pDC, s / 16);
}

void CHexEditWnd::OnVScroll(UINT nSBCode, UINT, CScrollBar*) {
  const int R = VisibleRows();
  switch (nSBCode) {
    case SB_LINEUP:
      if (m_view.TopRow() > 0) ScrollRows(-1, TRUE);
      break;
    case SB_LINEDOWN:
      if (m_view.TopRow() < m_view.MaxTopRow()) ScrollRows(1, TRUE);
      break;
    case SB_PAGEUP:
      if (m_view.TopRow() > 0) ScrollRows(m_view.TopRow() < R - 1 ? -m_view.TopRow() : 1 - R, TRUE);
      break;
    case SB_PAGEDOWN:
      if (m_view.TopRow() < m_view.MaxTopRow()) ScrollRows(std::min(m_view.MaxTopRow() - m_view.TopRow(), R - 1), TRUE);
      break;
    case SB_THUMBTRACK: {
      // The message's position has 16 bits; the rows go beyond.
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS);
      HideEditCaret();
      // A position past the last row leaves the view and snaps the thumb back.
      ScrollTo(si.nTrackPos >= 0 && si.nTrackPos <= m_view.MaxTopRow() ? si.nTrackPos : m_view.TopRow());
      UpdateCaret();
      break;
    }
    default:
      break;
  }
}

BOOL CHexEditWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // Only the direction counts, whatever the step.
  if (zDelta > 0) {
    if (m_view.TopRow() < m_view.MaxTopRow()) ScrollRows(m_view.MaxTopRow() - m_view.TopRow() >= 2 ? 2 : 1, TRUE);
  } else if (zDelta < 0) {
    if (m_view.TopRow() > 0) ScrollRows(m_view.TopRow() < 2 ? -1 : -2, TRUE);
  }
  return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}
