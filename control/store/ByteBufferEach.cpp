// CByteBuffer::ReplaceEach: many equal replacements as one change, each cell
// written once into the layout a Repack would leave.
//
// The cells from the first change on are laid out anew at nominal positions
// from the nearest aligned block before it, streaming from the old layout to
// the new one: forward when the data shrinks, backward when it grows, so that
// the writing never overtakes the reading by more than the blocks' slack.
// That slack is under a block (255 cells a block), so the block being read
// and the next one are copied aside first; nothing else is.
#include <algorithm>
#include <cstring>
#include <vector>

#include "store/ByteBuffer.h"
#include "store/CellCopy.h"

namespace {

// Writes the new layout's cells in order, splitting at the 65,536-cell
// blocks, from index o upwards (forward) or below o downwards.
class CLayoutWriter {
 public:
  CLayoutWriter(CELL* const* pBlocks, int o) : m_pBlocks(pBlocks), m_o(o) {}
  void Put(const CELL* p, int n) {
    while (n > 0) {
      const int off = m_o & (kBlockCells - 1);
      const int c = std::min(n, kBlockCells - off);
      CopyCellsShort(m_pBlocks[m_o >> 16] + off, p, c);
      m_o += c, p += c, n -= c;
    }
  }
  // The n cells at p end just below the writer's index.
  void PutBelow(const CELL* p, int n) {
    while (n > 0) {
      const int inBlock = ((m_o - 1) & (kBlockCells - 1)) + 1;
      const int c = std::min(n, inBlock);
      m_o -= c, n -= c;
      CopyCellsShort(m_pBlocks[m_o >> 16] + (m_o & (kBlockCells - 1)), p + n, c);
    }
  }

 private:
  CELL* const* m_pBlocks;
  int m_o;
};

}  // namespace

int CByteBuffer::ReplaceEach(const int* pAt, int nCount, int nDelete, const CELL* pCells, int nInsert) {
  if (nCount <= 0) return m_nLength;
  if (static_cast<long long>(pAt[nCount - 1]) + nDelete > m_nLength) return -1;
  const long long newLength = m_nLength + static_cast<long long>(nCount) * (nInsert - nDelete);
  if (newLength > kMaxDataLength || newLength < 0) return -1;

  if (nInsert == nDelete) {
    // Nothing moves: each match is overwritten where it is.
    int k = FindBlock(pAt[0]);
    for (int m = 0; m < nCount; ++m) {
      for (int done = 0; done < nInsert;) {
        const int i = pAt[m] + done;
        while (k + 1 < kMaxBlocks && m_blockStart[k + 1] >= 0 && m_blockStart[k + 1] <= i) ++k;
        const int n = std::min(nInsert - done, BlockLength(k) - (i - m_blockStart[k]));
        CopyCellsShort(m_blockCells[k] + (i - m_blockStart[k]), pCells + done, n);
        done += n;
      }
    }
    return m_nLength;
  }
  if (newLength > m_nCapacity && !Grow(static_cast<int>((newLength + 0xFFFF) >> 16))) return -1;

  int k0 = FindBlock(pAt[0]);
  while (k0 > 0 && m_blockStart[k0] != k0 * kBlockCells) --k0;
  const int last = FindBlock(m_nLength > 0 ? m_nLength - 1 : 0);
  // The old layout's blocks from k0 on, two of them copied aside at a time.
  std::vector<CELL> aside(2 * static_cast<size_t>(kBlockSlotCells));
  int asideStart[2] = {0, 0};
  auto copyAside = [&](int k) {
    CELL* to = aside.data() + static_cast<size_t>(k & 1) * kBlockSlotCells;
    std::memcpy(to, m_blockCells[k], static_cast<size_t>(BlockLength(k)) * sizeof(CELL));
    asideStart[k & 1] = m_blockStart[k];
  };
  auto cellsOf = [&](int k) { return aside.data() + static_cast<size_t>(k & 1) * kBlockSlotCells; };

  if (nInsert < nDelete) {
    // Shrinking: the new index of a cell is never above its old one.
    CLayoutWriter out(m_blockCells, m_blockStart[k0]);
    copyAside(k0);
    if (k0 < last) copyAside(k0 + 1);
    int i = m_blockStart[k0], m = 0;
    for (int k = k0; k <= last; ++k) {
      const CELL* c = cellsOf(k) - asideStart[k & 1];  // indexed by old offset
      const int end = asideStart[k & 1] + BlockLength(k);
      while (i < end) {
        const int at = m < nCount ? pAt[m] : end;
        if (at >= end) {
          out.Put(c + i, end - i);
          i = end;
          break;
        }
        out.Put(c + i, at - i);
        out.Put(pCells, nInsert);
        i = at + nDelete;  // may end in the next block, which is aside too
        ++m;
      }
      if (k + 2 <= last) copyAside(k + 2);
    }
  } else {
    // Growing: the new index of a cell is never below its old one; from the end.
    CLayoutWriter out(m_blockCells, static_cast<int>(newLength));
    copyAside(last);
    if (last > k0) copyAside(last - 1);
    int i = m_nLength, m = nCount;
    for (int k = last; k >= k0; --k) {
      const CELL* c = cellsOf(k) - asideStart[k & 1];
      const int start = asideStart[k & 1];
      while (i > start) {
        const int after = m > 0 ? pAt[m - 1] + nDelete : start;
        if (after <= start) {
          out.PutBelow(c + start, i - start);
          i = start;
          break;
        }
        out.PutBelow(c + after, i - after);
        out.PutBelow(pCells, nInsert);
        i = after - nDelete;  // may end in the block before, which is aside too
        --m;
      }
      if (k - 2 >= k0) copyAside(k - 2);
    }
  }

  const int n = static_cast<int>(newLength);
  for (int j = k0 + 1; j < kMaxBlocks; ++j) m_blockStart[j] = j * kBlockCells < n ? j * kBlockCells : -1;
  // The data may now end before block k0; the block before is the last then.
  if (k0 > 0 && m_blockStart[k0] >= n) m_blockStart[k0] = -1;
  m_nLength = n;
  return n;
}
