// The real _Dornelz.exe on a fake installation in a fresh prefix, written
// with the installer's writer: the control registered through its
// DllRegisterServer, files (one named in code page 932), the installation
// folder, a data folder in it that also holds a file of the user's, the
// uninstall key. Cancelling removes nothing; confirming removes everything
// listed and leaves the registry as it was; a second run finds no record and
// says so. A crafted record that names things outside its folder touches
// none of them, nor any key but a package's entry in the list of installed
// programs, and a removal killed at any moment is finished by a second
// run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "InstallLog.h"
#include "base/CodePage.h"
#include "base/MessageBox.h"
#include "base/FileSystem.h"
#include "base/Module.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "testkit/TempFolder.h"
#include "ui/WinUser.h"

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct ProgramRun {
  std::vector<json> answers;
  std::string out;
  int exitCode = -1;
};

// Runs a program with the script on its standard input; its standard error
// goes to a file beside the script.
ProgramRun RunProgram(const std::string& program, const std::string& args, const std::string& script, const CTempFolder& dir) {
  static int s_n = 0;
  std::string in = dir / ("script" + std::to_string(++s_n));
  WriteNativeFile(in, script);
  std::string cmd = "'" + program + "' " + args + " < '" + in + "' 2> '" + in + ".err'";
  ProgramRun r;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  for (size_t at = 0, end; at < r.out.size(); at = end + 1) {
    end = r.out.find('\n', at);
    if (end == std::string::npos) end = r.out.size();
    r.answers.push_back(json::parse(r.out.substr(at, end - at), nullptr, false));
  }
  return r;
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\n";
  return s;
}

bool Exists(const std::string& windowsPath) { return fs::exists(PathToNative(windowsPath.c_str())); }

std::string Native(const std::string& windowsPath) { return PathToNative(windowsPath.c_str()); }

class UninstallerTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CTempFolder scripts;
  const std::string kDir = "C:\\Program Files\\Pelmora";
  const std::string kData = kDir + "\\Data";
  std::string kProgram = kDir + "\\_Dornelz.exe";
  std::vector<std::string> installed;  // every file the record lists

  std::string Export() { return RunProgram(TOLVARREG_PATH, "export", "", scripts).out; }

  // What a system holds before the package comes: the classes root's
  // standard keys and its list of installed programs, with another program.
  void StandardKeys() {
    for (const char* key : {"Software\\Classes\\CLSID", "Software\\Classes\\Interface", "Software\\Classes\\TypeLib",
                            kUninstallKeyRoot "\\Other"}) {
      HKEY h = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                ERROR_SUCCESS);
      RegSetValueExA(h, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Other"), 6);
      RegCloseKey(h);
    }
  }

  void Copy(const std::string& from, const std::string& to) {
    fs::copy_file(from, Native(to), fs::copy_options::overwrite_existing);
  }
  void Record(const std::string& path) {
    ASSERT_TRUE(AppendPath(&InstallLog.Files, path.c_str())) << path;
    installed.push_back(path);
  }
  void Install() {
    FreeInstallLog();
    std::snprintf(InstallDir, sizeof InstallDir, "%s", kDir.c_str());
    std::snprintf(PackageName, sizeof PackageName, "Pelmora");
    fs::create_directories(Native(kDir));
    fs::create_directories(Native(kData));
    AppendPath(&InstallLog.Folders, kDir.c_str());
    AppendPath(&InstallLog.Folders, kData.c_str());
    Copy(TOLVAR_OCX_PATH, kDir + "\\Tolvar.ocx");
    HMODULE h = LoadLibraryExA((kDir + "\\Tolvar.ocx").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(h, nullptr);
    auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(h, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    FreeLibrary(h);
    Record(kDir + "\\Tolvar.ocx");
    for (const char* name : {"Tolvar.hlp", "Tolvar.dep", "Sample.Lzh", "説明.txt"}) {
      WriteNativeFile(Native(kDir + "\\" + name), "payload");
      Record(kDir + "\\" + name);
    }
    Copy(FAILING_MODULE_PATH, kDir + "\\Failing.dll");
    Record(kDir + "\\Failing.dll");
    Record(kDir + "\\Gone.ocx");  // listed, but no longer there
    WriteNativeFile(Native(kData + "\\cache.bin"), "cache");
    Record(kData + "\\cache.bin");
    WriteNativeFile(Native(kData + "\\notes.txt"), "the user's own");
    Copy(DORNELZ_PATH, kProgram);
    Record(kProgram);
    WriteUninstallInfo();
    installed.push_back(kDir + "\\_Dornelk.dat");
  }
};

TEST_F(UninstallerTest, CancelKeepsEverythingAndConfirmingRemovesWhatTheRecordLists) {
  InitWindowSystem();
  StandardKeys();
  const std::string before = Export();
  ASSERT_NE(before.find("Uninstall\\Other]"), std::string::npos) << before;
  Install();
  const std::string installedRegistry = Export();
  ASSERT_NE(installedRegistry.find("TOLVAR.TolvarCtrl.1"), std::string::npos);
  ASSERT_NE(installedRegistry.find("Uninstall\\Pelmora]"), std::string::npos);

  // Cancel in the confirmation, then in the dialog: nothing goes.
  ProgramRun cancel = RunProgram(Native(kProgram), "--script -",
                          Lines({R"({"op":"boxes","wait":true})", R"({"op":"dialog","id":1,"click":true})",
                                 R"({"op":"answer","button":"cancel"})", R"({"op":"dialog"})",
                                 R"({"op":"dialog","id":2,"click":true})"}),
                          scripts);
  ASSERT_EQ(cancel.answers.size(), 5u) << cancel.out;
  EXPECT_EQ(cancel.answers[1]["opened"], "box");
  EXPECT_EQ(cancel.answers[1]["box"],
            (json{{"text", U8(u8"削除したら、元に戻せませんが、よろしいですか？")},
                  {"caption", U8(u8"アプリケーション削除")},
                  {"icon", "exclamation"},
                  {"type", MB_OKCANCEL | MB_ICONWARNING},
                  {"buttons", {"ok", "cancel"}},
                  {"default", "ok"}}));
  EXPECT_EQ(cancel.answers[2], (json{{"ok", true}}));
  EXPECT_EQ(cancel.answers[3]["caption"], "Quendrin");  // still open after the box
  EXPECT_EQ(cancel.answers[4], (json{{"ok", true}, {"closed", "dialog"}}));
  EXPECT_EQ(cancel.exitCode, 0);
  for (const std::string& f : installed) EXPECT_EQ(Exists(f), f.find("Gone.ocx") == std::string::npos) << f;
  EXPECT_EQ(Export(), installedRegistry);

  // Confirmed: the dialog names the package, and everything listed goes.
  ProgramRun removal = RunProgram(Native(kProgram), "--script -",
                           Lines({R"({"op":"dialog"})", R"({"op":"answer","button":"ok"})",
                                  R"({"op":"dialog","id":1,"click":true})", R"({"op":"boxes"})"}),
                           scripts);
  ASSERT_EQ(removal.answers.size(), 4u) << removal.out;
  const json& d = removal.answers[0];
  EXPECT_EQ(d["caption"], "Quendrin");
  EXPECT_EQ(d["template"], 102);
  ASSERT_EQ(d["controls"].size(), 3u);
  EXPECT_EQ(d["controls"][2]["id"], 1000);
  EXPECT_EQ(d["controls"][2]["text"], U8(u8"Pelmoraを削除します。\r\nよろしければ、「ＯＫ」をクリックしてください。"));
  EXPECT_EQ(removal.answers[2], (json{{"ok", true}, {"closed", "dialog"}}));
  std::vector<std::string> texts;
  for (const json& b : removal.answers[3]["boxes"]) texts.push_back(b["text"].get<std::string>() + " | " + b["caption"].get<std::string>());
  // The record and the program go first, the unregistered control last;
  // a failing server and a missing one are named, and the removal goes on.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       U8(u8"削除したら、元に戻せませんが、よろしいですか？ | アプリケーション削除"),
                       "Failed in loading " + kDir + "\\Gone.ocx(0x0000007e). | _Dornelz",
                       "Failed in unregisting " + kDir + "\\Failing.dll(0x00000005). | _Dornelz",
                       U8(u8"Pelmoraを削除しました | アプリケーション削除"),
                   }));
  EXPECT_EQ(removal.exitCode, 0);
  for (const std::string& f : installed) EXPECT_FALSE(Exists(f)) << f;
  EXPECT_TRUE(Exists(kData + "\\notes.txt"));  // a folder with a file of the user's stays, and the one holding it
  EXPECT_EQ(Export(), before);  // the control unregistered, the uninstall key gone

  // Again, from a folder with a copy of the program: no record, so one box
  // that says so, nothing removed, and a failure.
  Copy(DORNELZ_PATH, kProgram);
  WriteNativeFile(Native(kDir + "\\Tolvar.hlp"), "not the package's");
  ProgramRun again = RunProgram(Native(kProgram), "--script -", Lines({R"({"op":"dialog"})", R"({"op":"boxes"})"}), scripts);
  ASSERT_EQ(again.answers.size(), 2u) << again.out;
  EXPECT_EQ(again.answers[0], (json{{"ok", false}, {"error", "no dialog"}}));
  EXPECT_EQ(again.answers[1]["boxes"],
            (json{{{"text", U8(u8"アンインストール情報「") + kDir +
                                U8(u8"\\_Dornelk.dat」が見つからないか、読み込めません。\r\n何も削除せずに終了します。")},
                   {"caption", U8(u8"アプリケーション削除")},
                   {"icon", "stop"},
                   {"type", MB_ICONERROR}}}));
  EXPECT_EQ(again.exitCode, 3);
  EXPECT_TRUE(Exists(kProgram));
  EXPECT_TRUE(Exists(kDir + "\\Tolvar.hlp"));
  // A record that is not text is no record either.
  WriteNativeFile(Native(kDir + "\\_Dornelk.dat"), std::string("[FILES]\r\nFile0=\"C:\\x\"\r\n\0\0", 24));
  again = RunProgram(Native(kProgram), "--script -", Lines({R"({"op":"boxes"})"}), scripts);
  EXPECT_EQ(again.exitCode, 3);
  ASSERT_EQ(again.answers.size(), 1u) << again.out;
  EXPECT_EQ(again.answers[0]["boxes"].size(), 1u);
  EXPECT_TRUE(Exists(kDir + "\\Tolvar.hlp"));
  EXPECT_EQ(Export(), before);
}

