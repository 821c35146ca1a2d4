/*
 * Turns the bytes at the caret into the text lines of a value panel. ReadByteValues builds the
 * list from its input alone and keeps no state between calls: each number is assembled from bytes
 * in both orders, sign-extended or reinterpreted as a float where needed, then printed.
 * DescribeCharacter does the same for the text pane's bytes by way of UTF-16. Values that cannot
 * be read stay as empty strings, so the list has the same 14 lines for every input.
 */
#include "ByteValues.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/CodePage.h"

namespace {

// The n bytes from the caret as an unsigned number in either order.
uint64_t Unsigned(const std::vector<BYTE>& b, int n, bool bBigEndian) {
  // b must hold at least n bytes; the callers check this. For bytes 12 34 and n = 2, little-endian
  // gives 0x3412 and big-endian takes b[1] first, giving 0x1234.
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(b[static_cast<size_t>(bBigEndian ? n - 1 - i : i)]) << (8 * i);
  return v;
}

// Sign-extended from n bytes.
int64_t Signed(uint64_t v, int n) {
  if (n == 8) return static_cast<int64_t>(v);
  // Flipping the sign bit and subtracting it extends the sign: for one byte 0xFF, 0xFF ^ 0x80 is
  // 0x7F, and 0x7F - 0x80 is -1.
  const uint64_t sign = uint64_t{1} << (8 * n - 1);
  return static_cast<int64_t>((v ^ sign) - sign);
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  // Longer text would be cut to 63 characters; the longest here, the offset line, needs at most
  // 41.
  char buf[64];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// Enough digits that the number reads back as the same float.
std::string FloatText(double v, int digits) {
  // NaN is the one value that differs from itself.
  if (v != v) return "NaN";
  if (v == 1.0 / 0.0) return "+Inf";
  if (v == -1.0 / 0.0) return "-Inf";
  return Format("%.*g", digits, v);
}

void PutUtf8(std::string& out, char32_t ch) {
  std::u16string w;
  if (ch < 0x10000) {
    w += static_cast<char16_t>(ch);
  } else {
    // Above U+FFFF a surrogate pair is needed: U+1F600 becomes D83D DE00.
    w += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
    w += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
  }
  out += Utf16ToUtf8(w);
}

}  // namespace

std::string DescribeCharacter(const BYTE* p, int n, int nTextEncode, UINT nCodePage) {
  if (n <= 0 || nTextEncode < 0) return {};
  // Single-byte text is code page 932's bytes, one character each.
  const UINT cp = nTextEncode > 0 ? 932 : nCodePage;
  if (nTextEncode > 0) n = 1;
  WCHAR w[4];
  const int k = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(p), n, w, 4);
  if (k <= 0) return {};
  char32_t ch = w[0];
  // Two units count as one character only when they start with a high surrogate; two separate
  // characters give an empty result.
  if (k == 2 && w[0] >= 0xD800 && w[0] <= 0xDBFF) ch = 0x10000 + ((w[0] - 0xD800) << 10) + (w[1] - 0xDC00);
  else if (k != 1) return {};
  if (ch == 0xFFFD) return {};
  std::string out;
  // A control character has nothing to show but its number.
  if (ch >= 0x20 && !(ch >= 0x7F && ch <= 0x9F)) {
    PutUtf8(out, ch);
    out += ' ';
  }
  out += Format("U+%04X", static_cast<unsigned>(ch));
  return out;
}

std::vector<ByteValue> ReadByteValues(const ByteValuesInput& in) {
  std::vector<ByteValue> out;
  out.push_back({"offset", Format("0x%06llX (%lld)", in.nCaret, in.nCaret), "", false});
  out.push_back({"selection", Format("%lld", in.nSelLength), "", false});
  const int have = static_cast<int>(in.bytes.size());
  for (int n : {1, 2, 4, 8}) {
    ByteValue s{"int" + std::to_string(8 * n), "", "", true}, u{"uint" + std::to_string(8 * n), "", "", true};
    if (have >= n) {
      for (bool big : {false, true}) {
        const uint64_t v = Unsigned(in.bytes, n, big);
        (big ? s.be : s.le) = Format("%" PRId64, Signed(v, n));
        (big ? u.be : u.le) = Format("%" PRIu64, v);
      }
    }
    out.push_back(s);
    out.push_back(u);
  }
  for (int n : {4, 8}) {
    ByteValue f{"float" + std::to_string(8 * n), "", "", true};
    if (have >= n) {
      for (bool big : {false, true}) {
        const uint64_t v = Unsigned(in.bytes, n, big);
        double d;
        if (n == 4) {
          float x;
          const uint32_t bits = static_cast<uint32_t>(v);
          std::memcpy(&x, &bits, 4);
          // Widening to double is exact, so nine digits still identify the float.
          d = x;
        } else {
          std::memcpy(&d, &v, 8);
        }
        (big ? f.be : f.le) = FloatText(d, n == 4 ? 9 : 17);
      }
    }
    out.push_back(f);
  }
  ByteValue bits{"bits", "", "", false};
  if (have >= 1)
    for (int i = 7; i >= 0; --i) {
      // Highest bit first, with a gap between the nibbles: 0xA5 shows as "1010 0101".
      bits.le += static_cast<char>('0' + (in.bytes[0] >> i & 1));
      if (i == 4) bits.le += ' ';
    }
  out.push_back(bits);
  out.push_back({"char",
                 DescribeCharacter(in.charBytes.data(), static_cast<int>(in.charBytes.size()), in.nTextEncode,
                                   in.nCodePage),
                 "", false});
  return out;
}
