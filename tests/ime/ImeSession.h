// What the tests under a real input method share: the session they need
// (fcitx5-session.sh sets it up), typing through the X server with xdotool,
// fcitx5's own view of the input context, and pictures of the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testkit/DialogDriver.h"
#include "testkit/UiDriver.h"

// Skips unless the test runs inside fcitx5-session.sh.
#define REQUIRE_IME_SESSION()                                                                              \
  do {                                                                                                     \
    if (!std::getenv("TOLVAR_IME_SESSION"))                                                                \
      GTEST_SKIP() << "needs a display with fcitx5 and Mozc: run through tests/ime/fcitx5-session.sh "     \
                      "(the CTest test ImeUnderFcitx5 does)";                                              \
  } while (0)

// A command's standard output, without the last line break.
inline std::string CommandOutput(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Keys as the X server delivers them to the focused window. The window
// system runs meanwhile, so that the input method hears each key.
inline void XType(const std::string& text) {
  ASSERT_EQ(std::system(("xdotool type --delay 30 '" + text + "'").c_str()), 0);
  PumpMessages();
}
inline void XKey(const std::string& keys) {
  ASSERT_EQ(std::system(("xdotool key --delay 30 " + keys).c_str()), 0);
  PumpMessages();
}

// fcitx5's state of the focused input context: 2 when its input method is
// active, 1 inactive, 0 when none is focused.
inline std::string Fcitx5State() { return CommandOutput("fcitx5-remote 2>/dev/null"); }

// The whole screen as a picture in the session's folder for pictures.
inline void ScreenShot(const std::string& name) {
  const char* dir = std::getenv("TOLVAR_SHOTS");
  if (!dir) return;
  std::string path = std::string(dir) + "/" + name + ".png";
  EXPECT_EQ(std::system(("import -window root '" + path + "'").c_str()), 0) << path;
}

// Whether fcitx5's own window (its candidates under the composition) is shown
// with its top-left corner at a point of the screen.
inline bool Fcitx5WindowAt(long x, long y) {
  std::string info = CommandOutput("xwininfo -name 'Fcitx5 Input Window' 2>/dev/null");
  auto field = [&](const std::string& name) {
    size_t at = info.find(name);
    if (at == std::string::npos) return std::string();
    return info.substr(at + name.size(), info.find('\n', at) - at - name.size());
  };
  return field("Map State: ") == "IsViewable" && field("Absolute upper-left X:  ") == std::to_string(x) &&
         field("Absolute upper-left Y:  ") == std::to_string(y);
}
