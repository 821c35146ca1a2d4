// Widening bytes into cells (flags 0) and narrowing cells to their bytes, the
// inner loops of every whole-data copy of the store. Sixteen at a time where
// the processor has SSE2: the compiler does not vectorise these loops at -O2.
#pragma once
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
