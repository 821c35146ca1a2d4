// Japanese prose for the tests of the text pane's encodings, and the
// system's conversion (iconv) to make it in each of them: a reference that
// owes nothing to the code under test.
// Not installed: for tests.
#pragma once
#include <iconv.h>

#include <string>

// A paragraph of ordinary Japanese: kanji, both kana, the ideographic
// punctuation, half-width katakana, ASCII and a full-width digit, so that
// every length of character each encoding has appears (UTF-8 four-byte
// characters and JIS X 0212 come from kSupplementary and kJis0212).
inline constexpr char8_t kJapaneseProse[] =
    u8"吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
    u8"何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。"
    u8"ｶﾀｶﾅ、ABC、１２３、～と－。";
// Characters outside JIS X 0208, which code page 932 cannot hold: JIS X 0212
// kanji (EUC-JP's three bytes) and a kanji of the supplementary planes
// (UTF-8's four bytes; EUC-JP has no place for it).
inline constexpr char8_t kJis0212[] = u8"丂丄鷗";
inline constexpr char8_t kSupplementary[] = u8"𠮷";

inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// utf8 converted to the code (iconv's names: "CP932", "EUC-JP-MS",
// "UTF-8"); empty when iconv cannot convert all of it.
inline std::string IconvFromUtf8(const char* code, const std::string& utf8) {
  iconv_t cd = iconv_open(code, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(utf8.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t left = utf8.size();
  char* dst = out.data();
  size_t room = out.size();
  const size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || left != 0) return {};
  out.resize(out.size() - room);
  return out;
}

// The iconv name of a code page of the text pane.
inline const char* IconvName(unsigned nCodePage) {
  return nCodePage == 65001 ? "UTF-8" : nCodePage == 51932 ? "EUC-JP-MS" : "CP932";
}
