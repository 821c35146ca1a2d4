// Data the benchmarks share: 16 MiB of Japanese prose in code page 932,
// mostly double-byte characters, the text the Shift-JIS pane is for.
#pragma once
#include <vector>

#include "base/WinTypes.h"

inline std::vector<BYTE> JapaneseText(size_t nBytes) {
  static const char kLine[] = "日本語のテキストです。バイナリエディタで表示します。ｶﾀｶﾅと漢字、ABC123。\r\n";
  std::vector<BYTE> v;
  v.reserve(nBytes);
  while (v.size() + sizeof kLine - 1 <= nBytes) v.insert(v.end(), kLine, kLine + sizeof kLine - 1);
  v.resize(nBytes, 0x41);
  return v;
}
