// CHexEditWnd: typing and deleting, the typing mode, and the input method.
// Hexadecimal digits edit the hexadecimal pane digit by digit; characters,
// whole input-method strings among them, edit the text pane; each edit goes
// through ReplaceRange and ends in SetSel. The input method stays closed in
// the hexadecimal pane and its open state is kept for the text pane.
#include <algorithm>
#include <string>
#include <vector>

#include "shell/TolvarCtrl.h"
#include "ui/Imm.h"
#include "view/TextCodePage.h"
#include "view/HexEditWnd.h"

namespace {

int HexDigitValue(UINT ch) {
  if (ch >= '0' && ch <= '9') return static_cast<int>(ch - '0');
  if (ch >= 'A' && ch <= 'F') return static_cast<int>(ch - 'A' + 10);
  if (ch >= 'a' && ch <= 'f') return static_cast<int>(ch - 'a' + 10);
  return -1;
}

// The most cells one typed string brings in, and how many empty polls of the
// queue end the collecting.
constexpr size_t kTypedCellsMax = 254;
constexpr int kIdlePolls = 10;

}  // namespace

void CHexEditWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Called from the pre-translation too, where there is no message being
  // handled to pass on: the default handling of a character is asked directly.
  DefWindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
  if (nChar == 8) {
    DeleteChar(TRUE);
  } else if (m_view.IsTextPane()) {
    TypeTextChar(nChar);
  } else if (int d = HexDigitValue(nChar); d >= 0) {
    TypeHexDigit(d);
  }
}

void CHexEditWnd::TypeHexDigit(int d) {
  if (m_pCtrl->m_bReadOnly) return;
  CDC* pDC = GetDC();
  ScrollToSelStart(pDC);
  ReleaseDC(pDC);
  const int N = DataLength(), start = SelStart();
  const BYTE old = m_view.Caret() < N ? static_cast<BYTE>(m_pCtrl->m_buffer.GetCell(m_view.Caret())) : 0;
  // The end position holds no byte: its low digit counts as the high one, so
  // a digit there appends instead of asking for a byte that is not there.
  const bool low = m_view.IsLowNibble() && m_view.Caret() < N;
  CELL cell;
  int nOld, caret;
  bool newLow;
  if (m_view.HasSelection()) {
    cell = static_cast<CELL>(d * 16);
    nOld = SelEnd() - start;
    caret = start;
    newLow = true;
  } else if (low) {
    cell = static_cast<CELL>((old & 0xF0) + d);
    nOld = 1;
    caret = m_view.Caret() + 1;
    newLow = false;
  } else if (m_pCtrl->m_bOverwrite) {
    if (m_view.Caret() >= N) return;
    cell = static_cast<CELL>(d * 16 + (old & 0x0F));
    nOld = 1;
    caret = m_view.Caret();
    newLow = true;
  } else {
    cell = static_cast<CELL>(d * 16);
    nOld = 0;
    caret = m_view.Caret();
    newLow = true;
  }
  const int r = RestartPoint(start);
  if (ReplaceRange(start, &cell, nOld, 1, TRUE) < 0) return;
  m_view.SetLowNibble(newLow && caret < DataLength());
  RepaintFrom(r);
  SetSel(caret, caret, TRUE);
  const int R = VisibleRows();
  int s = caret >= (m_view.TopRow() + R) * 16 ? 1 : 0;
  if (IsOnPartialLastRow(caret)) ++s;
  if (s != 0) ScrollRows(s, TRUE);
}

