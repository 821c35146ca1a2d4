// MultiByteToWideChar and WideCharToMultiByte for 932, 51932 and 65001:
// Japanese prose against iconv both ways, the calling conventions (lengths,
// terminators, short buffers, refused arguments), what each code page cannot
// hold, and the cells a character takes.
#include <gtest/gtest.h>

#include <string>

#include "base/CodePage.h"
#include "base/WinError.h"
#include "testkit/JapaneseText.h"

namespace {

// Converts in two calls, as callers of this API do: a null buffer of size 0 asks for the length,
// then the same input is converted into a buffer of exactly that many units. A refused conversion,
// or an empty input, gives length 0 and so an empty string.
std::u16string Wide(UINT cp, const std::string& s, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (n > 0) {
    // The second call must report the length the first one promised, in a buffer with no room to
    // spare. EXPECT rather than ASSERT, since ASSERT works only in functions that return void.
    EXPECT_EQ(MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), out.data(), n), n);
  }
  return out;
}

std::string Narrow(UINT cp, const std::u16string& s, BOOL* pUsedDefault) {
  // For UTF-8 a pointer to the flag makes the call fail, so it is dropped and the caller's
  // variable keeps its value.
  LPBOOL used = cp == CP_UTF8 ? nullptr : pUsedDefault;
  int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, used);
  std::string out(static_cast<size_t>(n), '\0');
  if (n > 0) {
    EXPECT_EQ(WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, used), n);
  }
  return out;
}

TEST(CodePageConvert, JapaneseProseBothWaysAsIconv) {
  for (UINT cp : {932u, 51932u, 65001u}) {
    SCOPED_TRACE(cp);
    std::string text = U8(kJapaneseProse);
    // Each code page gets only text it can hold; one character too many would set the default flag
    // that must stay FALSE below.
    if (cp != 932) text += U8(kJis0212);
    if (cp == 65001) text += U8(kSupplementary);
    const std::string bytes = IconvFromUtf8(IconvName(cp), text);
    ASSERT_FALSE(bytes.empty());
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(Wide(cp, bytes), wide);
    // Starts as TRUE so that only a call that writes the flag can pass.
    BOOL used = TRUE;
    EXPECT_EQ(Narrow(cp, wide, &used), bytes);
    // For 65001 Narrow never passes the flag on, so it would still be TRUE here.
    if (cp != 65001) {
      EXPECT_FALSE(used);
    }
  }
}

TEST(CodePageConvert, WhatACodePageCannotHoldBecomesTheDefaultCharacter) {
  // The same character can be held by one page and not by the other, as é is by 51932 but not by
  // 932. 𠮷 is a surrogate pair in UTF-16.
  const struct {
    UINT cp;
    const char8_t* text;
    bool held;
  } cases[] = {
      {932, u8"漢字", true},      {932, u8"丂", false},       {932, u8"한", false},
      {51932, u8"①㈱髙", true},  {51932, u8"한", false},      {51932, u8"𠮷", false},
      {51932, u8"é", true},       {932, u8"é", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cp << " " << U8(c.text));
    BOOL used = !c.held;
    std::string out = Narrow(c.cp, Utf8ToUtf16(U8(c.text)), &used);
    EXPECT_EQ(used, !c.held);
    if (!c.held) {
      EXPECT_NE(out.find('?'), std::string::npos) << out;
    }
  }
  // A default character of the caller's.
  const std::u16string hangul = Utf8ToUtf16(U8(u8"a한"));
  // Zeroed, because a call with an explicit length writes no terminator and EXPECT_STREQ needs
  // one.
  char out[8] = {};
  BOOL used = FALSE;
  EXPECT_EQ(WideCharToMultiByte(51932, 0, hangul.data(), 2, out, sizeof out, "*", &used), 2);
  EXPECT_STREQ(out, "a*");
  EXPECT_TRUE(used);
}

