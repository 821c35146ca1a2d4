// The files a user hands the host: names in any script (through the script,
// the command line and the control's own LoadFrom and SaveAs), what is no
// regular file (refused at once, never opened to wait on), the modes of new
// and replaced files, and the caret of a control made anew by a form load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "HostRun.h"

namespace fs = std::filesystem;

namespace {

// A u8 literal is made of char8_t, which std::string does not accept. The cast hands its bytes on
// unchanged, so paths and expected texts are UTF-8 whatever encoding the compiler gives narrow
// literals.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The path is pasted into the JSON unescaped, so it must hold no quote, backslash or control
// character.
std::string Op(const std::string& op, const std::string& path) {
  return R"({"op":")" + op + R"(","path":")" + path + R"("})";
}

// Goes through the control's own method instead of the host's file operation. The answer then
// carries a "result", where Op's carries only "ok". The same rule against characters that need
// escaping holds for the path.
std::string Call(const char* name, const std::string& path) {
  return R"({"op":"invoke","name":")" + std::string(name) + R"(","args":[")" + path + R"("]})";
}

TEST(HostFiles, NamesOutsideCodePage932ReachTheFileSystemExactly) {
  CTempPrefix prefix;
  std::string in = prefix / U8(u8"café.bin"), out = prefix / U8(u8"café_out.bin");
  // フォーム exists in code page 932 but € does not, so a name that is only partly convertible is
  // covered too. 😀 lies beyond U+FFFF and takes two UTF-16 units, which a conversion working unit
  // by unit would break.
  std::string form = prefix / U8(u8"フォーム€.frm"), viaControl = prefix / U8(u8"ü😀.bin");
  WriteNativeFile(in, "Tolvar data");
  HostRun r = RunScript(prefix, {Op("open", in), Op("save", out), Op("saveform", form), Op("loadform", form),
                                 Call("SaveAs", viaControl), Call("LoadFrom", viaControl),
                                 R"({"op":"invoke","name":"DataLength","kind":"get"})"});
  ASSERT_EQ(r.answers.size(), 7u) << r.err;
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.answers[i], (json{{"ok", true}})) << r.lines[i];
  // "Tolvar data" is 6 + 1 + 4 = 11 bytes. SaveAs and LoadFrom both answer that count, and
  // DataLength must agree with it after the load.
  EXPECT_EQ(r.answers[4]["result"], 11) << r.lines[4];
  EXPECT_EQ(r.answers[5]["result"], 11) << r.lines[5];
  EXPECT_EQ(r.answers[6]["result"], 11);
  EXPECT_EQ(ReadNativeFile(out), "Tolvar data");
  EXPECT_EQ(ReadNativeFile(viaControl), "Tolvar data");
  EXPECT_TRUE(fs::exists(form));
  // A lossy conversion usually puts '?' for what it cannot express. Looking through the whole
  // folder also finds a stray file made under such a name beside the right one.
  for (const auto& e : fs::directory_iterator(prefix.Path()))
    EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();

  // The command line as well.
  std::string png = prefix / "shot.png";
  // Uses the form that the script above saved, so this part has to come after that run.
  HostRun shot = RunHost(prefix, "--snapshot " + Quoted(png) + " --form " + Quoted(form) + " " + Quoted(in));
  EXPECT_EQ(shot.exitCode, 0) << shot.err;
  EXPECT_TRUE(fs::exists(png));
}

TEST(HostFiles, ANameThatIsNotUtf8IsRefusedNotReplaced) {
  CTempPrefix prefix;
  // In UTF-8 the byte 0xE9 opens a three-byte sequence, and the '.' after it is no continuation
  // byte, so the name is invalid. The dot also ends the hexadecimal escape; a hexadecimal digit
  // there would be taken into it.
  std::string latin1 = prefix / "caf\xE9.bin";  // a name written by a Latin-1 program
  WriteNativeFile(latin1, "data");
  HostRun r = RunHost(prefix, "--snapshot " + Quoted(prefix / "x.png") + " " + Quoted(latin1));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not UTF-8"), std::string::npos) << r.err;
  // The refusal has to come before any output: no picture of an empty control may be left behind.
  EXPECT_FALSE(fs::exists(prefix / "x.png"));
}

