// The search boxes' side of the search data: reading a box into bytes with
// the user told what is wrong, and the recent lists behind the drop-downs.
#include <algorithm>

#include <string>

#include "search/SearchData.h"
#include "shell/TolvarCtrl.h"
#include "ui/Controls.h"
#include "view/HexEditWnd.h"
#include "view/TextCodePage.h"

namespace {

// Turns the text of a find or replace box into bytes and keeps what was entered in one of four
// recent lists held by the editor window. ParseSearchData reports bad input at the box itself.
// KeepBoxData takes bytes already parsed, stores them and hands the entry to AddSearchHistory,
// which updates the list and refills the drop-down from it.
const char kBadBinary[] = "バイナリデータは正しくありません";
const char kTooLong[] = "データ長は%dを超えています";

}  // namespace

int CHexEditWnd::ParseSearchData(CComboBox* pBox, BOOL bText, BYTE* pOut) {
  CString text;
  pBox->GetWindowText(text);
  // Text data is the text in the bytes of the text pane's code page.
  std::string bytes(static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
  if (bText && !ConvertFromAnsi(bytes, SearchCodePage(), &bytes)) {
    // A character the code page has no place for: refused, as when typed.
    MessageBeep(MB_OK);
    pBox->SetFocus();
    return -1;
  }
  SearchParseResult r = ParseSearchText(bytes.data(), static_cast<int>(bytes.size()), bText, pOut);
  if (r.error == SearchParseError::None) return r.nBytes;
  if (r.error == SearchParseError::Syntax) {
    pBox->MessageBox(kBadBinary, nullptr, MB_OK | MB_ICONHAND);
    pBox->SetFocus();
    pBox->SetEditSel(r.nErrorIndex, r.nErrorIndex);
  } else {
    CString msg;
    msg.Format(kTooLong, kMaxSearchData);
    pBox->MessageBox(msg, nullptr, MB_OK | MB_ICONHAND);
    pBox->SetFocus();
  }
  return -1;
}

void CHexEditWnd::AddSearchHistory(CComboBox* pBox, const BYTE* pData, BOOL bHex, BOOL bSearch, int nLength) {
  CStringList& list = m_search.History(bHex, bSearch);
  CString entry = bHex ? FormatHexBytes(pData, nLength) : CString(reinterpret_cast<const char*>(pData));
  AddHistoryEntry(list, entry, bHex);
  CString edit;
  pBox->GetWindowText(edit);
  while (pBox->GetCount() > 0) pBox->DeleteString(0);
  pBox->SetWindowText(edit);
  for (POSITION pos = list.GetHeadPosition(); pos;) pBox->AddString(list.GetNext(pos));
}

void CHexEditWnd::FillSearchHistory(CComboBox* pBox, BOOL bHex, BOOL bSearch) {
  CStringList& list = m_search.History(bHex, bSearch);
  pBox->ResetContent();
  for (POSITION pos = list.GetHeadPosition(); pos;) pBox->AddString(list.GetNext(pos));
}

UINT CHexEditWnd::SearchCodePage() const {
  // Only the multi-byte text has a code page of its own; single-byte text and
  // no text pane are the ANSI code page's bytes.
  return m_pCtrl->m_nTextEncode == ENCODE_SJIS ? static_cast<UINT>(m_pCtrl->m_nTextCodePage) : UINT{CODEPAGE_SJIS};
}

void CHexEditWnd::KeepBoxData(CComboBox* pBox, const BYTE* pBytes, int n, BOOL bText, BOOL bSearch, BYTE* pDest) {
  std::copy(pBytes, pBytes + n, pDest);
  if (bSearch) m_search.SetBinary(bText ? 0 : 1);
  if (!bText) {
    AddSearchHistory(pBox, pDest, TRUE, bSearch, n);
    return;
  }
  if (bSearch) pDest[n] = 0;  // a text search keeps a zero behind it
  CString text;
  pBox->GetWindowText(text);
  // The messages name the data as it was typed.
  if (bSearch) m_search.SetTypedText(text);
  AddSearchHistory(pBox, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(text)), FALSE, bSearch, text.GetLength());
}
