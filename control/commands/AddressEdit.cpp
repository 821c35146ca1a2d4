/*
 * Converts an edit field's text to an unsigned address and back, in the base that m_bHex selects.
 * SetParams comes first, since typing, reading and writing depend on what it sets. OnChar filters
 * keystrokes; SetValue and the loss of focus apply the range, while GetValue reads the text as it
 * stands.
 */
#include "commands/AddressEdit.h"

UINT ParseHex(LPCSTR pszText, int nLength) {
  UINT v = 0;
  for (int i = 0; i < nLength; ++i) {
    char c = pszText[i];
    UINT d;
    if (c >= '0' && c <= '9') d = static_cast<UINT>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<UINT>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<UINT>(c - 'A' + 10);
    else return 0;
    // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31.
    v = (v << 4) + d;
  }
  return v;
}

UINT ParseDec(LPCSTR pszText, int nLength) {
  UINT v = 0;
  for (int i = 0; i < nLength; ++i) {
    char c = pszText[i];
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<UINT>(c - '0');  // 32 bits wide, as the field's value
  }
  return v;
}

BOOL IsAllowedChar(UINT nChar, BOOL bHex) {
  if (nChar == 8) return TRUE;
  if (nChar >= '0' && nChar <= '9') return TRUE;
  return bHex && ((nChar >= 'a' && nChar <= 'f') || (nChar >= 'A' && nChar <= 'F'));
}

CString FormatAddress(UINT nValue, BOOL bHex) {
  CString s;
  if (bHex) s.Format("%x", nValue);
  else s.Format("%d", static_cast<int>(nValue));
  return s;
}

void CAddressEdit::SetParams(UINT nMin, UINT nMax, UINT nMaxChars, BOOL bHex) {
  m_nMin = nMin;
  m_nMax = nMax;
  m_nMaxChars = nMaxChars;
  m_bHex = bHex;
}

UINT CAddressEdit::GetValue() const {
  CString text;
  GetWindowText(text);
  return m_bHex ? ParseHex(text, text.GetLength()) : ParseDec(text, text.GetLength());
}

void CAddressEdit::SetValue(UINT nValue) {
  if (nValue < m_nMin) nValue = m_nMin;
  if (nValue > m_nMax) nValue = m_nMax;
  SetWindowText(FormatAddress(nValue, m_bHex));
}

void CAddressEdit::SetRadix(BOOL bHex) {
  if (bHex == m_bHex) return;
  // Read in the old base, before the switch: "10" in hexadecimal is 16 and becomes "16"; read
  // afterwards it would count as ten.
  UINT v = GetValue();
  m_bHex = bHex;
  SetValue(v);
}

void CAddressEdit::OnChar(UINT nChar, UINT, UINT) {
  const int nLength = GetWindowTextLength();
  int nStart = 0, nEnd = 0;
  GetSel(nStart, nEnd);
  // A typed character replaces the selection, so selected ones do not count: with a limit of 8, a
  // full field with 3 selected keeps 5 and takes a digit.
  const long long nKept = static_cast<long long>(nLength) - (nEnd - nStart);
  if ((nKept < static_cast<long long>(m_nMaxChars) || nChar == 8) && IsAllowedChar(nChar, m_bHex)) Default();
}

void CAddressEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  UINT v = GetValue();
  // A value in range keeps its text exactly as typed.
  if (v < m_nMin) SetWindowText(FormatAddress(m_nMin, m_bHex));
  else if (v > m_nMax) SetWindowText(FormatAddress(m_nMax, m_bHex));
}
