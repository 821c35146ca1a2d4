// Widening bytes into cells (flags 0) and narrowing cells to their bytes, the
// inner loops of every whole-data copy of the store. Sixteen at a time where
// the processor has SSE2: the compiler does not vectorise these loops at -O2.
#pragma once
#include <cstring>

#include "store/ByteBuffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline void WidenBytes(CELL* __restrict pDest, const BYTE* __restrict pSrc, int n) {
  int j = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; j + 16 <= n; j += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + j));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + j), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + j + 8), _mm_unpackhi_epi8(v, zero));
  }
#endif
  for (; j < n; ++j) pDest[j] = pSrc[j];
}

inline void NarrowCells(BYTE* __restrict pDest, const CELL* __restrict pSrc, int n) {
  int j = 0;
#if defined(__SSE2__)
  // The flags are masked off first: the pack saturates, it does not cut.
  const __m128i low = _mm_set1_epi16(0x00FF);
  for (; j + 16 <= n; j += 16) {
    __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + j)), low);
    __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + j + 8)), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + j), _mm_packus_epi16(a, b));
  }
#endif
  for (; j < n; ++j) pDest[j] = static_cast<BYTE>(pSrc[j]);
}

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

