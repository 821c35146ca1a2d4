#include "store/CellCopy.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TOLVAR_CELLCOPY_WIDE 1
#endif

namespace {

void WidenPlain(CELL* __restrict d, const BYTE* __restrict s, int n) {
  for (int j = 0; j < n; ++j) d[j] = s[j];
}
void NarrowPlain(BYTE* __restrict d, const CELL* __restrict s, int n) {
  for (int j = 0; j < n; ++j) d[j] = static_cast<BYTE>(s[j]);
}

// Sixteen at a time; the compiler does not vectorise the plain loops at -O2.
void WidenSse2(CELL* __restrict d, const BYTE* __restrict s, int n, bool) {
  int j = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; j + 16 <= n; j += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j + 8), _mm_unpackhi_epi8(v, zero));
  }
#endif
  WidenPlain(d + j, s + j, n - j);
}

void NarrowSse2(BYTE* __restrict d, const CELL* __restrict s, int n, bool) {
  int j = 0;
#if defined(__SSE2__)
  // The flags are masked off first: the pack saturates, it does not cut.
  const __m128i low = _mm_set1_epi16(0x00FF);
  for (; j + 16 <= n; j += 16) {
    __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j)), low);
    __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j + 8)), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_packus_epi16(a, b));
  }
#endif
  NarrowPlain(d + j, s + j, n - j);
}

#if defined(TOLVAR_CELLCOPY_WIDE)
#define TOLVAR_AVX2 __attribute__((target("avx2")))
#define TOLVAR_AVX512 __attribute__((target("avx512f,avx512bw")))

// How many elements of size bytes lie before the next multiple of 32 bytes
// (a streaming store wants its destination aligned), at most n.
inline int Lead(const void* p, int size, int n) {
  const int off = static_cast<int>(reinterpret_cast<uintptr_t>(p) & 31);
  const int lead = off ? (32 - off) / size : 0;
  return lead < n ? lead : n;
}

TOLVAR_AVX2 void WidenAvx2(CELL* __restrict d, const BYTE* __restrict s, int n, bool bStream) {
  int j = 0;
  if (bStream) {
    j = Lead(d, sizeof(CELL), n);
    WidenPlain(d, s, j);
    for (; j + 32 <= n; j += 32) {
      __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j)));
      __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j + 16)));
      _mm256_stream_si256(reinterpret_cast<__m256i*>(d + j), a);
      _mm256_stream_si256(reinterpret_cast<__m256i*>(d + j + 16), b);
    }
  }
  for (; j + 32 <= n; j += 32) {
    __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j)));
    __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j + 16)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j + 16), b);
  }
  WidenPlain(d + j, s + j, n - j);
}

// 32 cells' low bytes. The pack works per 128-bit lane; the permute puts
// the halves in order.
TOLVAR_AVX2 inline __m256i Narrow32(const CELL* p) {
  const __m256i low = _mm256_set1_epi16(0x00FF);
  __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), low);
  __m256i b = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16)), low);
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
}

TOLVAR_AVX2 void NarrowAvx2(BYTE* __restrict d, const CELL* __restrict s, int n, bool bStream) {
  int j = 0;
  if (bStream) {
    j = Lead(d, 1, n);
    NarrowPlain(d, s, j);
    for (; j + 32 <= n; j += 32) {
      _mm_prefetch(reinterpret_cast<const char*>(s + j + 2048), _MM_HINT_T0);
      _mm256_stream_si256(reinterpret_cast<__m256i*>(d + j), Narrow32(s + j));
    }
  }
  for (; j + 32 <= n; j += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), Narrow32(s + j));
  NarrowPlain(d + j, s + j, n - j);
}

