// Shared checks of CByteBuffer's block table.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/ByteBuffer.h"

// Invariants 2 to 4 of the block layout; returns a description of the first
// violation, or an empty string.
inline std::string BlockTableFault(const CByteBuffer& b) {
  if (b.m_blockStart[0] != 0) return "block 0 does not start at 0";
  // Used blocks come first in the table, so the first negative start after block 0 ends them.
  int last = 0;
  while (last + 1 < kMaxBlocks && b.m_blockStart[last + 1] >= 0) ++last;
  // An old start left behind the used blocks would make them seem to go on, so each remaining
  // entry must be exactly -1.
  for (int k = last + 1; k < kMaxBlocks; ++k) {
    if (b.m_blockStart[k] != -1) return "start after the used blocks at " + std::to_string(k);
  }
  for (int k = 0; k <= last; ++k) {
    int len = b.BlockLength(k);
    bool isLast = k == last;
    // Blocks may be 255 cells off the nominal 65536, giving 65281 to 65791. The last may be
    // shorter, but is empty only when the buffer is.
    int lo = isLast ? (b.m_nLength == 0 ? 0 : 1) : 65281;
    if (len < lo || len > 65791) {
      return "block " + std::to_string(k) + " holds " + std::to_string(len) + (isLast ? " (last)" : "");
    }
  }
  if (b.m_nLength > b.m_nCapacity || b.m_nCapacity > kMaxDataLength) return "length/capacity out of order";
  if (last >= b.m_nBlocks) return "used block beyond the allocation";
  return std::string();
}

inline std::vector<BYTE> Contents(const CByteBuffer& b) {
  std::vector<BYTE> out(static_cast<size_t>(b.GetLength()));
  if (!out.empty()) b.CopyOut(0, b.GetLength(), out.data());
  return out;
}

// Repeatable pseudo-random bytes: the same seed gives the same sequence, and a shorter result is a
// prefix of a longer one.
inline std::vector<BYTE> Pattern(size_t n, unsigned seed = 1) {
  std::vector<BYTE> v(n);
  unsigned x = seed * 2654435761u + 12345u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // Takes higher bits, because the low bits of such a generator repeat after short periods.
    v[i] = static_cast<BYTE>(x >> 16);
  }
  return v;
}

// Widens bytes to cells. Flags must stay above the low byte, or they would alter the data.
inline std::vector<CELL> Cells(const std::vector<BYTE>& bytes, CELL flags = 0) {
  std::vector<CELL> c(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) c[i] = static_cast<CELL>(bytes[i] | flags);
  return c;
}
