// A replace-all's edits made as one change of the store. The data, the flags,
// the scroll range and the history end as the replacements made one by one
// through the edit primitive would leave them.
#include <algorithm>
#include <vector>

#include "search/Matcher.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"
#include "view/SjisClass.h"

namespace {

// Cells [nStart, nStart + nCount) with their flags, block by block.
void CopyCellsOut(const CByteBuffer& buf, int nStart, int nCount, CELL* pOut) {
  int done = 0;
  while (done < nCount) {
    int i = nStart + done;
    int k = buf.FindBlock(i);
    int off = i - buf.m_blockStart[k];
    int n = std::min(nCount - done, buf.BlockLength(k) - off);
    std::copy_n(buf.m_blockCells[k] + off, n, pOut + done);
    done += n;
  }
}

}  // namespace

BOOL CHexEditWnd::ReplaceMatches(const std::vector<int>& matches) {
  CByteBuffer& buf = m_pCtrl->m_buffer;
  const int L = m_search.Length(), Rn = m_search.ReplaceLength();
  const int count = static_cast<int>(matches.size());
  const int N = buf.GetLength();
  const int spanStart = matches.front();
  const int spanOld = matches.back() + L - spanStart;
  const long long spanNew = static_cast<long long>(spanOld) + static_cast<long long>(count) * (Rn - L);

  std::vector<CELL> repl(m_search.ReplaceData(), m_search.ReplaceData() + Rn);
  for (CELL& c : repl)
    if (!SjisIsPrintable(static_cast<BYTE>(c))) c |= kCellNotPrintable;
  std::vector<CELL> cells;
  try {
    cells.resize(static_cast<size_t>(spanNew));
  } catch (const std::bad_alloc&) {
    MessageBox(kEditCeilingText, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  size_t out = 0;
  int from = spanStart;
  for (int m : matches) {
    CopyCellsOut(buf, from, m - from, cells.data() + out);
    out += static_cast<size_t>(m - from);
    std::copy(repl.begin(), repl.end(), cells.data() + out);
    out += repl.size();
    from = m + L;
  }
  int result = m_pCtrl->ReplaceData(spanStart, cells.data(), spanOld, static_cast<int>(spanNew));
  if (result < 0) {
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

  // The scroll range as the last change of the row count left it.
  int rangeLen = -1;
  for (int k = 1; k <= count; ++k) {
    long long before = static_cast<long long>(N) + static_cast<long long>(k - 1) * (Rn - L);
    long long after = before + (Rn - L);
    if (after / 16 != before / 16) rangeLen = static_cast<int>(after);
    if (Rn == L) break;
  }
  m_view.FollowLength(buf.GetLength());
  if (rangeLen >= 0) SetScrollRange(SB_VERT, 0, (rangeLen + 1) / 16, TRUE);
  return TRUE;
}
