// Every window of the installed programs carries the package's icon where
// the window manager reads it (_NET_WM_ICON): the host's window and Qt's own
// dialogs, the platform's top-level windows (the installer's wizard, the
// uninstaller's dialog), its message boxes and the help viewer. The CTest
// test WindowIconsUnderXvfb runs it under Xvfb; elsewhere it is skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "EmbedRun.h"

extern char** environ;

namespace {

bool Have(const char* program) { return Sh(std::string("command -v ") + program).code == 0; }

// A program of the test's own, ended with its process when the test ends.
class CRunning {
 public:
  explicit CRunning(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&m_pid, args[0], nullptr, nullptr, args.data(), environ) != 0) m_pid = 0;
  }
  ~CRunning() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = 0;
};

// The mapped windows of a process, once there are at least `count` of them
// (within 30 seconds).
std::vector<std::string> WindowsOf(pid_t pid, size_t count) {
  std::vector<std::string> ids;
  for (int i = 0; i < 300; ++i) {
    Ran r = Sh("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    ids.clear();
    std::istringstream lines(r.out);
    for (std::string id; std::getline(lines, id);) ids.push_back(id);
    if (ids.size() >= count) break;
    usleep(100000);
  }
  return ids;
}

// The window's title, for the test's messages, and whether it has an icon.
std::string Title(const std::string& id) { return Sh("xdotool getwindowname " + id).out; }
bool HasIcon(const std::string& id) {
  Ran r = Sh("xprop -id " + id + " _NET_WM_ICON");
  return r.code == 0 && r.out.rfind("_NET_WM_ICON(CARDINAL) = ", 0) == 0;
}

void ExpectIcons(pid_t pid, size_t count, const char* what) {
  std::vector<std::string> windows = WindowsOf(pid, count);
  EXPECT_GE(windows.size(), count) << what;
  for (const std::string& w : windows) EXPECT_TRUE(HasIcon(w)) << what << ": " << Title(w);
}

TEST(WindowIcons, EveryWindowOfTheInstalledProgramsCarriesThePackagesIcon) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !platform || std::string(platform) != "xcb")
    GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb and DISPLAY): CTest runs it as WindowIconsUnderXvfb";
  for (const char* tool : {"xdotool", "xprop"})
    if (!Have(tool)) GTEST_SKIP() << tool << " (xdotool, x11-utils) is not installed: the windows cannot be read";
  CTempPrefix dir;
  // The host keeps its recent files and its window's place in the user's
  // configuration: here a folder of the test's own, not the home's.
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  std::string prefix = Install(dir, true);
  ASSERT_FALSE(prefix.empty());
  std::string bin = prefix + "/bin/";
  std::string data = dir / "data.bin";
  WriteNativeFile(data, "ABC");
  {
    CRunning host({bin + "tolvar-host", data});
    ExpectIcons(host.Pid(), 1, "the host");
  }
  {
    // The wizard, then its question whether to create the folder (Enter is
    // Next): a top-level window of the platform and a message box over it.
    std::filesystem::create_directories(dir / "drive_c/Program Files");
    CRunning installer({bin + "Galverin"});
    std::vector<std::string> wizard = WindowsOf(installer.Pid(), 1);
    ASSERT_EQ(wizard.size(), 1u);
    EXPECT_TRUE(HasIcon(wizard[0])) << Title(wizard[0]);
    Sh("xdotool windowactivate --sync " + wizard[0] + " 2>/dev/null; xdotool windowfocus --sync " + wizard[0] +
       "; xdotool key --window " + wizard[0] + " Return");
    ExpectIcons(installer.Pid(), 2, "the installer's question");
  }
  {
    CRunning uninstaller({bin + "_Dornelz.exe"});
    ExpectIcons(uninstaller.Pid(), 1, "the uninstaller");
  }
  {
    std::string help = dir / "help.html";
    WriteNativeFile(help, "<html><body><p>Help</p></body></html>");
    CRunning viewer({bin + "Winhlp32", help});
    ExpectIcons(viewer.Pid(), 1, "the help viewer");
  }
}

}  // namespace
