// The host's window as a desktop editor, on a real X display: its Edit menu
// runs the control's commands and greys what the control cannot run, Save
// keeps the file's mode, the recent files and the window's place come back
// at the next start, a file dropped from another program opens after the
// question about unsaved changes, the PRIMARY selection holds the selection
// as dump text, F1 opens the control's help, and the first window fits a
// small screen. Run under Xvfb by the CTest tests HostDesktopUnderXvfb and
// HostFitsTheScreenUnderXvfb; elsewhere skipped. With TOLVAR_SHOTS set the
// File and Edit menus are left there as pictures, in English and Japanese.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "XDesktop.h"

namespace {

std::string Dump(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    s += kDigits[c >> 4];
    s += kDigits[c & 15];
  }
  return s;
}

std::string Primary() { return Output("xclip -o -selection primary"); }
std::string Clipboard() { return Output("xclip -o -selection clipboard"); }

void Shot(const std::string& name) {
  if (const char* shots = std::getenv("TOLVAR_SHOTS")) {
    EXPECT_EQ(std::system(("import -window root " + Quoted(std::string(shots) + "/" + name)).c_str()), 0);
  }
}

// Opens a menu of the menu bar by its Alt key.
void OpenMenu(const std::string& altKey) {
  XKey("alt+" + altKey);
  ASSERT_TRUE(Until(MenuShown, 5000)) << "the menu of alt+" << altKey << " did not open";
}

// Escape closes the menu and a second one leaves the menu bar, which has
// kept the keyboard, so that the keys go to the control again.
void CloseMenus() {
  XKey("Escape");
  ASSERT_TRUE(Until([] { return !MenuShown(); }, 5000));
  XKey("Escape");
}

// Chooses the entry of the open menu by its letter; the menu closes.
void Choose(const std::string& letter) {
  XKey(letter);
  ASSERT_TRUE(Until([] { return !MenuShown(); }, 5000)) << "the menu stayed open after " << letter;
  usleep(200000);
}

// The host's main window, once it shows this title; "" when it did not.
std::string MainWindow(const CTempFolder& dir, const std::string& title) {
  std::string w;
  EXPECT_TRUE(Until([&] { return !(w = WindowNamed(title)).empty(); })) << title << "\n" << ReadNativeFile(dir / "host.err");
  return w;
}

class HostDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = NoDesktop({"xclip"});
    if (!why.empty()) GTEST_SKIP() << why << ": the CTest test HostDesktopUnderXvfb runs it under Xvfb";
  }
  CTempFolder dir;
};

TEST_F(HostDesktop, TheEditMenuRunsTheControlsCommandsGreyedAsItSaysAndSaveKeepsTheMode) {
  std::string data = "0123456789ABCDEF";
  std::string path = dir / "data.bin";
  WriteNativeFile(path, data);
  chmod(path.c_str(), 0640);
  CHostWindowProcess host(dir, {path});
  std::string main = MainWindow(dir, "data.bin - Tolvar Host");
  ASSERT_FALSE(main.empty());
  FocusWindow(main);

  // Nothing is selected: Cut is greyed, and its letter does nothing.
  OpenMenu("e");
  Shot("host-edit-menu-en.png");
  XKey("t");
  usleep(300000);
  EXPECT_TRUE(MenuShown()) << "a greyed entry was chosen";
  CloseMenus();
  EXPECT_FALSE(WindowNamed("data.bin - Tolvar Host").empty()) << "a greyed Cut changed the data";

  // Select All, then the selection is the desktop's PRIMARY selection as
  // dump text.
  OpenMenu("e");
  Choose("a");
  EXPECT_TRUE(Until([&] { return Primary() == Dump(data); })) << Primary();

  // Cut takes the bytes away, Undo brings them back: the control's own
  // commands, with its history.
  OpenMenu("e");
  Choose("t");
  ASSERT_TRUE(Until([&] { return !WindowNamed("data.bin \\[modified\\] - Tolvar Host").empty(); }));
  OpenMenu("e");
  Choose("u");
  // Dump Copy puts the dump text on the clipboard.
  OpenMenu("e");
  Choose("a");
  OpenMenu("e");
  Choose("m");
  EXPECT_TRUE(Until([&] { return Clipboard() == Dump(data); })) << Clipboard();
  // Ctrl+C is the control's copy as before: its own format, no text; the
  // PRIMARY selection stays.
  XKey("ctrl+c");
  EXPECT_TRUE(Until([&] { return Clipboard().empty(); })) << Clipboard();
  EXPECT_EQ(Primary(), Dump(data));

  // Back in a menu after Escape (the menu bar keeps the keyboard), an entry
  // chosen gives the keys back to the control: Ctrl+D is its dump copy.
  OpenMenu("e");
  XKey("Escape");
  ASSERT_TRUE(Until([] { return !MenuShown(); }, 5000));
  OpenMenu("e");
  Choose("a");
  ASSERT_EQ(std::system("printf x | xclip -selection clipboard"), 0);
  ASSERT_TRUE(Until([&] { return Clipboard() == "x"; }));
  XKey("ctrl+d");
  EXPECT_TRUE(Until([&] { return Clipboard() == Dump(data); })) << "the key did not reach the control";

  // Ctrl+S saves to the file's own name, which keeps its mode.
  OpenMenu("f");
  Shot("host-file-menu-en.png");
  CloseMenus();
  XKey("ctrl+s");
  ASSERT_TRUE(Until([&] { return !WindowNamed("data.bin - Tolvar Host").empty(); })) << ReadNativeFile(dir / "host.err");
  EXPECT_EQ(ReadNativeFile(path), data);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  XKey("ctrl+q");
  EXPECT_TRUE(host.Exited(10000));
}

