#include "base/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "base/CodePage.h"
#include "base/FileSystem.h"
#include "base/ModuleImage.h"
#include "base/Paths.h"
#include "base/Runtime.h"
#include "base/WinError.h"

namespace {

// One loader reference is held per handle, whatever the count; count is the number of loads not
// yet released.
struct Loaded {
  void* dl;
  int count;
};

std::mutex g_lock;
std::map<HMODULE, Loaded> g_loaded;

bool IsFile(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasFolder(LPCSTR name) { return IsWindowsPath(name) || std::strchr(name, '\\') || std::strchr(name, '/'); }

// Gives "." for "x.so", "/" for "/x.so" and "/a" for "/a/x.so"; the root keeps its slash.
std::string FolderOf(const std::string& native) {
  size_t slash = native.rfind('/');
  return slash == std::string::npos ? std::string(".") : native.substr(0, slash == 0 ? 1 : slash);
}

// Where a bare name is looked for, in the original's order as far as it
// applies here.
std::string SearchBareName(const std::string& utf8Name) {
  std::string candidates[] = {
      FolderOf(tolvar_mod::ProgramModule().nativePath) + "/" + utf8Name,
      "./" + utf8Name,
  };
  for (const std::string& c : candidates)
    if (IsFile(c)) return c;
  char sys[MAX_PATH];
  if (GetSystemDirectory(sys, sizeof sys)) {
    std::string c = PathToNative(sys) + "/" + utf8Name;
    if (IsFile(c)) return c;
  }
  // Last, the package's own modules, which are installed apart from the
  // programs (tolvarregsvr Tolvar.ocx).
  std::string modules = GetPackageModuleFolder();
  if (!modules.empty() && IsFile(modules + "/" + utf8Name)) return modules + "/" + utf8Name;
  return std::string();
}

// The dynamic section (l_ld) lies inside the mapped image, so its address finds the module. l_addr
// is a load bias and need not be an address within the image.
HMODULE HandleOfDl(void* dl) {
  link_map* map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
  return GetModuleHandleOfAddress(map->l_ld);
}

// A null handle means the program. Any other value must equal the image start: an address further
// inside a module yields an empty description, which callers recognise by its null handle.
tolvar_mod::LoadedModule Describe(HMODULE h) {
  tolvar_mod::LoadedModule m;
  if (!h) return tolvar_mod::ProgramModule();
  if (!tolvar_mod::FindModuleOfAddress(h, &m) || m.handle != h) return tolvar_mod::LoadedModule();
  return m;
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()), reinterpret_cast<const unsigned char*>(b.c_str())) == 0;
}

}  // namespace

namespace tolvar_mod {
void ForgetModuleResources(HMODULE h);
}

HMODULE GetModuleHandleOfAddress(LPCVOID lpAddress) {
  tolvar_mod::LoadedModule m;
  return lpAddress && tolvar_mod::FindModuleOfAddress(lpAddress, &m) ? m.handle : nullptr;
}

