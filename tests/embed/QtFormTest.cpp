// examples/qt-form as a Qt developer meets it: built against the installed
// package, moved elsewhere (the control found from the widget library, no
// registration), then run on a real X display, where keys from the X server
// select bytes and the status bar follows selectionChanged(). The CTest test
// QtFormUnderXvfb runs it under Xvfb and leaves its picture in the build's
// tests/embed; elsewhere it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "EmbedRun.h"

namespace {

bool Have(const char* program) { return Sh(std::string("command -v ") + program).code == 0; }

TEST(EmbedInstall, TheQtFormExampleBuildsAgainstAMovedPrefixAndShowsTheSelection) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !platform || std::string(platform) != "xcb")
    GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb and DISPLAY): CTest runs it as QtFormUnderXvfb";
  if (!Have("xdotool")) GTEST_SKIP() << "xdotool is not installed: no keys can be sent to the window";
  if (!Have("import")) GTEST_SKIP() << "import (imagemagick) is not installed: no picture can be taken";
  CTempPrefix dir;  // a registry where the control is not registered
  std::string prefix = Install(dir, true);
  ASSERT_FALSE(prefix.empty());
  std::string build = BuildExample(dir, "qt-form", prefix);
  ASSERT_FALSE(build.empty());
  std::string data = dir / "data.bin";
  WriteNativeFile(data, "\x82\xa0\x82\xa2" "ABCDEFGH0123456789");  // 22 bytes
  const char* shots = std::getenv("TOLVAR_SHOTS");
  std::string shot = (shots ? std::string(shots) : dir.Path()) + "/qt-form.png";

  // Three bytes right and a row down with Shift, a picture, then Ctrl+Q:
  // the program prints its last status text as it ends.
  std::string script = dir / "run.sh";
  WriteNativeFile(script,
                  Quoted(build + "/tolvar-qt-form") + " " + Quoted(data) + " > " + Quoted(dir / "out.txt") +
                      " &\n"
                      "pid=$!\n"
                      "wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tolvar Qt form' | head -1)\n"
                      "[ -n \"$wid\" ] || { kill $pid; echo 'no window'; exit 3; }\n"
                      "xdotool windowfocus --sync \"$wid\"\n"
                      "sleep 1\n"
                      "xdotool key --delay 100 shift+Right shift+Right shift+Right shift+Down\n"
                      "sleep 1\n"
                      "import -window root " + Quoted(shot) + "\n"
                      "xdotool key --delay 100 ctrl+q\n"
                      "( sleep 20; kill $pid 2>/dev/null ) &\n"
                      "wait $pid\n");
  Ran r = Sh("env QT_QPA_PLATFORM=xcb sh " + Quoted(script));
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(ReadNativeFile(dir / "out.txt"), "Selection 0-19 (19 bytes) of 22 bytes\n") << r.err;
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
