/*
 * Decodes the run of resource entries in a module's section and folds names for comparison.
 * Parsing checks each size against the bytes left before using it, and keeps the entries read
 * before the first malformed one. The entries own their names but point into the given buffer for
 * their data, so the buffer must outlive them.
 */
#include "base/ResourceFormat.h"

#include <cstring>

namespace tolvar_res {
namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::vector<Entry> ParseEntries(const uint8_t* p, size_t n) {
  std::vector<Entry> out;
  size_t pos = 0;
  while (pos + 8 <= n) {
    if (std::memcmp(p + pos, "\0\0\0\0\0\0\0\0", 8) == 0) {
      pos += 8;
      continue;
    }
    if (pos + kFixedHeader > n || std::memcmp(p + pos, kMagic, 4) != 0) break;
    uint32_t headerSize = U32(p + pos + 4), dataSize = U32(p + pos + 8);
    // The header must hold at least two name terminators. Its size is checked first so that the
    // last subtraction cannot wrap.
    if (headerSize < kFixedHeader + 2 || headerSize > n - pos || dataSize > n - pos - headerSize) break;
    Entry e;
    e.typeId = U16(p + pos + 12);
    e.nameId = U16(p + pos + 14);
    e.language = U16(p + pos + 16);
    const char* names = reinterpret_cast<const char*>(p + pos + kFixedHeader);
    size_t room = headerSize - kFixedHeader;
    size_t len1 = strnlen(names, room);
    // The first name must end inside the header and leave at least one byte for the second.
    if (len1 + 1 >= room) break;
    size_t len2 = strnlen(names + len1 + 1, room - len1 - 1);
    if (len1 + 1 + len2 >= room) break;
    e.typeName.assign(names, len1);
    e.name.assign(names + len1 + 1, len2);
    e.data = p + pos + headerSize;
    e.size = dataSize;
    out.push_back(e);
    size_t next = pos + headerSize + dataSize;
    // Rounds up to the next 8-byte boundary: 45 becomes 48, and 48 stays.
    pos = (next + 7) & ~static_cast<size_t>(7);
  }
  return out;
}

std::string FoldName(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    // The second byte of a double-byte character can equal a letter, as in 0x83 0x61, so both
    // bytes are skipped.
    if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace tolvar_res
