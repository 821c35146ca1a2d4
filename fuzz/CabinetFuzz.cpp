// Cabinets, as the installer unpacks them: every file lands in the folder the
// callback names, under its name in the cabinet, whole, or nowhere; nothing
// appears outside that folder and no scratch file is left in it.
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "base/Paths.h"
#include "base/SetupApi.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Run {
  std::string out;                          // the folder the files go to
  std::map<std::string, uint64_t> placed;   // native name -> size, of the files unpacked
  std::map<std::string, DWORD> sizes;       // the size the cabinet gave, per file under way
  unsigned files = 0;
};

UINT Callback(LPVOID ctx, UINT notification, UINT_PTR p1, UINT_PTR) {
  Run& run = *static_cast<Run*>(ctx);
  switch (notification) {
    case SPFILENOTIFY_CABINETINFO:
      return NO_ERROR;
    case SPFILENOTIFY_FILEINCABINET: {
      auto* in = reinterpret_cast<FILE_IN_CABINET_INFO_A*>(p1);
      const char* name = in->NameInCabinet;
      // Only plain names reach the callback.
      FUZZ_CHECK(name && *name && std::strpbrk(name, "/\\:") == nullptr);
      FUZZ_CHECK(std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0);
      std::string target = run.out + "/" + name;
      // Every third file is passed over, as a callback may.
      if (target.size() >= MAX_PATH || ++run.files % 3 == 0) return FILEOP_SKIP;
      std::memcpy(in->FullTargetName, target.c_str(), target.size() + 1);
      run.sizes[name] = in->FileSize;
      return FILEOP_DOIT;
    }
    case SPFILENOTIFY_FILEEXTRACTED: {
      auto* paths = reinterpret_cast<FILEPATHS_A*>(p1);
      if (paths->Win32Error != NO_ERROR) return NO_ERROR;
      std::string name = std::string(paths->Target).substr(run.out.size() + 1);
      // The name is code page 932; the file system's is its UTF-8 form.
      std::string native = PathToNative(paths->Target);
      FUZZ_CHECK(native.size() > run.out.size() && native.compare(0, run.out.size() + 1, run.out + "/") == 0);
      run.placed[native.substr(run.out.size() + 1)] = run.sizes[name];
      return NO_ERROR;
    }
    default:
      FUZZ_CHECK(!"no other notification");
      return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = FuzzFolder() + "/cab";
  Run run;
  run.out = root + "/a/b/out";
  fs::remove_all(root);
  fs::create_directories(run.out);
  const std::string cab = root + "/in.cab";
  WriteNativeFile(cab, Text(data, size));
  BOOL ok = SetupIterateCabinetA(cab.c_str(), 0, &Callback, &run);
  FUZZ_CHECK(ok ? GetLastError() == NO_ERROR : GetLastError() != NO_ERROR);

  std::map<std::string, uint64_t> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string p = e.path().string();
    if (p == cab || p == root + "/a" || p == root + "/a/b" || p == run.out) continue;
    // Anything else is a file of the target folder itself.
    FUZZ_CHECK(e.path().parent_path() == run.out && e.is_regular_file());
    found[e.path().filename().string()] = e.file_size();
  }
  FUZZ_CHECK(found == run.placed);
  return 0;
}