TEST(CodePageConvert, InvalidBytesAreTheReplacementCharacterOrRefused) {
  // Malformed UTF-8 gives one U+FFFD for each byte, even for a cut-off sequence: E3 81 gives two.
  // In 8F B0 41 the last byte cannot be a trail byte, so it survives as "A".
  const struct {
    UINT cp;
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {65001, "\xC0\x80", u"\uFFFD\uFFFD"},           {65001, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {65001, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {65001, "a\xE3\x81", u"a\uFFFD\uFFFD"},          {65001, "\xC3\xA9", u"\u00E9"},
      {51932, "\xA4", u"\uFFFD"},                       {51932, "\x8E\xB1", u"\uFF71"},
      {51932, "\x8F\xB0\x41", u"\uFFFD\uFFFD\x41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cp << " " << c.bytes.size());
    EXPECT_EQ(Wide(c.cp, c.bytes), c.wide);
    // Works because no case holds a properly encoded U+FFFD.
    const bool valid = c.wide.find(u'\uFFFD') == std::u16string::npos;
    // Cleared so that an error left by an earlier case cannot pass for this one's.
    SetLastError(0);
    const int n = MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                      nullptr, 0);
    EXPECT_EQ(n != 0, valid);
    if (!valid) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    }
  }
  // A lone surrogate has no UTF-8.
  const char16_t lone[] = {u'a', 0xD800, u'b'};
  char out[16];
  // One byte for "a", three for the U+FFFD in place of the surrogate, one for "b".
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, out, sizeof out, nullptr, nullptr), 5);
  // The literal is split because "b" is a hexadecimal digit and would join the escape before it.
  EXPECT_EQ(std::string(out, 5), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, out, sizeof out, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePageConvert, CallingConventions) {
  // -1: up to and with the terminator.
  WCHAR w[8];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, w, 8), 3);
  EXPECT_EQ(w[2], 0);
  char a[8];
  const WCHAR ab[] = u"ab";
  EXPECT_EQ(WideCharToMultiByte(51932, 0, ab, -1, a, 8, nullptr, nullptr), 3);
  // The array is not initialised, so this also proves the terminator was written.
  EXPECT_STREQ(a, "ab");
  // A buffer too short: nothing, and why.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, w, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideCharToMultiByte(932, 0, ab, 2, a, 1, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Refused arguments.
  for (int r : {MultiByteToWideChar(1252, 0, "a", 1, w, 8), MultiByteToWideChar(CP_UTF8, 0, "a", 0, w, 8),
                MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, w, 8), MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 8)}) {
    // A null output is refused only with a nonzero size; with size 0 it is the length query that
    // Wide makes.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  BOOL used;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, ab, 2, a, 8, nullptr, &used), 0);  // UTF-8 takes no default
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(IsValidCodePage(932));
  EXPECT_TRUE(IsValidCodePage(51932));
  EXPECT_TRUE(IsValidCodePage(65001));
  EXPECT_FALSE(IsValidCodePage(1252));
}

TEST(CodePageConvert, CellsOfACharacter) {
  // Characters that 932 stores in two bytes, such as α, § and Cyrillic, take two cells, while é
  // and À, which it lacks, take one. A combining accent still counts as one, not zero.
  const struct {
    char32_t ch;
    int cells;
  } cases[] = {{U'A', 1},      {0x3042, 2},  {0xFF71, 1},  {0x03B1, 2}, {0x00E9, 1},
               {0xD55C, 2},    {0x1F600, 2}, {0x20BB7, 2}, {0x0301, 1}, {0x00A7, 2},
               {0x4E02, 2},    {0xFF21, 2},  {0x2500, 2},  {0x0410, 2}, {0x00C0, 1}};
  // The cast prints the code as a number; C++20 streams do not accept a char32_t.
  for (const auto& c : cases) EXPECT_EQ(CharCellWidth(c.ch), c.cells) << std::hex << static_cast<unsigned>(c.ch);
}

}  // namespace
