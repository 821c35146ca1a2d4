// CHexEditWnd: keyboard navigation and the pane switch. The arithmetic of a
// caret move is StepCaret (CaretStep.h); this file applies it to the view.
#include "shell/TolvarCtrl.h"
#include "view/CaretStep.h"
#include "view/HexEditWnd.h"

namespace {

bool ShiftDown() { return ::GetKeyState(VK_SHIFT) < 0; }

}  // namespace

bool CHexEditWnd::IsSecondByteAt(int p) {
  if (m_pCtrl->m_nTextEncode != ENCODE_SJIS || p < 0 || p >= DataLength()) return false;
  int from = p, to = p;
  ClassifyRange(from, to);
  return (m_pCtrl->m_buffer.GetCell(p) & kCellSecondByte) != 0;
}

void CHexEditWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const int R = VisibleRows();
  switch (nChar) {
    case VK_RETURN:
    case VK_HOME:
    case VK_END:
      return;
    case VK_ESCAPE:
      if (m_view.HasSelection()) {
        HideEditCaret();
        SetSel(m_view.Caret(), m_view.Caret(), TRUE);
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
      if (m_view.HasSelection() || m_view.Caret() < DataLength()) DeleteChar(FALSE);
      return;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CHexEditWnd::MoveCaret(int n) {
  const bool shift = ShiftDown();
  CRect rc;
  GetClientRect(rc);
  const CaretView view{m_view.TopRow(), m_view.MaxTopRow(), VisibleRows(), rc.Height() % m_pCtrl->m_nLineHeight != 0};
  const CaretStep step = StepCaret(n, shift, m_view.Anchor(), m_view.Caret(), m_view.IsLowNibble(),
                                   m_view.IsTextPane(), DataLength(), view,
                                   [this](int p) { return IsSecondByteAt(p); });
  m_view.SetLowNibble(step.bLowNibble);
  if (step.bCollapse) {
    HideEditCaret();
    if (!IsOffsetVisible(step.nTarget, m_view.TopRow(), VisibleRows()))
      ScrollTo(CentredTopRow(step.nTarget, VisibleRows()));
    SetSel(step.nTarget, step.nTarget, TRUE);
    return;
  }
  if (step.nScroll != 0) ScrollRows(step.nScroll, TRUE);
  SetSel(shift ? m_view.Anchor() : step.nTarget, step.nTarget, TRUE);
}

int CHexEditWnd::CharStartAt(int p) {
  while (p > 0 && IsSecondByteAt(p)) --p;
  return p;
}

int CHexEditWnd::CharEndFrom(int p) {
  while (IsSecondByteAt(p)) ++p;
  return p;
}

void CHexEditWnd::AlignToCharacters(int* pAnchor, int* pCaret) {
  int& a = *pAnchor;
  int& c = *pCaret;
  const int N = DataLength();
  if (a == c) {
    if (c < N) a = c = CharStartAt(c);
  } else if (a < c) {
    if (c < N) c = CharEndFrom(c);
    a = CharStartAt(a);
  } else {
    c = CharStartAt(c);
    if (a < N) a = CharEndFrom(a);
  }
}

void CHexEditWnd::KeepToCharacters() {
  if (!m_view.IsTextPane() || m_pCtrl->m_nTextEncode != ENCODE_SJIS) return;
  int a = m_view.Anchor(), c = m_view.Caret();
  AlignToCharacters(&a, &c);
  if (a == m_view.Anchor() && c == m_view.Caret()) return;
  if (m_hWnd) SetSel(a, c, TRUE);
  else m_view.Select(a, c, DataLength());
}

void CHexEditWnd::SwitchPane() {
  const LONG enc = m_pCtrl->m_nTextEncode;
  // Every negative encoding means there is no text pane to switch to.
  if (enc < 0 && !m_view.IsTextPane()) return;
  SetInputPane(!m_view.IsTextPane());
  int a = m_view.Anchor(), c = m_view.Caret();
  const int N = DataLength();
  // The end position holds no byte: back in the hexadecimal pane its caret
  // stands on the high digit, where a digit appends.
  if (!m_view.IsTextPane() && c >= N) m_view.SetLowNibble(FALSE);
  // In the text pane the selection holds whole characters.
  if (m_view.IsTextPane() && enc == ENCODE_SJIS) AlignToCharacters(&a, &c);
  SetSel(a, c, TRUE);
}
