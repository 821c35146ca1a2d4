/*
 * Converts GUIDs to and from the 38-character braced text, for narrow and wide strings alike.
 * GuidToText does the formatting and StringFromGUID2 widens its result. The three parsing entry
 * points share the ParseGuid template and differ only in how they report failure.
 */
#include "ole/Guid.h"

#include <cstdio>

#include "ole/OleError.h"

CString GuidToText(REFGUID g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return CString(buf);
}

namespace {

// Takes the whole character as an int, so a wide character is not cut down to a byte that might
// look like a digit.
int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads nDigits hexadecimal digits at text[pos].
template <class Ch>
bool ReadHex(const Ch* text, int pos, int nDigits, DWORD* pValue) {
  DWORD v = 0;
  for (int i = 0; i < nDigits; ++i) {
    int d = HexValue(static_cast<int>(text[pos + i]));
    if (d < 0) return false;
    v = (v << 4) | static_cast<DWORD>(d);
  }
  *pValue = v;
  return true;
}

template <class Ch>
bool ParseGuid(const Ch* s, GUID* g) {
  if (!s) return false;
  // Finding 38 characters before the terminator first keeps the fixed-index checks below from
  // reading past the end of a short text.
  for (int i = 0; i < 38; ++i)
    if (s[i] == 0) return false;
  if (s[38] != 0 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-')
    return false;
  DWORD v;
  // Parsing goes into a local, so the caller's GUID stays unchanged when a later digit is bad.
  GUID r;
  if (!ReadHex(s, 1, 8, &v)) return false;
  r.Data1 = v;
  if (!ReadHex(s, 10, 4, &v)) return false;
  r.Data2 = static_cast<WORD>(v);
  if (!ReadHex(s, 15, 4, &v)) return false;
  r.Data3 = static_cast<WORD>(v);
  // The gap between 22 and 25 steps over the dash at 24.
  const int pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(s, pos[i], 2, &v)) return false;
    r.Data4[i] = static_cast<BYTE>(v);
  }
  *g = r;
  return true;
}

}  // namespace

bool GuidFromText(LPCSTR psz, GUID* pguid) { return ParseGuid(psz, pguid); }

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (!lpsz || cchMax < 39) return 0;
  CString s = GuidToText(rguid);
  for (int i = 0; i < 38; ++i) lpsz[i] = static_cast<OLECHAR>(s[i]);
  lpsz[38] = 0;
  return 39;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  return ParseGuid(lpsz, pclsid) ? NOERROR : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_INVALIDARG;
  return ParseGuid(lpsz, lpiid) ? S_OK : E_INVALIDARG;
}