void CHexEditWnd::TypeTextChar(UINT ch) {
  if (m_pCtrl->m_bReadOnly || !m_view.IsTextPane()) return;
  const bool bEmpty = !m_view.HasSelection();
  if (bEmpty && m_pCtrl->m_bOverwrite && m_view.Caret() >= DataLength()) return;
  std::vector<CELL> cells;
  cells.push_back(static_cast<CELL>(ch & 0xFF));
  // A first byte brings the rest of its character, and whatever the input
  // method committed with it, from the queue: one edit, one undo record.
  if (SjisIsFirstByte(static_cast<BYTE>(ch))) {
    MSG msg;
    for (int idle = kIdlePolls; idle > 0 && cells.size() < kTypedCellsMax;) {
      if (::PeekMessage(&msg, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
        cells.push_back(static_cast<CELL>(msg.wParam & 0xFF));
        idle = kIdlePolls;
      } else {
        --idle;
      }
    }
  }
  // The characters arrive in code page 932; the multi-byte text of another
  // code page takes them in its own bytes, and a character it has no place
  // for is refused whole.
  if (m_pCtrl->m_nTextEncode == ENCODE_SJIS && m_pCtrl->m_nTextCodePage != CODEPAGE_SJIS &&
      !ConvertTypedText(&cells)) {
    MessageBeep(MB_OK);
    return;
  }
  const int n = static_cast<int>(cells.size());
  CDC* pDC = GetDC();
  ScrollToSelStart(pDC);
  ReleaseDC(pDC);
  const int start = SelStart();
  int len = SelEnd() - start;
  // Overwriting near the end replaces what is left and appends the rest.
  if (bEmpty && m_pCtrl->m_bOverwrite) len = std::min(n, DataLength() - start);
  const int r = RestartPoint(start);
  ClassifyAgainFrom(r);
  if (ReplaceRange(start, cells.data(), len, n, TRUE) < 0) return;
  HideEditCaret();
  const int R = VisibleRows();
  const int p = std::min(start + n, DataLength());
  int s = p < (m_view.TopRow() + R) * 16 ? 0 : (p - m_view.TopRow() * 16 - 16 * R + 16) / 16;
  // One character: the partial-row rule with the view as it is. A string:
  // with the view as the scroll leaves it, so that the caret shows whole.
  CRect rc;
  GetClientRect(rc);
  const int top = n == 1 ? m_view.TopRow() : m_view.TopRow() + s;
  if (IsPartlyVisibleLastRow(p / 16, top, R, rc.Height(), m_pCtrl->m_nLineHeight)) ++s;
  s = std::min(s, m_view.MaxTopRow() - m_view.TopRow());
  RepaintFrom(r);
  if (s != 0) ScrollRows(s, TRUE);
  SetSel(p, p, TRUE);
}

bool CHexEditWnd::ConvertTypedText(std::vector<CELL>* pCells) const {
  std::string bytes;
  for (CELL c : *pCells) bytes += static_cast<char>(c & 0xFF);
  std::string out;
  if (!ConvertFromAnsi(bytes, static_cast<UINT>(m_pCtrl->m_nTextCodePage), &out)) return false;
  pCells->clear();
  for (char b : out) pCells->push_back(static_cast<BYTE>(b));
  return true;
}

void CHexEditWnd::DeleteChar(BOOL bBackspace) {
  if (m_pCtrl->m_bReadOnly) return;
  CDC* pDC = GetDC();
  ScrollToSelStart(pDC);
  ReleaseDC(pDC);
  const int N = DataLength(), c = m_view.Caret();
  const bool bEmpty = !m_view.HasSelection();
  // As for typing, the end position's low digit counts as the high one.
  const bool low = m_view.IsLowNibble() && c < N;
  if (bBackspace && bEmpty && c == 0 && (m_view.IsTextPane() || !low)) {
    SetSel(m_view.Anchor(), m_view.Caret(), TRUE);
    return;
  }
  int s, len;
  if (!bEmpty) {
    s = SelStart();
    len = SelEnd() - s;
  } else if (m_view.IsTextPane() && bBackspace) {
    // The whole character before the caret.
    s = CharStartAt(c - 1);
    len = c - s;
  } else if (m_view.IsTextPane()) {
    s = c;
    len = 1;
    if (m_pCtrl->m_nTextEncode == ENCODE_SJIS && c + 1 < N) {
      int from = c, to = c;
      ClassifyRange(from, to);
      // The whole character at the caret.
      if (m_pCtrl->m_buffer.GetCell(c) & kCellFirstByte) len = CharEndFrom(c + 1) - c;
    }
  } else {
    s = bBackspace && !low ? c - 1 : c;
    len = 1;
  }
  // Nothing behind the end to delete.
  if (s < 0 || s + len > N) return;
  const int r = RestartPoint(s);
  if (ReplaceRange(s, nullptr, len, 0, TRUE) < 0) return;
  m_view.SetLowNibble(FALSE);
  RepaintFrom(r);
  // Backspace at the top row's first byte: the caret's new row comes into view.
  if (s < m_view.TopRow() * 16) ScrollRows(s / 16 - m_view.TopRow(), TRUE);
  SetSel(s, s, TRUE);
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

void CHexEditWnd::ApplyImeForPane(BOOL bTextPane) {
  if (!m_hWnd) return;
  HIMC hImc = ImmGetContext(m_hWnd);
  if (!hImc) return;
  if (bTextPane) {
    ImmSetOpenStatus(hImc, m_typing.ImeOpen());
  } else {
    m_typing.RememberIme(ImmGetOpenStatus(hImc));
    ImmSetOpenStatus(hImc, FALSE);
  }
  ImmReleaseContext(m_hWnd, hImc);
}

void CHexEditWnd::SetInputPane(BOOL bTextPane) {
  if (!bTextPane == !m_view.IsTextPane()) return;
  ApplyImeForPane(bTextPane);
  m_view.EnterPane(bTextPane);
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
  CaretPoint p = CaretPosition(m_view.Caret(), m_view.IsTextPane(), m_view.IsLowNibble(), m_view.TopRow(), Metrics());
  SetCaretPos(CPoint(p.x, p.y));
  ShowEditCaret();
  ApplyImeForPane(m_view.IsTextPane());
  CDC* pDC = GetDC();
  InvertCaretMark(pDC, m_view.IsTextPane(), TRUE);
  ReleaseDC(pDC);
}

void CHexEditWnd::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  ::DestroyCaret();
  CDC* pDC = GetDC();
  InvertCaretMark(pDC, m_view.IsTextPane(), FALSE);
  ReleaseDC(pDC);
}

// The Kanji key has already switched the input method: the text pane keeps
// the new state (and gives an opened one the display font), the hexadecimal
// pane closes it again.
void CHexEditWnd::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != VK_KANJI) {
    CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  HIMC hImc = m_hWnd ? ImmGetContext(m_hWnd) : nullptr;
  if (!hImc) return;
  if (m_view.IsTextPane()) {
    m_typing.RememberIme(ImmGetOpenStatus(hImc));
    if (m_typing.ImeOpen()) {
      LOGFONTA lf{};
      m_pCtrl->m_dispFont.GetLogFont(&lf);
      ImmSetCompositionFontA(hImc, &lf);
    }
  } else {
    ImmSetOpenStatus(hImc, FALSE);
  }
  ImmReleaseContext(m_hWnd, hImc);
}
