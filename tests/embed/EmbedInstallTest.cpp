// The package as a user meets it: the tree installed into a fresh prefix
// (then moved, since nothing in it may name where it was installed), a
// container program configured as a project of its own against it with
// find_package, the installed host in script mode, and what the installed
// files hold and leave out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "EmbedRun.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Splits the host's output into one JSON value per line. Parsing runs with exceptions off, so a
// malformed line becomes a discarded value that still holds its place, and the later answers keep
// their indexes. Output ending in a newline adds no empty entry: "a\nb\n" gives two values, and
// empty output gives none.
std::vector<json> Answers(const std::string& out) {
  std::vector<json> list;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    // A last line without a newline runs to the end of the text; start then passes out.size() and
    // the loop stops.
    if (end == std::string::npos) end = out.size();
    list.push_back(json::parse(out.substr(start, end - start), nullptr, false));
    start = end + 1;
  }
  return list;
}

TEST(EmbedInstall, AContainerBuiltAgainstThePackageCreatesTheControlAndLoadsAFile) {
  CTempPrefix dir;  // also the registry the container and the tools use
  std::string prefix = Install(dir, true);
  ASSERT_FALSE(prefix.empty());
  std::string build = BuildExample(dir, "container", prefix);
  ASSERT_FALSE(build.empty());
  std::string container = Quoted(build + "/tolvar-container");
  std::string data = dir / "data.bin";
  WriteNativeFile(data, std::string("\x82\xa0" "ABC\x00\xff", 7));

  Ran unregistered = Sh(container + " " + Quoted(data));
  EXPECT_EQ(unregistered.code, 2);
  EXPECT_NE(unregistered.err.find("TOLVAR.TolvarCtrl.1 is not registered"), std::string::npos) << unregistered.err;

  Ran reg = Sh(Quoted(prefix + "/bin/tolvarregsvr") + " /s " + Quoted(prefix + "/lib/tolvar/Tolvar.ocx"));
  ASSERT_EQ(reg.code, 0) << reg.out << reg.err;
  Ran loaded = Sh(container + " " + Quoted(data));
  EXPECT_EQ(loaded.code, 0) << loaded.err;
  EXPECT_EQ(loaded.out, "DataLength: 7\n");

  Ran missing = Sh(container + " " + Quoted(dir / "none.bin"));
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find(U8(u8"LoadFrom: ファイルオープンできません。。 (0x800A0035)")), std::string::npos)
      << missing.err;
}

// The same program built with the compiler alone, from what pkg-config reads
// in the moved prefix's tolvar.pc, which also names the module and the tool
// that registers it.
TEST(EmbedInstall, AContainerBuiltWithPkgConfigRunsFromTheMovedPrefix) {
  CTempPrefix dir;
  std::string prefix = Install(dir, true);
  ASSERT_FALSE(prefix.empty());
  std::string pc = "PKG_CONFIG_PATH=" + Quoted(prefix + "/lib/pkgconfig") + " pkg-config ";
  Ran version = Sh(pc + "--modversion tolvar");
  ASSERT_EQ(version.code, 0) << version.err;
  EXPECT_EQ(version.out, "1.1.2.1\n");
  Ran libdir = Sh(pc + "--variable=libdir tolvar");
  EXPECT_EQ(fs::canonical(libdir.out.substr(0, libdir.out.size() - 1)), fs::canonical(prefix + "/lib"));
  std::string program = dir / "tolvar-container";
  Ran make = Sh(Quoted(TOLVAR_CXX) + " -std=c++20 " + Quoted(TOLVAR_TEST_SOURCE_DIR "/examples/container/main.cpp") +
                " $(" + pc + "--cflags --libs tolvar) -Wl,-rpath,$(" + pc + "--variable=libdir tolvar) -o " +
                Quoted(program));
  ASSERT_EQ(make.code, 0) << make.out << make.err;
  Ran reg = Sh("$(" + pc + "--variable=regsvr tolvar) /s $(" + pc + "--variable=ocx tolvar)");
  ASSERT_EQ(reg.code, 0) << reg.out << reg.err;
  std::string data = dir / "data.bin";
  WriteNativeFile(data, "12345");
  Ran loaded = Sh(Quoted(program) + " " + Quoted(data));
  EXPECT_EQ(loaded.code, 0) << loaded.err;
  EXPECT_EQ(loaded.out, "DataLength: 5\n");
}

// A Qt program built with the compiler alone from tolvar-widget.pc, run
// from the moved prefix with nothing registered: the widget finds the
// package's own control.
TEST(EmbedInstall, AQtProgramBuiltWithPkgConfigHostsTheWidget) {
  CTempPrefix dir;
  std::string prefix = Install(dir, true);
  ASSERT_FALSE(prefix.empty());
  std::string pc = "PKG_CONFIG_PATH=" + Quoted(prefix + "/lib/pkgconfig") + " pkg-config ";
  Ran version = Sh(pc + "--modversion tolvar-widget");
  ASSERT_EQ(version.code, 0) << version.err;
  EXPECT_EQ(version.out, "1.1.2.1\n");
  std::string source = dir / "app.cpp", program = dir / "app";
  WriteNativeFile(source,
                  "#include <QApplication>\n"
                  "#include <cstdio>\n"
                  "#include \"TolvarWidget.h\"\n"
                  "int main(int argc, char** argv) {\n"
                  "  QApplication app(argc, argv);\n"
                  "  TolvarWidget editor;\n"
                  "  if (!editor.setData(QByteArray(\"abcdef\"))) return 1;\n"
                  "  editor.select(1, 4);\n"
                  "  std::printf(\"%d %s\\n\", editor.dataLength(), editor.selectedData().constData());\n"
                  "  return 0;\n"
                  "}\n");
  Ran make = Sh(Quoted(TOLVAR_CXX) + " -std=c++17 -fPIC " + Quoted(source) + " $(" + pc +
                "--cflags --libs tolvar-widget) -Wl,-rpath,$(" + pc + "--variable=libdir tolvar-widget) -o " +
                Quoted(program));
  ASSERT_EQ(make.code, 0) << make.out << make.err;
  Ran run = Sh(Quoted(program));
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "6 bcd\n") << run.err;
}