TEST_F(UninstallerTest, ACraftedRecordTouchesNothingOutsideItsFolderAndRunsNoForeignCode) {
  // Outside the installation: files, an empty folder, and a module that
  // leaves a mark when it is loaded.
  const std::string victim = "C:\\Victim";
  fs::create_directories(Native(victim));
  fs::create_directories(Native("C:\\Empty"));
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteNativeFile(Native(victim + "\\" + name), "keep");
  Copy(FAILING_MODULE_PATH, victim + "\\Foreign.ocx");
  const std::string outsideNative = scripts / "native.txt";
  WriteNativeFile(outsideNative, "keep");
  // Inside it: the program, a file of the package, and links that lead out.
  fs::create_directories(Native(kDir));
  Copy(DORNELZ_PATH, kProgram);
  WriteNativeFile(Native(kDir + "\\own.txt"), "the package's");
  fs::create_directory_symlink(Native(victim), Native(kDir + "\\Link"));
  fs::create_symlink(Native(victim + "\\Foreign.ocx"), Native(kDir + "\\Tolvar.ocx"));
  const std::vector<std::string> outside = {
      victim + "\\a.txt",                 // a full path outside
      kDir + "\\..\\..\\Victim\\b.txt",   // out by ".."
      kDir + "\\Link\\c.txt",             // out through a linked folder
      victim + "\\Foreign.ocx",           // a module outside
      kDir + "\\Tolvar.ocx",              // a link inside to a module outside
      outsideNative,                      // a native path outside
  };
  std::string text = "[APP_INFO]\r\nName=\"Pelmora\"\r\n[FILES]\r\n";
  int n = 0;
  for (const std::string& f : outside) text += "File" + std::to_string(n++) + "=\"" + f + "\"\r\n";
  for (const std::string& f : {kDir + "\\own.txt", kProgram, kDir + "\\_Dornelk.dat"})
    text += "File" + std::to_string(n++) + "=\"" + f + "\"\r\n";
  text += "[FOLDERS]\r\nFolder0=\"C:\\Empty\"\r\nFolder1=\"" + kDir + "\\Link\"\r\nFolder2=\"" + kDir + "\"\r\n[REGS]\r\n";
  WriteNativeFile(Native(kDir + "\\_Dornelk.dat"), text);

  std::string mark = scripts / "loaded";
  setenv("TOLVAR_LOADED_MARK", mark.c_str(), 1);
  ProgramRun r = RunProgram(Native(kProgram), "--script -",
                            Lines({R"({"op":"answer","button":"ok"})", R"({"op":"dialog","id":1,"click":true})",
                                   R"({"op":"boxes"})"}),
                            scripts);
  unsetenv("TOLVAR_LOADED_MARK");
  ASSERT_EQ(r.answers.size(), 3u) << r.out;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fs::exists(mark)) << "a module from outside the folder was loaded";
  for (const char* name : {"a.txt", "b.txt", "c.txt", "Foreign.ocx"}) EXPECT_TRUE(Exists(victim + "\\" + name)) << name;
  EXPECT_TRUE(fs::exists(outsideNative));
  EXPECT_TRUE(Exists("C:\\Empty"));
  EXPECT_FALSE(Exists(kDir + "\\own.txt"));
  EXPECT_FALSE(Exists(kProgram));
  EXPECT_FALSE(Exists(kDir + "\\_Dornelk.dat"));
  // The closing note names what was left alone.
  const json& boxes = r.answers[2]["boxes"];
  ASSERT_EQ(boxes.size(), 2u) << r.out;
  std::string note = U8(u8"Pelmoraを削除しました\r\n\r\nインストール先のフォルダーの外を指すため、次の項目は削除しませんでした:");
  for (const std::string& f : outside) note += "\r\n" + Cp932ToUtf8(f);
  note += "\r\nC:\\Empty\r\n" + kDir + "\\Link";
  EXPECT_EQ(boxes[1]["text"], note);
}

