// MultiByteToWideChar and WideCharToMultiByte for the code pages the system
// uses: 932 (the ANSI code page), 51932 (EUC-JP) and 65001 (UTF-8); and the
// width a character takes on a fixed pitch.
//
// EUC-JP is the form that extends it as code page 932 extends Shift-JIS
// (glibc's EUC-JP-MS): JIS X 0208 with the NEC and IBM rows, the half-width
// katakana after 0x8E and JIS X 0212 after 0x8F, so that every character of
// code page 932 has a place in it. Decoding, done for every character drawn,
// reads tables made from the system's conversion once; encoding, done for
// what is typed, asks the system's conversion character by character.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <mutex>
#include <string>

#include "base/CodePage.h"
#include "base/WinError.h"

namespace {

constexpr UINT kEucJp = 51932;
constexpr int kRowCells = 94;  // 0xA1-0xFE

struct EucTables {
  std::array<char16_t, kRowCells * kRowCells> two{};    // 0xA1-0xFE 0xA1-0xFE
  std::array<char16_t, kRowCells * kRowCells> three{};  // 0x8F 0xA1-0xFE 0xA1-0xFE
};

// One conversion of a whole buffer, each input unit followed by a newline, so
// that a unit without a character costs only its own entry: the outputs are
// split at the newlines again.
std::u16string DecodeEach(const std::string& units) {
  iconv_t cd = iconv_open("UTF-16LE", "EUC-JP-MS");
  std::u16string out;
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* src = const_cast<char*>(units.data());
  size_t left = units.size();
  std::string raw(units.size() * 2 + 16, '\0');
  char* dst = raw.data();
  size_t room = raw.size();
  while (left > 0) {
    if (iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1)) break;
    // No character here: a replacement, and on from the next byte.
    const char16_t bad = 0xFFFD;
    std::memcpy(dst, &bad, 2);
    dst += 2;
    room -= 2;
    ++src;
    --left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  const size_t n = static_cast<size_t>(dst - raw.data()) / 2;
  out.resize(n);
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                   static_cast<unsigned char>(raw[2 * i + 1]) << 8);
  return out;
}

// The characters of the units in order, 0 where a unit has none (its entry
// held anything but one character before its newline).
void FillFrom(const std::string& units, char16_t* table, size_t count) {
  const std::u16string all = DecodeEach(units);
  size_t at = 0, k = 0;
  while (k < count && at <= all.size()) {
    size_t nl = all.find(u'\n', at);
    if (nl == std::u16string::npos) break;
    table[k++] = nl == at + 1 && all[at] != 0xFFFD ? all[at] : 0;
    at = nl + 1;
  }
}

const EucTables& Euc() {
  static const EucTables* s_tables = [] {
    auto* t = new EucTables;
    std::string two, three;
    for (int a = 0; a < kRowCells; ++a)
      for (int b = 0; b < kRowCells; ++b) {
        const char lead = static_cast<char>(0xA1 + a), trail = static_cast<char>(0xA1 + b);
        two += {lead, trail, '\n'};
        three += {static_cast<char>(0x8F), lead, trail, '\n'};
      }
    FillFrom(two, t->two.data(), t->two.size());
    FillFrom(three, t->three.data(), t->three.size());
    return t;
  }();
  return *s_tables;
}

// The character of one EUC-JP character of n bytes at p (as EucJpLength
// measures it), 0 for none.
char16_t EucChar(const unsigned char* p, int n) {
  if (n == 1) return p[0] < 0x80 ? p[0] : 0;
  if (n == 2 && p[0] == 0x8E) return static_cast<char16_t>(0xFF61 + (p[1] - 0xA1));
  if (n == 2) return Euc().two[static_cast<size_t>((p[0] - 0xA1) * kRowCells + (p[1] - 0xA1))];
  return Euc().three[static_cast<size_t>((p[1] - 0xA1) * kRowCells + (p[2] - 0xA1))];
}

