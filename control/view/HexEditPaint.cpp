// CHexEditWnd: painting the rows. The selection and the other pane's caret
// mark are inversions over what the rows drew, so painting a row takes them
// away and bMarks puts them back.
#include <algorithm>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"
#include "view/RowText.h"

void CHexEditWnd::DrawRange(CDC* pDC, int nFrom, int nTo, BOOL bMarks) {
  int from = nFrom, to = nTo;
  ClassifyRange(from, to);
  const CTolvarCtrl& c = *m_pCtrl;
  const CByteBuffer& buf = c.m_buffer;
  const int h = c.m_nLineHeight, w = c.m_nCharWidth;
  const int n = buf.GetLength();
  const LONG enc = c.m_nTextEncode;
  const int caretRow = m_view.Caret() / 16;
  int y = RowTop(from / 16, m_view.TopRow(), h);
  HGDIOBJ hOldFont = pDC->SelectObject(reinterpret_cast<HGDIOBJ>(m_pCtrl->m_dispFont.GetFontHandle()));

  for (int d = from; d <= to;) {
    pDC->SetBkColor(c.m_editBackColor);
    const int rowEnd = d | 15;
    const int last = std::min(to, rowEnd);
    pDC->SetTextColor(d / 16 == caretRow ? c.m_editCurColor : c.m_editForeColor);
    for (int i = d; i <= last; ++i) {
      char cell[3];
      FormatHexCell(buf, i, n, cell);
      pDC->TextOut(HexCellLeft(i % 16, w), y, cell, 3);
    }
    if (enc >= 0) {
      int x = TextCellLeft(d % 16, w);
      for (int dp = d; dp <= last; ++dp) {
        const TextPiece piece = TextPieceAt(buf, dp, n, enc);
        if (piece.len == 0) {
          pDC->FillSolidRect(x, y, (piece.wide ? 2 : 1) * w, h, c.m_editBackColor);
        } else {
          if (enc == 0) pDC->FillSolidRect(x, y, piece.len * w, h, c.m_editBackColor);
          pDC->TextOut(x, y, piece.bytes, piece.len);
        }
        dp = piece.last;
        x += (piece.wide ? 2 : 1) * w;
      }
    }
    y += h;
    d = rowEnd + 1;
  }
  pDC->SelectObject(hOldFont);

  if (bMarks) {
    int s = SelStart(), e = SelEnd();
    if (s <= nTo && e >= nFrom) InvertSelRange(pDC, std::max(from, s), std::min(to + 1, e));
    // Only a repainted caret cell lost its mark; elsewhere a second inversion would take it away.
    if (m_view.Caret() >= from && m_view.Caret() <= to) InvertCaretMark(pDC, m_view.IsTextPane(), TRUE);
  }
  if (from % 16 == 0 || to % 16 == 15 || to - from >= 16) m_pCtrl->DrawAddresses(from, to);
  // What a reader is told is the rows as painted: they may have changed.
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

void CHexEditWnd::InvertSelRange(CDC* pDC, int nFrom, int nTo) {
  if (nFrom >= nTo) return;
  const int h = m_pCtrl->m_nLineHeight, w = m_pCtrl->m_nCharWidth;
  const bool bText = m_pCtrl->m_nTextEncode >= 0;
  // Rows outside the window have no pixels to invert.
  const int r0 = std::max(nFrom / 16, m_view.TopRow());
  const int r1 = std::min((nTo - 1) / 16, m_view.TopRow() + VisibleRows() - 1);
  for (int r = r0; r <= r1; ++r) {
    int k0 = r == nFrom / 16 ? nFrom % 16 : 0;
    int k1 = r == (nTo - 1) / 16 ? (nTo - 1) % 16 + 1 : 16;
    int y = RowTop(r, m_view.TopRow(), h);
    pDC->InvertRect(CRect(HexCellLeft(k0, w), y, HexSelectionRight(k1, w), y + h));
    if (bText) pDC->InvertRect(CRect(TextCellLeft(k0, w), y, TextCellLeft(k1, w), y + h));
  }
}

void CHexEditWnd::InvertCaretMark(CDC* pDC, BOOL bTextPane, BOOL bOnlyIfFocused) {
  if (m_view.HasSelection() || m_pCtrl->m_nTextEncode < 0) return;
  if (!IsOffsetVisible(m_view.Caret() / 16 * 16, m_view.TopRow(), VisibleRows())) return;
  if (bOnlyIfFocused && (!m_hWnd || ::GetFocus() != m_hWnd)) return;
  const int h = m_pCtrl->m_nLineHeight, w = m_pCtrl->m_nCharWidth;
  int k = m_view.Caret() % 16, y = RowTop(m_view.Caret() / 16, m_view.TopRow(), h);
  if (bTextPane)
    pDC->InvertRect(CRect(HexCellLeft(k, w), y, HexCellLeft(k, w) + w, y + h));
  else
    pDC->InvertRect(CRect(TextCellLeft(k, w), y, TextCellLeft(k + 1, w), y + h));
}

void CHexEditWnd::OnPaint(CDC* pDC) {
  CRect rc;
  GetClientRect(rc);
  pDC->FillSolidRect(rc, m_pCtrl->m_editBackColor);
  const int w = m_pCtrl->m_nCharWidth;
  if (m_pCtrl->m_nTextEncode >= 0) {
    POINT sep[2] = {{SeparatorX(w), 0}, {SeparatorX(w), rc.bottom}};
    pDC->Polyline(sep, 2);
  }
  HideEditCaret();
  DrawRange(pDC, m_view.TopRow() * 16, (m_view.TopRow() + VisibleRows()) * 16 - 1, TRUE);
  UpdateCaret();
}
