// The host's window on a real X display with the control focused: keys from
// the X server (xdotool) that the control leaves to its container open the
// host's menus and fire its shortcuts, while the control's own keys and plain
// typing stay the control's. Run under Xvfb by the CTest test
// HostMenuKeysUnderXvfb; elsewhere skipped.
#include <gtest/gtest.h>

#include "XDesktop.h"

TEST(HostMenuKeysTest, KeysTheControlLeavesReachTheHostsMenusAndShortcutsItsOwnStayWithIt) {
  std::string why = NoDesktop();
  if (!why.empty()) GTEST_SKIP() << why << ": the CTest test HostMenuKeysUnderXvfb runs it under Xvfb";
  CTempFolder dir;
  std::string data;
  for (int b = 0x30; b < 0x50; ++b) data += static_cast<char>(b);
  WriteNativeFile(dir / "data.bin", data);
  CHostWindowProcess host(dir, {dir / "data.bin"});
  std::string main;
  ASSERT_TRUE(Until([&] { return !(main = WindowNamed("data.bin - Tolvar Host")).empty(); }))
      << ReadNativeFile(dir / "host.err");
  auto focusMain = [&] { FocusWindow(main); };
  focusMain();

  // Plain letters type into the hexadecimal pane (0xAB inserted at 0), and
  // Ctrl+U is the control's undo (the last digit taken back: 0xA0).
  XType("ab");
  ASSERT_TRUE(Until([&] { return !WindowNamed("data.bin \\[modified\\] - Tolvar Host").empty(); }));
  XKey("ctrl+u");

  // Alt+F opens the host's File menu; there A is Save As, not a digit.
  ASSERT_FALSE(MenuShown());
  XKey("alt+f");
  ASSERT_TRUE(Until(MenuShown, 5000)) << "the File menu did not open";
  if (const char* shots = std::getenv("TOLVAR_SHOTS")) {
    EXPECT_EQ(std::system(("import -window root " + Quoted(std::string(shots) + "/host-file-menu.png")).c_str()), 0);
  }
  XKey("a");
  ASSERT_TRUE(Until([&] { return !WindowNamed("Save As").empty(); })) << "Save As did not open from the menu";
  std::string saved = dir / "saved.bin";
  XType(saved);
  XKey("Return");
  ASSERT_TRUE(Until([&] { return ReadNativeFile(saved).size() == 33; })) << ReadNativeFile(dir / "host.err");
  EXPECT_EQ(ReadNativeFile(saved), "\xA0" + data);
  ASSERT_TRUE(Until([&] { return !WindowNamed("saved.bin - Tolvar Host").empty(); }));
  focusMain();

  // The host's own shortcuts: Ctrl+O opens Open (Esc closes it), Ctrl+Q ends
  // the host, nothing being left unsaved.
  XKey("ctrl+o");
  ASSERT_TRUE(Until([&] { return !WindowNamed("Open").empty(); })) << "Ctrl+O did not open the Open dialog";
  XKey("Escape");
  ASSERT_TRUE(Until([&] { return WindowNamed("Open").empty(); }));
  focusMain();
  XKey("ctrl+q");
  int code = -1;
  ASSERT_TRUE(host.Exited(10000, &code)) << "Ctrl+Q did not end the host";
  EXPECT_EQ(code, 0);
}
