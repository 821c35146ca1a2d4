// Data the benchmarks share: 16 MiB of Japanese prose in code page 932,
// mostly double-byte characters, the text the Shift-JIS pane is for; and
// the same prose in each code page of the text pane.
#pragma once
#include <string>
#include <vector>

#include "base/WinTypes.h"
#include "testkit/JapaneseText.h"

inline std::vector<BYTE> JapaneseText(size_t nBytes) {
  static const char kLine[] = "日本語のテキストです。バイナリエディタで表示します。ｶﾀｶﾅと漢字、ABC123。\r\n";
  std::vector<BYTE> v;
  v.reserve(nBytes);
  while (v.size() + sizeof kLine - 1 <= nBytes) v.insert(v.end(), kLine, kLine + sizeof kLine - 1);
  v.resize(nBytes, 0x41);
  return v;
}

// nBytes of the tests' Japanese prose in a code page of the text pane (932,
// 51932 or 65001), made by the system's conversion (iconv): the same text in
// each, so that the code pages' rows compare like with like.
inline std::vector<BYTE> JapaneseTextIn(unsigned nCodePage, size_t nBytes) {
  const std::string line = IconvFromUtf8(IconvName(nCodePage), U8(kJapaneseProse) + "\r\n");
  std::vector<BYTE> v;
  v.reserve(nBytes);
  while (!line.empty() && v.size() + line.size() <= nBytes) v.insert(v.end(), line.begin(), line.end());
  v.resize(nBytes, 0x41);
  return v;
}
