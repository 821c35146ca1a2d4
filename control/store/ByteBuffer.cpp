#include "store/ByteBuffer.h"

#include <algorithm>
#include <cstring>

#include "base/MessageBox.h"
#include "store/CellCopy.h"

const char kTruncatedNotice[] = "最大編集量[16MB]を超えたため、データを切り捨てました";

namespace {

void MoveCells(CELL* pDest, const CELL* pSrc, long nCells) {
  if (nCells > 0 && pDest != pSrc) std::memmove(pDest, pSrc, static_cast<size_t>(nCells) * sizeof(CELL));
}

void ShowTruncationNotice() { AfxMessageBox(kTruncatedNotice, MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

// m_nBlocks starts at -1 so that even Grow(0) goes on to allocate one block.
CByteBuffer::CByteBuffer()
    : m_nLength(0), m_hMem(nullptr), m_pCells(nullptr), m_nCapacity(0), m_nBlocks(-1) {
  // Block 0 starts at 0 from the outset so that the table is consistent even
  // before the first Assign.
  m_blockStart[0] = 0;
  for (int k = 1; k < kMaxBlocks; ++k) m_blockStart[k] = -1;
  for (int k = 0; k < kMaxBlocks; ++k) m_blockCells[k] = nullptr;
}

CByteBuffer::~CByteBuffer() {
  if (m_hMem) {
    GlobalUnlock(m_hMem);
    GlobalFree(m_hMem);
  }
}

// Slots are spaced by capacity plus slack: block 2 sits at cell 0x20200 of the memory while its
// data index starts near 0x20000. Must run whenever m_pCells changes.
void CByteBuffer::SetBlockPointers() {
  for (int k = 0; k < kMaxBlocks; ++k) {
    // Entries past the allocation are kept as offsets only and never used.
    m_blockCells[k] = m_pCells ? m_pCells + static_cast<ptrdiff_t>(k) * kBlockSlotCells : nullptr;
  }
}

void CByteBuffer::ClearStartsFrom(int k) {
  for (; k < kMaxBlocks; ++k) m_blockStart[k] = -1;
}

// In-place edits keep a block before the last one between 0xFF01 and 0x100FF cells, a drift of at
// most 255 per block. Over 255 blocks that is 65,025, less than one block, so the block sought is
// hi - 1, hi or hi + 1. Searching downward finds the last start not above nIndex.
int CByteBuffer::FindBlock(int nIndex) const {
  int hi = nIndex >> 16;
  int k = hi >= kMaxBlocks - 1 ? hi : hi + 1;
  if (k > kMaxBlocks - 1) k = kMaxBlocks - 1;
  int lo = hi <= 0 ? hi : hi - 1;
  for (; k >= lo; --k) {
    if (k <= 0) return 0;
    if (m_blockStart[k] >= 0 && m_blockStart[k] <= nIndex) return k;
  }
  return lo > 0 ? lo : 0;
}

int CByteBuffer::BlockLength(int k) const {
  if (k < kMaxBlocks - 1 && m_blockStart[k + 1] >= 0) return m_blockStart[k + 1] - m_blockStart[k];
  return m_nLength - m_blockStart[k];
}

CELL CByteBuffer::GetCell(int nIndex) const {
  int k = FindBlock(nIndex);
  return m_blockCells[k][nIndex - m_blockStart[k]];
}

void CByteBuffer::SetCell(int nIndex, CELL cell) {
  int k = FindBlock(nIndex);
  m_blockCells[k][nIndex - m_blockStart[k]] = cell;
}

BOOL CByteBuffer::Reallocate(int nBlocks) {
  if (nBlocks == m_nBlocks && m_hMem) {
    m_nLength = 0;
    // The old table would describe blocks that no longer hold data.
    ClearStartsFrom(1);
    return TRUE;
  }
  int n = nBlocks <= 0 ? 1 : nBlocks;
  if (n > kMaxBlocks) {
    n = kMaxBlocks;
    ShowTruncationNotice();
    if (n == m_nBlocks && m_hMem) {
      m_nLength = 0;
      ClearStartsFrom(1);
      return TRUE;
    }
  }
  // The new block is taken before the old one goes, so that a failure leaves
  // the previous data in place.
  HGLOBAL hNew = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(n) * kBlockSlotCells * sizeof(CELL));
  if (!hNew) return FALSE;
  if (m_hMem) {
    GlobalUnlock(m_hMem);
    GlobalFree(m_hMem);
  }
  m_hMem = hNew;
  m_pCells = static_cast<CELL*>(GlobalLock(m_hMem));
  m_nLength = 0;
  m_nBlocks = n;
  m_nCapacity = n * kBlockCells;
  // Even block 0 loses its start here; Assign and LoadOpenFile set it back to 0 next.
  ClearStartsFrom(0);
  SetBlockPointers();
  return TRUE;
}

BOOL CByteBuffer::Grow(int nBlocks) {
  if (m_nBlocks >= nBlocks) return TRUE;
  int n = nBlocks <= 0 ? 1 : std::min(nBlocks, kMaxBlocks);
  size_t bytes = static_cast<size_t>(n) * kBlockSlotCells * sizeof(CELL);
  if (!m_hMem) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!h) return FALSE;
    m_hMem = h;
  } else {
    GlobalUnlock(m_hMem);
    if (!GlobalReAlloc(m_hMem, bytes, 0)) {
      // The old memory still stands after a failed resize, but unlocking let it move, so the
      // pointers are taken afresh.
      m_pCells = static_cast<CELL*>(GlobalLock(m_hMem));
      SetBlockPointers();
      return FALSE;
    }
  }
  m_pCells = static_cast<CELL*>(GlobalLock(m_hMem));
  m_nBlocks = n;
  m_nCapacity = n * kBlockCells;
  SetBlockPointers();
  return TRUE;
}

