// The character of each code page 932 code, read once from the system's
// conversion into a table, so that text drawn a character at a time costs a
// lookup and not a conversion under a lock.
#include <iconv.h>

#include <cstring>

#include "base/CodePage.h"

namespace {

constexpr char16_t kNone = 0xFFFD;

struct Table {
  char16_t single[256];
  char16_t pair[60][256];  // lead bytes 0x81-0x9F then 0xE0-0xFC
};

int LeadIndex(unsigned lead) { return lead <= 0x9F ? static_cast<int>(lead - 0x81) : static_cast<int>(lead - 0xE0 + 31); }

// One code through its own descriptor: the code page either turns all its
// bytes into one UTF-16 unit or refuses the code at its first byte.
char16_t ConvertOne(iconv_t cd, const unsigned char* bytes, size_t n) {
  char in[2];
  std::memcpy(in, bytes, n);
  unsigned char out[8];
  char* src = in;
  char* dst = reinterpret_cast<char*>(out);
  size_t srcLeft = n, dstLeft = sizeof out;
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (r == static_cast<size_t>(-1) || srcLeft != 0 || sizeof out - dstLeft != 2) return kNone;
  return static_cast<char16_t>(out[0] | (out[1] << 8));
}

const Table* Build() {
  auto* t = new Table;  // kept for the life of the process, like the descriptors
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  bool ok = cd != reinterpret_cast<iconv_t>(-1);
  for (unsigned b = 0; b < 256; ++b) {
    unsigned char c = static_cast<unsigned char>(b);
    t->single[b] = ok ? ConvertOne(cd, &c, 1) : (b < 0x80 ? static_cast<char16_t>(b) : kNone);
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    char16_t* row = t->pair[LeadIndex(lead)];
    for (unsigned trail = 0; trail < 256; ++trail) {
      unsigned char code[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      row[trail] = ok && IsCp932TrailByte(code[1]) ? ConvertOne(cd, code, 2) : kNone;
    }
  }
  if (ok) iconv_close(cd);
  return t;
}

const Table& TheTable() {
  static const Table* s_table = Build();  // built once; later calls only read
  return *s_table;
}

}  // namespace

char16_t Cp932CodeToUtf16(unsigned code) {
  const Table& t = TheTable();
  if (code < 0x100) return t.single[code];
  unsigned lead = code >> 8;
  if (lead > 0xFF || !IsCp932LeadByte(static_cast<unsigned char>(lead))) return kNone;
  return t.pair[LeadIndex(lead)][code & 0xFF];
}
