// Search and replacement data as the find and replace boxes hold it: bytes as
// "%02x " text, the parse of a box's text, and the recent lists. Nothing here
// touches a window, so the dialogs' rules can be tested on plain strings.
#pragma once
#include "base/String.h"
#include "base/StringList.h"
#include "base/WinTypes.h"

constexpr int kMaxSearchData = 256;
constexpr int kSearchHistoryMax = 16;

// Two lower-case digits and a blank per byte.
CString FormatHexBytes(const BYTE* pBytes, int nCount);

enum class SearchParseError { None, Syntax, Length };

struct SearchParseResult {
  int nBytes = 0;                               // bytes stored (0 with no data)
  SearchParseError error = SearchParseError::None;
  int nErrorIndex = -1;                         // the offending character, syntax errors only
};

// The box's text as data: the bytes themselves for text, hexadecimal tokens of
// one or two digits between separators otherwise. pOut holds 256 bytes.
SearchParseResult ParseSearchText(LPCSTR pszText, int nTextLen, BOOL bText, BYTE* pOut);

// Puts sEntry first in the list, drops its other copies (case ignored for
// hexadecimal lists) and keeps the sixteen most recent.
void AddHistoryEntry(CStringList& list, const CString& sEntry, BOOL bHex);

// Which characters a hexadecimal box lets through to its edit field; Ctrl+V
// is the box's own paste and decided apart.
inline bool IsHexBoxChar(UINT nChar) {
  return nChar == 3 || nChar == 8 || nChar == 9 || nChar == 24 || nChar == ' ' || (nChar >= '0' && nChar <= '9') ||
         (nChar >= 'A' && nChar <= 'F') || (nChar >= 'a' && nChar <= 'f');
}

// Text that may go into a hexadecimal box as it is: digits and separators only.
bool IsHexPasteText(LPCSTR pszText);