// A bare name that SearchBareName does not find is left to dlopen's own search, while a name with
// a folder must exist as a file. Of dwFlags, LOAD_WITH_ALTERED_SEARCH_PATH is the one bit that has
// an effect.
HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  (void)hFile;
  if (!lpLibFileName || !*lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string native;
  if (HasFolder(lpLibFileName)) {
    native = PathToNative(lpLibFileName);
    // dlopen searches the library path for a name without a slash; the "./" prefix ties it to the
    // current folder.
    if (!native.empty() && native.find('/') == std::string::npos) native = "./" + native;
  } else {
    native = SearchBareName(Cp932ToUtf8(lpLibFileName));
  }
  void* dl = nullptr;
  if (native.empty() && !HasFolder(lpLibFileName)) {
    // A library of the system, found by the loader's own search.
    dl = dlopen(Cp932ToUtf8(lpLibFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    if (native.empty() || !IsFile(native)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    if (!tolvar_mod::IsElfFile(native)) {
      SetLastError(ERROR_BAD_EXE_FORMAT);
      return nullptr;
    }
    std::vector<void*> early;
    if (dwFlags & LOAD_WITH_ALTERED_SEARCH_PATH) {
      // A library already mapped under the needed name satisfies the module,
      // so mapping the copies in its folder first makes them the ones it uses.
      std::string folder = FolderOf(native);
      for (const std::string& need : tolvar_mod::NeededLibraries(native)) {
        if (need.find('/') != std::string::npos) continue;
        // RTLD_NOLOAD just asks whether the library is mapped. A hit still adds a reference, which
        // is dropped at once.
        if (void* already = dlopen(need.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
          dlclose(already);
          continue;
        }
        std::string beside = folder + "/" + need;
        if (IsFile(beside))
          if (void* h = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) early.push_back(h);
      }
    }
    dl = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The module holds its own references to what it needs.
    for (void* h : early) dlclose(h);
  }
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The handle is found before the lock is taken; on failure the new loader reference is given
  // back.
  HMODULE h = HandleOfDl(dl);
  if (!h) {
    dlclose(dl);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  Loaded& l = g_loaded[h];
  if (l.count > 0) dlclose(dl);  // the same object: one loader reference is enough
  else l.dl = dl;
  ++l.count;
  return h;
}

HMODULE LoadLibrary(LPCSTR lpLibFileName) { return LoadLibraryEx(lpLibFileName, nullptr, 0); }

// Takes a short-lived loader reference for the lookup. A null module searches from the program,
// any other is reopened by its path with RTLD_NOLOAD, so the call cannot load anything.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!lpProcName || (reinterpret_cast<ULONG_PTR>(lpProcName) >> 16) == 0) {
    SetLastError(ERROR_PROC_NOT_FOUND);  // exports by ordinal do not exist here
    return nullptr;
  }
  tolvar_mod::LoadedModule m = Describe(hModule);
  if (!m.handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* dl = hModule ? dlopen(m.nativePath.c_str(), RTLD_LAZY | RTLD_NOLOAD) : dlopen(nullptr, RTLD_LAZY);
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* sym = dlsym(dl, lpProcName);
  dlclose(dl);
  // dlsym also searches the libraries a module depends on, so the symbol's address must lie in the
  // requested module to count as its export.
  if (!sym || GetModuleHandleOfAddress(sym) != m.handle) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

// After two loads the first call lowers the count to 1 and returns, and the second unloads. A
// handle that is not in g_loaded, such as the program's, is refused.
BOOL FreeLibrary(HMODULE hModule) {
  void* dl = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_loaded.find(hModule);
    if (it == g_loaded.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--it->second.count > 0) return TRUE;
    dl = it->second.dl;
    g_loaded.erase(it);
  }
  // Runs while the image is still mapped. Both calls stay outside the lock because dlclose may run
  // the module's destructors, and one that came back here would block on g_lock.
  tolvar_mod::ForgetModuleResources(hModule);
  dlclose(dl);
  return TRUE;
}

// With a folder, both sides go through realpath, so links and ".." do not matter but case does. A
// bare name is compared with file names alone, and the first match in loader order wins.
HMODULE GetModuleHandle(LPCSTR lpModuleName) {
  if (!lpModuleName) return tolvar_mod::ProgramModule().handle;
  bool byPath = HasFolder(lpModuleName);
  std::string wanted = byPath ? PathToNative(lpModuleName) : Cp932ToUtf8(lpModuleName);
  char real[PATH_MAX];
  if (byPath && ::realpath(wanted.c_str(), real)) wanted = real;
  for (const tolvar_mod::LoadedModule& m : tolvar_mod::AllModules()) {
    if (m.nativePath.empty()) continue;
    if (byPath) {
      // The buffer can be reused because wanted already holds its own copy.
      std::string have = ::realpath(m.nativePath.c_str(), real) ? std::string(real) : m.nativePath;
      if (have == wanted) return m.handle;
    } else {
      size_t slash = m.nativePath.rfind('/');
      if (SameNameNoCase(slash == std::string::npos ? m.nativePath : m.nativePath.substr(slash + 1), wanted))
        return m.handle;
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  tolvar_mod::LoadedModule m = Describe(hModule);
  if (!m.handle || m.nativePath.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string path = PathToWindows(m.nativePath);
  // The terminating zero needs room too: a 10-byte path fits nSize 11, while nSize 10 stores 9
  // bytes and a zero and returns 10.
  if (path.size() >= nSize) {
    std::memcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}
