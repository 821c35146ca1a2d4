// The package standing on its own: the tree installed with cmake --install
// and the prefix moved, then, in a mount namespace where the source and
// build folders are hidden, the moved Galverin installs into a fresh prefix
// and the installed _Dornelz.exe removes it all again, started from a
// folder that holds a planted platform library. No program or module of
// either carries a run path that is absolute or empty, and the installed
// programs with windows end in one line without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "NoDisplay.h"
#include "base/Paths.h"
#include "testkit/ShellQuote.h"
#include "testkit/TempFolder.h"

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

struct Ran {
  int code = -1;
  std::string out;
};

Ran Sh(const std::string& cmd) {
  Ran r;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return r;
}

bool IsElf(const fs::path& p) {
  std::string head = ReadNativeFile(p.string()).substr(0, 4);
  return head == "\x7f" "ELF";
}

// The run path entries (RUNPATH or RPATH) of an ELF file, as readelf gives them.
std::vector<std::string> RunPaths(const fs::path& p) {
  Ran r = Sh("readelf -d " + Quoted(p.string()) + " 2>&1");
  std::vector<std::string> entries;
  for (size_t at = 0; (at = r.out.find("path: [", at)) != std::string::npos;) {
    at += 7;
    std::string list = r.out.substr(at, r.out.find(']', at) - at);
    for (size_t b = 0;;) {
      size_t e = list.find(':', b);
      entries.push_back(list.substr(b, e == std::string::npos ? std::string::npos : e - b));
      if (e == std::string::npos) break;
      b = e + 1;
    }
  }
  return entries;
}

// Every ELF file below the folder has run paths relative to itself only.
void ExpectRelativeRunPaths(const std::string& folder) {
  int n = 0;
  for (auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file() || !IsElf(e.path())) continue;
    ++n;
    for (const std::string& entry : RunPaths(e.path()))
      EXPECT_EQ(entry.rfind("$ORIGIN", 0), 0u) << e.path() << ": run path entry \"" << entry << "\"";
  }
  EXPECT_GT(n, 0) << folder;
}

class InstalledPackage : public ::testing::Test {
 protected:
  CTempFolder work;
  CTempPrefix prefix;

  // Runs the program with the script inside a mount namespace where the
  // source and build folders are empty, from the folder cwd.
  std::vector<json> RunHidden(const std::string& program, const std::string& script, const std::string& cwd,
                              int* pCode) {
    static int s_n = 0;
    std::string in = work / ("script" + std::to_string(++s_n)), out = in + ".out", err = in + ".err";
    WriteNativeFile(in, script);
    std::string inner = "mount -t tmpfs none " + Quoted(TOLVAR_BUILD_DIR) + " && mount -t tmpfs none " +
                        Quoted(TOLVAR_TEST_SOURCE_DIR) + " && cd " + Quoted(cwd) + " && exec " + Quoted(program) +
                        " --script - < " + Quoted(in) + " > " + Quoted(out) + " 2> " + Quoted(err);
    Ran r = Sh("TOLVAR_PLANTED_MARK=" + Quoted(work / "planted-ran") + " unshare --mount sh -c " + Quoted(inner));
    *pCode = r.code;
    std::vector<json> answers;
    std::string text = ReadNativeFile(out);
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      answers.push_back(json::parse(text.substr(at, end - at), nullptr, false));
    }
    if (*pCode != 0) ADD_FAILURE() << program << " exited " << *pCode << ": " << ReadNativeFile(err);
    return answers;
  }
};

TEST_F(InstalledPackage, RunsWithTheSourceAndBuildFoldersHidden) {
  if (Sh("unshare --mount true 2>&1").code != 0)
    GTEST_SKIP() << "needs unshare (util-linux) with the right to make a mount namespace (root)";
  Ran install = Sh(Quoted(TOLVAR_CMAKE) + " --install " + Quoted(TOLVAR_BUILD_DIR) + " --prefix " +
                   Quoted(work / "stage") + " 2>&1");
  ASSERT_EQ(install.code, 0) << install.out;
  fs::rename(work / "stage", work / "moved");
  std::string moved = work / "moved";
  ExpectRelativeRunPaths(moved);

  fs::create_directories(PathToNative("C:\\Program Files"));
  int code = -1;
  std::vector<json> a = RunHidden(moved + "/bin/Galverin",
                                  "{\"op\":\"answer\",\"button\":\"ok\"}\n"
                                  "{\"op\":\"dialog\",\"id\":12324,\"click\":true}\n"
                                  "{\"op\":\"wizard\",\"wait\":\"next\"}\n"
                                  "{\"op\":\"dialog\",\"id\":12324,\"click\":true}\n"
                                  "{\"op\":\"dialog\",\"id\":12325,\"click\":true}\n"
                                  "{\"op\":\"boxes\"}\n",
                                  work.Path(), &code);
  ASSERT_EQ(a.size(), 6u);
  // The question to create the folder, and no word from registering the control.
  ASSERT_EQ(a[5]["boxes"].size(), 1u) << a[5].dump();
  EXPECT_EQ(a[5]["boxes"][0]["caption"], reinterpret_cast<const char*>(u8"ディレクトリ作成"));
  const std::string dir = PathToNative("C:\\Program Files\\Pelmora");
  ASSERT_TRUE(fs::exists(dir + "/_Dornelk.dat"));
  ExpectRelativeRunPaths(dir);
  std::string record = ReadNativeFile(dir + "/_Dornelk.dat");

  // The installed programs with windows, without a display, say so in one
  // line and end with 1.
  for (const auto& [path, name] : {std::pair<std::string, std::string>{moved + "/bin/Galverin", "Galverin"},
                                   {moved + "/bin/Winhlp32", "Winhlp32"},
                                   {moved + "/bin/tolvar-host", "tolvar-host"},
                                   {dir + "/_Dornelz.exe", "_Dornelz.exe"}})
    ExpectSaysItNeedsADisplay(path, name);

  // A library under the platform library's name where the uninstaller is
  // started is never loaded.
  std::string needed = Sh("readelf -d " + Quoted(dir + "/_Dornelz.exe") + " | sed -n 's/.*Shared library: \\[\\(libtolvarplatform[^]]*\\)\\]/\\1/p'").out;
  while (!needed.empty() && needed.back() == '\n') needed.pop_back();
  ASSERT_FALSE(needed.empty());
  EXPECT_NE(record.find("\\" + needed + "\""), std::string::npos) << record;
  fs::create_directories(work / "planted");
  fs::copy_file(PLANTED_LIBRARY, work / ("planted/" + needed));

  a = RunHidden(dir + "/_Dornelz.exe", "{\"op\":\"answer\",\"button\":\"ok\"}\n{\"op\":\"dialog\",\"id\":1,\"click\":true}\n",
                work / "planted", &code);
  EXPECT_FALSE(fs::exists(work / "planted-ran")) << "the planted library was loaded";
  EXPECT_FALSE(fs::exists(dir)) << "the installation folder stayed";
  Ran reg = Sh(Quoted(moved + "/bin/tolvarreg") + " export");
  EXPECT_EQ(reg.out.find("Pelmora"), std::string::npos) << reg.out;
  EXPECT_EQ(reg.out.find("TOLVAR.TolvarCtrl"), std::string::npos) << reg.out;
}

}  // namespace