TEST(EmbedInstall, TheInstalledHostRunsScriptsAndHoldsNoneOfTheControlsCode) {
  CTempPrefix dir;
  std::string prefix = Install(dir, true);
  ASSERT_FALSE(prefix.empty());
  std::string host = prefix + "/bin/tolvar-host";
  std::string script = dir / "script.txt";
  WriteNativeFile(script,
                  R"({"op":"invoke","name":"SetData","args":[{"bytes":"82a041"},3]})"
                  "\n"
                  R"({"op":"invoke","name":"DataLength","kind":"get"})"
                  "\n"
                  R"({"op":"cells","from":0,"count":9})"
                  "\n"
                  R"({"op":"state"})"
                  "\n");
  Ran r = Sh(Quoted(host) + " --script " + Quoted(script));
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  std::vector<json> a = Answers(r.out);
  ASSERT_EQ(a.size(), 4u) << r.out;
  EXPECT_EQ(a[1]["result"], 3);
  EXPECT_EQ(a[2]["cells"], (json{0x0482, 0x08A0, 0x41}));
  EXPECT_EQ(a[3]["anchor"], 0);
  EXPECT_EQ(a[3]["dataLength"], 3);

  // Linked with the platform library found beside it, and without the
  // testkit; none of the control's classes is in it, while the module has them.
  Ran dyn = Sh("readelf -d " + Quoted(host));
  ASSERT_EQ(dyn.code, 0) << dyn.out;
  EXPECT_NE(dyn.out.find("[libtolvarplatform.so.1]"), std::string::npos) << dyn.out;
  EXPECT_EQ(dyn.out.find("testkit"), std::string::npos) << dyn.out;
  EXPECT_NE(dyn.out.find("Library runpath: [$ORIGIN/../lib]"), std::string::npos) << dyn.out;
  const char* kControlClasses = "CTolvarCtrl|CHexEditWnd|CByteBuffer|CEditHistory";
  Ran inHost = Sh("nm -C --defined-only " + Quoted(host) + " | grep -cE '" + kControlClasses + "'");
  EXPECT_EQ(inHost.out, "0\n");
  Ran inModule = Sh("nm -C --defined-only " + Quoted(prefix + "/lib/tolvar/Tolvar.ocx") + " | grep -cE '" + kControlClasses + "'");
  EXPECT_NE(inModule.out, "0\n") << "the check above would not see the control's code";
}

TEST(EmbedInstall, ThePublicHeadersCompileEachAloneWithoutQt) {
  CTempFolder dir;
  std::string prefix = Install(dir, false);
  ASSERT_FALSE(prefix.empty());
  std::string include = prefix + "/include/tolvar";
  std::vector<std::string> headers;
  // The Qt widget's header is Qt code by nature; the qt-form example
  // compiles it with Qt.
  for (const auto& e : fs::recursive_directory_iterator(include))
    if (e.is_regular_file() && fs::relative(e.path(), include).begin()->string() != "widget")
      headers.push_back(fs::relative(e.path(), include).string());
  EXPECT_TRUE(fs::exists(include + "/widget/TolvarWidget.h"));
  std::sort(headers.begin(), headers.end());
  // The surface a container uses is there; the internal names are not.
  for (const char* h : {"ui/WinUser.h", "ui/Wnd.h", "ole/ControlSite.h", "ole/Dispatch.h", "base/Registry.h"})
    EXPECT_NE(std::find(headers.begin(), headers.end(), h), headers.end()) << h;
  for (const std::string& h : headers) {
    EXPECT_EQ(h.find("internal/"), std::string::npos) << h;
    EXPECT_FALSE(h.size() > 4 && h.compare(h.size() - 4, 4, "_p.h") == 0) << h;
  }
  // Only the install's own folder on the include path, so a Qt header is not found.
  std::string list = dir / "headers.txt", one = dir / "one.sh";
  std::string text;
  for (const std::string& h : headers) text += h + "\n";
  WriteNativeFile(list, text);
  WriteNativeFile(one, "printf '#include \"%s\"\\n' \"$1\" | " + Quoted(TOLVAR_CXX) +
                           " -std=c++20 -fsyntax-only -I. -x c++ - 2>&1 || echo \"FAILED $1\"\n");
  Ran r = Sh("cd " + Quoted(include) + " && xargs -P 8 -n 1 sh " + Quoted(one) + " < " + Quoted(list));
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  EXPECT_EQ(r.code, 0) << r.out;
}

}  // namespace
