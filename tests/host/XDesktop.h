// Running the host's window on a real X display (Xvfb under CTest) and
// driving it as a user does: keys and the mouse from the X server
// (xdotool), windows found by their names, the desktop's selections read
// with xclip.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HostRun.h"

// stdout of a shell command without its last line ends; stderr dropped.
inline std::string Output(const std::string& cmd) {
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

inline bool Until(const std::function<bool()>& cond, int timeoutMs = 10000) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (cond()) return true;
    usleep(50000);
  }
  return false;
}

// Why the display tests cannot run here; empty when they can. tools are the
// programs they need besides xdotool.
inline std::string NoDesktop(const std::vector<std::string>& tools = {}) {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || !qpa || std::strcmp(qpa, "xcb") != 0) return "needs an X display (QT_QPA_PLATFORM=xcb, DISPLAY)";
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), tools.begin(), tools.end());
  for (const std::string& t : all)
    if (Output("command -v " + t).empty()) return "needs " + t + " (scripts/packages.txt)";
  return "";
}

// The visible windows of the display with this exact name (a pattern).
inline std::string WindowNamed(const std::string& name) {
  return Output("xdotool search --onlyvisible --name " + Quoted("^" + name + "$"));
}

// A pop-up menu of the host: a second visible window of the program's class
// beside the main window (Qt leaves its old name empty).
inline bool MenuShown() {
  std::string ids = Output("xdotool search --onlyvisible --classname '^tolvar-host$'");
  return ids.find('\n') != std::string::npos;
}

inline void XKey(const std::string& keys) { ASSERT_EQ(std::system(("xdotool key --delay 60 " + keys).c_str()), 0); }
inline void XType(const std::string& text) {
  ASSERT_EQ(std::system(("xdotool type --delay 60 " + Quoted(text)).c_str()), 0);
}

// A window's place and size on the screen.
struct XGeometry {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const XGeometry&) const = default;
};
inline XGeometry GeometryOf(const std::string& window) {
  XGeometry g;
  std::string out = Output("xdotool getwindowgeometry --shell " + window);
  for (const char* key : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
    size_t at = out.find(std::string("\n") + key);
    if (at == std::string::npos && out.rfind(key, 0) == 0) at = 0;
    else if (at != std::string::npos) ++at;
    if (at == std::string::npos) continue;
    int v = std::atoi(out.c_str() + at + std::strlen(key));
    if (key[0] == 'X') g.x = v;
    else if (key[0] == 'Y') g.y = v;
    else if (key[0] == 'W') g.width = v;
    else g.height = v;
  }
  return g;
}

// The host's window process, started with a data file (or none), in a
// fresh prefix and a configuration folder of the test's own, and killed if
// it has not ended when the test is done. Its stderr goes to dir/host.err.
class CHostWindowProcess {
 public:
  CHostWindowProcess(const CTempFolder& dir, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env = {}) {
    m_pid = fork();
    if (m_pid == 0) {
      std::string err = dir / "host.err";
      if (!freopen(err.c_str(), "a", stderr)) _exit(127);
      setenv("TOLVAR_PREFIX", (dir / "prefix").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("LANGUAGE");
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> argv = {const_cast<char*>(TOLVAR_HOST_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(TOLVAR_HOST_PATH, argv.data());
      _exit(127);
    }
  }
  ~CHostWindowProcess() {
    if (m_pid > 0 && !Exited(0)) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  CHostWindowProcess(const CHostWindowProcess&) = delete;
  CHostWindowProcess& operator=(const CHostWindowProcess&) = delete;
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

// No window manager gives the focus (nor gives it back when a dialog
// closes): the window takes it, and the host hands it to the control.
inline void FocusWindow(const std::string& window) {
  ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);
  usleep(300000);
}
