// CHexEditWnd: the caret and the selection. SetSel drives the refresh: it
// repaints the caret rows that change and inverts only the cells whose
// selection state differs. The platform counts hide requests, so the view
// hides the caret at most once before showing it again.
#include <algorithm>

#include "shell/TolvarCtrl.h"
#include "view/CaretStep.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::SetSel(int nAnchor, int nCaret, BOOL bShowCaret) {
  CDC* pDC = GetDC();
  SetSel(pDC, nAnchor, nCaret, bShowCaret);
  ReleaseDC(pDC);
}

void CHexEditWnd::SetSel(CDC* pDC, int nAnchor, int nCaret, BOOL bShowCaret) {
  const int os = SelStart(), oe = SelEnd();
  const int oldRow = m_view.Caret() / 16;
  InvertCaretMark(pDC, m_view.MarkPane(), TRUE);

  const int n = DataLength();
  m_view.Select(nAnchor, nCaret, n);
  const int ns = SelStart(), ne = SelEnd();

  // The caret row has its own colour: both rows are painted afresh, with the
  // old selection put back on them so that the step below stays a difference.
  const int newRow = nCaret / 16;
  if (newRow != oldRow) {
    HideEditCaret();
    // A row is painted in whole characters, so perhaps a cell more on
    // either side; widened first, so that the selection is put back on
    // exactly the cells painted. Neighbouring rows, whose widened ranges
    // meet or overlap, are painted in one go.
    auto paint = [&](int a, int b) {
      DrawRange(pDC, a, b, FALSE);
      InvertSelRange(pDC, std::max(os, a), std::min(oe, b + 1));
    };
    int a1 = newRow * 16, b1 = a1 + 15, a2 = oldRow * 16, b2 = a2 + 15;
    ClassifyRange(a1, b1);
    ClassifyRange(a2, b2);
    if (newRow - oldRow == 1 || oldRow - newRow == 1) {
      paint(std::min(a1, a2), std::max(b1, b2));
    } else {
      paint(a1, b1);
      paint(a2, b2);
    }
  }

  const int top = m_view.TopRow();
  const SelInversions inv = SelectionDifference(os, oe, ns, ne, top * 16, (top + VisibleRows()) * 16);
  for (int i = 0; i < inv.nCount; ++i) InvertSelRange(pDC, inv.ranges[i].nFrom, inv.ranges[i].nTo);

  InvertCaretMark(pDC, m_view.IsTextPane(), TRUE);
  // Readers follow the caret by the platform caret's own event.
  if ((ns != os || ne != oe) && (os != oe || ns != ne))
    NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  if (m_view.MarkPane() != m_view.IsTextPane())
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  if (bShowCaret) UpdateCaret();
  m_view.MarkDrawn();
}

void CHexEditWnd::ShowEditCaret() {
  if (!m_hWnd || ::GetFocus() != m_hWnd) return;
  ShowCaret();
  m_view.SetCaretHidden(FALSE);
}

void CHexEditWnd::HideEditCaret() {
  if (m_view.IsCaretHidden()) return;
  if (m_hWnd) HideCaret();
  m_view.SetCaretHidden(TRUE);
}

CPoint CHexEditWnd::PlaceCaret() {
  CaretPoint p = CaretPosition(m_view.Caret(), m_view.IsTextPane(), m_view.IsLowNibble(), m_view.TopRow(), Metrics());
  CPoint pt(p.x, p.y);
  // The thread has one caret; without the focus it is another window's.
  if (m_hWnd && ::GetFocus() == m_hWnd) SetCaretPos(pt);
  SetImePosition(pt.x, pt.y);
  return pt;
}

CPoint CHexEditWnd::UpdateCaret() {
  if (IsOffsetVisible(m_view.Caret() / 16 * 16, m_view.TopRow(), VisibleRows())) {
    CPoint pt = PlaceCaret();
    ShowEditCaret();
    return pt;
  }
  HideEditCaret();
  return CPoint(0, 0);
}

void CHexEditWnd::SetCaretDigit(BOOL bLowDigit) {
  m_view.SetLowNibble(bLowDigit);
  UpdateCaret();
}

SIZE CHexEditWnd::CaretShape() const {
  const int h = m_pCtrl->m_nLineHeight, w = m_pCtrl->m_nCharWidth;
  if (m_pCtrl->m_bReadOnly) return {w, h / 2};
  if (m_pCtrl->m_bOverwrite) return {w, h};
  return {1, h};
}

// A new caret starts hidden; the flag says so, so that the next show takes.
void CHexEditWnd::CreateEditCaret() {
  SIZE sz = CaretShape();
  CreateSolidCaret(sz.cx, sz.cy);
  m_view.SetCaretHidden(TRUE);
}
