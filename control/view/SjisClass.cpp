#include "view/SjisClass.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TOLVAR_CLASSIFY_AVX512 1
#endif

namespace {

// The cells of 64 that start a pair, from the bit masks of the cells that are
// possible first and second bytes and whether the 65th is a possible second
// byte. Pairing is greedy from the left, so in a run of cells that could each
// start a pair (a possible first byte before a possible second byte) the pairs
// start at the run's first cell and every second one after it; the rest of
// the run are second bytes.
[[maybe_unused]] inline uint64_t PairStarts(uint64_t lead, uint64_t trail, uint64_t nextTrail) {
  const uint64_t can = lead & ((trail >> 1) | (nextTrail << 63));
  const uint64_t even = 0x5555555555555555ULL;
  const uint64_t runStarts = can & ~(can << 1);
  // Adding a run's start bit clears the whole run by the carry.
  const uint64_t fromEven = can & ~(can + (runStarts & even));
  return (fromEven & even) | (can & ~fromEven & ~even);
}

#if defined(__SSE2__)
inline __m128i InRange16(__m128i v, int lo, int hi) {
  return _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(static_cast<short>(lo - 1))),
                       _mm_cmplt_epi16(v, _mm_set1_epi16(static_cast<short>(hi + 1))));
}

// Eight cells that hold no possible first byte (or any cells when pairs are
// not looked for) each stand alone: classified at once. False, with nothing
// written, when one of them could start a pair.
inline bool ClassifyEightAlone(CELL* c, bool bSjis) {
  __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), _mm_set1_epi16(0x00FF));
  if (bSjis) {
    __m128i lead = _mm_or_si128(InRange16(v, 0x81, 0x9F), InRange16(v, 0xE0, 0xFC));
    if (_mm_movemask_epi8(lead)) return false;
  }
  __m128i printable = _mm_or_si128(InRange16(v, 0x20, 0x7E), InRange16(v, 0xA1, 0xDF));
  __m128i flag = _mm_andnot_si128(printable, _mm_set1_epi16(static_cast<short>(kCellNotPrintable)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c), _mm_or_si128(v, flag));
  return true;
}

// Byte lanes (0x00 or 0xFF) of x that lie in lo..hi, unsigned.
inline __m128i InRange8(__m128i x, int lo, int hi) {
  __m128i d = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hi - lo))), d);
}

// The low bytes of the sixteen cells at c.
inline __m128i LoadBytes16(const CELL* c) {
  const __m128i low = _mm_set1_epi16(0x00FF);
  return _mm_packus_epi16(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c)), low),
                          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 8)), low));
}

// Sixteen cells rewritten as their bytes with the flag bytes above them.
inline void StoreCells16(CELL* c, __m128i bytes, __m128i flags) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c), _mm_unpacklo_epi8(bytes, flags));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(c + 8), _mm_unpackhi_epi8(bytes, flags));
}

inline __m128i NotPrintable8(__m128i bytes) {
  return _mm_andnot_si128(_mm_or_si128(InRange8(bytes, 0x20, 0x7E), InRange8(bytes, 0xA1, 0xDF)),
                          _mm_set1_epi8(static_cast<char>(kCellNotPrintable >> 8)));
}

// Byte lane masks of the eight bits of a byte, for turning bit masks back
// into lanes.
struct ByteLanes {
  uint64_t lanes[256];
  constexpr ByteLanes() : lanes() {
    for (int v = 0; v < 256; ++v)
      for (int i = 0; i < 8; ++i)
        if (v >> i & 1) lanes[v] |= uint64_t{0xFF} << (8 * i);
  }
};
constexpr ByteLanes kByteLanes;

inline __m128i LanesOf16(uint64_t bits) {
  return _mm_set_epi64x(static_cast<long long>(kByteLanes.lanes[bits >> 8 & 0xFF]),
                        static_cast<long long>(kByteLanes.lanes[bits & 0xFF]));
}