TEST(HostFiles, PipesAndDevicesAreRefusedWithoutWaiting) {
  CTempPrefix prefix;
  std::string fifo = prefix / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // A host that opened the pipe to read would wait for a writer until the
  // time limit ends it.
  HostRun r = RunHost(prefix, "--script -",
                      Op("open", fifo) + "\n" + Op("loadform", fifo) + "\n" + Op("loadform", "/dev/zero") + "\n",
                      "timeout 30 ");
  ASSERT_EQ(r.answers.size(), 3u) << r.err;
  for (const json& a : r.answers) {
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("not a regular file"), std::string::npos) << a;
  }
  // The command line takes a path in two places, as the form and as the data file. Each is tried
  // with the pipe, which would block, and with /dev/zero, which never ends.
  const std::string lines[] = {"--form " + Quoted(fifo), "--form /dev/zero", Quoted(fifo), "/dev/zero"};
  for (const std::string& args : lines) {
    HostRun s = RunHost(prefix, "--snapshot " + Quoted(prefix / "s.png") + " " + args, "", "timeout 30 ");
    // timeout ends with 124 when it has to stop the program, so a 1 here is the host's own refusal
    // and not the time limit.
    EXPECT_EQ(s.exitCode, 1) << args;
    EXPECT_NE(s.err.find("not a regular file"), std::string::npos) << args << ": " << s.err;
  }
}

TEST(HostFiles, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
  CTempPrefix prefix;
  std::string data = prefix / "data.bin", kept = prefix / "kept.bin", keptForm = prefix / "kept.frm";
  WriteNativeFile(data, "0123456789");
  WriteNativeFile(kept, "old");
  WriteNativeFile(keptForm, "old");
  // Neither 0640 nor 0604 can come from 0666 under the umasks below, so a file made afresh in
  // place of the old one would show.
  chmod(kept.c_str(), 0640);
  chmod(keptForm.c_str(), 0604);
  // A new file gets 0666 without the umask's bits: 022 leaves 0644, 077 leaves 0600 and 002 leaves
  // 0664.
  const struct {
    const char* umask;
    mode_t mode;
  } cases[] = {{"022", 0644}, {"077", 0600}, {"002", 0664}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    // The umask in the name makes these files new in each round, while kept.bin and kept.frm are
    // replaced again every time and must hold their modes throughout.
    std::string saved = prefix / (std::string("new") + c.umask + ".bin");
    std::string form = prefix / (std::string("new") + c.umask + ".frm");
    std::string script = Op("open", data) + "\n" + Op("save", saved) + "\n" + Op("saveform", form) + "\n" +
                         Op("save", kept) + "\n" + Op("saveform", keptForm) + "\n";
    // The umask is set in the shell that starts the host, which inherits it; the test's own
    // process keeps its umask.
    HostRun r = RunHost(prefix, "--script -", script, std::string("umask ") + c.umask + "; ");
    ASSERT_EQ(r.answers.size(), 5u) << r.err;
    for (const json& a : r.answers) EXPECT_EQ(a, (json{{"ok", true}}));
    struct stat st;
    ASSERT_EQ(stat(saved.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    ASSERT_EQ(stat(form.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(stat(keptForm.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
  }
  // Shows that the save really replaced "old". Without this, a save that left the file alone would
  // pass the mode checks.
  EXPECT_EQ(ReadNativeFile(kept), "0123456789");
}

TEST(HostFiles, AControlMadeByAFormLoadTakesTheFocusAndShowsItsCaret) {
  CTempPrefix prefix;
  std::string data = prefix / "data.bin", form = prefix / "Form1.frm";
  WriteNativeFile(data, std::string(100, 'x'));
  HostRun r = RunScript(prefix, {
                                    Op("open", data),
                                    Op("saveform", form),
                                    R"({"op":"state"})",
                                    Op("loadform", form),
                                    R"({"op":"state"})",
                                    R"({"op":"key","vk":39})",
                                    R"({"op":"key","vk":39})",
                                    R"({"op":"state"})",
                                    Op("loadform", form),
                                    R"({"op":"state"})",
                                });
  ASSERT_EQ(r.answers.size(), 10u) << r.err;
  // The places of the "state" answers: before any form load, after the first load, after the two
  // keys, and after the second load.
  const size_t states[] = {2, 4, 7, 9};
  for (size_t i : states) EXPECT_EQ(r.answers[i]["caretPos"]["shown"], true) << r.lines[i];
  // Right (vk 39) was pressed twice, yet 1 is expected: the caret is reported as a byte offset,
  // not as a count of key presses.
  EXPECT_EQ(r.answers[7]["caret"], 1);
  // The caret stands where the selection was handed over.
  EXPECT_EQ(r.answers[9]["caret"], 1);
  // Compares the whole position object, so the new control must show its caret at the same spot
  // and not merely report the same offset.
  EXPECT_EQ(r.answers[9]["caretPos"], r.answers[7]["caretPos"]);
}

}  // namespace
