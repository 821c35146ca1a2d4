// CHexEditWnd: painting the rows. The selection and the other pane's caret
// mark are inversions over what the rows drew, so painting a row takes them
// away and bMarks puts them back. Cells that share their colours in a row and
// pane are drawn by one text call and one fill, as long as that shows what a
// call per cell would (view/GlyphFit.h).
#include <algorithm>
#include <cstring>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"
#include "view/RowText.h"

namespace {

// The text pane's pieces of one row, gathered into runs that one text call
// draws: a run ends where the row does, where a piece's ink reaches into the
// next cell, and after every piece when the font is not on the cells' pitch.
// In Shift-JIS mode each run's cells are filled before its text, as each
// piece's were; cells beyond the data are only filled.
class CTextRow {
 public:
  CTextRow(CDC* pDC, int x, int y, int h, int w, COLORREF back, bool bFillFirst)
      : m_pDC(pDC), m_x(x), m_right(x), m_y(y), m_h(h), m_w(w), m_fillRight(x), m_back(back), m_bFillFirst(bFillFirst) {}
  void Add(const TextPiece& p, bool bEndsRun) {
    if (p.len == 0) {
      // Beyond the data: only filled. Such cells end the row.
      m_fillRight = std::max(m_fillRight, m_right + (p.wide ? 2 : 1) * m_w);
    } else {
      std::memcpy(m_bytes + m_len, p.bytes, static_cast<size_t>(p.len));
      m_len += p.len;
      if (m_bFillFirst) m_fillRight = std::max(m_fillRight, m_right + p.len * m_w);
    }
    m_right += (p.wide ? 2 : 1) * m_w;
    if (bEndsRun) Flush();
  }
  void Flush() {
    // Every character is on the pitch: the text covers m_len cells.
    const int textRight = m_x + m_len * m_w;
    if (m_bFillFirst && m_fillRight > m_x) m_pDC->FillSolidRect(m_x, m_y, m_fillRight - m_x, m_h, m_back);
    if (m_len > 0) m_pDC->TextOut(m_x, m_y, m_bytes, m_len);
    if (!m_bFillFirst && m_fillRight > textRight) m_pDC->FillSolidRect(textRight, m_y, m_fillRight - textRight, m_h, m_back);
    m_x = m_fillRight = m_right;
    m_len = 0;
  }

 private:
  CDC* m_pDC;
  int m_x, m_right, m_y, m_h, m_w;
  int m_fillRight;
  COLORREF m_back;
  bool m_bFillFirst;
  char m_bytes[64];
  int m_len = 0;
};

// The same for the pieces of the other multi-byte code pages, drawn as
// Unicode: each glyph at its piece's first cell, the piece's advance given
// to the text call, a blank piece as a blank; the run's cells filled first.
class CWideTextRow {
 public:
  CWideTextRow(CDC* pDC, int x, int y, int h, int w, COLORREF back)
      : m_pDC(pDC), m_x(x), m_right(x), m_y(y), m_h(h), m_w(w), m_back(back) {}
  void Add(const CodePagePiece& p, bool bEndsRun) {
    const int advance = p.cells * m_w;
    if (p.inData) {
      // The advance on the first unit; a surrogate pair's second moves nothing.
      char16_t u[2];
      const int k = p.Utf16(u);
      for (int i = 0; i < k; ++i) {
        m_text[m_len] = u[i];
        m_dx[m_len++] = i == 0 ? advance : 0;
      }
    }
    m_right += advance;
    if (bEndsRun) Flush();
  }
  void Flush() {
    if (m_right > m_x) m_pDC->FillSolidRect(m_x, m_y, m_right - m_x, m_h, m_back);
    if (m_len > 0) m_pDC->ExtTextOutW(m_x, m_y, 0, nullptr, m_text, static_cast<UINT>(m_len), m_dx);
    m_x = m_right;
    m_len = 0;
  }

 private:
  CDC* m_pDC;
  int m_x, m_right, m_y, m_h, m_w;
  COLORREF m_back;
  WCHAR m_text[40];
  INT m_dx[40];
  int m_len = 0;
};

// The character a piece draws, as the font is asked about it.
unsigned PieceCode(const TextPiece& p) {
  const unsigned b = static_cast<BYTE>(p.bytes[0]);
  return p.wide && p.len >= 2 && p.bytes[1] != ' ' ? b << 8 | static_cast<BYTE>(p.bytes[1]) : b;
}

}  // namespace

