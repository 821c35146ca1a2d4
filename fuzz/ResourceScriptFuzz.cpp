// Resource scripts (what tolvarrc compiles): a script either compiles or is
// refused with its file and line; what compiles reads back from the run as
// the same resources, and its version information answers queries inside it.
#include <filesystem>

#include "FuzzSupport.h"
#include "ResourceScript.h"
#include "base/Version.h"
#include "testkit/TempFolder.h"

using namespace tolvar_rc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Files a script may name: a few bytes, a header of numbers, a folder.
  static const std::string script = [] {
    std::string dir = FuzzFolder() + "/rc";
    std::filesystem::create_directories(dir + "/sub");
    WriteNativeFile(dir + "/a.bin", "payload");
    WriteNativeFile(dir + "/ids.h", "#define IDS_ONE 1\n#define IDD_BOX 129\n");
    return dir + "/fuzz.trc";
  }();
  std::vector<Resource> resources;
  std::vector<std::string> deps;
  std::vector<std::string> includes;
  try {
    resources = CompileScript(Text(data, size), script, includes, &deps);
    CheckUnique(resources);
  } catch (const CompileError& e) {
    FUZZ_CHECK(std::string(e.what()).compare(0, script.size() + 1, script + ":") == 0);
    return 0;
  }
  std::string run = Serialize(resources);
  std::vector<tolvar_res::Entry> entries =
      tolvar_res::ParseEntries(reinterpret_cast<const uint8_t*>(run.data()), run.size());
  FUZZ_CHECK(entries.size() == resources.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const tolvar_res::Entry& e = entries[i];
    const Resource& r = resources[i];
    FUZZ_CHECK(e.typeId == r.typeId && e.typeName == r.typeName && e.nameId == r.nameId && e.name == r.name &&
               e.language == r.language);
    FUZZ_CHECK(std::string(reinterpret_cast<const char*>(e.data), e.size) == r.data);
    if (r.typeId == 16 && !r.data.empty()) {
      for (const char* q : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\041104b0\\ProductName"}) {
        void* p = nullptr;
        UINT n = 0;
        if (!VerQueryValue(r.data.data(), q, &p, &n)) continue;
        const char* at = static_cast<const char*>(p);
        FUZZ_CHECK(at >= r.data.data() && at + n <= r.data.data() + r.data.size());
      }
    }
  }
  return 0;
}
