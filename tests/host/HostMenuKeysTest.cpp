// The host's window on a real X display with the control focused: keys from
// the X server (xdotool) that the control leaves to its container open the
// host's menus and fire its shortcuts, while the control's own keys and plain
// typing stay the control's. Run under Xvfb by the CTest test
// HostMenuKeysUnderXvfb; elsewhere skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "HostRun.h"

namespace {

std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool Until(const std::function<bool()>& cond, int timeoutMs = 10000) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (cond()) return true;
    usleep(50000);
  }
  return false;
}

// The visible windows of the display with this exact name.
std::string WindowNamed(const std::string& name) {
  return Output("xdotool search --onlyvisible --name " + Quoted("^" + name + "$"));
}

// A pop-up menu of the host: a second visible window of the program's class
// beside the main window (Qt leaves its old name empty).
bool MenuShown() {
  std::string ids = Output("xdotool search --onlyvisible --classname '^tolvar-host$'");
  return ids.find('\n') != std::string::npos;
}

void XKey(const std::string& keys) { ASSERT_EQ(std::system(("xdotool key --delay 60 " + keys).c_str()), 0); }
void XType(const std::string& text) { ASSERT_EQ(std::system(("xdotool type --delay 60 " + Quoted(text)).c_str()), 0); }

class CHostWindowProcess {
 public:
  CHostWindowProcess(const CTempFolder& dir, const std::string& data) {
    m_pid = fork();
    if (m_pid == 0) {
      std::string err = dir / "host.err";
      if (!freopen(err.c_str(), "w", stderr)) _exit(127);
      setenv("TOLVAR_PREFIX", (dir / "prefix").c_str(), 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("LANGUAGE");
      execl(TOLVAR_HOST_PATH, TOLVAR_HOST_PATH, data.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~CHostWindowProcess() {
    if (m_pid > 0 && !Exited(0)) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  // Whether the host has ended within the time (its exit code in *pCode).
  bool Exited(int timeoutMs, int* pCode = nullptr) {
    if (m_pid <= 0) return true;
    int status = 0;
    bool done = Until([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeoutMs);
    if (!done) return false;
    m_pid = -1;
    if (pCode) *pCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }

 private:
  pid_t m_pid = -1;
};

}  // namespace

TEST(HostMenuKeysTest, KeysTheControlLeavesReachTheHostsMenusAndShortcutsItsOwnStayWithIt) {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !qpa || std::strcmp(qpa, "xcb") != 0 || Output("command -v xdotool").empty() ||
      Output("command -v xwininfo").empty())
    GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb, DISPLAY), xdotool and xwininfo: the CTest test "
                    "HostMenuKeysUnderXvfb runs it under Xvfb";
  CTempFolder dir;
  std::string data;
  for (int b = 0x30; b < 0x50; ++b) data += static_cast<char>(b);
  WriteNativeFile(dir / "data.bin", data);
  CHostWindowProcess host(dir, dir / "data.bin");
  std::string main;
  ASSERT_TRUE(Until([&] { return !(main = WindowNamed("data.bin - Tolvar Host")).empty(); }))
      << ReadNativeFile(dir / "host.err");
  // No window manager gives the focus (nor gives it back when a dialog
  // closes): the window takes it, and the host hands it to the control.
  auto focusMain = [&] {
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + main).c_str()), 0);
    usleep(300000);
  };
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
