/*
 * Converts between bytes and the text of the search boxes, and keeps the history lists short and
 * free of duplicates. Parsing reports errors through its result and shows no message, so the
 * caller decides what the user sees.
 */
#include "search/SearchData.h"

#include "base/Runtime.h"

// Writes two lowercase digits and a blank per byte, a form ParseSearchText reads back; a count of
// 0 gives an empty string.
CString FormatHexBytes(const BYTE* pBytes, int nCount) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  if (nCount > 0) s.reserve(static_cast<size_t>(nCount) * 3);
  for (int i = 0; i < nCount; ++i) {
    s += kDigits[pBytes[i] >> 4];
    s += kDigits[pBytes[i] & 0xF];
    s += ' ';
  }
  return CString(s);
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// In hexadecimal mode one or two digits make a byte, ended by a separator or the end of the text.
// "4 1f" stores 0x04 at the blank and 0x1f at the last character. Check the error before nBytes,
// which may already be above 0 when parsing fails.
SearchParseResult ParseSearchText(LPCSTR pszText, int nTextLen, BOOL bText, BYTE* pOut) {
  SearchParseResult r;
  if (nTextLen <= 0) return r;
  if (bText) {
    if (nTextLen > kMaxSearchData) {
      r.error = SearchParseError::Length;
      return r;
    }
    for (int i = 0; i < nTextLen; ++i) pOut[i] = static_cast<BYTE>(pszText[i]);
    r.nBytes = nTextLen;
    return r;
  }
  int nDigits = 0;
  int nValue = 0;
  auto store = [&]() {
    if (r.nBytes >= kMaxSearchData) {
      r.error = SearchParseError::Length;
      return false;
    }
    pOut[r.nBytes++] = static_cast<BYTE>(nValue);
    return true;
  };
  for (int i = 0; i < nTextLen; ++i) {
    char c = pszText[i];
    int v = HexValue(c);
    if (v >= 0) {
      // Bytes need a separator between them, so a third digit in a row is an error at its own
      // index.
      if (++nDigits == 3) {
        r.error = SearchParseError::Syntax;
        r.nErrorIndex = i;
        return r;
      }
      nValue = nDigits == 1 ? v : (nValue << 4) | v;
      if (i == nTextLen - 1 && !store()) return r;
    } else if (IsSeparator(c)) {
      // Leading or repeated separators have no digits pending and store nothing.
      if (nDigits > 0 && !store()) return r;
      nDigits = 0;
    } else {
      r.error = SearchParseError::Syntax;
      r.nErrorIndex = i;
      return r;
    }
  }
  return r;
}

void AddHistoryEntry(CStringList& list, const CString& sEntry, BOOL bHex) {
  list.AddHead(sEntry);
  POSITION pos = list.GetHeadPosition();
  // Steps past the new head, which would otherwise match itself and be removed.
  list.GetNext(pos);
  const auto* pNew = reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(sEntry));
  while (pos) {
    POSITION cur = pos;
    const CString& s = list.GetNext(pos);
    const auto* pOld = reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(s));
    // Hexadecimal entries ignore case, so "4A" replaces "4a"; text must match exactly. GetNext has
    // already moved pos on, so removing cur does not break the walk.
    if ((bHex ? _mbsicmp(pOld, pNew) : _mbscmp(pOld, pNew)) == 0) list.RemoveAt(cur);
  }
  while (list.GetCount() > kSearchHistoryMax) list.RemoveTail();
}

// An empty string passes.
bool IsHexPasteText(LPCSTR pszText) {
  for (const char* p = pszText; *p; ++p) {
    if (HexValue(*p) < 0 && !IsSeparator(*p)) return false;
  }
  return true;
}