struct KeyCase {
  const char* what;
  std::vector<std::string> made;     // leaf keys made before the run
  std::vector<std::string> refused;  // in the record, and not the package's entry: they stay
  std::vector<std::string> taken;    // in the record, other packages' entries: they go
};

TEST_F(UninstallerTest, ACraftedRecordDeletesNoKeyButAnEntryInTheListOfPrograms) {
  const std::string root = kUninstallKeyRoot;
  const std::string own = root + "\\Pelmora";
  const std::string clsid = "Software\\Classes\\CLSID\\{6D1C0A2E-7B11-4C3A-9E1D-0F5B2A3C4D5E}";
  // Each key is made deletable (no subkeys once those listed after it are
  // gone), so that only the check keeps it.
  const KeyCase cases[] = {
      // First, while nothing else lies below Software.
      {"the keys above the entry, up to Software", {},
       {"Software", "Software\\Microsoft", "Software\\Microsoft\\Windows", "Software\\Microsoft\\Windows\\CurrentVersion",
        root}, {}},
      {"the Uninstall key by an empty name", {}, {root + "\\"}, {}},
      {"a class's key", {clsid}, {clsid}, {}},
      {"a deeper key", {root + "\\Other\\Sub"}, {root + "\\Other\\Sub"}, {}},
      {"dot names", {root + "\\.", root + "\\..\\Run"}, {root + "\\.", root + "\\..", root + "\\..\\Run"}, {}},
      {"a look-alike of the Uninstall key", {root + "X"}, {root + "X"}, {}},
      // 表 ends in the byte 0x5C, the backslash's code.
      {"entries of other packages, in any case", {root + "\\Second", root + "\\\x95\x5C"}, {},
       {"SOFTWARE\\microsoft\\Windows\\CURRENTVERSION\\uninstall\\Second", root + "\\\x95\x5C"}},
  };
  auto exists = [](const std::string& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> made = c.made;
    made.push_back(own);
    for (const std::string& key : made) {
      HKEY h = nullptr;
      ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                ERROR_SUCCESS) << key;
      RegSetValueExA(h, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
      RegCloseKey(h);
    }
    fs::create_directories(Native(kDir));
    Copy(DORNELZ_PATH, kProgram);
    std::string text = "[APP_INFO]\r\nName=\"Pelmora\"\r\n[FILES]\r\nFile0=\"" + kProgram + "\"\r\nFile1=\"" + kDir +
                       "\\_Dornelk.dat\"\r\n[FOLDERS]\r\nFolder0=\"" + kDir + "\"\r\n[REGS]\r\n";
    int n = 0;
    std::vector<std::string> listed = c.refused;
    listed.insert(listed.end(), c.taken.begin(), c.taken.end());
    listed.push_back(own);
    for (const std::string& key : listed) text += "Reg" + std::to_string(n++) + "=\"" + key + "\"\r\n";
    WriteNativeFile(Native(kDir + "\\_Dornelk.dat"), text);

    ProgramRun r = RunProgram(Native(kProgram), "--script -",
                              Lines({R"({"op":"answer","button":"ok"})", R"({"op":"dialog","id":1,"click":true})",
                                     R"({"op":"boxes"})"}),
                              scripts);
    ASSERT_EQ(r.answers.size(), 3u) << r.out;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(exists(own));
    for (const std::string& key : c.refused) EXPECT_TRUE(exists(key)) << key;
    for (const std::string& key : c.taken) EXPECT_FALSE(exists(key)) << key;
    EXPECT_FALSE(Exists(kDir));
    // The closing note names the keys left alone.
    const json& boxes = r.answers[2]["boxes"];
    ASSERT_EQ(boxes.size(), 2u) << r.out;
    std::string note = U8(u8"Pelmoraを削除しました");
    if (!c.refused.empty()) {
      note += U8(u8"\r\n\r\nインストールされたプログラムの一覧の項目ではないため、次のレジストリ キーは削除しませんでした:");
      for (const std::string& key : c.refused) note += "\r\n" + Cp932ToUtf8(key);
    }
    EXPECT_EQ(boxes[1]["text"], note);
  }
}

