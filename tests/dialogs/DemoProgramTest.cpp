// The dialog demonstration run as a user runs it headless: each dialog and
// the wizard, started on any of its pages, end by themselves with
// --close-after, and standard error stays empty.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "testkit/TempFolder.h"

namespace {

struct DemoRun {
  int exitCode = -1;
  std::string err;
};

DemoRun RunDemo(const CTempFolder& dir, const std::string& what) {
  std::string errPath = dir / "err.txt";
  // A session's runtime folder, as a user's login gives one; `timeout` ends a
  // run that hangs with 124. A sanitizer build keeps its statistics to itself.
  std::string cmd = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + dir.Path() + "' TOLVAR_PREFIX='" + dir.Path() +
                    "' LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" timeout 15 '" DIALOG_DEMO_PROGRAM
                    "' " + what + " --close-after 150 2>'" + errPath + "'";
  DemoRun r;
  int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadNativeFile(errPath);
  return r;
}

TEST(DialogDemoProgram, EveryDialogAndEveryWizardPageEndsByItselfQuietly) {
  for (const char* what : {"replace", "jump", "wizard", "wizard2", "wizard3"}) {
    SCOPED_TRACE(what);
    CTempFolder dir;
    DemoRun r = RunDemo(dir, what);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
