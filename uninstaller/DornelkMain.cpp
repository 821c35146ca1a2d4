// _Dornelz.exe: the uninstaller. Without arguments it is the plain program;
// with --script FILE|- it runs headless, its dialog and message boxes
// answered by the script (the script mode of the host).
#include <cstdio>
#include <cstring>

#include "Uninstaller.h"
#include "base/MessageBox.h"
#include "base/Module.h"
#include "res/DornelkRes.h"
#include "script/ScriptSession.h"
#include "ui/WinUser.h"

int DornelkMain(HINSTANCE hInstance) {
  // Without its record the uninstaller knows nothing to remove: it says so
  // and ends, instead of asking and claiming a removal.
  char record[MAX_PATH];
  BOOL found = GetRecordPath(record, sizeof record);
  if (!found || !IsRecordReadable(record)) {
    char text[MAX_PATH + 160];
    std::snprintf(text, sizeof text,
                  "アンインストール情報「%s」が見つからないか、読み込めません。\r\n何も削除せずに終了します。",
                  found ? record : "_Dornelk.dat");
    MessageBoxA(nullptr, text, "アプリケーション削除", MB_ICONERROR);
    return kNoRecordExit;
  }
  ReadDisplayName();
  DialogBoxParamA(hInstance, MAKEINTRESOURCE(IDD_DORNELK), nullptr, &UninstallDlgProc, 0);
  return 0;
}

namespace {

const char kUsage[] =
    "usage: _Dornelz.exe               removes the installation its record lists\n"
    "       _Dornelz.exe --script FILE|-   the same, answered by a script (see README)\n"
    "  --help     shows this text\n"
    "  --version  shows the version\n";

int RunScript(const char* script) {
  return RunScriptMode("_Dornelz.exe", script, nullptr, [] { return DornelkMain(GetModuleHandleA(nullptr)); });
}

}  // namespace

int main(int argc, char** argv) {
  return ScriptableProgramMain(argc, argv, "_Dornelz.exe", kUsage, &RunScript, [] {
    InitWindowSystem();
    return DornelkMain(GetModuleHandleA(nullptr));
  });
}
