// The "&H1F" and "&O17" literals of the Basic languages, which form files and
// automation strings hold: shared by the form reader and VARIANT conversion.
#pragma once
#include <string_view>

#include "base/WinTypes.h"

namespace tolvar_ole {

enum class RadixScan {
  kNone,  // not such a literal: no "&H" (or "&O") with something after it
  kBad,   // such a literal, but not a valid one
  kOk,
};

// Scans s whole: "&H" and one to eight hexadecimal digits, or, where
// bAllowOctal, "&O" and one to eleven octal digits, either with an optional
// '&' after. The literal is a 32-bit pattern, so it must fit 32 bits.
RadixScan ScanRadixLiteral(std::string_view s, bool bAllowOctal, DWORD* pBits);

}  // namespace tolvar_ole
