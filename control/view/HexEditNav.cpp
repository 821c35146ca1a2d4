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
  if (m_view.IsTextPane() && enc == ENCODE_SJIS) {
    if (a == c) {
      if (c < N && IsSecondByteAt(c)) a = c = c - 1;
    } else if (a < c) {
      if (c < N && IsSecondByteAt(c)) ++c;
      if (IsSecondByteAt(a)) --a;
    } else {
      if (IsSecondByteAt(c)) --c;
      if (a < N && IsSecondByteAt(a)) ++a;
    }
  }
  SetSel(a, c, TRUE);
}
