// The character of each code page 932 code, read once from the system's
// conversion into a table, so that text drawn a character at a time costs a
// lookup and not a conversion under a lock.
#include <string>

#include "base/CodePage.h"

namespace {

constexpr char16_t kNone = 0xFFFD;

struct Table {
  char16_t single[256];
  char16_t pair[60][256];  // lead bytes 0x81-0x9F then 0xE0-0xFC
};

int LeadIndex(unsigned lead) { return lead <= 0x9F ? static_cast<int>(lead - 0x81) : static_cast<int>(lead - 0xE0 + 31); }

// One code through the conversion every other text takes: a code the code
// page defines comes out as one character.
char16_t ConvertOne(const unsigned char* bytes, size_t n) {
  const std::u16string u = Cp932ToUtf16(std::string(reinterpret_cast<const char*>(bytes), n));
  return u.size() == 1 ? u[0] : kNone;
}

const Table* Build() {
  auto* t = new Table;  // kept for the life of the process
  for (unsigned b = 0; b < 256; ++b) {
    unsigned char c = static_cast<unsigned char>(b);
    t->single[b] = ConvertOne(&c, 1);
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    char16_t* row = t->pair[LeadIndex(lead)];
    for (unsigned trail = 0; trail < 256; ++trail) {
      unsigned char code[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      row[trail] = IsCp932TrailByte(code[1]) ? ConvertOne(code, 2) : kNone;
    }
  }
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
