// The code pages of the text pane's multi-byte mode (TextEncode 0): the
// property TextCodePage names one of them.
#pragma once
#include "base/WinTypes.h"

enum TypTextCodePage { CODEPAGE_SJIS = 932, CODEPAGE_EUCJP = 51932, CODEPAGE_UTF8 = 65001 };

inline bool IsTextCodePage(LONG n) { return n == CODEPAGE_SJIS || n == CODEPAGE_EUCJP || n == CODEPAGE_UTF8; }
