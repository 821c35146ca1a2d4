// Find, replace one and replace all on the editor's search state. The scans
// run over the store's blocks in place (search/Matcher); a replace-all builds
// its result in one pass and leaves the history as one record a replacement.
#include <algorithm>
#include <string>
#include <vector>

#include "search/Matcher.h"
#include "search/SearchData.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"
#include "view/TextCodePage.h"

namespace {

const char kNotFound[] = "検索データ｢%s｣が見つかりません";
const char kSearchEnded[] = "｢%s｣の検索は終了しました";
const char kReplaceStopped[] = "最大編集量[16MB]を超えたため、置換は中止されました";
const char kReplacedCount[] = "｢%s｣を%d個置換しました";
const char kReplacedStopped[] = "｢%s｣を%d個置換しました。\r\n最大編集量[16MB]を超えたため、以降の置換は中止されました";

}  // namespace

// A negative nCount marks a format without %d. Otherwise the arguments go in as the data's text
// first and the count second, so each format must name them in that order.
void CHexEditWnd::SearchMessage(LPCSTR pszFormat, UINT nIcon, int nCount) {
  CString text;
  CString data = GetSearchDataText();
  if (nCount < 0) text.Format(pszFormat, static_cast<LPCSTR>(data));
  else text.Format(pszFormat, static_cast<LPCSTR>(data), nCount);
  MessageBox(text, nullptr, MB_OK | nIcon);
}

// Binary data is shown as hex digits. The typed text is trusted only if converting it to the
// pane's code page gives exactly the bytes being searched for.
CString CHexEditWnd::GetSearchDataText() const {
  if (m_search.IsBinary()) return FormatHexBytes(m_search.Data(), m_search.Length());
  // The text as typed, when the data is that text in the pane's code page;
  // else the data read as a text.
  const CString& typed = m_search.TypedText();
  std::string bytes;
  if (!typed.IsEmpty() &&
      ConvertFromAnsi(std::string(static_cast<LPCSTR>(typed), static_cast<size_t>(typed.GetLength())),
                      SearchCodePage(), &bytes) &&
      bytes == std::string(reinterpret_cast<const char*>(m_search.Data()), static_cast<size_t>(m_search.Length())))
    return typed;
  // The bytes are read as a C string, so the text shown ends at the first zero byte.
  return CString(reinterpret_cast<const char*>(m_search.Data()));
}

// A null filter accepts each match. Otherwise neither the match's first offset nor the one just
// behind it may be a second byte: with p = 10 and L = 2, offsets 10 and 12 are tested, so a match
// that would cut a character in half at either end is refused.
MatchFilter CHexEditWnd::WholeCharFilter() {
  // Only the multi-byte text has characters of more than one byte.
  if (!m_pCtrl->m_bSearchWholeChars || m_pCtrl->m_nTextEncode != ENCODE_SJIS) return nullptr;
  const int L = m_search.Length();
  return [this, L](int p) { return !IsSecondByteAt(p) && !IsSecondByteAt(p + L); };
}

// Searching down starts at the selection's end, up at its start less the pattern's length, then
// wraps round. With 100 bytes, L = 3 and 10 to 13 selected, down tries 13 to 97, then 0 to 12, so
// a sole match is found again.
int CHexEditWnd::FindMatch() {
  return FindCircular(m_pCtrl->m_buffer, m_search.Data(), m_search.Length(), m_search.IsUpward(), SelStart(),
                      SelEnd(), WholeCharFilter());
}

// Selects the match and returns its offset. Without one it returns -1 and collapses the selection
// to the caret.
int CHexEditWnd::FindNext(BOOL bShowCaret, BOOL bMessage) {
  CWaitCursor wait;
  const int p = FindMatch();
  if (p < 0) {
    if (bMessage) SearchMessage(kNotFound, MB_ICONEXCLAMATION);
    if (m_view.HasSelection()) SetSel(m_view.Caret(), m_view.Caret(), TRUE);
    return -1;
  }
  const int L = m_search.Length();
  int from = p, to = p + L;
  ClassifyRange(from, to);
  m_view.SetLowNibble(FALSE);
  if (m_view.IsTextPane()) SetInputPane(FALSE);
  if (bShowCaret) HideEditCaret();
  const int R = VisibleRows();
  int counted = R;
  CRect rc;
  GetClientRect(rc);
  const int h = m_pCtrl->m_nLineHeight;
  // A last row cut off by the window's edge does not count as showing the match, but at least one
  // row is kept.
  if (h > 0 && rc.Height() % h != 0 && R > 1) --counted;
  const int top = m_view.TopRow() * 16, end = (m_view.TopRow() + counted) * 16;
  // The caret lands at p + L, so that offset must be visible too. With top row 2 and 20 rows
  // counted, the range is 32 to 351, and a match at 348 of length 4 scrolls.
  if (p < top || p >= end || p + L < top || p + L >= end) {
    ScrollTo(CentredTopRow(p + L, R));
  }
  SetSel(p, p + L, bShowCaret);
  return p;
}

