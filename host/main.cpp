// The host program. Until the control can be shown, it loads a file into the
// control's byte store and prints its length and first rows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/File.h"
#include "base/Paths.h"
#include "store/ByteBuffer.h"

namespace {

void PrintRows(const CByteBuffer& buffer, int nRows) {
  std::vector<BYTE> row(16);
  for (int r = 0; r < nRows && r * 16 < buffer.GetLength(); ++r) {
    int n = buffer.CopyOut(r * 16, 16, row.data());
    std::printf("%06X ", r * 16);
    for (int i = 0; i < 16; ++i) {
      if (i < n) std::printf(" %02X", row[i]);
      else std::printf("   ");
    }
    std::printf("  ");
    for (int i = 0; i < n; ++i) std::putchar(row[i] >= 0x20 && row[i] < 0x7F ? row[i] : '.');
    std::putchar('\n');
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  int rows = 4;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
      rows = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: tolvar-host [--rows N] FILE\n");
      return 0;
    } else {
      path = argv[i];
    }
  }
  if (!path) {
    std::fprintf(stderr, "usage: tolvar-host [--rows N] FILE\n");
    return 2;
  }
  CByteBuffer buffer;
  int n;
  try {
    n = buffer.LoadFile(path);
  } catch (const CFileException& e) {
    std::fprintf(stderr, "%s: read error (cause %d)\n", path, e.m_cause);
    return 1;
  }
  if (n < 0) {
    std::fprintf(stderr, "%s: cannot be opened\n", path);
    return 1;
  }
  std::printf("%s: %d bytes\n", path, n);
  PrintRows(buffer, rows);
  return 0;
}
