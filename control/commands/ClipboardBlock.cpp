/*
 * Encodes and decodes clipboard blocks in plain memory. The writers fill a buffer that the caller
 * has sized with ClipBlockSize or DumpTextSize; the readers are given the block's size and stay
 * inside it.
 */
#include "commands/ClipboardBlock.h"

#include <cstring>

void PutClipCount(BYTE* pBlock, int n) {
  const auto u = static_cast<DWORD>(n);
  for (int i = 0; i < kClipCountSize; ++i) pBlock[i] = static_cast<BYTE>(u >> (8 * i));
}

int ClipBlockDataLength(const BYTE* pBlock, size_t nBlockSize) {
  if (!pBlock || nBlockSize < static_cast<size_t>(kClipCountSize)) return -1;
  DWORD u = 0;
  for (int i = 0; i < kClipCountSize; ++i) u |= static_cast<DWORD>(pBlock[i]) << (8 * i);
  const auto n = static_cast<LONG>(u);
  if (n < 0) return -1;
  const size_t held = nBlockSize - kClipCountSize;
  // The count is cut to the bytes present: a 10-byte block with a count of 20 gives 6.
  return static_cast<size_t>(n) <= held ? n : static_cast<int>(held > 0x7FFFFFFF ? 0x7FFFFFFF : held);
}

void FormatDumpText(const BYTE* pBytes, int n, char* pText) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < n; ++i) {
    *pText++ = kDigits[pBytes[i] >> 4];
    *pText++ = kDigits[pBytes[i] & 15];
  }
  *pText = 0;
}

int ClipTextLength(const char* pText, size_t nBlockSize) {
  if (!pText) return 0;
  const size_t n = strnlen(pText, nBlockSize);
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}