TEST_F(HostDesktop, RecentFilesAndTheWindowsPlaceComeBackAtTheNextStart) {
  std::string a = dir / "a.bin", b = dir / "b.bin";
  WriteNativeFile(a, "AAAA");
  WriteNativeFile(b, "BBBB");
  XGeometry placed;
  {
    CHostWindowProcess host(dir, {a});
    std::string main = MainWindow(dir, "a.bin - Tolvar Host");
    ASSERT_FALSE(main.empty());
    ASSERT_EQ(std::system(("xdotool windowsize --sync " + main + " 700 450 windowmove --sync " + main + " 40 60").c_str()), 0);
    ASSERT_TRUE(Until([&] {
      placed = GeometryOf(main);
      return placed.width == 700 && placed.height == 450;
    }));
    FocusWindow(main);
    XKey("ctrl+q");
    ASSERT_TRUE(host.Exited(10000));
  }
  // In the user's configuration folder, by Qt's defaults.
  EXPECT_TRUE(std::filesystem::exists(dir / "config/tolvar/tolvar-host.conf"));

  // Japanese this time: the menus in the locale's language.
  CHostWindowProcess host(dir, {b}, {{"LC_ALL", "ja_JP.UTF-8"}});
  std::string main = MainWindow(dir, "b.bin - Tolvar Host");
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(GeometryOf(main), placed);
  FocusWindow(main);
  OpenMenu("e");
  Shot("host-edit-menu-ja.png");
  CloseMenus();
  // File, Recent Files: b.bin first, a.bin second.
  OpenMenu("f");
  XKey("r");
  usleep(500000);
  Shot("host-file-menu-ja.png");
  Choose("2");
  ASSERT_FALSE(MainWindow(dir, "a.bin - Tolvar Host").empty());
  FocusWindow(main);

  // A file gone since is taken off the list, with a message.
  std::filesystem::remove(b);
  OpenMenu("f");
  XKey("r");
  usleep(300000);
  XKey("2");
  std::string box;
  ASSERT_TRUE(Until([&] { return !(box = WindowNamed("Tolvar Host")).empty(); })) << "no message about b.bin";
  FocusWindow(box);
  XKey("Return");
  ASSERT_TRUE(Until([&] { return WindowNamed("Tolvar Host").empty(); }));
  std::string conf = ReadNativeFile(dir / "config/tolvar/tolvar-host.conf");
  EXPECT_NE(conf.find("a.bin"), std::string::npos) << conf;
  EXPECT_EQ(conf.find("b.bin"), std::string::npos) << conf;
  EXPECT_FALSE(WindowNamed("a.bin - Tolvar Host").empty());
  FocusWindow(main);
  XKey("ctrl+q");
  EXPECT_TRUE(host.Exited(10000));
}

