// The real Galverin in a fresh prefix, its wizard answered by script: the
// default folder and a bare drive installed, the control created by the host
// from the installed module on the installed sample, the installed
// _Dornelz.exe removing it all (the registry as before); the folder check's
// refusals, a damaged cabinet, Cancel while the worker copies, and kills
// that leave nothing behind, also where there are no unnamed files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Button ids for Click() and the page numbers that the "page" field of a wizard answer is compared
// with.
const int kNext = 0x3024, kFinish = 0x3025, kCancel = 2;
const int kFolderPage = 129, kCopyPage = 130, kFinishPage = 133;

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// One run of a program: each non-empty line of its output as JSON, in order, so a test can find an
// answer by the position of its command. exitCode stays -1 when the program could not be started
// or did not exit normally.
struct ProgramRun {
  std::vector<json> answers;
  int exitCode = -1;
  // The message boxes the last "boxes" answer lists, as "caption|text".
  std::vector<std::string> Boxes() const {
    // Searched from the end, so a later "boxes" answer wins over an earlier one. With no such
    // answer the list is empty, which callers check before they use back().
    std::vector<std::string> out;
    for (auto it = answers.rbegin(); it != answers.rend(); ++it) {
      if (!it->contains("boxes")) continue;
      for (auto& b : (*it)["boxes"]) out.push_back(b["caption"].get<std::string>() + "|" + b["text"].get<std::string>());
      break;
    }
    return out;
  }
};

class GalverinTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CTempFolder work;
  // Numbers the script files (script1, script2 and so on), so each run in a test keeps its own
  // script and .err file.
  int nScript = 0;

  void SetUp() override {
    if (!fs::exists(LHA_PATH)) GTEST_SKIP() << "lha is not installed (lhasa in scripts/packages.txt)";
    // What a system has before any package: the registry's standard keys,
    // which the uninstaller leaves. (The prefix's standard folders come with
    // its first use.)
    for (const char* key : {"Software\\Classes\\CLSID", "Software\\Classes\\Interface", "Software\\Classes\\TypeLib",
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"}) {
      HKEY h;
      ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, key, &h), ERROR_SUCCESS);
      RegCloseKey(h);
    }
  }

  static std::string Native(const std::string& w) { return PathToNative(w.c_str()); }

  // Runs the program through the shell with the script as its standard input, and collects its
  // standard output. The env text is put unquoted in front of the program so that the shell takes
  // it as variable assignments. The paths stand in single quotes, so none may contain an
  // apostrophe.
  ProgramRun RunProgram(const std::string& program, const std::string& args, const std::string& script,
                 const std::string& env = "") {
    std::string in = work / ("script" + std::to_string(++nScript));
    WriteNativeFile(in, script);
    std::string cmd = env + " '" + program + "' " + args + " < '" + in + "' 2> '" + in + ".err'";
    ProgramRun r;
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
      int status = pclose(p);
      // pclose gives a wait status, not the exit code itself; an end by signal is kept apart as
      // -1.
      r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Splits the output at line ends. For "a\n\nb" it takes "a", skips the empty line and takes
    // "b", whose end is the end of the text because no newline follows.
    for (size_t at = 0, end; at < out.size(); at = end + 1) {
      end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      // With exceptions off, a line that is not JSON becomes a discarded value. It still takes its
      // place in answers, so the positions of the later ones do not shift.
      if (end > at) r.answers.push_back(json::parse(out.substr(at, end - at), nullptr, false));
    }
    return r;
  }

  // Sends one command per line; dump() escapes line breaks inside strings, so a command never
  // spreads over two lines.
  ProgramRun Galverin(const std::vector<json>& cmds, const std::string& program = GALVERIN_PATH,
               const std::string& env = "") {
    std::string s;
    for (auto& c : cmds) s += c.dump() + "\n";
    return RunProgram(program, "--script -", s, env);
  }

  // Galverin on the script file, its output dropped, with extra variables;
  // the caller waits for it.
  static pid_t StartGalverin(const std::string& script, const std::vector<std::string>& env = {}) {
    pid_t pid = fork();
    if (pid == 0) {
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      int in = open(script.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      execl(GALVERIN_PATH, "Galverin", "--script", "-", static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  static json Click(int id) { return {{"op", "dialog"}, {"id", id}, {"click", true}}; }
  static json SetFolder(const std::string& text) { return {{"op", "dialog"}, {"id", 1001}, {"set", text}}; }
  static json Wizard(const char* wait = nullptr) {
    json j = {{"op", "wizard"}};
    if (wait) j["wait"] = wait;
    return j;
  }

  // Every file below the prefix, relative to it.
  std::set<std::string> Files() {
    std::set<std::string> names;
    // The iterator yields folders as well as files, so an empty folder left behind also shows up
    // when two sets are compared.
    for (auto& e : fs::recursive_directory_iterator(prefix.Path()))
      names.insert(e.path().lexically_relative(prefix.Path()).string());
    return names;
  }

  // The whole registry as the export tool writes it. Each call overwrites reg.txt, so a caller
  // keeps the returned text and not the file.
  std::string RegistryText() {
    std::string out = work / "reg.txt";
    std::string cmd = "'" TOLVARREG_PATH "' export > '" + out + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return ReadNativeFile(out);
  }

  // The whole wizard with the folder given (empty: the default one).
  std::vector<json> Install(const std::string& folder) {
    // Reads the folder field before anything is set, so the first answer shows the default folder
    // whichever folder is installed to. The reply to the question is queued before the click on
    // Next, because the question comes up while that click is handled.
    std::vector<json> cmds = {{{"op", "dialog"}, {"id", 1001}}};
    if (!folder.empty()) cmds.push_back(SetFolder(folder));
    cmds.push_back({{"op", "answer"}, {"button", "ok"}});  // to the question to create the folder
    cmds.push_back(Click(kNext));
    cmds.push_back(Wizard("next"));
    cmds.push_back(Click(kNext));
    cmds.push_back(Wizard());
    cmds.push_back(Click(kFinish));
    cmds.push_back({{"op", "boxes"}});
    return cmds;
  }

  void CheckInstalledAndRemove(const std::string& dir, bool folderRecorded) {
    Native("C:\\");  // the first use of the prefix: its standard folders are there before
    const std::set<std::string> before = Files();
    std::string regBefore = RegistryText();
    ProgramRun r = Galverin(Install(dir == "C:" ? "C:\\" : ""));
    ASSERT_EQ(r.exitCode, 0) << r.answers.size();
    EXPECT_EQ(r.answers[0]["control"]["text"], "C:\\Program Files\\Pelmora");
    EXPECT_EQ(r.answers[r.answers.size() - 3]["page"], kFinishPage);
    for (const char* name : {"Tolvar.ocx", "Tolvar.hlp", "Tolvar.dep", "Sample.Lzh", "_Dornelz.exe", "_Dornelk.dat"})
      EXPECT_TRUE(fs::exists(Native(dir + "\\" + name))) << name;
    EXPECT_FALSE(fs::exists(Native(dir + "\\$$~tmp$$.cab")));
    EXPECT_TRUE((fs::status(Native(dir + "\\_Dornelz.exe")).permissions() & fs::perms::owner_exec) != fs::perms::none);
    std::string record = ReadNativeFile(Native(dir + "\\_Dornelk.dat"));
    EXPECT_NE(record.find("Tolvar.ocx"), std::string::npos);
    EXPECT_EQ(record.find("Folder0") != std::string::npos, folderRecorded) << record;
    std::string reg = RegistryText();
    EXPECT_NE(reg.find("TOLVAR.TolvarCtrl.1"), std::string::npos);
    EXPECT_NE(reg.find("Uninstall\\Pelmora"), std::string::npos);
    EXPECT_EQ(ReadNativeFile(Native(dir + "\\Tolvar.dep")),
              "[Tolvar.OCX]\r\nRegister=$(DLLSelfRegister)\r\nDest=$(WinSysPath)\r\nUses1=MFC42.DLL\r\nUses2=MSVCRT.DLL\r\n");

    // The sample, unpacked by lha, opened by the host with the installed control.
    std::string sample = work / "sample";
    fs::create_directories(sample);
    std::string lha = "cd '" + sample + "' && '" LHA_PATH "' xq '" + Native(dir + "\\Sample.Lzh") + "'";
    ASSERT_EQ(std::system(lha.c_str()), 0);
    EXPECT_EQ(ReadNativeFile(sample + "/Sample.frm"), ReadNativeFile(SAMPLE_DIR "/Sample.frm"));
    ProgramRun host = RunProgram(HOST_PATH, "--script -",
                          json({{"op", "loadform"}, {"path", sample + "/Sample.frm"}}).dump() + "\n" +
                          json({{"op", "open"}, {"path", sample + "/Sample.bin"}}).dump() + "\n" +
                          "{\"op\":\"invoke\",\"name\":\"TextEncode\",\"kind\":\"get\"}\n"
                          "{\"op\":\"invoke\",\"name\":\"UndoMax\",\"kind\":\"get\"}\n"
                          "{\"op\":\"invoke\",\"name\":\"DataLength\",\"kind\":\"get\"}\n");
    ASSERT_EQ(host.answers.size(), 5u);
    EXPECT_EQ(host.answers[1]["ok"], true) << host.answers[1].dump();
    EXPECT_EQ(host.answers[2]["result"], 1);
    EXPECT_EQ(host.answers[3]["result"], 64);
    EXPECT_EQ(host.answers[4]["result"], static_cast<int>(fs::file_size(sample + "/Sample.bin")));
    fs::remove_all(sample);

    // The installed uninstaller removes it all.
    ProgramRun u = RunProgram(Native(dir + "\\_Dornelz.exe"), "--script -",
                       "{\"op\":\"answer\",\"button\":\"ok\"}\n{\"op\":\"dialog\",\"id\":1,\"click\":true}\n");
    EXPECT_EQ(u.exitCode, 0);
    EXPECT_EQ(RegistryText(), regBefore);
    // The registry's own files aside, the prefix is as it was.
    auto withoutRegistry = [](std::set<std::string> names) {
      std::erase_if(names, [](const std::string& n) { return n.rfind("registry.db", 0) == 0; });
      return names;
    };
    EXPECT_EQ(withoutRegistry(Files()), withoutRegistry(before));
  }
};

// SetUp makes only C:\Program Files, so the installation has to create the Pelmora folder, and the
// record is expected to name it under Folder0.
TEST_F(GalverinTest, InstallsIntoTheDefaultFolderAndTheUninstallerRemovesIt) {
  CheckInstalledAndRemove("C:\\Program Files\\Pelmora", true);
}

// The root of the drive exists already, so the record must have no Folder0.
TEST_F(GalverinTest, InstallsOntoABareDrive) { CheckInstalledAndRemove("C:", false); }

// One refused folder: the text typed, the button given to the question about creating it, and the
// caption and text of the last message box.
struct Refusal {
  const char* what;
  std::string folder;
  bool answerCreate;
  std::string caption, text;
};

TEST_F(GalverinTest, TheFolderCheckRefusesAndStaysOnTheFirstPage) {
  WriteNativeFile(Native("C:\\afile"), "x");
  const std::string bad = U8(u8"正しいディレクトリ名を入力してください"), input = U8(u8"入力エラー");
  // The long name has 253 characters, which is below MAX_PATH (260), but with "\_Dornelz.exe" it
  // comes to 266. The missing parent is answered with ok, so that the attempt to create the folder
  // is made and its failure reported.
  const Refusal cases[] = {
      {"empty", "", false, input, bad},
      {"not a drive letter", "1:", false, input, bad},
      {"a drive that does not exist", "Q:\\", false, input, bad},
      {"too long for the files in it", "C:\\" + std::string(250, 'a'), false, input, bad},
      {"a file", "C:\\afile", false, input, U8(u8"「C:\\afile」はディレクトリではありません。")},
      {"parent missing", "C:\\none\\sub", true, input, U8(u8"ファイル保存ディレクトリ作成失敗(3)。")},
      {"creation declined", "C:\\new", false, U8(u8"ディレクトリ作成"),
       U8(u8"ディレクトリ「C:\\new」が存在していません。\r\n作成してもいいですか？")},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    // Set, answer, click and wizard: the page after the refusal is therefore in answers[3]. The
    // closing Cancel ends the wizard, which is still on its first page.
    ProgramRun r = Galverin({SetFolder(c.folder), {{"op", "answer"}, {"button", c.answerCreate ? "ok" : "cancel"}},
                      Click(kNext), Wizard(), {{"op", "boxes"}}, Click(kCancel)});
    ASSERT_GE(r.answers.size(), 5u);
    EXPECT_EQ(r.answers[3]["page"], kFolderPage);
    std::vector<std::string> boxes = r.Boxes();
    ASSERT_FALSE(boxes.empty());
    // Only the last box counts, as a question may have come before the refusal.
    EXPECT_EQ(boxes.back(), c.caption + "|" + c.text);
    EXPECT_FALSE(fs::exists(Native("C:\\new")));
    EXPECT_FALSE(fs::exists(Native("C:\\_Dornelk.dat")));
  }
  EXPECT_EQ(RegistryText().find("Pelmora"), std::string::npos);
}

TEST_F(GalverinTest, ADamagedCabinetEndsWithTheFailureMessageAndNoRecord) {
  // A copy of the program whose first cabinet has one byte of its data changed.
  std::string image = ReadNativeFile(GALVERIN_PATH);
  // The length is given because the pattern contains zero bytes; without it the search would stop
  // after "MSCF" and could hit that text elsewhere in the program.
  size_t cab = image.find("MSCF\0\0\0\0", 0, 8);
  ASSERT_NE(cab, std::string::npos);
  // XOR with a value other than zero always changes the byte, and the size of the image stays the
  // same.
  image[cab + 4000] ^= 0x5a;
  std::string copy = work / "Galverin";
  WriteNativeFile(copy, image);
  fs::permissions(copy, fs::perms::owner_all);
  // The copy stands in the work folder, away from the libraries beside the real program, so the
  // loader is pointed at them.
  std::string libs = "LD_LIBRARY_PATH='" + fs::path(GALVERIN_PATH).parent_path().string() + "/../lib:" +
                     fs::path(GALVERIN_PATH).parent_path().string() + "'";
  ProgramRun r = Galverin({Click(kNext), Wizard("next"), {{"op", "boxes"}}}, copy, libs);
  std::vector<std::string> boxes = r.Boxes();
  ASSERT_FALSE(boxes.empty()) << r.answers.size();
  EXPECT_EQ(boxes.back(), U8(u8"インストール失敗|インストールは失敗しました(23)。\r\n"
                             u8"インストール途中のファイルを残して終了します。"));
  // The files copied so far may stay, as the message says, but neither a record nor the temporary
  // cabinet.
  EXPECT_FALSE(fs::exists(Native("C:\\Program Files\\Pelmora\\_Dornelk.dat")));
  EXPECT_FALSE(fs::exists(Native("C:\\Program Files\\Pelmora\\$$~tmp$$.cab")));
  EXPECT_EQ(RegistryText().find("Uninstall\\Pelmora"), std::string::npos);
}

TEST_F(GalverinTest, CancelWhileCopyingWaitsForTheWorker) {
  // The worker's page texts slowed, so that the worker is still busy when
  // the script acts.
  ProgramRun r = Galverin({Click(kNext), Click(kCancel), Wizard(), Wizard("next"), Click(kCancel), {{"op", "boxes"}}},
                          GALVERIN_PATH,
                          "LD_PRELOAD='" SLOW_WORKER_TEXT_SHIM "' ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  ASSERT_GE(r.answers.size(), 5u);
  // Cancel did not end the wizard while the worker ran.
  EXPECT_FALSE(r.answers[1].contains("closed")) << r.answers[1].dump();
  EXPECT_EQ(r.answers[2]["page"], kCopyPage);
  EXPECT_EQ(r.answers[3]["next"], true);
  // Once Next is offered the worker has gone: Cancel ends the wizard.
  EXPECT_EQ(r.answers[4].value("closed", ""), "dialog") << r.answers[4].dump();
  // Cancelled before the last page: the files are there, no record is.
  EXPECT_TRUE(fs::exists(Native("C:\\Program Files\\Pelmora\\Tolvar.ocx")));
  EXPECT_FALSE(fs::exists(Native("C:\\Program Files\\Pelmora\\_Dornelk.dat")));
}

TEST_F(GalverinTest, TheDefaultFolderWorksInAFreshPrefix) {
  // Nothing has used the prefix yet: not even C:\\Program Files is there.
  const std::string dir = prefix.Path() + "/drive_c/Program Files/Pelmora";
  ASSERT_FALSE(fs::exists(prefix.Path() + "/drive_c/Program Files"));
  ProgramRun r = Galverin(Install(""));
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.answers[r.answers.size() - 3]["page"], kFinishPage) << r.answers.back().dump();
  EXPECT_TRUE(fs::exists(dir + "/_Dornelk.dat"));
  EXPECT_TRUE(fs::is_directory(prefix.Path() + "/drive_c/Windows/System32"));
}

struct FolderForm {
  const char* what;
  std::string typed, windows, native;
};

TEST_F(GalverinTest, AFolderInEveryFormGetsTheFilesInsideIt) {
  Native("C:\\");
  const std::string apps = work / "apps";
  fs::create_directories(apps);
  const std::string zApps = PathToWindows(apps);
  ASSERT_EQ(zApps.rfind("Z:\\", 0), 0u) << zApps;
  const FolderForm cases[] = {
      // 表 ends in the byte 0x5C, the backslash's code.
      {"a name ending in 0x5C", U8(u8"C:\\ソフト表"), "C:\\\x83\x5C\x83\x74\x83\x67\x95\x5C",
       prefix.Path() + U8(u8"/drive_c/ソフト表")},
      {"the same with a backslash", U8(u8"C:\\ソフト表\\"), "C:\\\x83\x5C\x83\x74\x83\x67\x95\x5C",
       prefix.Path() + U8(u8"/drive_c/ソフト表")},
      {"a Linux path", apps + "/Pelmora", zApps + "\\Pelmora", apps + "/Pelmora"},
      {"a Linux path with a slash", apps + U8(u8"/ペルモラ/"), zApps + "\\\x83\x79\x83\x8B\x83\x82\x83\x89",
       apps + U8(u8"/ペルモラ")},
      {"a Linux path onto drive C", prefix.Path() + "/drive_c/Linux", "C:\\Linux", prefix.Path() + "/drive_c/Linux"},
      {"a Linux path with 0x5C trail bytes", apps + U8(u8"/ソフト表"), zApps + "\\\x83\x5C\x83\x74\x83\x67\x95\x5C",
       apps + U8(u8"/ソフト表")},
  };
  const std::string regBefore = RegistryText();
  for (const FolderForm& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<std::string> beside;
    std::string parent = fs::path(c.native).parent_path().string();
    for (auto& e : fs::directory_iterator(parent)) beside.insert(e.path().filename().string());
    ProgramRun r = Galverin(Install(c.typed));
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.answers[r.answers.size() - 3]["page"], kFinishPage);
    // The question to create the folder names its Windows form, and nothing else is said.
    std::vector<std::string> boxes = r.Boxes();
    ASSERT_EQ(boxes.size(), 1u) << boxes.back();
    EXPECT_NE(boxes[0].find(Cp932ToUtf8(c.windows) + U8(u8"」が存在していません")), std::string::npos) << boxes[0];
    for (const char* name : {"Tolvar.ocx", "Tolvar.hlp", "Tolvar.dep", "Sample.Lzh", "_Dornelz.exe", "_Dornelk.dat"})
      EXPECT_TRUE(fs::exists(c.native + "/" + name)) << name;
    std::set<std::string> now;
    for (auto& e : fs::directory_iterator(parent)) now.insert(e.path().filename().string());
    beside.insert(fs::path(c.native).filename().string());
    EXPECT_EQ(now, beside);  // nothing beside the folder
    std::string record = ReadNativeFile(c.native + "/_Dornelk.dat");
    EXPECT_NE(record.find("File0=\"" + c.windows + "\\Tolvar.ocx\""), std::string::npos) << record;
    EXPECT_NE(record.find("Folder0=\"" + c.windows + "\""), std::string::npos) << record;
    // The control was registered from inside the folder.
    EXPECT_NE(RegistryText().find("TOLVAR.TolvarCtrl.1"), std::string::npos);
    ProgramRun u = RunProgram(c.native + "/_Dornelz.exe", "--script -",
                              "{\"op\":\"answer\",\"button\":\"ok\"}\n{\"op\":\"dialog\",\"id\":1,\"click\":true}\n");
    EXPECT_EQ(u.exitCode, 0);
    EXPECT_FALSE(fs::exists(c.native));
    EXPECT_EQ(RegistryText(), regBefore);
  }
}

TEST_F(GalverinTest, ATemporaryCabinetPlantedInTheFolderIsNeverWrittenThrough) {
  const std::string dir = Native("C:\\Program Files\\Pelmora");
  fs::create_directories(dir);
  const std::string victim = work / "victim";
  // A link under the temporary cabinet's name, and then a second name of
  // another file: neither may lead the installer into that file.
  for (bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "a hard link" : "a symbolic link");
    WriteNativeFile(victim, "the victim's own");
    fs::remove(dir + "/$$~tmp$$.cab");
    if (hardLink)
      fs::create_hard_link(victim, dir + "/$$~tmp$$.cab");
    else
      fs::create_symlink(victim, dir + "/$$~tmp$$.cab");
    ProgramRun r = Galverin(Install(""));
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.answers[r.answers.size() - 3]["page"], kFinishPage);
    EXPECT_EQ(ReadNativeFile(victim), "the victim's own");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/$$~tmp$$.cab")));
    EXPECT_TRUE(fs::exists(dir + "/_Dornelk.dat"));
  }
}

