// The two clipboard layouts the editor writes and reads, apart from any
// clipboard: the private block (a 32-bit little-endian byte count, then the
// bytes) and the dump text (two upper-case digits per byte, then a zero).
#pragma once
#include <cstddef>

#include "base/WinTypes.h"

constexpr int kClipCountSize = 4;

// The private block of n bytes has n + 4 bytes; the count goes first.
inline size_t ClipBlockSize(int n) { return static_cast<size_t>(n) + kClipCountSize; }
void PutClipCount(BYTE* pBlock, int n);

// The number of data bytes a private block of nBlockSize bytes lets a reader
// take behind its count, or -1 when it holds none: a block too short for its
// count, or a negative count. A count larger than the block holds gives what
// the block holds, so that no reader goes past its end.
int ClipBlockDataLength(const BYTE* pBlock, size_t nBlockSize);

// The dump text of n bytes takes 2n + 1 bytes: "%02X" per byte, then a zero.
inline size_t DumpTextSize(int n) { return 2 * static_cast<size_t>(n) + 1; }
void FormatDumpText(const BYTE* pBytes, int n, char* pText);

// The bytes of a clipboard text: as far as its first zero, and never past the
// block when it has none.
int ClipTextLength(const char* pText, size_t nBlockSize);
