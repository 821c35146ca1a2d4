// How a module carries its resources: the resource compiler (platform/tools,
// tolvarrc) writes them as a run of entries into the section ".tolvar_resources"
// of the module's own file, and both the resource functions (from memory, for a
// loaded module) and the version functions (from the file, for any module) read
// that section.
//
// Entry, little-endian, starting at an 8-byte boundary:
//   char     magic[4]    "TRS1"
//   uint32_t headerSize  from the entry's start to its data, a multiple of 8
//   uint32_t dataSize
//   uint16_t typeId      numeric type (RT_...), 0 when the type has a name
//   uint16_t nameId      numeric id, 0 when the id is a name
//   uint16_t language
//   uint16_t reserved
//   type name, zero-terminated (upper case; empty when typeId is set)
//   id name, zero-terminated (upper case; empty when nameId is set)
//   zeros up to headerSize, then the data, then zeros up to an 8-byte boundary.
// Zero bytes between entries (where two runs meet) are skipped.
// Not installed: the platform and its resource compiler share it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvar_res {

inline constexpr char kSectionName[] = ".tolvar_resources";
inline constexpr char kMagic[4] = {'T', 'R', 'S', '1'};
inline constexpr size_t kFixedHeader = 20;

struct Entry {
  uint16_t typeId = 0;
  std::string typeName;
  uint16_t nameId = 0;
  std::string name;
  uint16_t language = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// Reads the entries of a section image; stops at anything malformed.
std::vector<Entry> ParseEntries(const uint8_t* p, size_t n);

// Upper-cases ASCII letters (resource names compare without case).
std::string FoldName(const std::string& s);

}  // namespace tolvar_res
