// Without a display the host says so in one line and ends with 1, instead of
// Qt's lines and an abort; --snapshot and --script need none.
#include <gtest/gtest.h>

#include <algorithm>

#include "HostRun.h"

namespace {

TEST(HostNoDisplay, SaysItNeedsADisplayInOneLineAndExitsWithOne) {
  CTempPrefix prefix;
  const struct {
    const char* what;
    const char* shell;
    const char* args;
    const char* named;  // what the line names of Qt's reason, if anything
  } cases[] = {
      {"no display at all", "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; ", "", nullptr},
      {"a display nobody serves", "unset WAYLAND_DISPLAY QT_QPA_PLATFORM; export DISPLAY=:319.7; ", "", ":319.7"},
      {"a script asked to run on X11", "unset DISPLAY WAYLAND_DISPLAY; export QT_QPA_PLATFORM=xcb; ", "--script -",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostRun r = RunHost(prefix, c.args, R"({"op":"invoke","name":"DataLength","kind":"get"})" "\n", c.shell);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("tolvar-host: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("QT_QPA_PLATFORM=offscreen"), std::string::npos) << r.err;
    if (c.named) {
      EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
    EXPECT_TRUE(r.lines.empty());
  }
  // Headless, the same environment is no obstacle.
  HostRun headless = RunHost(prefix, "--script -", R"({"op":"invoke","name":"DataLength","kind":"get"})" "\n", "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; ");
  EXPECT_EQ(headless.exitCode, 0) << headless.err;
}

}  // namespace
