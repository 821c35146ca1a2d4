// What the code page sources share, inside this folder only.
#pragma once
#include <string>

namespace tolvar_cp {

// The system's conversion (glibc's CP932), U+FFFD where it finds no character.
std::u16string SystemCp932ToUtf16(const std::string& s);

// Single bytes that the platform's table gives code points of their own and
// the system's conversion leaves out, so that every byte survives a trip
// through text.
struct SingleByteExtra {
  unsigned char byte;
  char16_t ch;
  const char* utf8;
};
inline constexpr SingleByteExtra kSingleByteExtras[] = {
    {0x80, 0x0080, "\xC2\x80"},     {0xA0, 0xF8F0, "\xEF\xA3\xB0"}, {0xFD, 0xF8F1, "\xEF\xA3\xB1"},
    {0xFE, 0xF8F2, "\xEF\xA3\xB2"}, {0xFF, 0xF8F3, "\xEF\xA3\xB3"},
};

}  // namespace tolvar_cp
