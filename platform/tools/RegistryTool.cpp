// tolvarreg: shows, exports and imports the registry of the prefix
// ($TOLVAR_PREFIX), so that a user can see what the installer and the
// control registered, keep it, and put it back.
//
//   tolvarreg list [KEY]            the key's subtree with its values
//   tolvarreg export [KEY] [FILE]   the subtree as REGEDIT4 text (to FILE, or stdout for - or none)
//   tolvarreg import [FILE]         such text (from FILE or stdin)
//
// KEY starts with a root: HKEY_LOCAL_MACHINE (HKLM), HKEY_CURRENT_USER (HKCU),
// HKEY_CLASSES_ROOT (HKCR) or HKEY_USERS (HKU); without KEY, every root. The
// text is UTF-8; the registry holds code page 932. Besides keys and values,
// import understands "[-KEY]" (delete the key with its subtree) and
// "name"=- (delete the value). Export writes everything or nothing: a key or
// value it cannot read or write as text ends it with the reason (exit 1).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "RegistryWalk.h"
#include "base/CommandLine.h"

namespace {

using tolvar_regtext::Apply;
using tolvar_regtext::ErrorText;
using tolvar_regtext::ExportKey;
using tolvar_regtext::ListKey;
using tolvar_regtext::Op;

// Runs the visit over the key named; the exit code, after saying why on stderr.
int ForKeys(const std::string& keyArg, tolvar_regtext::Visit visit, std::ostream& out) {
  tolvar_regtext::WalkError err;
  int rc = tolvar_regtext::WalkKeys(keyArg, visit, out, &err);
  if (rc == 2) std::fprintf(stderr, "tolvarreg: %s does not start with a root key\n", keyArg.c_str());
  else if (rc != 0) std::fprintf(stderr, "tolvarreg: %s: %s\n", err.path.c_str(), err.why.c_str());
  return rc;
}

const char kUsage[] =
    "usage: tolvarreg list [KEY]\n"
    "       tolvarreg export [KEY] [FILE|-]\n"
    "       tolvarreg import [FILE|-]\n"
    "Lists, exports (REGEDIT4 text, UTF-8) and imports the keys and values of the\n"
    "prefix's registry ($TOLVAR_PREFIX, by default $XDG_DATA_HOME/tolvar).\n"
    "Without a KEY, every root; without a FILE, or with -, standard output or input.\n"
    "KEY: HKEY_LOCAL_MACHINE\\..., HKEY_CURRENT_USER\\..., HKEY_CLASSES_ROOT\\...,\n"
    "     HKEY_USERS\\... (or HKLM, HKCU, HKCR, HKU)\n"
    "Exit codes: 0 done, 1 failed, 2 a bad command line.\n"
    "  --help     shows this text\n"
    "  --version  shows the version\n";

// Standard output written whole, or the reason why not.
int Flushed() {
  std::cout.flush();
  if (std::cout) return 0;
  std::fprintf(stderr, "tolvarreg: cannot write standard output\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int answered = AnswerHelpOrVersion(argc, argv, "tolvarreg", kUsage);
  if (answered >= 0) return answered;
  for (int i = 1; i < argc; ++i)
    if (IsOptionArgument(argv[i])) return RefuseCommandLine("tolvarreg", std::string("unknown option ") + argv[i]);
  if (argc < 2) return RefuseCommandLine("tolvarreg", "no command: list, export or import");
  std::string cmd = argv[1];
  std::string key = argc > 2 ? argv[2] : "";
  if (cmd == "list" && argc <= 3) {
    std::ostringstream text;
    int rc = ForKeys(key, ListKey, text);
    // Keys are parted by blank lines; the first needs none.
    std::cout << text.str().substr(text.str().empty() ? 0 : 1);
    return Flushed() ? 1 : rc;
  }
  if (cmd == "export" && argc <= 4) {
    std::ostringstream text;
    text << "REGEDIT4\n";
    int rc = ForKeys(key, ExportKey, text);
    if (rc != 0) return rc;
    if (argc == 4 && std::string(argv[3]) != "-") {
      std::ofstream f(argv[3], std::ios::binary | std::ios::trunc);
      f << text.str();
      if (!f) {
        std::fprintf(stderr, "tolvarreg: cannot write %s\n", argv[3]);
        return 1;
      }
    } else {
      std::cout << text.str();
      return Flushed();
    }
    return 0;
  }
  if (cmd == "import" && argc <= 3) {
    try {
      std::vector<Op> ops;
      if (argc == 3 && std::string(argv[2]) != "-") {
        std::ifstream f(argv[2], std::ios::binary);
        if (!f) {
          std::fprintf(stderr, "tolvarreg: cannot read %s\n", argv[2]);
          return 1;
        }
        ops = tolvar_regtext::Parse(f);
      } else {
        ops = tolvar_regtext::Parse(std::cin);
      }
      for (const Op& op : ops) {
        if (LONG r = Apply(op)) {
          std::fprintf(stderr, "tolvarreg: line %d: %s\n", op.line, ErrorText(r).c_str());
          return 1;
        }
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tolvarreg: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (cmd != "list" && cmd != "export" && cmd != "import")
    return RefuseCommandLine("tolvarreg", "unknown command " + cmd + ": list, export or import");
  return RefuseCommandLine("tolvarreg", "too many arguments for " + cmd);
}
