// The host's window and the control's dialogs on a real X display, as a
// desktop handles them: the menu key gives the host's menu bar the keys, and
// under a window manager a message box belongs to the dialog that raised it,
// so the dialog has the keys again once the box is gone; a dialog's frame
// can be closed but neither sized nor maximised. Run under Xvfb by the CTest
// test HostDialogWindowsUnderXvfb; elsewhere skipped.
#include <gtest/gtest.h>

#include "XDesktop.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string Bytes00To3F() {
  std::string data;
  for (int b = 0; b < 0x40; ++b) data += static_cast<char>(b);
  return data;
}

// A window manager of the test's own, ended with the test.
class CWindowManager {
 public:
  CWindowManager() {
    m_pid = fork();
    if (m_pid == 0) {
      if (!freopen("/dev/null", "w", stderr)) _exit(127);
      execlp("openbox", "openbox", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Running once it has announced itself on the root window.
    Until([] { return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; });
    usleep(200000);
  }
  ~CWindowManager() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }

 private:
  pid_t m_pid = -1;
};

std::string ActiveWindowName() { return Output("xdotool getactivewindow getwindowname"); }

}  // namespace

// F10, and Alt pressed and released alone, highlight the host's first menu:
// Down opens it; Escape twice gives the keys back to the control.
TEST(HostDialogWindows, TheMenuKeyAndALoneAltGiveTheMenuBarTheKeys) {
  std::string why = NoDesktop();
  if (!why.empty()) GTEST_SKIP() << why << ": the CTest test HostDialogWindowsUnderXvfb runs it under Xvfb";
  CTempFolder dir;
  WriteNativeFile(dir / "data.bin", Bytes00To3F());
  CHostWindowProcess host(dir, {dir / "data.bin"});
  std::string main;
  ASSERT_TRUE(Until([&] { return !(main = WindowNamed("data.bin - Tolvar Host")).empty(); }))
      << ReadNativeFile(dir / "host.err");
  FocusWindow(main);
  for (const char* key : {"F10", "alt"}) {
    SCOPED_TRACE(key);
    ASSERT_FALSE(MenuShown());
    XKey(key);
    // Only highlighted: no menu opens until Down.
    usleep(300000);
    EXPECT_FALSE(MenuShown());
    XKey("Down");
    ASSERT_TRUE(Until(MenuShown, 5000)) << "the menu bar did not take the keys";
    XKey("Escape Escape");
    ASSERT_TRUE(Until([] { return !MenuShown(); }, 5000));
  }
  // The control has the keys again: a digit goes into the data.
  XType("7");
  EXPECT_TRUE(Until([&] { return !WindowNamed("data.bin \\[modified\\] - Tolvar Host").empty(); }));
}

TEST(HostDialogWindows, ABoxBelongsToTheDialogThatRaisedItUnderAWindowManager) {
  std::string why = NoDesktop({"openbox", "xprop"});
  if (!why.empty()) GTEST_SKIP() << why << ": the CTest test HostDialogWindowsUnderXvfb runs it under Xvfb";
  CWindowManager wm;
  CTempFolder dir;
  WriteNativeFile(dir / "data.bin", "ABA");
  CHostWindowProcess host(dir, {dir / "data.bin"});
  std::string main;
  ASSERT_TRUE(Until([&] { return !(main = WindowNamed("data.bin - Tolvar Host")).empty(); }))
      << ReadNativeFile(dir / "host.err");
  ASSERT_EQ(std::system(("xdotool windowactivate --sync " + main).c_str()), 0);
  usleep(300000);

  XKey("F5");
  std::string dlg;
  ASSERT_TRUE(Until([&] { return !(dlg = WindowNamed(U8(u8"置換"))).empty(); })) << "F5 did not open the replace dialog";
  ASSERT_TRUE(Until([] { return ActiveWindowName() == U8(u8"置換"); }));
  // The frame: a close box, no sizing and no maximising or minimising (the
  // window manager's hints: functions move and close only, a fixed size).
  std::string motif = Output("xprop -id " + dlg + " _MOTIF_WM_HINTS");
  unsigned flags = 0, functions = 0;
  ASSERT_EQ(std::sscanf(motif.c_str(), "%*[^=]= %x, %x", &flags, &functions), 2) << motif;
  EXPECT_TRUE(flags & 1) << motif;
  EXPECT_EQ(functions & (0x08 | 0x10), 0u) << "minimise or maximise offered: " << motif;
  EXPECT_TRUE(functions & 0x20) << "no close: " << motif;
  std::string sizes = Output("xprop -id " + dlg + " WM_NORMAL_HINTS");
  size_t min = sizes.find("minimum size: "), max = sizes.find("maximum size: ");
  ASSERT_NE(min, std::string::npos) << sizes;
  ASSERT_NE(max, std::string::npos) << sizes;
  EXPECT_EQ(sizes.substr(min + 14, sizes.find('\n', min) - min - 14), sizes.substr(max + 14, sizes.find('\n', max) - max - 14))
      << sizes;

  // 41 into the search box (it has the focus), no replacement: replace all
  // deletes both A and tells so in a box of the dialog's.
  XType("41");
  XKey("alt+a");
  std::string box;
  ASSERT_TRUE(Until([&] { return !(box = WindowNamed("Tolvar")).empty(); })) << "no box after replace all";
  std::string transientFor = Output("xprop -id " + box + " WM_TRANSIENT_FOR");
  unsigned long owner = 0;
  ASSERT_EQ(std::sscanf(transientFor.c_str(), "%*[^#]# %lx", &owner), 1) << transientFor;
  EXPECT_EQ(owner, std::stoul(dlg)) << "the box is not the dialog's";
  XKey("Return");
  ASSERT_TRUE(Until([] { return WindowNamed("Tolvar").empty(); }));
  EXPECT_TRUE(Until([] { return ActiveWindowName() == U8(u8"置換"); })) << "active: " << ActiveWindowName();
  // The dialog has the keys: Escape closes it.
  XKey("Escape");
  EXPECT_TRUE(Until([] { return WindowNamed(U8(u8"置換")).empty(); })) << "the dialog did not take Escape";
  EXPECT_TRUE(Until([&] { return !WindowNamed("data.bin \\[modified\\] - Tolvar Host").empty(); }));
}