TEST_F(HostDesktop, ADroppedFileOpensAfterTheQuestionAboutUnsavedChanges) {
  std::string a = dir / "a.bin", b = dir / "b.bin";
  WriteNativeFile(a, "AAAA");
  WriteNativeFile(b, "BBBB");
  CHostWindowProcess host(dir, {a});
  std::string main = MainWindow(dir, "a.bin - Tolvar Host");
  ASSERT_FALSE(main.empty());
  ASSERT_EQ(std::system(("xdotool windowmove --sync " + main + " 0 0").c_str()), 0);
  FocusWindow(main);
  XType("7");
  ASSERT_FALSE(MainWindow(dir, "a.bin \\[modified\\] - Tolvar Host").empty());

  // From another program, as a file manager drags a file: over the form,
  // released there.
  auto drag = [&]() {
    std::string out = dir / "drag.out", pid = dir / "drag.pid";
    std::string cmd = Quoted(TOLVAR_DRAG_SOURCE_PATH) + " " + Quoted(b) + " 900 700 > " + Quoted(out) +
                      " 2>/dev/null & echo $! > " + Quoted(pid);
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(Until([] { return !WindowNamed("Tolvar drag source").empty(); }));
    usleep(300000);
    ASSERT_EQ(std::system("xdotool mousemove --sync 950 730 mousedown 1 sleep 0.3 mousemove --sync 700 500 sleep 0.2 "
                          "mousemove --sync 300 200 sleep 0.3 mousemove --sync 310 210 sleep 0.3 mouseup 1"),
              0);
    EXPECT_TRUE(Until([&] { return ReadNativeFile(out) == "dropped\n"; })) << ReadNativeFile(out);
    // The question shows once the host has taken the drop's data; the
    // source can go then.
    std::string box;
    EXPECT_TRUE(Until([&] { return !(box = WindowNamed("Tolvar Host")).empty(); })) << "no question";
    ASSERT_EQ(std::system(("kill $(cat " + Quoted(pid) + ")").c_str()), 0);
    ASSERT_TRUE(Until([] { return WindowNamed("Tolvar drag source").empty(); }));
    if (!box.empty()) FocusWindow(box);
  };
  std::string box;
  // The question first; Cancel keeps the data and the file.
  drag();
  XKey("Escape");
  ASSERT_TRUE(Until([&] { return WindowNamed("Tolvar Host").empty(); }));
  EXPECT_FALSE(WindowNamed("a.bin \\[modified\\] - Tolvar Host").empty());
  // No: the dropped file opens, the changes are let go.
  drag();
  XKey("alt+n");
  ASSERT_FALSE(MainWindow(dir, "b.bin - Tolvar Host").empty());
  EXPECT_EQ(ReadNativeFile(a), "AAAA");
  // Leaving with changes: Yes saves to the file's own name, with no dialog.
  FocusWindow(main);
  XType("9");
  ASSERT_FALSE(MainWindow(dir, "b.bin \\[modified\\] - Tolvar Host").empty());
  XKey("ctrl+q");
  ASSERT_TRUE(Until([&] { return !(box = WindowNamed("Tolvar Host")).empty(); })) << "no question";
  FocusWindow(box);
  XKey("alt+y");
  int code = -1;
  EXPECT_TRUE(host.Exited(10000, &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadNativeFile(b), "\x90" "BBBB");
}

TEST_F(HostDesktop, F1OpensTheControlsHelpInTheHelpViewer) {
  CHostWindowProcess host(dir, {});
  std::string main = MainWindow(dir, "\\(untitled\\) - Tolvar Host");
  ASSERT_FALSE(main.empty());
  FocusWindow(main);
  XKey("F1");
  std::string help;
  EXPECT_TRUE(Until([&] { return !(help = WindowNamed("Tolvar.hlp - .*")).empty(); })) << ReadNativeFile(dir / "host.err");
  if (!help.empty()) {
    ASSERT_EQ(std::system(("xdotool windowclose " + help).c_str()), 0);
  }
  FocusWindow(main);
  XKey("ctrl+q");
  EXPECT_TRUE(host.Exited(10000));
}

// Under a screen of 1280 by 1024 at a scale factor of 2 (HostFitsTheScreenUnderXvfb).
TEST_F(HostDesktop, TheFirstWindowFitsTheScreensAvailableArea) {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  if (!scale || std::string(scale) != "2") GTEST_SKIP() << "run by HostFitsTheScreenUnderXvfb at QT_SCALE_FACTOR=2";
  CHostWindowProcess host(dir, {});
  std::string main = MainWindow(dir, "\\(untitled\\) - Tolvar Host");
  ASSERT_FALSE(main.empty());
  std::string screen = Output("xdotool getdisplaygeometry");
  int sw = 0, sh = 0;
  ASSERT_EQ(std::sscanf(screen.c_str(), "%d %d", &sw, &sh), 2) << screen;
  XGeometry g;
  ASSERT_TRUE(Until([&] { return (g = GeometryOf(main)).width > 0; }));
  EXPECT_GE(g.x, 0);
  EXPECT_GE(g.y, 0);
  EXPECT_LE(g.x + g.width, sw);
  EXPECT_LE(g.y + g.height, sh);
  FocusWindow(main);
  XKey("ctrl+q");
  EXPECT_TRUE(host.Exited(10000));
}

}  // namespace
