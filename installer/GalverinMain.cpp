// Galverin: the installer. Without arguments it is the plain program; with
// --script FILE|- it runs headless, its wizard and message boxes answered by
// the script (the script mode of the host), with one command of its own,
// "wizard", that tells the current page and waits for the wizard to move.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>

#include "Galverin.h"
#include "base/Module.h"
#include "script/ScriptSession.h"
#include "ui/DialogHooks.h"
#include "ui/WinUser.h"

namespace {

const char kUsage[] =
    "usage: Galverin                  installs the package, asking for the folder\n"
    "       Galverin --script FILE|-  the same, answered by a script (see README)\n"
    "  --help     shows this text\n"
    "  --version  shows the version\n";

// The wizard's current page, by its template id; 0 when no wizard runs.
int CurrentPage(HWND* pSheet) {
  HWND sheet = UiTopDialog();
  if (sheet && !PropSheet_GetCurrentPageHwnd(sheet)) sheet = nullptr;
  if (pSheet) *pSheet = sheet;
  return sheet ? UiDialogTemplateId(PropSheet_GetCurrentPageHwnd(sheet)) : 0;
}

bool NextEnabled(HWND sheet) { return sheet && IsWindowEnabled(GetDlgItem(sheet, IDC_PSNEXT)); }

// {"op":"wizard"}: the page and whether Next is enabled. With
// "wait":"page" it first waits until the page is another than at the start
// (or the wizard has ended), with "wait":"next" until Next is enabled;
// "timeout" in milliseconds (default 60000).
CScriptSession::json Wizard(const CScriptSession::json& cmd) {
  std::string wait = cmd.contains("wait") && cmd["wait"].is_string() ? cmd["wait"].get<std::string>() : "";
  if (!wait.empty() && wait != "page" && wait != "next")
    return {{"ok", false}, {"error", "wait is \"page\" or \"next\""}};
  int timeout = cmd.contains("timeout") && cmd["timeout"].is_number_integer() ? cmd["timeout"].get<int>() : 60000;
  HWND sheet = nullptr;
  int start = CurrentPage(&sheet);
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long until = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + timeout;
  auto done = [&] {
    int page = CurrentPage(&sheet);
    if (wait == "page") return page != start;
    if (wait == "next") return page == 0 || NextEnabled(sheet);
    return true;
  };
  bool waited = true;
  while (!done()) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec * 1000LL + now.tv_nsec / 1000000 > until) {
      waited = false;
      break;
    }
    UiPumpDialogMessages();
    MSG quit;
    if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) break;
    usleep(2000);
  }
  int page = CurrentPage(&sheet);
  CScriptSession::json answer = {{"ok", waited}, {"page", page}, {"next", NextEnabled(sheet)}};
  if (!waited) answer["error"] = "timed out";
  return answer;
}

int RunScript(const char* script) {
  return RunScriptMode("Galverin", script, [](CScriptSession& session) { session.Register("wizard", &Wizard); },
                       [] { return GalverinMain(GetModuleHandleA(nullptr)); });
}

}  // namespace

int main(int argc, char** argv) {
  return ScriptableProgramMain(argc, argv, "Galverin", kUsage, &RunScript, [] {
    InitWindowSystem();
    return GalverinMain(GetModuleHandleA(nullptr));
  });
}