BOOL CByteBuffer::Assign(const BYTE* pBytes, int nLength) {
  if (!Reallocate((nLength + 0xFFFF) >> 16)) return FALSE;
  m_nLength = 0;
  m_blockStart[0] = 0;
  for (int i = 0; i < m_nBlocks; ++i) {
    if (m_nLength >= m_nCapacity || m_nLength >= nLength) break;
    m_blockStart[i] = m_nLength;
    int n = std::min({kBlockCells, nLength - m_nLength, m_nCapacity - m_nLength});
    WidenBytes(m_blockCells[i], pBytes + static_cast<ptrdiff_t>(i) * kBlockCells, n, nLength >= kStreamCells);
    m_nLength += n;
  }
  if (nLength >= kStreamCells) EndStreaming();
  return TRUE;
}

int CByteBuffer::CopyOut(int nStart, int nCount, BYTE* pDest) const {
  if (static_cast<long long>(nStart) + nCount >= m_nLength) nCount = m_nLength - nStart;
  if (nCount <= 0) return 0;
  int done = 0;
  // Block by block: the same cells FindBlock would find index by index.
  while (done < nCount) {
    int i = nStart + done;
    int k = FindBlock(i);
    int off = i - m_blockStart[k];
    int n = std::min(nCount - done, BlockLength(k) - off);
    NarrowCells(pDest + done, m_blockCells[k] + off, n, nCount >= kStreamCells);
    done += n;
  }
  if (nCount >= kStreamCells) EndStreaming();
  return nCount;
}

// pCells must lie outside this store, since Grow may move the memory it would point into.
int CByteBuffer::Replace(int nStart, const CELL* pCells, int nDelete, int nInsert) {
  if (static_cast<long long>(nStart) + nDelete > m_nLength) return -1;
  long long newLength = static_cast<long long>(m_nLength) - nDelete + nInsert;
  if (newLength > kMaxDataLength) return -1;
  if (newLength > m_nCapacity) {
    if (!Grow(static_cast<int>((newLength + 0xFFFF) >> 16))) return -1;
  }
  // Overwrites the shared count in place, then treats the rest as a pure insertion or deletion:
  // deleting 5 and inserting 2 gives common 2, d 3, n 0.
  int common = std::min(nDelete, nInsert);
  for (int done = 0; done < common;) {
    int i = nStart + done;
    int k = FindBlock(i);
    int off = i - m_blockStart[k];
    int n = std::min(common - done, BlockLength(k) - off);
    std::memcpy(m_blockCells[k] + off, pCells + done, static_cast<size_t>(n) * sizeof(CELL));
    done += n;
  }
  if (nDelete == nInsert) return nInsert;

  int p = nStart + common;
  int k = FindBlock(p);
  int blockLength = BlockLength(k);
  int offset = p - m_blockStart[k];
  int d = nDelete - common;
  int n = nInsert - common;
  // A block of 0x10000 cells can take 0xFF more or lose 0xFF in place; at 0x100 it is repacked.
  // That keeps the drift FindBlock relies on in bounds.
  bool inPlace = d > 0 ? (offset + d <= blockLength && blockLength - d > kShrinkLimit)
                       : (blockLength + n < kBlockSlotCells);
  if (!inPlace) {
    Repack(p, d, n, pCells + common);
    return nInsert;
  }
  CELL* cells = m_blockCells[k];
  MoveCells(cells + offset + n, cells + offset + d, blockLength - offset - d);
  if (n > 0) std::memcpy(cells + offset, pCells + common, static_cast<size_t>(n) * sizeof(CELL));
  m_nLength += n - d;
  for (int j = k + 1; j < kMaxBlocks && m_blockStart[j] >= 0; ++j) m_blockStart[j] += n - d;
  return nInsert;
}

void CByteBuffer::Repack(int nPos, int nDelete, int nInsert, const CELL* pCells) {
  int k0 = FindBlock(nPos);
  while (k0 > 0 && m_blockStart[k0] != k0 * kBlockCells) --k0;
  CELL* base = m_blockCells[k0];

  // Closes the slack gaps, so the cells from block k0 on lie in one run and the edit is a single
  // move.
  long g = 0;
  for (int j = k0; j < kMaxBlocks && m_blockStart[j] >= 0; ++j) {
    int len = BlockLength(j);
    MoveCells(base + g, m_blockCells[j], len);
    g += len;
  }
  int offset = nPos - m_blockStart[k0];
  if (nDelete > 0) {
    MoveCells(base + offset, base + offset + nDelete, g - offset - nDelete);
  } else {
    MoveCells(base + offset + nInsert, base + offset, g - offset);
    std::memcpy(base + offset, pCells, static_cast<size_t>(nInsert) * sizeof(CELL));
  }
  int newLength = m_nLength - nDelete + nInsert;
  for (int j = k0 + 1; j < kMaxBlocks; ++j) {
    m_blockStart[j] = j * kBlockCells < newLength ? j * kBlockCells : -1;
  }
  if (newLength > 0) {
    int last = (newLength - 1) / kBlockCells;
    // Last block first: block k0 + 1 goes to 0x10100 from base and ends at 0x20100, over the first
    // 0x100 cells of the run that waits at 0x20000 for block k0 + 2.
    for (int j = last; j > k0; --j) {
      MoveCells(m_blockCells[j], base + static_cast<ptrdiff_t>(j - k0) * kBlockCells, kBlockCells);
    }
  }
  // A deletion that empties block k0 from its start would leave an empty
  // block at the end; the previous block is the last one then.
  if (k0 > 0 && m_blockStart[k0] >= newLength) m_blockStart[k0] = -1;
  m_nLength = newLength;
}
