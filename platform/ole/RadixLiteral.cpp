/*
 * Turns a Basic radix literal into its 32 bits in one pass: the prefix picks base and digit limit,
 * then an optional closing '&' is dropped and the digits are added up. *pBits is written only for
 * kOk.
 */
#include "ole/RadixLiteral_p.h"

namespace tolvar_ole {

RadixScan ScanRadixLiteral(std::string_view s, bool bAllowOctal, DWORD* pBits) {
  if (s.size() <= 2 || s[0] != '&') return RadixScan::kNone;
  unsigned base;
  size_t maxDigits;
  if (s[1] == 'H' || s[1] == 'h') {
    base = 16;
    maxDigits = 8;
  } else if (bAllowOctal && (s[1] == 'O' || s[1] == 'o')) {
    base = 8;
    maxDigits = 11;
  } else {
    return RadixScan::kNone;
  }
  std::string_view digits = s.substr(2);
  if (!digits.empty() && digits.back() == '&') digits.remove_suffix(1);
  if (digits.empty() || digits.size() > maxDigits) return RadixScan::kBad;
  unsigned long long v = 0;
  for (char c : digits) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return RadixScan::kBad;
    if (d >= base) return RadixScan::kBad;
    v = v * base + d;
  }
  // Only octal can be too large here: "&O37777777777" just fits, while "&O40000000000" gives 2^32
  // and is refused.
  if (v > 0xFFFFFFFFull) return RadixScan::kBad;
  *pBits = static_cast<DWORD>(v);
  return RadixScan::kOk;
}

}  // namespace tolvar_ole
