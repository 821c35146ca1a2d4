// Code page 932 (Shift-JIS as the original platform extends it).
#pragma once
#include <string>

#include "base/WinTypes.h"

#define CP_ACP 0
#define CP_UTF8 65001

#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC.
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Second bytes of double-byte characters: 0x40-0x7E and 0x80-0xFC.
inline bool IsCp932TrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Conversions used at the edges of the system (file names, the window system),
// by the platform's table: every single byte is a character of its own (0x80
// is U+0080, 0xA0 U+F8F0, 0xFD-0xFF U+F8F1-U+F8F3), a lead byte and a second
// byte are one character, the code page's default character U+30FB where the
// pair names none, and a lead byte without a second byte is the Unicode
// replacement character.
std::string Cp932ToUtf8(const std::string& s);
std::u16string Cp932ToUtf16(const std::string& s);
// Characters that code page 932 cannot hold become '?'.
std::string Utf8ToCp932(const std::string& s);
std::string Utf16ToCp932(const std::u16string& s);
std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);
// The character of one code: a byte (0x00-0xFF) or a double-byte code (lead
// byte << 8 | second byte), as the conversions above give it; U+FFFD for a
// lead byte alone and for a code that is no lead byte and second byte. A
// table lookup, safe from any thread.
char16_t Cp932CodeToUtf16(unsigned code);
// True when every byte and pair of s is a character of the code page (no
// replacement or default character needed).
bool IsValidCp932(const std::string& s);

// Where in a code page 932 path the last folder separator ('\\' or '/') and
// the last dot are, scanning by characters (a trail byte may be 0x5C);
// std::string::npos where there is none.
struct Cp932PathMarks {
  size_t lastSep;
  size_t lastDot;
};
Cp932PathMarks FindCp932PathMarks(const std::string& path);

// The code pages 932 (and CP_ACP, which is 932), 51932 (EUC-JP as code page
// 932 extends Shift-JIS: JIS X 0208 with the NEC and IBM rows, 0x8E and a
// half-width katakana, 0x8F and JIS X 0212) and 65001 (UTF-8, strict: no
// overlong forms, no surrogates, nothing past U+10FFFF), as the original
// platform converts: a count of 0 (or a buffer of 0) asks for the length,
// -1 reads up to and with the terminating zero; 0 with the last error on
// failure (ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER,
// ERROR_NO_UNICODE_TRANSLATION with MB_ERR_INVALID_CHARS or
// WC_ERR_INVALID_CHARS). A character without a place in the code page
// becomes the default character ('?' unless given) and sets
// *lpUsedDefaultChar; UTF-8 takes neither.
BOOL IsValidCodePage(UINT CodePage);
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);

// The platform's own, for the code pages above: how long the character is
// that the n bytes at p start (1 for a byte that starts none, or whose
// character the n bytes do not finish), and the character of the n bytes at
// p when they are exactly one (0 when not). Table lookups, safe from any
// thread.
int EucJpCharLength(const unsigned char* p, int n);
int Utf8CharLength(const unsigned char* p, int n);
char32_t DecodeMultiByteChar(UINT nCodePage, const unsigned char* p, int n);

// The cells a character takes on a fixed pitch: 2 for the characters that
// code page 932 holds as double-byte ones and for the other wide and
// fullwidth characters of East Asian scripts, 1 for the rest.
int CharCellWidth(char32_t ch);
