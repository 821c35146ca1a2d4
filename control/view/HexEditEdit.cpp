// CHexEditWnd: the edit primitive. Every change of the data passes here: the
// new cells get their not-printable flag, the change is recorded for undo
// when asked, the scroll range follows the row count, and a change past the
// ceiling is refused with the one message. Callers repaint and move the caret.
#include <algorithm>
#include <vector>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

const char kEditCeilingText[] = "最大編集量[16MB]を超えたため、処理は中止されました";

int CHexEditWnd::ReplaceRange(int nOffset, CELL* pCells, int nOldLen, int nNewCells, BOOL bRecord) {
  for (int i = 0; i < nNewCells; ++i)
    if (!SjisIsPrintable(static_cast<BYTE>(pCells[i]))) pCells[i] |= kCellNotPrintable;
  std::vector<BYTE> oldBytes;
  if (bRecord && nOldLen > 0) {
    oldBytes.resize(static_cast<size_t>(nOldLen));
    m_pCtrl->m_buffer.CopyOut(nOffset, nOldLen, oldBytes.data());
  }
  const int result = m_pCtrl->ReplaceData(nOffset, pCells, nOldLen, nNewCells);
  if (result < 0) {
    MessageBox(kEditCeilingText, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return result;
  }
  if (bRecord && (result > 0 || nOldLen > 0)) {
    std::vector<BYTE> newBytes(static_cast<size_t>(result));
    for (int i = 0; i < result; ++i) newBytes[static_cast<size_t>(i)] = static_cast<BYTE>(pCells[i]);
    m_history.AddRecord(nOffset, nOldLen, result, oldBytes.data(), newBytes.data());
  }
  // The range follows the row count only; a length that stays in its last
  // row leaves it as it was.
  const int n = DataLength();
  if (m_view.FollowLength(n) && m_hWnd) SetScrollRange(SB_VERT, 0, (n + 1) / 16, TRUE);
  return result;
}

void CHexEditWnd::RepaintFrom(int r) {
  ClassifyAgainFrom(r);
  HideEditCaret();
  CDC* pDC = GetDC();
  DrawRange(pDC, r, (m_view.TopRow() + VisibleRows()) * 16 - 1, TRUE);
  ReleaseDC(pDC);
}