TEST_F(GalverinTest, AKilledInstallLeavesNothingThatARerunAndTheUninstallerDoNotRemove) {
  const std::string dir = Native("C:\\Program Files\\Pelmora");
  const std::string script = work / "install";
  std::string text;
  for (const json& c : Install("")) text += c.dump() + "\n";
  WriteNativeFile(script, text);
  auto leftovers = [&] {
    std::vector<std::string> stray;
    if (fs::exists(dir))
      for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".cab", 0) == 0) stray.push_back(e.path().filename().string());
    return stray;
  };
  // Kills at moments spread over the unpacking: once the temporary cabinet
  // has appeared, and every 300 microseconds after it.
  int cut = 0;
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    pid_t pid = StartGalverin(script);
    // A killed run may have left one: the moment is this run's own.
    const std::string temp = dir + "/$$~tmp$$.cab";
    struct stat st;
    struct stat old = {};
    lstat(temp.c_str(), &old);
    auto made = [&] {
      return lstat(temp.c_str(), &st) == 0 && (st.st_ino != old.st_ino || st.st_ctim.tv_nsec != old.st_ctim.tv_nsec ||
                                                st.st_ctim.tv_sec != old.st_ctim.tv_sec);
    };
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 500000 && !made(); ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      usleep(10);
    }
    if (!ended) {
      usleep(static_cast<useconds_t>(300 * k));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (WIFSIGNALED(status)) ++cut;
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }
  EXPECT_GT(cut, 8) << "too few installations were cut short";
  // One run to the end and the uninstaller: nothing of the installer stays.
  ProgramRun r = Galverin(Install(""));
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fs::exists(dir + "/$$~tmp$$.cab"));
  ProgramRun u = RunProgram(dir + "/_Dornelz.exe", "--script -",
                            "{\"op\":\"answer\",\"button\":\"ok\"}\n{\"op\":\"dialog\",\"id\":1,\"click\":true}\n");
  EXPECT_EQ(u.exitCode, 0);
  EXPECT_FALSE(fs::exists(dir));
}

