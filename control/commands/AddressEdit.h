// CAddressEdit: an edit field for an address in decimal or hexadecimal. It
// takes only digits of its base, never more than its character limit by
// typing, and pulls an out-of-range value into range when it loses the focus.
#pragma once
#include "ui/Controls.h"

// The text as a number in the base; 0 for an empty text or one with any
// other character. Hexadecimal keeps the last eight digits.
UINT ParseHex(LPCSTR pszText, int nLength);
UINT ParseDec(LPCSTR pszText, int nLength);
// Backspace, and the digits of the base.
BOOL IsAllowedChar(UINT nChar, BOOL bHex);
// The value as the field writes it: "%x" or "%d".
CString FormatAddress(UINT nValue, BOOL bHex);

class CAddressEdit : public CEdit {
 public:
  void SetParams(UINT nMin, UINT nMax, UINT nMaxChars, BOOL bHex);
  UINT GetValue() const;
  void SetValue(UINT nValue);
  void SetRadix(BOOL bHex);

  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKillFocus(CWnd* pNewWnd) override;

  UINT m_nMin = 0;
  UINT m_nMax = 0;
  UINT m_nMaxChars = 0;
  BOOL m_bHex = FALSE;
};
