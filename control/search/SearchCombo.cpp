/*
 * Filters typed characters and handles Ctrl+V for the hexadecimal boxes, and swaps the two boxes
 * of a data field. A paste either rewrites the box itself, is swallowed, or is left to the edit
 * field, and the return value of Paste tells PreTranslateMessage which.
 */
#include "search/SearchCombo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/GlobalMem.h"
#include "commands/ClipboardBlock.h"
#include "search/SearchData.h"
#include "shell/TolvarModule.h"
#include "ui/WinUser.h"

void ShowDataBox(CWnd* pDialog, CComboBox& shown, CComboBox& hidden) {
  // Changing the style bit paints nothing, hence the InvalidateRect below.
  shown.ModifyStyle(0, WS_VISIBLE);
  hidden.ModifyStyle(WS_VISIBLE, 0);
  shown.SetFocus();
  pDialog->InvalidateRect(nullptr, TRUE);
}

BOOL CSearchCombo::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_CHAR) {
    const UINT ch = static_cast<UINT>(pMsg->wParam);
    // Character 22 is Ctrl+V. It has to be caught before the filter, and FALSE from Paste lets the
    // edit field do its normal paste.
    if (ch == 22) return Paste();
    if (!IsHexBoxChar(ch)) return TRUE;
  }
  return CComboBox::PreTranslateMessage(pMsg);
}

BOOL CSearchCombo::Paste() {
  if (!::OpenClipboard(m_hWnd)) return FALSE;
  BOOL bUsed = FALSE;
  if (HANDLE h = GetClipboardData(BinEditClipFormat())) {
    bUsed = TRUE;
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    const size_t size = GlobalSize(h);
    // The count field as it stands; never more bytes than the block holds.
    int n = p ? ClipBlockDataLength(p, size) : -1;
    LONG count = 0;
    if (p && size >= static_cast<size_t>(kClipCountSize)) std::memcpy(&count, p, sizeof count);
    // A block with too large a count inserts nothing, yet the keystroke still counts as used.
    if (n >= 0 && count >= 0 && count <= kMaxSearchData) {
      // With "30" in the box and the caret at 2, bytes 0x41 0x42 insert " 41 42 ", giving "30 41
      // 42 " and caret 9.
      CString inserted = CString(" ") + FormatHexBytes(p + kClipCountSize, n);
      CString text;
      GetWindowText(text);
      DWORD sel = GetEditSel();
      int start = LOWORD(sel), end = HIWORD(sel);
      start = std::min(start, text.GetLength());
      end = std::max(start, std::min(end, text.GetLength()));
      SetWindowText(text.Left(start) + inserted + text.Mid(end));
      const int caret = start + inserted.GetLength();
      SetEditSel(caret, caret);
    }
    if (p) GlobalUnlock(h);
  } else if (HANDLE t = GetClipboardData(CF_TEXT)) {
    const char* p = static_cast<const char*>(GlobalLock(t));
    if (p) {
      std::string s(p, static_cast<size_t>(ClipTextLength(p, GlobalSize(t))));
      // Text of digits and separators is left to the edit field; other text is swallowed.
      bUsed = IsHexPasteText(s.c_str()) ? FALSE : TRUE;
      GlobalUnlock(t);
    }
  }
  CloseClipboard();
  return bUsed;
}