// Sixteen cells classified as single bytes: the other modes' rule.
inline void ClassifySixteenAlone(CELL* c) {
  __m128i bytes = LoadBytes16(c);
  StoreCells16(c, bytes, NotPrintable8(bytes));
}

// Shift-JIS classification of the 64 cells at c, whose next cell c[64] exists:
// 64, or 65 when the last of them starts a pair, whose second byte c[64] is
// then classified too.
inline int ClassifySixtyFour(CELL* c) {
  __m128i bytes[4];
  uint64_t lead = 0, trail = 0;
  for (int q = 0; q < 4; ++q) {
    __m128i b = LoadBytes16(c + 16 * q);
    bytes[q] = b;
    // 0x81-0x9F and 0xE0-0xFC become one range once bit 5 is flipped.
    lead |= static_cast<uint64_t>(static_cast<unsigned>(
                _mm_movemask_epi8(InRange8(_mm_xor_si128(b, _mm_set1_epi8(0x20)), 0xA1, 0xDC))))
            << (16 * q);
    trail |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
                 _mm_andnot_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(0x7F)), InRange8(b, 0x40, 0xFC)))))
             << (16 * q);
  }
  const uint64_t first = PairStarts(lead, trail, SjisIsSecondByte(static_cast<BYTE>(c[64])) ? 1 : 0);
  const uint64_t second = first << 1;
  for (int q = 0; q < 4; ++q) {
    __m128i f = LanesOf16(first >> (16 * q));
    __m128i sec = LanesOf16(second >> (16 * q));
    __m128i flags = _mm_or_si128(_mm_and_si128(f, _mm_set1_epi8(static_cast<char>(kCellFirstByte >> 8))),
                                 _mm_and_si128(sec, _mm_set1_epi8(static_cast<char>(kCellSecondByte >> 8))));
    flags = _mm_or_si128(flags, _mm_andnot_si128(_mm_or_si128(f, sec), NotPrintable8(bytes[q])));
    StoreCells16(c + 16 * q, bytes[q], flags);
  }
  if (first >> 63) {
    c[64] = static_cast<CELL>((c[64] & 0xFF) | kCellSecondByte);
    return 65;
  }
  return 64;
}

// Shift-JIS classification of the cells at c while more than 64 are left of
// the n: how many it classified.
int ClassifyRunPortable(CELL* c, int n) {
  int i = 0;
  while (i + 64 < n) i += ClassifySixtyFour(c + i);
  return i;
}
#endif

#if defined(TOLVAR_CLASSIFY_AVX512)
#define TOLVAR_AVX512 __attribute__((target("avx512f,avx512bw")))

// Lanes of the 32 cells (bytes 0-255 in 16-bit lanes) that lie in lo..hi.
TOLVAR_AVX512 inline __mmask32 InRange32(__m512i v, int lo, int hi) {
  return _mm512_cmple_epu16_mask(_mm512_sub_epi16(v, _mm512_set1_epi16(static_cast<short>(lo))),
                                 _mm512_set1_epi16(static_cast<short>(hi - lo)));
}

