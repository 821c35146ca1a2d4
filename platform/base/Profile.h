// Profile (INI) files: "[section]" header lines followed by "key=value" lines.
//
// Files are code page 932 bytes; lines end in CR LF or LF (a bare CR that
// ends the file ends the last line), and a rewritten file keeps the line
// endings it had (a new file gets CR LF). Section and key
// names compare without regard to the case of ASCII letters; the first of two
// sections or keys with the same name is the one found. Lines that start with
// ';' and lines without '=' are not keys. A file name without any folder
// ("x.ini") lives in the Windows folder, C:\Windows.
//
// Writers replace the file in one step, so a write that fails (a full disk)
// leaves the previous file as it was.
#pragma once
#include "base/WinTypes.h"

// lpAppName null: every section name, each ended by a zero, and one more zero.
// lpKeyName null: the section's key names the same way, in file order.
// Otherwise the key's value with surrounding blanks and one pair of enclosing
// double quotes removed, or lpDefault (trailing blanks removed; null = "").
// A list that does not fit is cut and ended by two zeros (result nSize - 2); a
// value that does not fit is cut and ended by one zero (result nSize - 1).
// The result is the number of bytes copied, without the terminating zero.
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName);
// The value as a decimal number (leading digits; a value that does not start
// with a number is 0), or nDefault when the key is absent.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// Sets "key=value" in place or at the end of the section (a new section goes at
// the end of the file). lpString null deletes the key, lpKeyName null the section.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// Replaces the lines of a whole section by lpString: lines each ended by a zero
// byte, one more zero after the last. The rest of the file stays as it was; a
// new section goes at the end. lpString null deletes the section.
BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

// The code page 932 ("A") names of the original platform.
#define GetPrivateProfileStringA GetPrivateProfileString
#define GetPrivateProfileIntA GetPrivateProfileInt
#define WritePrivateProfileStringA WritePrivateProfileString
#define WritePrivateProfileSectionA WritePrivateProfileSection
