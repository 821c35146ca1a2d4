// Code page 932 (Shift-JIS as the original platform extends it).
#pragma once
#include <string>

#include "base/WinTypes.h"

#define CP_ACP 0
#define CP_UTF8 65001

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