void CHexEditWnd::DrawRange(CDC* pDC, int nFrom, int nTo, BOOL bMarks) {
  int from = nFrom, to = nTo;
  ClassifyRange(from, to);
  const CTolvarCtrl& c = *m_pCtrl;
  const CByteBuffer& buf = c.m_buffer;
  const int h = c.m_nLineHeight, w = c.m_nCharWidth;
  const int n = buf.GetLength();
  const LONG enc = c.m_nTextEncode;
  const UINT cp = static_cast<UINT>(c.m_nTextCodePage);
  const int caretRow = m_view.Caret() / 16;
  int y = RowTop(from / 16, m_view.TopRow(), h);
  HGDIOBJ hOldFont = pDC->SelectObject(reinterpret_cast<HGDIOBJ>(m_pCtrl->m_dispFont.GetFontHandle()));
  m_glyphFit.UseFont(pDC, w);
  const bool onPitch = m_glyphFit.OnPitch();
  const bool hexRuns = m_glyphFit.HexRuns(pDC);

  for (int d = from; d <= to;) {
    pDC->SetBkColor(c.m_editBackColor);
    const int rowEnd = d | 15;
    const int last = std::min(to, rowEnd);
    pDC->SetTextColor(d / 16 == caretRow ? c.m_editCurColor : c.m_editForeColor);
    // The row's hexadecimal cells share their colours: one call, where the
    // font puts each character on its cell.
    char hex[48];
    for (int i = d; i <= last; ++i) FormatHexCell(buf, i, n, hex + 3 * (i - d));
    if (hexRuns) {
      pDC->TextOut(HexCellLeft(d % 16, w), y, hex, 3 * (last - d + 1));
    } else {
      for (int i = d; i <= last; ++i) pDC->TextOut(HexCellLeft(i % 16, w), y, hex + 3 * (i - d), 3);
    }
    if (enc == 0 && cp != CODEPAGE_SJIS) {
      CWideTextRow row(pDC, TextCellLeft(d % 16, w), y, h, w, c.m_editBackColor);
      for (int dp = d; dp <= last; ++dp) {
        const CodePagePiece piece = CodePagePieceAt(buf, dp, n, cp);
        // Ink beyond the piece's cells would be painted over by the next
        // piece's fill had it a call of its own.
        const bool spills =
            piece.ch && m_glyphFit.ReachWide(pDC, piece.ch) > (piece.cells - piece.glyphCells) * w;
        row.Add(piece, !onPitch || spills);
        dp = piece.last;
      }
      row.Flush();
    } else if (enc >= 0) {
      CTextRow row(pDC, TextCellLeft(d % 16, w), y, h, w, c.m_editBackColor, enc == 0);
      for (int dp = d; dp <= last; ++dp) {
        const TextPiece piece = TextPieceAt(buf, dp, n, enc);
        // A piece that ends in the row's trailing blank keeps its ink there.
        const bool spills = piece.len > 0 && piece.bytes[piece.len - 1] != ' ' && m_glyphFit.Reach(pDC, PieceCode(piece)) > 0;
        row.Add(piece, !onPitch || spills);
        dp = piece.last;
      }
      row.Flush();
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
  const int w = m_pCtrl->m_nCharWidth, h = m_pCtrl->m_nLineHeight;
  const COLORREF back = m_pCtrl->m_editBackColor;
  HGDIOBJ hOldFont = pDC->SelectObject(reinterpret_cast<HGDIOBJ>(m_pCtrl->m_dispFont.GetFontHandle()));
  m_glyphFit.UseFont(pDC, w);
  pDC->SelectObject(hOldFont);
  if (m_glyphFit.CoversCells(h)) {
    // The rows lay every pixel of their cells, opaque text included, so the
    // background goes only where they do not reach: right of them and below.
    const int right = m_pCtrl->m_nTextEncode >= 0 ? TrailingCellLeft(w) + w : SeparatorX(w);
    const int bottom = VisibleRows() * h;
    if (rc.right > right) pDC->FillSolidRect(right, rc.top, rc.right - right, std::min(bottom, rc.bottom) - rc.top, back);
    if (rc.bottom > bottom) pDC->FillSolidRect(rc.left, bottom, rc.Width(), rc.bottom - bottom, back);
  } else {
    pDC->FillSolidRect(rc, back);
  }
  if (m_pCtrl->m_nTextEncode >= 0) {
    POINT sep[2] = {{SeparatorX(w), 0}, {SeparatorX(w), rc.bottom}};
    pDC->Polyline(sep, 2);
  }
  HideEditCaret();
  DrawRange(pDC, m_view.TopRow() * 16, (m_view.TopRow() + VisibleRows()) * 16 - 1, TRUE);
  UpdateCaret();
}
