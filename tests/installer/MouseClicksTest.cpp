// The real Galverin and _Dornelz.exe on an X display, their last buttons
// clicked with the mouse from the X server (xdotool): キャンセル on the first
// page, 完了 after an installation, ｷｬﾝｾﾙ and OK of the uninstaller. Each
// program must end once its window has gone. Run under Xvfb by the CTest
// test InstallerMouseUnderXvfb; elsewhere skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "base/Paths.h"
#include "testkit/ShellQuote.h"
#include "testkit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Window names are UTF-8; narrow literals here are code page 932.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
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

// The first visible window with this exact name (xdotool's own search by
// name does not match names outside ASCII).
std::string WindowNamed(const std::string& name) {
  std::string ids = Output("xdotool search --onlyvisible --name .");
  for (size_t at = 0; at < ids.size();) {
    size_t end = ids.find('\n', at);
    if (end == std::string::npos) end = ids.size();
    std::string id = ids.substr(at, end - at);
    if (Output("xdotool getwindowname " + id) == name) return id;
    at = end + 1;
  }
  return "";
}

// The window once it is shown and has settled (laid out, taking input).
bool WaitForWindow(const std::string& name, std::string* pId) {
  if (!Until([&] { return !(*pId = WindowNamed(name)).empty(); })) return false;
  usleep(500000);
  return true;
}

// A click at a point given in the dialog units of a window whose client area
// is cx by cy units (the window has no frame of its own without a window
// manager, so its size is its client area's).
void ClickAtUnits(const std::string& window, int x, int y, int cx, int cy) {
  std::string geometry = Output("xdotool getwindowgeometry " + window);
  size_t at = geometry.find("Geometry: ");
  ASSERT_NE(at, std::string::npos) << geometry;
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &w, &h), 2);
  std::string cmd = "xdotool mousemove --window " + window + " " + std::to_string(x * w / cx) + " " +
                    std::to_string(y * h / cy) + " click 1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

// A message box of the program: it gets the focus (no window manager gives
// it), then the key; true once that box has gone.
bool AnswerBox(const std::string& caption, const char* key) {
  std::string box;
  if (!WaitForWindow(caption, &box)) return false;
  if (std::system(("xdotool windowfocus --sync " + box + " key " + key).c_str()) != 0) return false;
  return Until([&] { return Output("xdotool search --onlyvisible --name .").find(box) == std::string::npos; });
}

void Shot(const std::string& name) {
  if (const char* dir = std::getenv("TOLVAR_SHOTS")) {
    EXPECT_EQ(std::system(("import -window root " + Quoted(std::string(dir) + "/" + name)).c_str()), 0);
  }
}