// The same classification 32 cells to a register, straight on the 16-bit
// cells: the lane masks need no packing and no widening back.
TOLVAR_AVX512 int ClassifyRunAvx512(CELL* c, int n) {
  const __m512i low = _mm512_set1_epi16(0x00FF);
  const __m512i firstFlag = _mm512_set1_epi16(static_cast<short>(kCellFirstByte));
  const __m512i secondFlag = _mm512_set1_epi16(static_cast<short>(kCellSecondByte));
  const __m512i notPrintableFlag = _mm512_set1_epi16(static_cast<short>(kCellNotPrintable));
  const __m512i bit5 = _mm512_set1_epi16(0x20);
  const __m512i del = _mm512_set1_epi16(0x7F);
  int i = 0;
  while (i + 64 < n) {
    CELL* p = c + i;
    // The cells 4 KiB on: the hardware's streams restart at every page.
    _mm_prefetch(reinterpret_cast<const char*>(p + 2048), _MM_HINT_T0);
    const __m512i v0 = _mm512_and_si512(_mm512_loadu_si512(p), low);
    const __m512i v1 = _mm512_and_si512(_mm512_loadu_si512(p + 32), low);
    // 0x81-0x9F and 0xE0-0xFC become one range once bit 5 is flipped.
    const uint64_t lead = InRange32(_mm512_xor_si512(v0, bit5), 0xA1, 0xDC) |
                          uint64_t{InRange32(_mm512_xor_si512(v1, bit5), 0xA1, 0xDC)} << 32;
    const uint64_t trail = (InRange32(v0, 0x40, 0xFC) & ~_mm512_cmpeq_epi16_mask(v0, del)) |
                           uint64_t{InRange32(v1, 0x40, 0xFC) & ~_mm512_cmpeq_epi16_mask(v1, del)} << 32;
    const uint64_t printable = (InRange32(v0, 0x20, 0x7E) | InRange32(v0, 0xA1, 0xDF)) |
                               uint64_t{InRange32(v1, 0x20, 0x7E) | InRange32(v1, 0xA1, 0xDF)} << 32;
    const uint64_t first = PairStarts(lead, trail, SjisIsSecondByte(static_cast<BYTE>(p[64])) ? 1 : 0);
    const uint64_t second = first << 1;
    const uint64_t alone = ~(first | second | printable);
    // The flags are apart and above the byte: adding one is setting it.
    __m512i r0 = _mm512_mask_add_epi16(v0, static_cast<__mmask32>(first), v0, firstFlag);
    __m512i r1 = _mm512_mask_add_epi16(v1, static_cast<__mmask32>(first >> 32), v1, firstFlag);
    r0 = _mm512_mask_add_epi16(r0, static_cast<__mmask32>(second), r0, secondFlag);
    r1 = _mm512_mask_add_epi16(r1, static_cast<__mmask32>(second >> 32), r1, secondFlag);
    r0 = _mm512_mask_add_epi16(r0, static_cast<__mmask32>(alone), r0, notPrintableFlag);
    r1 = _mm512_mask_add_epi16(r1, static_cast<__mmask32>(alone >> 32), r1, notPrintableFlag);
    _mm512_storeu_si512(p, r0);
    _mm512_storeu_si512(p + 32, r1);
    if (first >> 63) {
      p[64] = static_cast<CELL>((p[64] & 0xFF) | kCellSecondByte);
      i += 65;
    } else {
      i += 64;
    }
  }
  return i;
}

bool HasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}
#endif

ClassifyKernel g_kernel = BestClassifyKernel();

}  // namespace

ClassifyKernel BestClassifyKernel() {
#if defined(TOLVAR_CLASSIFY_AVX512)
  if (HasAvx512()) return CLASSIFY_AVX512;
#endif
  return CLASSIFY_PORTABLE;
}

bool UseClassifyKernel(ClassifyKernel kernel) {
  if (kernel == CLASSIFY_AVX512 && BestClassifyKernel() != CLASSIFY_AVX512) return false;
  g_kernel = kernel;
  return true;
}

int ClassifyCharAt(CByteBuffer& buffer, int d, int nTextEncode) {
  BYTE b = static_cast<BYTE>(buffer.GetCell(d));
  if (nTextEncode == ENCODE_SJIS && SjisIsFirstByte(b) && d + 1 < buffer.m_nLength) {
    BYTE next = static_cast<BYTE>(buffer.GetCell(d + 1));
    if (SjisIsSecondByte(next)) {
      buffer.SetCell(d, static_cast<CELL>(b | kCellFirstByte));
      buffer.SetCell(d + 1, static_cast<CELL>(next | kCellSecondByte));
      return 2;
    }
  }
  buffer.SetCell(d, static_cast<CELL>(SjisIsPrintable(b) ? b : (b | kCellNotPrintable)));
  return 1;
}

