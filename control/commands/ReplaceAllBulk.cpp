// A replace-all's edits made as one change of the store, each cell written
// once (CByteBuffer::ReplaceEach). The data, the flags, the scroll range and
// the history end as the replacements made one by one through the edit
// primitive would leave them.
#include <vector>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"
#include "view/SjisClass.h"

BOOL CHexEditWnd::ReplaceMatches(const std::vector<int>& matches) {
  CByteBuffer& buf = m_pCtrl->m_buffer;
  const int L = m_search.Length(), Rn = m_search.ReplaceLength();
  const int count = static_cast<int>(matches.size());
  const int N = buf.GetLength();
  std::vector<CELL> repl(m_search.ReplaceData(), m_search.ReplaceData() + Rn);
  for (CELL& c : repl)
    if (!SjisIsPrintable(static_cast<BYTE>(c))) c |= kCellNotPrintable;
  if (m_pCtrl->ReplaceDataEach(matches.data(), count, L, repl.data(), Rn) < 0) {
    MessageBox(kEditCeilingText, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }

  // One record a replacement, at the offset it had when it was made; only
  // those the history would still hold are built.
  bool allKept = true;
  const int tail = m_history.KeptOfAdded(count, static_cast<long long>(L) + Rn, &allKept);
  if (!allKept) m_history.Clear();
  for (int k = count - tail; k < count; ++k) {
    m_history.AddRecord(matches[static_cast<size_t>(k)] + k * (Rn - L), L, Rn, m_search.Data(), m_search.ReplaceData());
  }

  // The scroll range as the last change of the row count left it: looked
  // for from the last replacement back, which takes at most 16 steps, since
  // the length crosses a row end at least that often.
  int rangeLen = -1;
  for (int k = count; k >= 1 && Rn != L; --k) {
    long long before = static_cast<long long>(N) + static_cast<long long>(k - 1) * (Rn - L);
    long long after = before + (Rn - L);
    if (after / 16 != before / 16) {
      rangeLen = static_cast<int>(after);
      break;
    }
  }
  m_view.FollowLength(buf.GetLength());
  if (rangeLen >= 0) SetScrollRange(SB_VERT, 0, (rangeLen + 1) / 16, TRUE);
  return TRUE;
}