TEST_F(GalverinTest, WithoutUnnamedFilesAKilledUnpackingsScratchGoesWithTheNextRunOrTheUninstaller) {
  // The unpacking's scratch files are marked as a save's temporary files are.
  const std::string probe = work / "probe";
  WriteNativeFile(probe, "");
  if (setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user extended attributes here";
  const std::string dir = Native("C:\\Program Files\\Pelmora");
  const std::string script = work / "install";
  std::string text;
  for (const json& c : Install("")) text += c.dump() + "\n";
  WriteNativeFile(script, text);
  // A file system without unnamed files, as FUSE and network ones are.
  const std::vector<std::string> env = {"LD_PRELOAD=" NO_TMPFILE_SHIM,
                                        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
  std::string shell;
  for (const std::string& e : env) shell += e + " ";
  auto scratch = [&] {
    std::vector<std::string> names;
    if (fs::exists(dir))
      for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".cab", 0) == 0) names.push_back(e.path().filename().string());
    return names;
  };
  auto uninstall = [&] {
    return RunProgram(dir + "/_Dornelz.exe", "--script -",
                      "{\"op\":\"answer\",\"button\":\"ok\"}\n{\"op\":\"dialog\",\"id\":1,\"click\":true}\n", shell);
  };
  ASSERT_EQ(Galverin(Install(""), GALVERIN_PATH, shell).exitCode, 0);
  // Each round a re-installation is killed while a scratch file is there,
  // at moments spread over the unpacking, and then the next installation
  // (even rounds) or the uninstaller of the one before (odd rounds) runs.
  int left = 0;
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    pid_t pid = StartGalverin(script, env);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 500000 && scratch().empty(); ++i) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
      usleep(10);
    }
    if (!ended) {
      usleep(static_cast<useconds_t>(200 * (k / 2)));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (!scratch().empty()) ++left;
    if (k % 2 == 0) {
      ProgramRun r = Galverin(Install(""), GALVERIN_PATH, shell);
      ASSERT_EQ(r.exitCode, 0);
      EXPECT_EQ(scratch(), std::vector<std::string>{});
      EXPECT_FALSE(fs::exists(dir + "/$$~tmp$$.cab"));
    } else {
      EXPECT_EQ(uninstall().exitCode, 0);
      EXPECT_EQ(scratch(), std::vector<std::string>{});
      EXPECT_FALSE(fs::exists(dir)) << "the folder was not left empty";
      ASSERT_EQ(Galverin(Install(""), GALVERIN_PATH, shell).exitCode, 0);
    }
    if (HasFailure()) break;
  }
  EXPECT_GE(left, 4) << "too few kills left a scratch file";
}

