/*
 * Scans the arguments for the options that end a program early, tells options from operands and
 * prints refusals, leaving the exit itself to the caller.
 */
#include "base/CommandLine.h"

#include <cstdio>
#include <cstring>

const char* GetPackageVersion() { return TOLVAR_VERSION; }

int AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* usage) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(usage, stdout);
      // Output is buffered, so a write error may show only at the flush; it turns the exit code
      // into 1.
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", name, GetPackageVersion());
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
  }
  return -1;
}

bool IsOptionArgument(const char* arg) { return arg[0] == '-' && arg[1] != '\0'; }

int RefuseCommandLine(const char* name, const std::string& why) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", name, why.c_str(), name);
  return 2;
}
