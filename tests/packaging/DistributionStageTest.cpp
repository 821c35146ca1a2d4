// The package staged as a distribution installs it (prefix /usr, the library
// folder lib/x86_64-linux-gnu, DESTDIR): where its files land, what their run
// paths say, and the staged programs finding the platform library, the
// module and each other with nothing pointing at the stage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>

#include "EmbedRun.h"
#include "base/Paths.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

const std::string kLib = "/usr/lib/x86_64-linux-gnu";

// A fresh prefix (the registry and C: of the staged programs) and the package
// staged into its root/.
struct CStage : CTempPrefix {
  std::string root = *this / "root";
  bool ok = false;

  CStage() {
    Ran r = Sh("DESTDIR=" + Quoted(root) + " " + Quoted(TOLVAR_CMAKE) + " --install " + Quoted(TOLVAR_STAGED_BUILD));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    ok = r.code == 0;
  }
  std::string operator[](const std::string& path) const { return root + path; }
};

// The run path a file's dynamic section names ("" for none).
std::string RunPathOf(const std::string& file) {
  Ran r = Sh("readelf -d " + Quoted(file));
  EXPECT_EQ(r.code, 0) << file << r.err;
  std::smatch m;
  return std::regex_search(r.out, m, std::regex(R"(\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[([^\]]*)\])"))
             ? m[1].str()
             : "";
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

std::string Script(const CTempFolder& dir, const std::string& lines) {
  std::string path = dir / "script.jsonl";
  WriteNativeFile(path, lines);
  return path;
}

TEST(DistributionStage, FilesLandInTheDistributionsFoldersWithRunPathsRelativeToThem) {
  CStage s;
  ASSERT_TRUE(s.ok);
  // The installed programs and nothing else: no module, no build-only tool.
  EXPECT_EQ(Names(s["/usr/bin"]), (std::set<std::string>{"Galverin", "Winhlp32", "_Dornelz.exe", "tolvar-host",
                                                           "tolvarrc", "tolvarreg", "tolvarregsvr"}));
  // The library by its versioned name, the module in the package's folder.
  Ran so = Sh("readelf -d " + Quoted(s[kLib + "/libtolvarplatform.so.1"]));
  EXPECT_NE(so.out.find("Library soname: [libtolvarplatform.so.1]"), std::string::npos) << so.out;
  EXPECT_TRUE(fs::is_symlink(s[kLib + "/libtolvarplatform.so"]));
  EXPECT_EQ(fs::read_symlink(s[kLib + "/libtolvarplatform.so"]), "libtolvarplatform.so.1");
  EXPECT_TRUE(fs::is_regular_file(s[kLib + "/tolvar/Tolvar.ocx"]));
  EXPECT_TRUE(fs::is_regular_file(s[kLib + "/tolvar/Tolvar.hlp"]));  // beside it, for a container's help key
  EXPECT_TRUE(fs::is_regular_file(s[kLib + "/cmake/Tolvar/TolvarConfig.cmake"]));
  EXPECT_TRUE(fs::is_regular_file(s[kLib + "/pkgconfig/tolvar.pc"]));

  for (const std::string& program : Names(s["/usr/bin"]))
    EXPECT_EQ(RunPathOf(s["/usr/bin/" + program]), "$ORIGIN/../lib/x86_64-linux-gnu") << program;
  EXPECT_EQ(RunPathOf(s[kLib + "/tolvar/Tolvar.ocx"]), "$ORIGIN/..");
  EXPECT_EQ(RunPathOf(s[kLib + "/libtolvarplatform.so.1"]), "");  // it needs the system's libraries only
  Ran needs = Sh("readelf -d " + Quoted(s["/usr/bin/tolvar-host"]));
  EXPECT_NE(needs.out.find("Shared library: [libtolvarplatform.so.1]"), std::string::npos) << needs.out;

  // The tests' and the platform's own headers stay behind.
  for (const char* h : {"ui/TestHooks.h", "ui/DialogHooks.h", "ui/DialogInternal.h", "ui/FontTable.h",
                        "base/ModuleImage.h", "base/ResourceFormat.h", "ole/TypeLibImpl.h", "ole/TypeLibData.h"})
    EXPECT_FALSE(fs::exists(s["/usr/include/tolvar/" + std::string(h)])) << h;
  EXPECT_TRUE(fs::exists(s["/usr/include/tolvar/ui/WinUser.h"]));
}

TEST(DistributionStage, TheStagedHostRunsAScriptAndTheStagedToolRegistersTheModuleByName) {
  CStage s;
  ASSERT_TRUE(s.ok);
  std::string script = Script(s,
                              R"({"op":"invoke","name":"SetData","args":[{"bytes":"82a041"},3]})"
                              "\n"
                              R"({"op":"invoke","name":"DataLength","kind":"get"})"
                              "\n");
  // Nothing registered: the host takes the package's own module.
  Ran first = Sh(Quoted(s["/usr/bin/tolvar-host"]) + " --script " + Quoted(script));
  ASSERT_EQ(first.code, 0) << first.out << first.err;
  EXPECT_NE(first.out.find(R"("result":3)"), std::string::npos) << first.out;

  // The registration tool finds the module by its name in the package's folder.
  Ran reg = Sh(Quoted(s["/usr/bin/tolvarregsvr"]) + " Tolvar.ocx");
  ASSERT_EQ(reg.code, 0) << reg.out << reg.err;
  std::string module = PathToWindows(s[kLib + "/tolvar/Tolvar.ocx"]);
  EXPECT_EQ(reg.out, "DllRegisterServer in Tolvar.ocx succeeded.\n");
  Ran exported = Sh(Quoted(s["/usr/bin/tolvarreg"]) + " export 'HKCR\\CLSID'");
  ASSERT_EQ(exported.code, 0) << exported.err;
  std::string escaped;
  for (char c : module) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(exported.out.find("@=\"" + escaped + "\""), std::string::npos) << exported.out;

  // Registered: the host creates it through the registry.
  Ran second = Sh(Quoted(s["/usr/bin/tolvar-host"]) + " --script " + Quoted(script));
  ASSERT_EQ(second.code, 0) << second.out << second.err;
  EXPECT_NE(second.out.find(R"("result":3)"), std::string::npos) << second.out;
  Ran unreg = Sh(Quoted(s["/usr/bin/tolvarregsvr"]) + " /u /s Tolvar.ocx");
  EXPECT_EQ(unreg.code, 0) << unreg.err;
  EXPECT_EQ(unreg.out, "");
}

// The installer's finish page opens the help with the help viewer, which the
// staged platform finds among the staged programs; a stand-in records what
// it was given.
TEST(DistributionStage, TheStagedInstallerStartsTheStagedHelpViewer) {
  CStage s;
  ASSERT_TRUE(s.ok);
  std::string record = s / "viewer-args.txt";
  std::string viewer = s["/usr/bin/Winhlp32"];
  fs::remove(viewer);
  WriteNativeFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + Quoted(record) + ".part && mv " + Quoted(record) +
                              ".part " + Quoted(record) + "\n");
  chmod(viewer.c_str(), 0755);
  fs::create_directories(PathToNative("C:\\Program Files"));
  auto click = [](int id) { return json{{"op", "dialog"}, {"id", id}, {"click", true}}.dump() + "\n"; };
  std::string script = Script(s, json{{"op", "answer"}, {"button", "ok"}}.dump() + "\n" + click(12324) +
                                     json{{"op", "wizard"}, {"wait", "next"}}.dump() + "\n" + click(12324) +
                                     json{{"op", "wizard"}}.dump() + "\n" + click(1012) + click(12325));
  Ran r = Sh(Quoted(s["/usr/bin/Galverin"]) + " --script " + Quoted(script));
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadNativeFile(record), "C:\\Program Files\\Pelmora\\Tolvar.hlp\n") << r.out;
}

