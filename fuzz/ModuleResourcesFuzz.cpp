// Module files and their resources: the input is a module file (when it
// starts like one) or the run of resources a module carries. The version
// information reads as the about box reads it, every query stays inside the
// block, and the type library in the resources loads or is refused.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "FuzzSupport.h"
#include "base/ResourceFormat.h"
#include "base/Version.h"
#include "ole/TypeLib.h"
#include "shell/TolvarAbout.h"

namespace {

// A text the queries hand back lies inside the block it came from.
void Query(const std::string& block, const std::string& path) {
  void* p = nullptr;
  UINT n = 0;
  if (!VerQueryValue(block.data(), path.c_str(), &p, &n)) return;
  const char* at = static_cast<const char*>(p);
  FUZZ_CHECK(at >= block.data() && n <= block.size() && at + n <= block.data() + block.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input = Text(data, size);
  // The run alone, as the readers of a loaded module see it.
  for (const tolvar_res::Entry& e : tolvar_res::ParseEntries(data, size))
    FUZZ_CHECK(e.data >= data && e.data + e.size <= data + size);

  static const std::string path = FuzzFolder() + "/module.ocx";
  std::string file = input.compare(0, 4, "\x7f" "ELF") == 0 ? input : ModuleWithResources(input);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(::write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()));
  ::close(fd);

  TolvarVersionStrings v = ReadVersionStringsOfFile(path.c_str());
  FUZZ_CHECK(v.strProductName.GetLength() <= static_cast<int>(file.size()));
  DWORD handle = 0;
  DWORD n = GetFileVersionInfoSize(path.c_str(), &handle);
  if (n) {
    std::string block(n, '\0');
    FUZZ_CHECK(GetFileVersionInfo(path.c_str(), handle, n, block.data()));
    for (const char* q : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo", "\\StringFileInfo\\041104b0\\ProductName",
                          "\\StringFileInfo\\041104b0\\FileVersion", "\\StringFileInfo\\041104b0\\LegalCopyright"})
      Query(block, q);
  }
  ITypeLib* lib = nullptr;
  std::u16string wide(path.begin(), path.end());
  if (SUCCEEDED(LoadTypeLib(wide.c_str(), &lib))) lib->Release();
  return 0;
}
