// CHexEditWnd: keyboard navigation, the pane switch, and the commands that
// move the caret to an offset or select a range.
#include <algorithm>
#include <cstdlib>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

namespace {

bool ShiftDown() { return ::GetKeyState(VK_SHIFT) < 0; }

}  // namespace

// The cell at p is the second byte of a double-byte character (only a cell of
// the data can be; the classification is brought up to p first).
static bool IsSecondByte(CHexEditWnd* pView, int p) {
  if (p < 0 || p >= pView->DataLength()) return false;
  int from = p, to = p;
  pView->ClassifyRange(from, to);
  return (pView->m_pCtrl->m_buffer.GetCell(p) & kCellSecondByte) != 0;
}

void CHexEditWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const int R = VisibleRows();
  switch (nChar) {
    case VK_RETURN:
    case VK_HOME:
    case VK_END:
      return;
    case VK_ESCAPE:
      if (m_nAnchor != m_nCaret) {
        HideEditCaret();
        SetSel(m_nCaret, m_nCaret, TRUE);
      }
      return;
    case VK_PRIOR:
      MoveCaret(16 - 16 * R);
      return;
    case VK_NEXT:
      MoveCaret(16 * R - 16);
      return;
    case VK_LEFT:
      MoveCaret(-1);
      return;
    case VK_UP:
      MoveCaret(-16);
      return;
    case VK_RIGHT:
      MoveCaret(1);
      return;
    case VK_DOWN:
      MoveCaret(16);
      return;
    case VK_INSERT:
      m_pCtrl->m_bOverwrite = !m_pCtrl->m_bOverwrite;
      UpdateInsertMode();
      return;
    case VK_DELETE:
      // Deleting comes with the editing layer; until then the key does nothing.
      return;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CHexEditWnd::MoveCaret(int n) {
  const int N = DataLength(), R = VisibleRows();
  const bool shift = ShiftDown();
  const int mag = std::abs(n);

  if (!shift && m_nAnchor != m_nCaret && mag == 1) {
    const int target = n <= 0 ? SelStart() : SelEnd();
    HideEditCaret();
    if (!IsOffsetVisible(target, m_nTopRow, R)) {
      m_nTopRow = std::max(0, target / 16 - R / 2);
      CDC* pDC = GetDC();
      RedrawView(pDC);
      ReleaseDC(pDC);
      SetScrollPos(SB_VERT, m_nTopRow, TRUE);
    }
    SetSel(target, target, TRUE);
    return;
  }

  int target;
  if (m_bTextPane) {
    target = std::clamp(m_nCaret + n, 0, N);
    // The caret never stands on a second byte.
    if (m_pCtrl->m_nTextEncode == ENCODE_SJIS && IsSecondByte(this, target)) target += n <= 0 ? -1 : 1;
  } else {
    int p;
    if (shift || mag != 1) {
      m_bLowNibble = FALSE;
      p = m_nCaret + n;
    } else if (n > 0) {
      p = m_nCaret;
      if (m_nCaret < N) {
        p += m_bLowNibble ? 1 : 0;
        m_bLowNibble = !m_bLowNibble;
      }
    } else {
      p = m_nCaret;
      if (m_nCaret > 0) {
        p -= m_bLowNibble ? 0 : 1;
        m_bLowNibble = !m_bLowNibble;
      } else {
        m_bLowNibble = FALSE;
      }
    }
    target = p < 0 ? 0 : std::min(p, N);
  }

  int s;
  if (mag <= 16) {
    if (target < m_nTopRow * 16)
      s = target / 16 - m_nTopRow;
    else if (IsOffsetVisible(target, m_nTopRow, R))
      s = 0;
    else
      s = target / 16 - (m_nTopRow + R) + 1;
  } else {
    s = n / 16;
    if (s > 0)
      s = m_nTopRow >= m_nMaxTopRow ? 0 : std::min(s, m_nMaxTopRow - m_nTopRow);
    else if (s < 0)
      s = m_nTopRow <= 0 ? 0 : std::max(s, -m_nTopRow);
  }
  if (IsOnPartialLastRow(target)) ++s;
  // A page that ends on the last row would otherwise take the top row past it.
  s = std::clamp(s, -m_nTopRow, m_nMaxTopRow - m_nTopRow);
  if (s != 0) ScrollRows(s, TRUE);
  SetSel(shift ? m_nAnchor : target, target, TRUE);
}

void CHexEditWnd::SwitchPane() {
  const LONG enc = m_pCtrl->m_nTextEncode;
  if (enc == ENCODE_NONE && !m_bTextPane) return;
  SetInputPane(!m_bTextPane);
  int a = m_nAnchor, c = m_nCaret;
  const int N = DataLength();
  if (m_bTextPane && enc == ENCODE_SJIS) {
    if (a == c) {
      if (c < N && IsSecondByte(this, c)) a = c = c - 1;
    } else if (a < c) {
      if (c < N && IsSecondByte(this, c)) ++c;
      if (IsSecondByte(this, a)) --a;
    } else {
      if (IsSecondByte(this, c)) --c;
      if (a < N && IsSecondByte(this, a)) ++a;
    }
  }
  SetSel(a, c, TRUE);
}

// Centring: the row of p in the middle of the view, the top row at least 0.
static int CentredTopRow(int p, int R) { return std::max(0, p / 16 - R / 2); }

int CHexEditWnd::GoToOffset(int nOffset) {
  const int N = DataLength(), R = VisibleRows();
  const int p = nOffset < 0 || nOffset >= N ? N : nOffset;
  int from = p, to = p;
  ClassifyRange(from, to);
  m_bLowNibble = FALSE;
  HideEditCaret();
  if (!IsOffsetVisible(p, m_nTopRow, R)) {
    m_nTopRow = CentredTopRow(p, R);
    CDC* pDC = GetDC();
    RedrawView(pDC);
    ReleaseDC(pDC);
    SetScrollPos(SB_VERT, m_nTopRow, TRUE);
  }
  SetSel(m_nAnchor == m_nCaret ? p : m_nAnchor, p, TRUE);
  if (IsOnPartialLastRow(p)) ScrollRows(1, TRUE);
  if (m_bTextPane && m_pCtrl->m_nTextEncode == ENCODE_SJIS && IsSecondByte(this, m_nCaret)) SwitchPane();
  return p;
}

int CHexEditWnd::SelectRange(int nStart, int nEnd) {
  const int N = DataLength(), R = VisibleRows();
  const int s = nStart < 0 || nStart >= N ? N : nStart;
  const int e = nEnd < 0 || nEnd >= N ? N : nEnd;
  m_bLowNibble = FALSE;
  HideEditCaret();
  if (IsOffsetVisible(e, m_nTopRow, R)) {
    SetSel(s, e, TRUE);
  } else {
    m_nTopRow = std::max(0, s < e ? (e + 16) / 16 - R : e / 16);
    CDC* pDC = GetDC();
    RedrawView(pDC);
    SetSel(pDC, s, e, TRUE);
    ReleaseDC(pDC);
    SetScrollPos(SB_VERT, m_nTopRow, TRUE);
  }
  if (IsOnPartialLastRow(m_nCaret)) ScrollRows(1, TRUE);
  if (m_bTextPane && m_pCtrl->m_nTextEncode == ENCODE_SJIS && IsSecondByte(this, m_nCaret)) SwitchPane();
  return std::abs(e - s);
}
