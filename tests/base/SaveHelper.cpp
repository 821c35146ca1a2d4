// Saves COUNT bytes to TARGET through the safe file replacement:
// save_helper TARGET COUNT [hold]. With "hold" it stops half-way, writes one
// byte to standard output and waits to be killed. Exits 1 when the save fails.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/File.h"
#include "base/FileSystem.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return 2;
  const bool hold = argc == 4 && std::string(argv[3]) == "hold";
  const size_t count = std::strtoul(argv[2], nullptr, 10);
  BOOL ok = WriteFileReplacing(argv[1], [&](CFile& f) {
    std::string half(count / 2, 'n');
    f.Write(half.data(), static_cast<UINT>(half.size()));
    if (hold) {
      f.Flush();
      if (::write(1, "w", 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    std::string rest(count - half.size(), 'n');
    f.Write(rest.data(), static_cast<UINT>(rest.size()));
  });
  return ok ? 0 : 1;
}