bool EucTrail(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

// The length of the EUC-JP character at p (n bytes there): 1 for a byte that
// starts none.
int EucLength(const unsigned char* p, int n) {
  if (p[0] >= 0xA1 && p[0] <= 0xFE) return n >= 2 && EucTrail(p[1]) ? 2 : 1;
  if (p[0] == 0x8E) return n >= 2 && p[1] >= 0xA1 && p[1] <= 0xDF ? 2 : 1;
  if (p[0] == 0x8F) return n >= 3 && EucTrail(p[1]) && EucTrail(p[2]) ? 3 : 1;
  return 1;
}

// The UTF-8 character at p (n bytes there): its length and code point, or
// length 1 and no character for a byte that starts none.
struct Utf8Unit {
  int len;
  char32_t ch;  // 0xFFFFFFFF for none
};
Utf8Unit Utf8Decode(const unsigned char* p, int n) {
  const unsigned char c = p[0];
  if (c < 0x80) return {1, c};
  int len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  else return {1, 0xFFFFFFFF};
  if (n < len || p[1] < lo || p[1] > hi) return {1, 0xFFFFFFFF};
  char32_t ch = c & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    if (i > 1 && (p[i] & 0xC0) != 0x80) return {1, 0xFFFFFFFF};
    ch = ch << 6 | (p[i] & 0x3F);
  }
  return {len, ch};
}

void PutUtf16(std::u16string& out, char32_t ch) {
  if (ch < 0x10000) {
    out += static_cast<char16_t>(ch);
  } else {
    ch -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (ch >> 10));
    out += static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
  }
}

void PutUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// The bytes of one character in EUC-JP by the system's conversion; empty
// when it has none there.
std::string EucEncode(char32_t ch) {
  static std::mutex s_lock;
  static iconv_t s_cd = iconv_open("EUC-JP-MS", "UTF-8");
  std::lock_guard<std::mutex> lock(s_lock);
  if (s_cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in;
  PutUtf8(in, ch);
  char out[8];
  char* src = in.data();
  size_t left = in.size();
  char* dst = out;
  size_t room = sizeof out;
  const size_t r = iconv(s_cd, &src, &left, &dst, &room);
  iconv(s_cd, nullptr, nullptr, nullptr, nullptr);
  if (r == static_cast<size_t>(-1) || left != 0) return {};
  return std::string(out, static_cast<size_t>(dst - out));
}

// The bytes of one character in code page 932; empty when it has none there.
std::string Cp932Encode(char32_t ch) {
  if (ch >= 0x10000) return {};
  std::u16string one(1, static_cast<char16_t>(ch));
  std::string bytes = Utf16ToCp932(one);
  // The conversion writes '?' for what it cannot hold: a real '?' is itself.
  if (bytes == "?" && ch != u'?') return {};
  return bytes;
}

// Characters of code page 932's double-byte codes, as a set of the BMP.
const std::bitset<0x10000>& Cp932DoubleByteChars() {
  static const std::bitset<0x10000>* s_set = [] {
    auto* set = new std::bitset<0x10000>;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsCp932TrailByte(static_cast<unsigned char>(trail))) continue;
        char16_t ch = Cp932CodeToUtf16(lead << 8 | trail);
        if (ch != 0xFFFD && ch != 0x30FB) set->set(ch);
      }
    }
    set->set(0x30FB);  // the default character is a double-byte one itself
    return set;
  }();
  return *s_set;
}

// East Asian wide and fullwidth characters outside code page 932.
struct Range {
  char32_t lo, hi;
};
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

bool Supported(UINT cp) { return cp == CP_ACP || cp == 932 || cp == kEucJp || cp == CP_UTF8; }

// The characters of the input as code points, U+FFFD for what is not one
// (lone surrogates); bad counts those.
std::u32string CodePoints(const char16_t* s, int n, int* bad) {
  std::u32string out;
  for (int i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
      ++*bad;
    }
    out += c;
  }
  return out;
}

}  // namespace