TEST_F(GalverinTest, TheFolderBrowserIsADialogTheScriptDrivesInTheUsersLanguage) {
  const int kBrowse = 1002, kField = 14148, kList = 14149, kOK = 1;
  const std::string other = work / "other";
  fs::create_directories(other);
  auto browse = [&](const json& then) {
    return std::vector<json>{Click(kBrowse), {{"op", "dialog"}}, then, {{"op", "dialog"}, {"id", 1001}}};
  };
  std::vector<json> cmds = browse({{"op", "dialog"}, {"id", kField}, {"set", "C:\\Elsewhere"}});
  cmds.insert(cmds.end() - 1, Click(kOK));
  // A Linux path is taken in its Windows form.
  std::vector<json> native = browse({{"op", "dialog"}, {"id", kField}, {"set", other}});
  native.insert(native.end() - 1, Click(kOK));
  cmds.insert(cmds.end(), native.begin(), native.end());
  // The list leads to the folder above and to those inside.
  cmds.push_back(Click(kBrowse));
  cmds.push_back({{"op", "dialog"}, {"id", kField}, {"set", "C:\\"}});
  cmds.push_back({{"op", "dialog"}, {"id", kList}});
  // Esc leaves the field as it was.
  cmds.push_back({{"op", "dialog"}, {"key", 27}});
  cmds.push_back({{"op", "dialog"}, {"id", 1001}});
  cmds.push_back(Click(kCancel));
  for (bool japanese : {true, false}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    ProgramRun r = Galverin(cmds, GALVERIN_PATH,
                            std::string("timeout -s KILL 20 env -u LANGUAGE LC_ALL=") + (japanese ? "ja_JP.UTF-8" : "C.UTF-8"));
    ASSERT_EQ(r.answers.size(), cmds.size()) << "the browser blocked the script";
    const std::string caption = japanese ? U8(u8"フォルダーの参照") : "Browse for Folder";
    EXPECT_EQ(r.answers[0], (json{{"ok", true}, {"opened", "dialog"}, {"caption", caption}}));
    // It opens on the folder field's path, in Windows form.
    const json& d = r.answers[1];
    EXPECT_EQ(d["caption"], caption);
    std::vector<std::string> texts;
    for (const json& c : d["controls"]) texts.push_back(c["text"]);
    EXPECT_EQ(texts, (std::vector<std::string>{U8(u8"インストール先ディレクトリ"),
                                               japanese ? U8(u8"フォルダー(&F):") : "&Folder:",
                                               "C:\\Program Files\\Pelmora",
                                               japanese ? U8(u8"移動(&M):") : "&Go to:", "", "OK",
                                               japanese ? U8(u8"キャンセル") : "Cancel"}));
    EXPECT_EQ(r.answers[3], (json{{"ok", true}, {"closed", "dialog"}}));
    EXPECT_EQ(r.answers[4]["control"]["text"], "C:\\Elsewhere");
    EXPECT_EQ(r.answers[9]["control"]["text"], Cp932ToUtf8(PathToWindows(other)));
    json items = r.answers[12]["control"]["items"];
    EXPECT_NE(std::find(items.begin(), items.end(), "C:\\Program Files"), items.end()) << items.dump();
    EXPECT_NE(std::find(items.begin(), items.end(), "C:\\Windows"), items.end()) << items.dump();
    EXPECT_EQ(r.answers[13], (json{{"ok", true}, {"closed", "dialog"}}));
    EXPECT_EQ(r.answers[14]["control"]["text"], Cp932ToUtf8(PathToWindows(other)));
  }
}

TEST_F(GalverinTest, TheScriptEndingWhileTheWorkerCopiesEndsTheProgram) {
  // The script ends at moments spread over the copy (some tens of
  // milliseconds), finely, then coarsely beyond it; the wizard is then
  // closed under the worker, and the program must end once the worker has.
  std::vector<int> moments;
  for (int ms = 0; ms < 80; ++ms) moments.push_back(ms);
  for (int ms = 100; ms <= 400; ms += 50) moments.push_back(ms);
  for (int ms : moments) {
    SCOPED_TRACE(ms);
    json wait = Wizard("next");
    wait["timeout"] = ms;
    ProgramRun r = Galverin({{{"op", "answer"}, {"button", "ok"}}, Click(kNext), wait}, GALVERIN_PATH,
                            "timeout -s KILL 20");
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << "Galverin did not end: " << r.exitCode;
    ASSERT_EQ(r.answers.size(), 3u);
    EXPECT_FALSE(fs::exists(Native("C:\\Program Files\\Pelmora\\$$~tmp$$.cab")));
    EXPECT_FALSE(fs::exists(Native("C:\\Program Files\\Pelmora\\_Dornelk.dat")));
  }
}

}  // namespace
