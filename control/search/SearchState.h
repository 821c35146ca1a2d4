// CSearchState: what the find and replace dialogs leave for the engine and
// for the next F3: the data to find and what it was typed as, the data to put
// in its place, the direction, and the recent entries of the four boxes.
// Its rules: at most kMaxSearchData bytes each, and the data to find always
// has a zero behind it, so that a text search reads as a string.
#pragma once
#include <algorithm>

#include "base/StringList.h"
#include "search/SearchData.h"

class CSearchState {
 public:
  const BYTE* Data() const { return m_searchData; }
  // 0: no search data, nothing can be found.
  int Length() const { return m_nSearchLen; }
  bool HasData() const { return m_nSearchLen != 0; }
  // The data to find was typed as hexadecimal bytes, not as text.
  BOOL IsBinary() const { return m_bSearchBinary; }
  const BYTE* ReplaceData() const { return m_replaceData; }
  // 0: each match is deleted.
  int ReplaceLength() const { return m_nReplaceLen; }
  // 0 downward, 1 upward.
  int Direction() const { return m_nSearchDir; }
  bool IsUpward() const { return m_nSearchDir == 1; }

  void SetData(const BYTE* pData, int nLength) {
    m_nSearchLen = Keep(m_searchData, pData, nLength);
    m_searchData[m_nSearchLen] = 0;
  }
  void ClearData() { SetData(m_searchData, 0); }
  void SetBinary(BOOL bBinary) { m_bSearchBinary = bBinary; }
  void SetReplaceData(const BYTE* pData, int nLength) { m_nReplaceLen = Keep(m_replaceData, pData, nLength); }
  void SetDirection(int nDir) { m_nSearchDir = nDir; }
  // What a text search was typed as (code page 932), for the messages: the
  // data holds it in the bytes of the text pane's code page.
  const CString& TypedText() const { return m_strTyped; }
  void SetTypedText(const CString& text) { m_strTyped = text; }

  // The recent entries of a box: hexadecimal or text, search or replacement.
  CStringList& History(BOOL bHex, BOOL bSearch) {
    if (bSearch) return bHex ? m_histSearchBinary : m_histSearchText;
    return bHex ? m_histReplaceBinary : m_histReplaceText;
  }
  const CStringList& History(BOOL bHex, BOOL bSearch) const {
    return const_cast<CSearchState*>(this)->History(bHex, bSearch);
  }

 private:
  static int Keep(BYTE* pDest, const BYTE* pData, int nLength) {
    const int n = std::clamp(nLength, 0, kMaxSearchData);
    if (n > 0) std::copy(pData, pData + n, pDest);
    return n;
  }

  BYTE m_searchData[kMaxSearchData + 1] = {};
  int m_nSearchLen = 0;
  BOOL m_bSearchBinary = FALSE;
  BYTE m_replaceData[kMaxSearchData] = {};
  int m_nReplaceLen = 0;
  int m_nSearchDir = 0;
  CString m_strTyped;
  CStringList m_histSearchText{10};
  CStringList m_histSearchBinary{10};
  CStringList m_histReplaceText{10};
  CStringList m_histReplaceBinary{10};
};
