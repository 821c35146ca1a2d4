// A program's --script mode: the script from a file or standard input, the
// window system headless unless a display is asked for, the program's entry
// run under the session, which then reads what is left.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "script/ScriptSession.h"
#include "ui/WinUser.h"

int RunScriptMode(const char* program, const char* script, const std::function<void(CScriptSession&)>& setup,
                  const std::function<void()>& entry) {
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
  entry();
  session.Run();
  return session.Failures() ? 1 : 0;
}