int CharCellWidth(char32_t ch) {
  if (ch < 0x10000 && Cp932DoubleByteChars().test(ch)) return 2;
  for (const Range& r : kWide)
    if (ch >= r.lo && ch <= r.hi) return 2;
  return 1;
}

int EucJpCharLength(const unsigned char* p, int n) { return n <= 0 ? 0 : EucLength(p, n); }

int Utf8CharLength(const unsigned char* p, int n) { return n <= 0 ? 0 : Utf8Decode(p, n).len; }

char32_t DecodeMultiByteChar(UINT nCodePage, const unsigned char* p, int n) {
  if (n <= 0) return 0;
  if (nCodePage == CP_UTF8) {
    Utf8Unit u = Utf8Decode(p, n);
    return u.len == n && u.ch != 0xFFFFFFFF ? u.ch : 0;
  }
  if (nCodePage == kEucJp) return EucLength(p, n) == n ? EucChar(p, n) : 0;
  if (n == 1) {
    char16_t c = Cp932CodeToUtf16(p[0]);
    return c == 0xFFFD ? 0 : c;
  }
  if (n == 2 && IsCp932LeadByte(p[0]) && IsCp932TrailByte(p[1])) return Cp932CodeToUtf16(p[0] << 8 | p[1]);
  return 0;
}

BOOL IsValidCodePage(UINT CodePage) { return CodePage != CP_ACP && Supported(CodePage); }

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
  if (!Supported(CodePage) || !lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  // -1: up to and with the terminating zero.
  const int n = cbMultiByte < 0 ? static_cast<int>(std::strlen(lpMultiByteStr)) + 1 : cbMultiByte;
  const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
  std::u16string out;
  if (CodePage == CP_ACP || CodePage == 932) {
    std::string bytes(lpMultiByteStr, static_cast<size_t>(n));
    if (strict && !IsValidCp932(bytes)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    out = Cp932ToUtf16(bytes);
  } else {
    for (int i = 0; i < n;) {
      const int len = CodePage == CP_UTF8 ? Utf8Decode(p + i, n - i).len : EucLength(p + i, n - i);
      char32_t ch = DecodeMultiByteChar(CodePage, p + i, len);
      if (ch == 0 && !(len == 1 && p[i] == 0)) {
        if (strict) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        ch = 0xFFFD;
      }
      PutUtf16(out, ch);
      i += len;
    }
  }
  const int need = static_cast<int>(out.size());
  if (cchWideChar == 0) return need;
  if (need > cchWideChar) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(out.begin(), out.end(), lpWideCharStr);
  return need;
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  // UTF-8 has a place for every character: it takes no default character.
  if (!Supported(CodePage) || !lpWideCharStr || cchWideChar == 0 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr) || (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = cchWideChar;
  if (n < 0) {
    n = 0;
    while (lpWideCharStr[n]) ++n;
    ++n;
  }
  int bad = 0;
  const std::u32string chars = CodePoints(lpWideCharStr, n, &bad);
  if (bad && CodePage == CP_UTF8 && (dwFlags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  std::string out;
  BOOL bUsedDefault = FALSE;
  const std::string fallback = lpDefaultChar ? std::string(lpDefaultChar, std::min<size_t>(2, std::strlen(lpDefaultChar)))
                                             : std::string("?");
  for (char32_t c : chars) {
    if (CodePage == CP_UTF8) {
      PutUtf8(out, c);
      continue;
    }
    std::string bytes = c == 0 ? std::string(1, '\0') : CodePage == kEucJp ? EucEncode(c) : Cp932Encode(c);
    if (bytes.empty()) {
      bytes = fallback;
      bUsedDefault = TRUE;
    }
    out += bytes;
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = bUsedDefault;
  const int need = static_cast<int>(out.size());
  if (cbMultiByte == 0) return need;
  if (need > cbMultiByte) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpMultiByteStr, out.data(), out.size());
  return need;
}