// Every file and its time of change, below a folder.
std::map<std::string, fs::file_time_type> Snapshot(const std::string& folder) {
  std::map<std::string, fs::file_time_type> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (!e.is_directory()) files[e.path().lexically_relative(folder).string()] = e.last_write_time();
  return files;
}

TEST(DistributionStage, InstallingWritesNothingIntoTheBuildTree) {
  auto before = Snapshot(TOLVAR_STAGED_BUILD);
  CStage s;
  ASSERT_TRUE(s.ok);
  auto after = Snapshot(TOLVAR_STAGED_BUILD);
  std::vector<std::string> changed;
  for (const auto& [name, time] : after) {
    // CMake's own list of what it installed, which every install writes
    // (also the other tests' installs from this tree).
    if (name == "install_manifest.txt") continue;
    auto it = before.find(name);
    if (it == before.end() || it->second != time) changed.push_back(name);
  }
  EXPECT_TRUE(changed.empty()) << changed.front();
}

// A packager's run path (here one of its own; empty for none) replaces the
// relative ones in every installed file: the install rules of a tree
// configured so say so.
TEST(DistributionStage, APackagersRunPathReplacesTheRelativeOnes) {
  CTempFolder dir;
  Ran conf = Sh(Quoted(TOLVAR_CMAKE) + " -S " + Quoted(TOLVAR_TEST_SOURCE_DIR) + " -B " + Quoted(dir / "b") +
                " -DCMAKE_CXX_COMPILER=" + Quoted(TOLVAR_CXX) +
                " -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu"
                " -DCMAKE_INSTALL_RPATH=/opt/vendor/lib -DTOLVAR_BENCH=OFF");
  ASSERT_EQ(conf.code, 0) << conf.out << conf.err;
  auto rpaths = [](const std::string& build) {
    std::map<std::string, std::string> found;
    std::regex change(
        R"~(RPATH_CHANGE\s+FILE "\$ENV\{DESTDIR\}\$\{CMAKE_INSTALL_PREFIX\}([^"]+)"\s+OLD_RPATH "[^"]*"\s+NEW_RPATH "([^"]*)")~");
    for (const auto& e : fs::recursive_directory_iterator(build)) {
      if (e.path().filename() != "cmake_install.cmake") continue;
      std::string text = ReadNativeFile(e.path().string());
      for (std::sregex_iterator it(text.begin(), text.end(), change), end; it != end; ++it)
        found[(*it)[1].str()] = (*it)[2].str();
    }
    return found;
  };
  std::map<std::string, std::string> vendor = rpaths(dir / "b"), relative = rpaths(TOLVAR_STAGED_BUILD);
  ASSERT_FALSE(relative.empty());
  for (const auto& [file, rpath] : relative) {
    if (file == "/lib/x86_64-linux-gnu/libtolvarplatform.so") EXPECT_EQ(rpath, "");
    else EXPECT_TRUE(rpath == "\\$ORIGIN" || rpath.rfind("\\$ORIGIN/", 0) == 0) << file << ": " << rpath;
    EXPECT_EQ(vendor[file], "/opt/vendor/lib") << file;
  }
  EXPECT_EQ(vendor.size(), relative.size());
}

}  // namespace
