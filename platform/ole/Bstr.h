// Automation strings: 16-bit characters after a 32-bit byte count, with a
// terminating zero character; a null BSTR is the empty string.
#pragma once
#include <string>

#include "base/String.h"
#include "ole/Guid.h"

typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;

BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
// A string of cb bytes (the bytes are copied as they are; cb may be odd).
BSTR SysAllocStringByteLen(LPCSTR psz, UINT cb);
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

// Conversions between automation strings and our code page 932 texts, as the
// class library's ANSI build does at the automation boundary.
BSTR AnsiToBstr(LPCSTR psz);
CString BstrToAnsi(BSTR bstr);
// A zero-terminated wide text (not necessarily a BSTR) in code page 932.
CString OleStrToAnsi(LPCOLESTR psz);
BSTR Utf16ToBstr(const std::u16string& s);
std::u16string BstrToUtf16(BSTR bstr);