TEST_F(UninstallerTest, ARemovalKilledAtAnyMomentIsFinishedByASecondRun) {
  InitWindowSystem();
  StandardKeys();
  const std::string before = Export();
  const std::string script = scripts / "confirm";
  WriteNativeFile(script, Lines({R"({"op":"answer","button":"ok"})", R"({"op":"dialog","id":1,"click":true})"}));
  // The moments: right after each file of the package has gone, newest
  // first as they go (all but the last step's: the program and its record),
  // then times spread over the run before the first file goes (the start,
  // the questions, unregistering the servers).
  Install();
  std::vector<std::string> waitFor;
  for (auto it = installed.rbegin(); it != installed.rend(); ++it)
    if (*it != kProgram && *it != kDir + "\\_Dornelk.dat" && Exists(*it)) waitFor.push_back(Native(*it));
  std::vector<int> times;
  int cut = 0;
  for (size_t round = 0; round < waitFor.size() + times.size(); ++round) {
    std::string gone = round < waitFor.size() ? waitFor[round] : "";
    SCOPED_TRACE(gone.empty() ? std::to_string(times[round - waitFor.size()]) + " us" : "after " + gone);
    if (round > 0) {
      installed.clear();
      Install();
    }
    pid_t pid = fork();
    if (pid == 0) {
      int in = open(script.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      execl(Native(kProgram).c_str(), "_Dornelz.exe", "--script", "-", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    bool ended = false;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (gone.empty()) {
      usleep(static_cast<useconds_t>(times[round - waitFor.size()]));
    } else {
      for (int i = 0; i < 200000 && fs::exists(gone); ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
          ended = true;
          break;
        }
        usleep(20);
      }
      if (round == 0) {
        // <chrono> cannot be compiled here (its unit names are not code page 932).
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long first = (now.tv_sec - start.tv_sec) * 1000000LL + (now.tv_nsec - start.tv_nsec) / 1000;
        for (int i = 0; i < 10; ++i) times.push_back(static_cast<int>(first * i / 10));
      }
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (WIFSIGNALED(status)) ++cut;
    if (Exists(kProgram)) {
      ProgramRun again = RunProgram(Native(kProgram), "--script -", ReadNativeFile(script), scripts);
      EXPECT_EQ(again.exitCode, 0) << again.out;
    }
    for (const std::string& f : installed) EXPECT_FALSE(Exists(f)) << f;
    EXPECT_EQ(Export(), before);
    if (HasFailure()) break;
  }
  EXPECT_GT(cut, static_cast<int>(waitFor.size())) << "too few removals were cut short";
}

TEST_F(UninstallerTest, ArgumentsOtherThanAScriptAreRefused) {
  ProgramRun r = RunProgram(DORNELZ_PATH, "--scripts x", "", scripts);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.answers.empty());
  r = RunProgram(DORNELZ_PATH, "--script " + (scripts / "missing"), "", scripts);
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
