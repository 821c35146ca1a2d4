// The code pages of the text pane's multi-byte mode (TextEncode 0): the
// property TextCodePage names one of them.
#pragma once
#include <string>

#include "base/WinTypes.h"

enum TypTextCodePage { CODEPAGE_SJIS = 932, CODEPAGE_EUCJP = 51932, CODEPAGE_UTF8 = 65001 };

inline bool IsTextCodePage(LONG n) { return n == CODEPAGE_SJIS || n == CODEPAGE_EUCJP || n == CODEPAGE_UTF8; }

// Text of the ANSI code page (932), as typing, the clipboard's CF_TEXT and
// the search boxes give it, or UTF-16, in the bytes of a code page of the
// text pane. False, with nothing written, when the text is not whole
// characters or holds one the code page has no place for.
bool ConvertFromAnsi(const std::string& ansi, UINT nCodePage, std::string* pOut);
bool ConvertFromWide(const std::u16string& wide, UINT nCodePage, std::string* pOut);
