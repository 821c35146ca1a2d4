// The package's folders, from the platform library's own place. An installed
// library has the install folders' relations compiled in (TOLVAR_LIB_TO_BIN,
// TOLVAR_LIB_TO_MODULES, from cmake/TolvarLayout.cmake); the library in the
// build tree finds its tree's layout in a file beside it, which is never
// installed.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Paths.h"

namespace {

struct Layout {
  std::string programs, modules;
};

std::string LibraryFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&GetPackageProgramFolder), &info) || !info.dli_fname) return std::string();
  // The real place: a relation such as ../../bin holds between the real
  // folders, whatever link the loader found the library through.
  char* real = realpath(info.dli_fname, nullptr);
  if (!real) return std::string();
  std::string folder = std::filesystem::path(real).parent_path().string();
  std::free(real);
  return folder;
}

std::string Beneath(const std::string& folder, const std::string& relation) {
  std::filesystem::path p = (std::filesystem::path(folder) / relation).lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

Layout FindLayout() {
  Layout l;
  std::string lib = LibraryFolder();
  if (lib.empty()) return l;
  std::string programs = TOLVAR_LIB_TO_BIN, modules = TOLVAR_LIB_TO_MODULES;
  std::ifstream tree(lib + "/tolvar-build-layout");
  for (std::string line; std::getline(tree, line);) {
    if (line.rfind("programs=", 0) == 0) programs = line.substr(9);
    else if (line.rfind("modules=", 0) == 0) modules = line.substr(8);
  }
  l.programs = Beneath(lib, programs);
  l.modules = Beneath(lib, modules);
  return l;
}

const Layout& PackageLayout() {
  static const Layout s_layout = FindLayout();
  return s_layout;
}

}  // namespace

std::string GetPackageProgramFolder() { return PackageLayout().programs; }
std::string GetPackageModuleFolder() { return PackageLayout().modules; }
