// CHexEditWnd: the caret and the selection. SetSel drives the refresh: it
// repaints the caret rows that change and inverts only the cells whose
// selection state differs. The platform counts hide requests, so the view
// hides the caret at most once before showing it again.
#include <algorithm>

#include "shell/TolvarCtrl.h"
#include "ui/Imm.h"
#include "view/HexEditWnd.h"

void CHexEditWnd::SetSel(int nAnchor, int nCaret, BOOL bShowCaret) {
  CDC* pDC = GetDC();
  SetSel(pDC, nAnchor, nCaret, bShowCaret);
  ReleaseDC(pDC);
}

void CHexEditWnd::SetSel(CDC* pDC, int nAnchor, int nCaret, BOOL bShowCaret) {
  const int os = SelStart(), oe = SelEnd();
  const int oldRow = m_nCaret / 16;
  InvertCaretMark(pDC, m_bMarkPane, TRUE);

  const int n = DataLength();
  m_nAnchor = std::min(nAnchor, n);
  m_nCaret = std::min(nCaret, n);
  const int ns = SelStart(), ne = SelEnd();

  // The caret row has its own colour: both rows are painted afresh, with the
  // old selection put back on them so that the step below stays a difference.
  const int newRow = nCaret / 16;
  if (newRow != oldRow) {
    HideEditCaret();
    for (int row : {newRow, oldRow}) {
      // The row is painted in whole characters, so perhaps a cell more on either side.
      int a = row * 16, b = a + 15;
      DrawRange(pDC, a, b, FALSE);
      ClassifyRange(a, b);
      InvertSelRange(pDC, std::max(os, a), std::min(oe, b + 1));
    }
  }

  const int t = m_nTopRow * 16, u = (m_nTopRow + VisibleRows()) * 16;
  const int lo = std::min(os, ns), hi = std::max(oe, ne);
  if (lo < u && hi >= t) {
    const int lo2 = std::max(lo, t), hi2 = std::min(hi, u);
    if (os >= hi2 || oe < lo2) {
      InvertSelRange(pDC, std::max(ns, lo2), std::min(hi2, ne));
    } else if (ns >= hi2 || ne < lo2) {
      InvertSelRange(pDC, std::max(os, lo2), std::min(hi2, oe));
    } else {
      auto clip = [&](int v) { return std::clamp(v, lo2, hi2); };
      const int os2 = clip(os), oe2 = clip(oe), ns2 = clip(ns), ne2 = clip(ne);
      if (os2 < ne2 && ns2 < oe2) {
        if (os2 != ns2) InvertSelRange(pDC, std::min(os2, ns2), std::max(os2, ns2));
        if (oe2 != ne2) InvertSelRange(pDC, std::min(oe2, ne2), std::max(oe2, ne2));
      } else {
        InvertSelRange(pDC, os2, oe2);
        InvertSelRange(pDC, ns2, ne2);
      }
    }
  }

  InvertCaretMark(pDC, m_bTextPane, TRUE);
  if (bShowCaret) UpdateCaret();
  m_bMarkPane = m_bTextPane;
}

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
  SetImePosition(pt.x, pt.y);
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
  m_bCaretHidden = TRUE;
}

void CHexEditWnd::UpdateInsertMode() {
  if (m_pCtrl->m_hWnd) {
    CClientDC dc(m_pCtrl);
    HGDIOBJ hOldFont = dc.SelectObject(reinterpret_cast<HGDIOBJ>(m_pCtrl->m_dispFont.GetFontHandle()));
    dc.SetBkColor(m_pCtrl->m_fixBackColor);
    dc.SetTextColor(m_pCtrl->m_fixForeColor);
    dc.SetBkMode(OPAQUE);
    m_pCtrl->DrawModeIndicator(&dc);
    dc.SelectObject(hOldFont);
  }
  // The caret is the focused window's; without the focus there is none to remake.
  if (m_hWnd && ::GetFocus() == m_hWnd) {
    ::DestroyCaret();
    CreateEditCaret();
  }
  UpdateCaret();
}

void CHexEditWnd::SetInputPane(BOOL bTextPane) {
  if (!bTextPane == !m_bTextPane) return;
  if (m_hWnd) {
    if (HIMC hImc = ImmGetContext(m_hWnd)) {
      if (bTextPane) {
        ImmSetOpenStatus(hImc, m_bImeOpen);
      } else {
        m_bImeOpen = ImmGetOpenStatus(hImc);
        ImmSetOpenStatus(hImc, FALSE);
      }
      ImmReleaseContext(m_hWnd, hImc);
    }
  }
  m_bMarkPane = m_bTextPane;
  m_bTextPane = bTextPane;
}

void CHexEditWnd::SetImePosition(int x, int y) {
  if (!m_hWnd) return;
  HIMC hImc = ImmGetContext(m_hWnd);
  if (!hImc) return;
  COMPOSITIONFORM cf{};
  cf.dwStyle = CFS_FORCEPOSITION;
  cf.ptCurrentPos = {x, y};
  ImmSetCompositionWindow(hImc, &cf);
  LOGFONTA lf{};
  m_pCtrl->m_dispFont.GetLogFont(&lf);
  ImmSetCompositionFontA(hImc, &lf);
  ImmReleaseContext(m_hWnd, hImc);
}

void CHexEditWnd::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  CreateEditCaret();
  CaretPoint p = CaretPosition(m_nCaret, m_bTextPane, m_bLowNibble, m_nTopRow, Metrics());
  SetCaretPos(CPoint(p.x, p.y));
  ShowEditCaret();
  if (HIMC hImc = ImmGetContext(m_hWnd)) {
    if (m_bTextPane) {
      ImmSetOpenStatus(hImc, m_bImeOpen);
    } else {
      m_bImeOpen = ImmGetOpenStatus(hImc);
      ImmSetOpenStatus(hImc, FALSE);
    }
    ImmReleaseContext(m_hWnd, hImc);
  }
  CDC* pDC = GetDC();
  InvertCaretMark(pDC, m_bTextPane, TRUE);
  ReleaseDC(pDC);
}

void CHexEditWnd::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  ::DestroyCaret();
  CDC* pDC = GetDC();
  InvertCaretMark(pDC, m_bTextPane, FALSE);
  ReleaseDC(pDC);
}