// One block at a time, straight on its cells; only a pair that straddles two
// blocks goes through ClassifyCharAt.
void ClassifyForward(CByteBuffer& buffer, int& nFrom, int nUpTo, int nTextEncode) {
  const int n = buffer.m_nLength;
  const bool bSjis = nTextEncode == ENCODE_SJIS;
  int d = nFrom;
  while (d <= nUpTo && d < n) {
    const int k = buffer.FindBlock(d);
    const int start = buffer.m_blockStart[k];
    const int end = start + buffer.BlockLength(k);
    CELL* cells = buffer.m_blockCells[k] - start;  // indexed by data offset
    const int stop = nUpTo < end - 1 ? nUpTo + 1 : end;
    int scalarUntil = d;  // after a run that may hold pairs, one by one up to here
    while (d < stop) {
#if defined(__SSE2__)
      if (bSjis && d + 64 < stop) {
#if defined(TOLVAR_CLASSIFY_AVX512)
        if (g_kernel == CLASSIFY_AVX512) {
          d += ClassifyRunAvx512(cells + d, stop - d);
          continue;
        }
#endif
        d += ClassifyRunPortable(cells + d, stop - d);
        continue;
      }
      if (!bSjis && d + 16 <= stop) {
        ClassifySixteenAlone(cells + d);
        d += 16;
        continue;
      }
      if (d >= scalarUntil && d + 8 <= stop) {
        if (ClassifyEightAlone(cells + d, bSjis)) {
          d += 8;
          continue;
        }
        scalarUntil = d + 8;
      }
#endif
      const BYTE b = static_cast<BYTE>(cells[d]);
      if (bSjis && SjisIsFirstByte(b) && d + 1 < n) {
        if (d + 1 == end) {
          d += ClassifyCharAt(buffer, d, nTextEncode);
          continue;
        }
        const BYTE next = static_cast<BYTE>(cells[d + 1]);
        if (SjisIsSecondByte(next)) {
          cells[d] = static_cast<CELL>(b | kCellFirstByte);
          cells[d + 1] = static_cast<CELL>(next | kCellSecondByte);
          d += 2;
          continue;
        }
      }
      cells[d] = static_cast<CELL>(SjisIsPrintable(b) ? b : (b | kCellNotPrintable));
      ++d;
    }
  }
  nFrom = d;
}

int ClassifyRestartPoint(const CByteBuffer& buffer, int s) {
  if (s > 0) {
    CELL before = buffer.GetCell(s - 1);
    if (!(before & kCellSecondByte) && SjisIsFirstByte(static_cast<BYTE>(before))) return s - 1;
  }
  return s;
}

int SjisCharLength(const CByteBuffer& buffer, int p) {
  return p + 1 < buffer.m_nLength && SjisIsFirstByte(static_cast<BYTE>(buffer.GetCell(p))) &&
                 SjisIsSecondByte(static_cast<BYTE>(buffer.GetCell(p + 1)))
             ? 2
             : 1;
}

int SjisCharStartAtOrBefore(const CByteBuffer& buffer, int p, int nFloor) {
  if (p >= buffer.m_nLength) p = buffer.m_nLength - 1;
  if (nFloor < 0) nFloor = 0;
  while (p >= nFloor) {
    // Block by block, straight on the cells; the byte before a block's first
    // cell is looked up.
    const int k = buffer.FindBlock(p);
    const int start = buffer.m_blockStart[k];
    const CELL* cells = buffer.m_blockCells[k] - start;  // indexed by data offset
    const int low = start > nFloor ? start : nFloor;
    for (; p >= low; --p) {
      if (p == 0 || !SjisIsSecondByte(static_cast<BYTE>(cells[p]))) return p;
      const CELL before = p > start ? cells[p - 1] : buffer.GetCell(p - 1);
      if (!SjisIsFirstByte(static_cast<BYTE>(before))) return p;
    }
  }
  return -1;
}