class CProgram {
 public:
  CProgram(const std::string& path, const std::string& prefix, const std::string& err) {
    m_pid = fork();
    if (m_pid == 0) {
      if (!freopen(err.c_str(), "w", stderr)) _exit(127);
      setenv("TOLVAR_PREFIX", prefix.c_str(), 1);
      setenv("LC_ALL", "ja_JP.UTF-8", 1);
      unsetenv("LANGUAGE");
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~CProgram() {
    if (m_pid > 0 && !Exited(0)) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  bool Exited(int timeoutMs, int* pCode = nullptr) {
    if (m_pid <= 0) return true;
    int status = 0;
    if (!Until([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeoutMs)) return false;
    m_pid = -1;
    if (pCode) *pCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }

 private:
  pid_t m_pid = -1;
};

// The wizard: pages of at most 286 by 144 units, the buttons below them.
const int kSheetCx = 286, kSheetCy = 176;
const int kNextX = 197, kCancelX = 254, kButtonsY = 162;
// The uninstaller's dialog, 195 by 119 units.
const int kDornelkCx = 195, kDornelkCy = 119;

class MouseClicks : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CTempFolder work;

  void SetUp() override {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (!std::getenv("DISPLAY") || !qpa || std::strcmp(qpa, "xcb") != 0 || Output("command -v xdotool").empty())
      GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb, DISPLAY) and xdotool: the CTest test "
                      "InstallerMouseUnderXvfb runs it under Xvfb";
    fs::create_directories(PathToNative("C:\\Program Files"));
  }
  std::string Err(const char* name) { return ReadNativeFile(work / name); }
};

TEST_F(MouseClicks, CancelOnTheFirstPageEndsGalverin) {
  CProgram galverin(GALVERIN_PATH, prefix.Path(), work / "galverin.err");
  std::string sheet;
  ASSERT_TRUE(WaitForWindow("Pelmora-Ostrelle", &sheet)) << Err("galverin.err");
  ClickAtUnits(sheet, kCancelX, kButtonsY, kSheetCx, kSheetCy);
  ASSERT_TRUE(Until([&] { return WindowNamed("Pelmora-Ostrelle").empty(); })) << "the wizard stayed";
  int code = -1;
  EXPECT_TRUE(galverin.Exited(5000, &code)) << "the wizard went, Galverin stayed";
  EXPECT_EQ(code, 0);
}

TEST_F(MouseClicks, FinishEndsGalverinAndTheUninstallersButtonsEndIt) {
  const std::string dir = PathToNative("C:\\Program Files\\Pelmora");
  {
    CProgram galverin(GALVERIN_PATH, prefix.Path(), work / "galverin.err");
    std::string sheet;
    ASSERT_TRUE(WaitForWindow("Pelmora-Ostrelle", &sheet)) << Err("galverin.err");
    ClickAtUnits(sheet, kNextX, kButtonsY, kSheetCx, kSheetCy);
    ASSERT_TRUE(AnswerBox(U8(u8"ディレクトリ作成"), "Return"));
    // Next is enabled once the copy has ended (the uninstaller is its last file).
    ASSERT_TRUE(Until([&] { return fs::exists(dir + "/_Dornelz.exe"); }));
    usleep(1000000);
    ClickAtUnits(sheet, kNextX, kButtonsY, kSheetCx, kSheetCy);
    ASSERT_TRUE(Until([&] { return fs::exists(dir + "/_Dornelk.dat"); })) << "the finish page did not come";
    Shot("galverin-finish.png");
    ClickAtUnits(sheet, kNextX, kButtonsY, kSheetCx, kSheetCy);  // 完了 stands where Next stood
    ASSERT_TRUE(Until([&] { return WindowNamed("Pelmora-Ostrelle").empty(); })) << "the wizard stayed";
    int code = -1;
    EXPECT_TRUE(galverin.Exited(5000, &code)) << "the wizard went, Galverin stayed";
    EXPECT_EQ(code, 0);
  }
  const std::string uninstaller = dir + "/_Dornelz.exe";
  {
    CProgram dornelz(uninstaller, prefix.Path(), work / "dornelz.err");
    std::string dlg;
    ASSERT_TRUE(WaitForWindow("Quendrin", &dlg)) << Err("dornelz.err");
    ClickAtUnits(dlg, 142, 97, kDornelkCx, kDornelkCy);  // the cancel button
    EXPECT_TRUE(dornelz.Exited(5000)) << "Cancel: the dialog went, _Dornelz.exe stayed";
    EXPECT_TRUE(fs::exists(dir + "/Tolvar.ocx"));
  }
  {
    CProgram dornelz(uninstaller, prefix.Path(), work / "dornelz.err");
    std::string dlg;
    ASSERT_TRUE(WaitForWindow("Quendrin", &dlg)) << Err("dornelz.err");
    ClickAtUnits(dlg, 52, 96, kDornelkCx, kDornelkCy);  // OK
    Shot("uninstaller-confirm.png");
    ASSERT_TRUE(AnswerBox(U8(u8"アプリケーション削除"), "Return"));  // the question
    ASSERT_TRUE(Until([&] { return !WindowNamed(U8(u8"アプリケーション削除")).empty(); })) << "no report";
    Shot("uninstaller-done.png");
    ASSERT_TRUE(AnswerBox(U8(u8"アプリケーション削除"), "Return"));  // the report
    int code = -1;
    EXPECT_TRUE(dornelz.Exited(5000, &code)) << "OK: the dialog went, _Dornelz.exe stayed";
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(fs::exists(dir));
  }
}

}  // namespace
