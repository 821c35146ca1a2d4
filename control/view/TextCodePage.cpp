/*
 * Brings text into the bytes of a text pane code page, with UTF-16 as the middle step:
 * ConvertFromAnsi widens its input and ends in ConvertFromWide, and *pOut changes only on success.
 */
#include "view/TextCodePage.h"

#include "base/CodePage.h"

bool ConvertFromWide(const std::u16string& wide, UINT nCodePage, std::string* pOut) {
  // The API reports a length of 0 as an error, so empty text has to succeed before the call.
  if (wide.empty()) {
    pOut->clear();
    return true;
  }
  const int n = static_cast<int>(wide.size());
  // UTF-8 holds every character: only a lone surrogate has no place there.
  const bool utf8 = nCodePage == CODEPAGE_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : 0;
  BOOL bUsedDefault = FALSE;
  // For UTF-8 the API takes no used-default pointer; the flag rejects bad text there, and
  // bUsedDefault stays FALSE.
  LPBOOL pUsed = utf8 ? nullptr : &bUsedDefault;
  const int size = WideCharToMultiByte(nCodePage, flags, wide.data(), n, nullptr, 0, nullptr, pUsed);
  if (size <= 0 || bUsedDefault) return false;
  std::string out(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(nCodePage, flags, wide.data(), n, out.data(), size, nullptr, pUsed) != size || bUsedDefault)
    return false;
  *pOut = std::move(out);
  return true;
}

bool ConvertFromAnsi(const std::string& ansi, UINT nCodePage, std::string* pOut) {
  if (nCodePage == CODEPAGE_SJIS) {
    *pOut = ansi;
    return true;
  }
  if (ansi.empty()) {
    pOut->clear();
    return true;
  }
  const int n = static_cast<int>(ansi.size());
  // A lead byte with no second byte makes this 0; the two bytes 82 A0 give one UTF-16 unit.
  const int size = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, ansi.data(), n, nullptr, 0);
  if (size <= 0) return false;
  std::u16string wide(static_cast<size_t>(size), u'\0');
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, ansi.data(), n, wide.data(), size) != size) return false;
  return ConvertFromWide(wide, nCodePage, pOut);
}
