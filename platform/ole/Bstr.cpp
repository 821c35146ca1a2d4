/*
 * Allocates, measures, frees and converts automation strings. The allocating functions end in
 * AllocBytes, which returns a pointer just past the byte count; SysFreeString and SysStringByteLen
 * step back over that count, so they accept only pointers made here, or null.
 */
#include "ole/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/CodePage.h"

namespace {

// The block holds the byte count, the characters and a zero character.
BSTR AllocBytes(const void* pData, UINT cb) {
  if (cb > std::numeric_limits<UINT>::max() - 8) return nullptr;
  auto* block = static_cast<BYTE*>(std::malloc(sizeof(DWORD) + cb + sizeof(OLECHAR) + 1));
  if (!block) return nullptr;
  DWORD len = cb;
  std::memcpy(block, &len, sizeof len);
  BYTE* p = block + sizeof(DWORD);
  if (pData) std::memcpy(p, pData, cb);
  else std::memset(p, 0, cb);
  // The third zero byte serves odd sizes: with cb = 3 the zeros fill bytes 3 to 5, so the aligned
  // character at 4 is a whole zero.
  std::memset(p + cb, 0, sizeof(OLECHAR) + 1);
  return reinterpret_cast<BSTR>(p);
}

UINT StrLen(const OLECHAR* psz) {
  UINT n = 0;
  while (psz[n]) ++n;
  return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return SysAllocStringLen(psz, StrLen(psz));
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
  // Without this limit the byte count could wrap: 0x80000001 characters would come out as 2 bytes.
  if (cch > (std::numeric_limits<UINT>::max() - 8) / sizeof(OLECHAR)) return nullptr;
  return AllocBytes(pch, cch * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT cb) { return AllocBytes(psz, cb); }

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  BSTR n = SysAllocString(psz);
  if (psz && !n) return FALSE;
  // The old string is freed after the copy is made, so psz may point into it, and a failed
  // allocation leaves it untouched.
  SysFreeString(*pbstr);
  *pbstr = n;
  return TRUE;
}

void SysFreeString(BSTR bstr) {
  if (bstr) std::free(reinterpret_cast<BYTE*>(bstr) - sizeof(DWORD));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  DWORD len;
  std::memcpy(&len, reinterpret_cast<BYTE*>(bstr) - sizeof(DWORD), sizeof len);
  return len;
}

// An odd last byte is not counted: 5 bytes give 2 characters.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / static_cast<UINT>(sizeof(OLECHAR)); }

BSTR Utf16ToBstr(const std::u16string& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

std::u16string BstrToUtf16(BSTR bstr) {
  if (!bstr) return std::u16string();
  return std::u16string(bstr, SysStringLen(bstr));
}

BSTR AnsiToBstr(LPCSTR psz) { return Utf16ToBstr(Cp932ToUtf16(psz ? psz : "")); }

CString BstrToAnsi(BSTR bstr) { return CString(Utf16ToCp932(BstrToUtf16(bstr))); }

CString OleStrToAnsi(LPCOLESTR psz) { return CString(Utf16ToCp932(psz ? std::u16string(psz) : std::u16string())); }
