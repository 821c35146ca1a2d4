// CHexEditWnd: bytes from the clipboard in place of the selection (Paste),
// the selection out and deleted (Cut), and ReplaceSelection, which paste and
// the control's SetSelData share.
#include <algorithm>
#include <string>
#include <vector>

#include "base/GlobalMem.h"
#include "commands/ClipboardBlock.h"
#include "shell/TolvarCtrl.h"
#include "shell/TolvarModule.h"
#include "ui/WinUser.h"
#include "view/HexEditWnd.h"
#include "view/TextCodePage.h"

namespace {

// A run longer than the ceiling is refused whatever its length, so no more
// of it than that is ever made into cells.
constexpr size_t kMostCells = static_cast<size_t>(kMaxDataLength) + 1;

// The cells of a clipboard block: the private block's data bytes, or a
// text's bytes before its first zero. FALSE when it gives nothing to paste
// (a private block without a usable count, a block that does not lock).
BOOL CellsOfBlock(HANDLE h, bool bPrivate, std::vector<CELL>* pCells) {
  const size_t nSize = GlobalSize(h);
  const auto* p = static_cast<const BYTE*>(GlobalLock(h));
  if (!p) return FALSE;
  int n;
  const BYTE* pData = p;
  if (bPrivate) {
    n = ClipBlockDataLength(p, nSize);
    pData += kClipCountSize;
  } else {
    n = ClipTextLength(reinterpret_cast<const char*>(p), nSize);
  }
  if (n >= 0) pCells->assign(pData, pData + std::min(static_cast<size_t>(n), kMostCells));
  GlobalUnlock(h);
  return n >= 0;
}

// The Unicode text of a clipboard block, up to its first zero; FALSE when the
// block does not lock.
BOOL WideTextOfBlock(HANDLE h, std::u16string* pText) {
  const size_t nSize = GlobalSize(h);
  const auto* p = static_cast<const BYTE*>(GlobalLock(h));
  if (!p) return FALSE;
  pText->clear();
  for (size_t i = 0; i + 1 < nSize && pText->size() < kMostCells; i += 2) {
    const char16_t c = static_cast<char16_t>(p[i] | p[i + 1] << 8);
    if (!c) break;
    *pText += c;
  }
  GlobalUnlock(h);
  return TRUE;
}

}  // namespace

BOOL CHexEditWnd::CanPaste() {
  if (!OpenClipboard(m_hWnd)) return FALSE;
  const BOOL bAny = GetClipboardData(BinEditClipFormat()) || GetClipboardData(CF_TEXT);
  CloseClipboard();
  return bAny;
}

int CHexEditWnd::Paste() {
  if (m_pCtrl->m_bReadOnly) return 0;
  if (!OpenClipboard(m_hWnd)) return 0;
  std::vector<CELL> cells;
  BOOL bRead = FALSE;
  // The multi-byte text of another code page than the ANSI one takes a text
  // in its own bytes, from the clipboard's Unicode text where there is one.
  const UINT cp = static_cast<UINT>(m_pCtrl->m_nTextCodePage);
  const bool bConvert = m_pCtrl->m_nTextEncode == ENCODE_SJIS && cp != CODEPAGE_SJIS;
  bool bRefused = false;
  // The private format first: it keeps every byte, zeros included.
  if (HANDLE h = GetClipboardData(BinEditClipFormat())) {
    bRead = CellsOfBlock(h, true, &cells);
  } else if (HANDLE u = bConvert ? GetClipboardData(CF_UNICODETEXT) : nullptr) {
    std::u16string text;
    bRead = WideTextOfBlock(u, &text);
    std::string bytes;
    if (bRead && !(bRefused = !ConvertFromWide(text, cp, &bytes))) cells.assign(bytes.begin(), bytes.end());
  } else if (HANDLE t = GetClipboardData(CF_TEXT)) {
    bRead = CellsOfBlock(t, false, &cells);
    if (bRead && bConvert) bRefused = !ConvertTypedText(&cells);
  }
  CloseClipboard();
  if (bRefused) {
    // A character the code page has no place for: nothing is pasted.
    MessageBeep(MB_OK);
    return 0;
  }
  if (!bRead) return 0;
  for (CELL& c : cells) c &= 0xFF;
  return ReplaceSelection(cells.data(), static_cast<int>(cells.size()));
}

int CHexEditWnd::Cut() {
  if (!m_view.HasSelection()) return 0;
  const int n = Copy();
  // As the Delete key does: recorded, and refused when read-only.
  DeleteChar(FALSE);
  return n;
}

int CHexEditWnd::ReplaceSelection(CELL* pCells, int nCount) {
  const int start = SelStart(), old = SelEnd() - start;
  const int r = RestartPoint(start);
  if (ReplaceRange(start, pCells, old, nCount, TRUE) < 0) return -1;
  ClassifyAgainFrom(r);
  HideEditCaret();
  const int newCaret = start + nCount, R = VisibleRows();
  if (!IsOffsetVisible(newCaret, m_view.TopRow(), R)) {
    m_view.SetTopRow(std::max(0, newCaret / 16 - R / 2));
    SetScrollPos(SB_VERT, m_view.TopRow(), TRUE);
  }
  CDC* pDC = GetDC();
  RedrawView(pDC);
  m_view.SetLowNibble(FALSE);
  SetSel(pDC, newCaret, newCaret, TRUE);
  ReleaseDC(pDC);
  return nCount;
}
