// tolvarregsvr: registers or unregisters a self-registering module in the
// prefix's registry, as the original platform's registration tool does: the
// module is loaded by path and its DllRegisterServer (or, with /u,
// DllUnregisterServer) is called.
//
//   tolvarregsvr [/u] [/s] MODULE
//
// /s says nothing on success. Exit codes: 0 done, 1 no module or more than
// one, 2 an unknown option, 3 the module does not load, 4 it has no such
// export, 5 the export failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/CommandLine.h"
#include "base/Module.h"
#include "base/WinError.h"

namespace {

typedef HRESULT (*PFNSELFREG)();

const char kUsage[] =
    "usage: tolvarregsvr [/u] [/s] MODULE\n"
    "Registers a self-registering module (its DllRegisterServer) in the prefix's\n"
    "registry; MODULE is a path, or a bare name found beside the program, in the\n"
    "system folder or among the package's modules (tolvarregsvr Tolvar.ocx).\n"
    "  /u         unregisters it instead (DllUnregisterServer)\n"
    "  /s         prints nothing on success\n"
    "  --help     shows this text\n"
    "  --version  shows the version\n"
    "Exit codes: 0 done, 1 no module or more than one, 2 an unknown option, 3 the\n"
    "module does not load, 4 it lacks the entry point, 5 the entry point failed.\n";

int Usage() {
  std::fprintf(stderr, "usage: tolvarregsvr [/u] [/s] MODULE (see tolvarregsvr --help)\n");
  return 1;
}

bool IsOption(const char* arg, char letter) {
  return (arg[0] == '/' || arg[0] == '-') && (arg[1] == letter || arg[1] == letter - 'a' + 'A') && arg[2] == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false, silent = false;
  const char* module = nullptr;
  int answered = AnswerHelpOrVersion(argc, argv, "tolvarregsvr", kUsage);
  if (answered >= 0) return answered;
  for (int i = 1; i < argc; ++i) {
    if (IsOption(argv[i], 'u')) unregister = true;
    else if (IsOption(argv[i], 's')) silent = true;
    // "/x" is an absolute path here, "-x" an option the tool lacks.
    else if (argv[i][0] == '-' && IsOptionArgument(argv[i]))
      return RefuseCommandLine("tolvarregsvr", std::string("unknown option ") + argv[i]);
    else if (!module) module = argv[i];
    else return Usage();
  }
  if (!module) return Usage();
  // A module's start registers its window classes, which starts the window
  // system; with no display to show anything on, that needs no display.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

  // The module's own folder first, so that the libraries beside it are found.
  HMODULE h = LoadLibraryEx(module, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!h) {
    std::fprintf(stderr, "LoadLibrary(\"%s\") failed. GetLastError returns 0x%08lx.\n", module,
                 static_cast<unsigned long>(GetLastError()));
    return 3;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto pfn = reinterpret_cast<PFNSELFREG>(GetProcAddress(h, entry));
  if (!pfn) {
    std::fprintf(stderr, "%s was loaded, but the %s entry point was not found.\n", module, entry);
    FreeLibrary(h);
    return 4;
  }
  HRESULT hr = pfn();
  FreeLibrary(h);
  if (FAILED(hr)) {
    std::fprintf(stderr, "%s in %s failed.\nReturn code was: 0x%08lx\n", entry, module,
                 static_cast<unsigned long>(static_cast<DWORD>(hr)));
    return 5;
  }
  if (!silent) std::printf("%s in %s succeeded.\n", entry, module);
  return 0;
}
