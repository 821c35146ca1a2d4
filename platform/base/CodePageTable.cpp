// The character of each code page 932 code, read once from the system's
// conversion into a table and completed where the platform's table differs
// from it; decoding is a walk over that table, so that text drawn a
// character at a time costs a lookup and not a conversion under a lock.
#include <string>

#include "base/CodePage.h"
#include "base/CodePage_p.h"

namespace {

constexpr char16_t kNone = 0xFFFD;
// The code page's default character, which the platform gives for a pair of
// a lead and a second byte that names no character.
constexpr char16_t kDefault = 0x30FB;
constexpr unsigned kDefaultCode = 0x8145;

struct Table {
  char16_t single[256];
  char16_t pair[60][256];  // lead bytes 0x81-0x9F then 0xE0-0xFC
};

int LeadIndex(unsigned lead) { return lead <= 0x9F ? static_cast<int>(lead - 0x81) : static_cast<int>(lead - 0xE0 + 31); }

// One code through the system's conversion: a code it defines comes out as
// one character.
char16_t ConvertOne(const unsigned char* bytes, size_t n) {
  const std::u16string u = tolvar_cp::SystemCp932ToUtf16(std::string(reinterpret_cast<const char*>(bytes), n));
  return u.size() == 1 && u[0] != kNone ? u[0] : kNone;
}

const Table* Build() {
  auto* t = new Table;  // kept for the life of the process
  for (unsigned b = 0; b < 256; ++b) {
    unsigned char c = static_cast<unsigned char>(b);
    t->single[b] = IsCp932LeadByte(c) ? kNone : ConvertOne(&c, 1);
  }
  // Single bytes the system leaves out and the platform's table names.
  for (const tolvar_cp::SingleByteExtra& e : tolvar_cp::kSingleByteExtras) t->single[e.byte] = e.ch;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    char16_t* row = t->pair[LeadIndex(lead)];
    for (unsigned trail = 0; trail < 256; ++trail) {
      unsigned char code[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      if (!IsCp932TrailByte(code[1])) {
        row[trail] = kNone;
        continue;
      }
      char16_t ch = ConvertOne(code, 2);
      row[trail] = ch == kNone ? kDefault : ch;
    }
  }
  return t;
}

const Table& TheTable() {
  static const Table* s_table = Build();  // built once; later calls only read
  return *s_table;
}

// Calls put with each character of s; false when a byte or a pair had no
// character of its own (a lead byte without its second byte gives U+FFFD and
// takes one byte, a pair that names nothing gives U+30FB and takes both).
template <class Put>
bool Decode(const std::string& s, Put put) {
  const Table& t = TheTable();
  bool clean = true;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (!IsCp932LeadByte(c)) {
      put(t.single[c]);
      ++i;
      continue;
    }
    auto trail = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    if (!IsCp932TrailByte(trail)) {
      put(kNone);
      clean = false;
      ++i;
      continue;
    }
    char16_t ch = t.pair[LeadIndex(c)][trail];
    if (ch == kDefault && (c << 8 | trail) != kDefaultCode) clean = false;
    put(ch);
    i += 2;
  }
  return clean;
}

}  // namespace

char16_t Cp932CodeToUtf16(unsigned code) {
  const Table& t = TheTable();
  if (code < 0x100) return t.single[code];
  unsigned lead = code >> 8;
  if (lead > 0xFF || !IsCp932LeadByte(static_cast<unsigned char>(lead))) return kNone;
  return t.pair[LeadIndex(lead)][code & 0xFF];
}

std::u16string Cp932ToUtf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  Decode(s, [&out](char16_t ch) { out += ch; });
  return out;
}

std::string Cp932ToUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size() * 3 / 2 + 4);
  // Every character of the table is in the basic plane and no surrogate.
  Decode(s, [&out](char16_t ch) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  });
  return out;
}

bool IsValidCp932(const std::string& s) {
  return Decode(s, [](char16_t) {});
}
