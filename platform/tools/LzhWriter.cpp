// lzhpack: writes an LZH archive of files, stored (-lh0-) with level-2
// headers, the form every LZH reader takes. Usage:
//   lzhpack OUT.lzh NAME=FILE...
// NAME is the name inside the archive (at most 255 bytes, no folder part).
// The build uses it for the package's sample archive.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// CRC-16 as LZH uses it (polynomial 0xA001, reflected, starting at 0).
uint16_t Crc16(const std::string& bytes, uint16_t crc = 0) {
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

// One member: the level-2 header, then the data as it is.
std::string Member(const std::string& name, const std::string& data, uint32_t mtime) {
  std::string ext;  // extended headers after the base header
  // Each extended header's size (its type, data and the next size) comes
  // before it; the first size ends the base header. The common header holds
  // the header's CRC, filled in once the whole header is known.
  Put16(ext, 5);
  ext += '\0';
  size_t crcAt = ext.size();
  Put16(ext, 0);
  Put16(ext, static_cast<uint32_t>(3 + name.size()));
  ext += '\x01';  // file name
  ext += name;
  Put16(ext, 0);  // no more extended headers

  std::string h;
  Put16(h, 0);  // total header size, below
  h += "-lh0-";
  Put32(h, static_cast<uint32_t>(data.size()));
  Put32(h, static_cast<uint32_t>(data.size()));
  Put32(h, mtime);
  h += '\x20';  // attribute: an archived file
  h += '\x02';  // level 2
  Put16(h, Crc16(data));
  h += 'U';  // written on a Unix-like system
  size_t base = h.size();
  h += ext;
  crcAt += base;
  // A header whose size is a multiple of 256 would read as the archive's
  // end marker in its low byte: one byte of padding avoids that.
  if ((h.size() & 0xff) == 0) h += '\0';
  h[0] = static_cast<char>(h.size() & 0xff);
  h[1] = static_cast<char>((h.size() >> 8) & 0xff);
  uint16_t crc = Crc16(h);
  h[crcAt] = static_cast<char>(crc & 0xff);
  h[crcAt + 1] = static_cast<char>(crc >> 8);
  return h + data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: lzhpack OUT.lzh NAME=FILE...\n";
    return 2;
  }
  std::string archive;
  for (int i = 2; i < argc; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    std::string name = eq ? std::string(argv[i], static_cast<size_t>(eq - argv[i])) : std::string();
    if (name.empty() || name.size() > 255 || name.find_first_of("/\\") != std::string::npos) {
      std::cerr << "lzhpack: " << argv[i] << ": give NAME=FILE with a plain name\n";
      return 2;
    }
    std::ifstream in(eq + 1, std::ios::binary);
    if (!in) {
      std::cerr << "lzhpack: " << (eq + 1) << ": cannot be read\n";
      return 1;
    }
    std::stringstream data;
    data << in.rdbuf();
    // A fixed time, so that the build makes the same archive every time.
    archive += Member(name, data.str(), 946684800);  // 2000-01-01
  }
  archive += '\0';  // end of the archive
  std::ofstream out(argv[1], std::ios::binary);
  out << archive;
  if (!out.flush()) {
    std::cerr << "lzhpack: " << argv[1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
