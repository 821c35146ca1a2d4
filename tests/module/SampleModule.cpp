// A module as the installer and the uninstaller meet them: loaded by path,
// exports found by name, resources in its own file.
#include <cstdio>
#include <cstdlib>

#include "base/Module.h"
#include "base/Resource.h"

extern "C" int SampleHelperTwice(int n);

namespace {
// Leaves a mark when the module's code runs, so a test can tell that reading
// its version information did not load it.
__attribute__((constructor)) void MarkLoaded() {
  if (const char* path = std::getenv("SAMPLE_MODULE_MARKER")) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fputs("loaded\n", f);
      std::fclose(f);
    }
  }
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int SampleAdd(int a, int b) { return SampleHelperTwice(a + b) / 2; }

// Loads one of its own strings through its own handle.
extern "C" __attribute__((visibility("default"))) int SampleOwnString(unsigned id, char* buf, int size) {
  return LoadString(GetThisModuleHandle(), id, buf, size);
}