TOLVAR_AVX512 void WidenAvx512(CELL* __restrict d, const BYTE* __restrict s, int n, bool bStream) {
  int j = 0;
  if (bStream) {
    // Whole lines of 64 bytes: aligned to 64 first.
    const int off = static_cast<int>(reinterpret_cast<uintptr_t>(d) & 63);
    j = off ? (64 - off) / 2 : 0;
    if (j > n) j = n;
    WidenPlain(d, s, j);
    for (; j + 64 <= n; j += 64) {
      __m512i a = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j)));
      __m512i b = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j + 32)));
      _mm512_stream_si512(reinterpret_cast<__m512i*>(d + j), a);
      _mm512_stream_si512(reinterpret_cast<__m512i*>(d + j + 32), b);
    }
  }
  for (; j + 64 <= n; j += 64) {
    __m512i a = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j)));
    __m512i b = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j + 32)));
    _mm512_storeu_si512(d + j, a);
    _mm512_storeu_si512(d + j + 32, b);
  }
  WidenPlain(d + j, s + j, n - j);
}

// 32 cells' low bytes: vpmovwb truncates, the flags drop. (The zero-masked
// form, as the plain one's undefined source upsets the compiler's warnings.)
TOLVAR_AVX512 inline __m256i Narrow32Avx512(const CELL* p) {
  return _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, _mm512_loadu_si512(p));
}

TOLVAR_AVX512 void NarrowAvx512(BYTE* __restrict d, const CELL* __restrict s, int n, bool bStream) {
  int j = 0;
  if (bStream) {
    j = Lead(d, 1, n);
    NarrowPlain(d, s, j);
    for (; j + 64 <= n; j += 64) {
      // The cells 4 KiB on: the hardware's streams restart at every page.
      _mm_prefetch(reinterpret_cast<const char*>(s + j + 2048), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(s + j + 2048 + 32), _MM_HINT_T0);
      _mm256_stream_si256(reinterpret_cast<__m256i*>(d + j), Narrow32Avx512(s + j));
      _mm256_stream_si256(reinterpret_cast<__m256i*>(d + j + 32), Narrow32Avx512(s + j + 32));
    }
  }
  for (; j + 32 <= n; j += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), Narrow32Avx512(s + j));
  NarrowPlain(d + j, s + j, n - j);
}

bool Supports(CellCopyKernel k) {
  __builtin_cpu_init();
  if (k == CELLCOPY_AVX512) return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  if (k == CELLCOPY_AVX2) return __builtin_cpu_supports("avx2");
  return true;
}
#else
bool Supports(CellCopyKernel k) { return k == CELLCOPY_SSE2; }
#endif

struct Kernel {
  void (*widen)(CELL*, const BYTE*, int, bool);
  void (*narrow)(BYTE*, const CELL*, int, bool);
};

Kernel KernelOf(CellCopyKernel k) {
#if defined(TOLVAR_CELLCOPY_WIDE)
  if (k == CELLCOPY_AVX512) return {WidenAvx512, NarrowAvx512};
  if (k == CELLCOPY_AVX2) return {WidenAvx2, NarrowAvx2};
#endif
  (void)k;
  return {WidenSse2, NarrowSse2};
}

// Made on first use, so that copies made while the program starts find it.
Kernel& Current() {
  static Kernel s_kernel = KernelOf(BestCellCopyKernel());
  return s_kernel;
}

}  // namespace

CellCopyKernel BestCellCopyKernel() {
  if (Supports(CELLCOPY_AVX512)) return CELLCOPY_AVX512;
  if (Supports(CELLCOPY_AVX2)) return CELLCOPY_AVX2;
  return CELLCOPY_SSE2;
}

bool UseCellCopyKernel(CellCopyKernel kernel) {
  if (!Supports(kernel)) return false;
  Current() = KernelOf(kernel);
  return true;
}

void WidenBytes(CELL* pDest, const BYTE* pSrc, int n, bool bStream) {
  if (n > 0) Current().widen(pDest, pSrc, n, bStream);
}

void NarrowCells(BYTE* pDest, const CELL* pSrc, int n, bool bStream) {
  if (n > 0) Current().narrow(pDest, pSrc, n, bStream);
}

void EndStreaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}
