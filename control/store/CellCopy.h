// Widening bytes into cells (flags 0) and narrowing cells to their bytes, the
// inner loops of every whole-data copy of the store, as wide as the processor
// goes (chosen at start-up). bStream is for copies far larger than the
// caches: the writes go past them, since the copy is not read again soon,
// and need not fetch the lines they fill.
#pragma once
#include <cstring>

#include "store/ByteBuffer.h"

// The copies from this many cells on stream.
constexpr int kStreamCells = 1 << 20;

void WidenBytes(CELL* pDest, const BYTE* pSrc, int n, bool bStream = false);
void NarrowCells(BYTE* pDest, const CELL* pSrc, int n, bool bStream = false);
// After the last streaming copy of an operation: its writes are in order
// with what follows (once per operation, not per block: it waits for them).
void EndStreaming();

// The vector routines; tests run each the processor has.
enum CellCopyKernel { CELLCOPY_SSE2, CELLCOPY_AVX2, CELLCOPY_AVX512 };
CellCopyKernel BestCellCopyKernel();
// False, with nothing changed, when the processor lacks the routine.
bool UseCellCopyKernel(CellCopyKernel kernel);

// Copies n cells between places that do not overlap. Short copies, the most
// common between two matches of a replace-all, are a few moves inline; a
// call to memcpy costs more than the cells.
inline void CopyCellsShort(CELL* __restrict pDest, const CELL* __restrict pSrc, int n) {
  if (n > 32) {
    std::memcpy(pDest, pSrc, static_cast<size_t>(n) * sizeof(CELL));
  } else if (n >= 8) {
    // Two (or four) moves that may overlap each other cover any length.
    char a[16], b[16];
    if (n > 16) {
      char c[16], d[16];
      std::memcpy(a, pSrc, 16), std::memcpy(b, pSrc + 8, 16);
      std::memcpy(c, pSrc + n - 16, 16), std::memcpy(d, pSrc + n - 8, 16);
      std::memcpy(pDest, a, 16), std::memcpy(pDest + 8, b, 16);
      std::memcpy(pDest + n - 16, c, 16), std::memcpy(pDest + n - 8, d, 16);
    } else {
      std::memcpy(a, pSrc, 16), std::memcpy(b, pSrc + n - 8, 16);
      std::memcpy(pDest, a, 16), std::memcpy(pDest + n - 8, b, 16);
    }
  } else if (n >= 4) {
    char a[8], b[8];
    std::memcpy(a, pSrc, 8), std::memcpy(b, pSrc + n - 4, 8);
    std::memcpy(pDest, a, 8), std::memcpy(pDest + n - 4, b, 8);
  } else if (n >= 2) {
    char a[4], b[4];
    std::memcpy(a, pSrc, 4), std::memcpy(b, pSrc + n - 2, 4);
    std::memcpy(pDest, a, 4), std::memcpy(pDest + n - 2, b, 4);
  } else if (n == 1) {
    *pDest = *pSrc;
  }
}

