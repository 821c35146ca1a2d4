// A program's --script mode: the script from a file or standard input, the
// window system headless unless a display is asked for, the program's entry
// run under the session, which then reads what is left.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "base/CommandLine.h"
#include "script/ScriptSession.h"
#include "ui/WinUser.h"

int RunScriptMode(const char* program, const char* script, const std::function<void(CScriptSession&)>& setup,
                  const std::function<int()>& entry) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (std::strcmp(script, "-") != 0) {
    file.open(script, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "%s: %s: the script cannot be read\n", program, script);
      return 2;
    }
    in = &file;
  }
  // Headless unless asked for a display (QT_QPA_PLATFORM=xcb).
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (!qpa || std::strcmp(qpa, "xcb") != 0) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  InitWindowSystem();
  CScriptSession session(*in, std::cout);
  if (setup) setup(session);
  int code = entry();
  session.Run();
  if (code != 0) return code;
  return session.Failures() ? 1 : 0;
}

int ScriptableProgramMain(int argc, char** argv, const char* program, const char* usage,
                          const std::function<int(const char* script)>& runScript,
                          const std::function<int()>& runPlain) {
  UiNameProgram(program, "--script FILE|- runs without one");
  int answered = AnswerHelpOrVersion(argc, argv, program, usage);
  if (answered >= 0) return answered;
  if (argc == 1) return runPlain();
  bool script = std::strcmp(argv[1], "--script") == 0;
  if (script && argc == 3) return runScript(argv[2]);
  if (script && argc == 2) return RefuseCommandLine(program, "--script needs a file, or - for standard input");
  const char* extra = argv[script ? 3 : 1];
  return RefuseCommandLine(program, std::string(IsOptionArgument(extra) ? "unknown option " : "unexpected argument ") +
                                        extra);
}