// Replaces only when the selection is exactly an acceptable match; otherwise it just selects the
// next one and returns FALSE. Repeated calls thus alternate between finding and replacing only at
// the start, since each replacement selects the following match.
BOOL CHexEditWnd::ReplaceOne(BOOL bShowCaret, BOOL bMessage) {
  CWaitCursor wait;
  const int L = m_search.Length(), Rn = m_search.ReplaceLength();
  const int start = SelStart();
  const MatchFilter accept = WholeCharFilter();
  if (SelEnd() - start != L || !MatchesAt(m_pCtrl->m_buffer, start, m_search.Data(), L) ||
      (accept && !accept(start))) {
    FindNext(TRUE, TRUE);
    return FALSE;
  }
  std::vector<CELL> cells(m_search.ReplaceData(), m_search.ReplaceData() + Rn);
  if (ReplaceRange(start, cells.data(), L, Rn, TRUE) < 0) return FALSE;
  m_typing.ClassifyAgainPast(start, RestartPoint(start));
  // The caret goes behind the new bytes before the next search, so that a downward search does not
  // start inside them: "a" replaced by "aa" at 5 continues from 7.
  m_view.Select(start + Rn, start + Rn, DataLength());
  const int q = FindMatch();
  const int a = q >= 0 ? q : start + Rn;
  const int c = q >= 0 ? q + L : start + Rn;
  int from = a, to = c;
  ClassifyRange(from, to);
  m_view.SetLowNibble(FALSE);
  if (m_view.IsTextPane()) SetInputPane(FALSE);
  if (bShowCaret) HideEditCaret();
  const int R = VisibleRows();
  const int top = m_view.TopRow() * 16, end = (m_view.TopRow() + R) * 16;
  if (a < top || a >= end || c < top || c >= end) {
    // The top row is settled before RedrawView, so that one redraw shows the shifted data in its
    // final place.
    m_view.SetTopRow(CentredTopRow(c, R));
    SetScrollPos(SB_VERT, m_view.TopRow(), TRUE);
  }
  CDC* pDC = GetDC();
  RedrawView(pDC);
  SetSel(pDC, a, c, bShowCaret);
  ReleaseDC(pDC);
  if (q < 0 && bMessage) SearchMessage(kSearchEnded, MB_ICONEXCLAMATION);
  return TRUE;
}

int CHexEditWnd::ReplaceAll(BOOL bInSelection, BOOL bMessage) {
  CWaitCursor wait;
  CByteBuffer& buf = m_pCtrl->m_buffer;
  const int L = m_search.Length(), Rn = m_search.ReplaceLength();
  const int N = buf.GetLength();
  if (L <= 0 || N < L) {
    if (bMessage) SearchMessage(kSearchEnded, MB_ICONEXCLAMATION);
    return 0;
  }
  // Taken before ReplaceMatches, which adjusts the view to the new length.
  const int oldAnchor = m_view.Anchor(), oldCaret = m_view.Caret();
  const int first = bInSelection ? SelStart() : 0;
  // The last offset where a whole match still fits: a selection from 10 to 20 with L = 3 gives 17.
  // A selection shorter than L leaves no candidates.
  const int last = bInSelection ? SelEnd() - L : N - L;
  ReplaceScan scan = ScanForReplace(buf, m_search.Data(), L, Rn, first, last, kMaxDataLength, WholeCharFilter());
  const int count = static_cast<int>(scan.matches.size());
  if (count > 0 && !ReplaceMatches(scan.matches)) return 0;
  if (count == 0) {
    // With no match recorded, bStopped means that even the first replacement would have passed the
    // ceiling.
    if (bMessage) SearchMessage(scan.bStopped ? kReplaceStopped : kSearchEnded, MB_ICONEXCLAMATION);
    return 0;
  }
  const int firstPos = scan.matches.front();
  m_typing.ClassifyAgainPast(firstPos, RestartPoint(firstPos));
  m_view.SetLowNibble(FALSE);
  // Matches are offsets in the original data, so the last is shifted by the replacements before
  // it. For 10, 20 and 30 with L = 2 and Rn = 5 it is 30 + 2 * 3 = 36, and the caret goes to 41.
  const int lastPos = scan.matches.back() + (count - 1) * (Rn - L);
  int a, c;
  if (bInSelection) {
    a = oldAnchor;
    c = oldCaret;
    // Only the selection's later end moves, by the total growth, so it still spans the same
    // stretch and keeps its direction.
    const int moved = (Rn - L) * count;
    if (c >= a) c += moved;
    else a += moved;
  } else {
    a = c = lastPos + Rn;
  }
  const int R = VisibleRows();
  if (c < m_view.TopRow() * 16 || c >= (m_view.TopRow() + R) * 16) {
    m_view.SetTopRow(CentredTopRow(c, R));
    SetScrollPos(SB_VERT, m_view.TopRow(), TRUE);
  }
  m_view.Select(a, c, DataLength());
  CDC* pDC = GetDC();
  OnPaint(pDC);
  ReleaseDC(pDC);
  if (bMessage) {
    if (scan.bStopped) SearchMessage(kReplacedStopped, MB_ICONEXCLAMATION, count);
    else SearchMessage(kReplacedCount, MB_ICONINFORMATION, count);
  }
  return count;
}
