// tolvar-host with the control on screen: a file loaded and read back
// through the script, the editor's state and cells, drawing, message boxes
// answered without blocking, a form loaded over live data, and snapshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "HostRun.h"

namespace {

// In C++20 char8_t is a type of its own, so a u8 literal does not convert to std::string. The
// UTF-8 bytes are copied unchanged up to the terminating zero.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Builds the script line that loads a file. The path goes into the JSON as it stands, so it must
// hold no quote, backslash or control character.
std::string Load(const std::string& path) {
  return R"({"op":"invoke","name":"LoadFrom","kind":"method","args":[")" + path + R"("]})";
}

// Width and height from a PNG's header; 0 when it is not one.
std::pair<int, int> PngSize(const std::string& bytes) {
  // The signature takes 8 bytes, then the first chunk's length and type take 4 each, which puts
  // the width at 16 and the height at 20. The height ends at byte 23, hence the minimum of 24.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  // Reads four bytes, highest first. The casts matter where char is signed: 720 is stored as 00 00
  // 02 D0, and an uncast D0 would be widened to a negative number and set all the upper bits,
  // instead of giving 512 + 208.
  auto be = [&](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return {be(16), be(20)};
}

TEST(HostControl, ScriptLoadsAFileReadsItChangesTheEncodingAndSnapshots) {
  CTempPrefix prefix;
  std::string data = prefix / "data.bin";
  WriteNativeFile(data, std::string("\x82\xa0" "ABC\x00\xff", 7));
  std::string png = prefix / "shot.png";
  // Answers are matched to commands by position, counted from 0, so a line added in the middle
  // shifts the indexes of all the checks after it.
  HostRun r = RunScript(prefix, {
                                    Load(data),
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                    R"({"op":"invoke","name":"Modified","kind":"get"})",
                                    R"({"op":"invoke","name":"GetData","args":[{"bytes":"000000"},3]})",
                                    R"({"op":"invoke","name":"GetSelData","args":[{"bytes":"11"}]})",
                                    R"({"op":"invoke","name":"GetData","args":[{"bytes":"00000000000000000000"},100]})",
                                    R"({"op":"cells","from":0,"count":100})",
                                    R"({"op":"invoke","name":"TextEncode","kind":"put","args":[-1]})",
                                    R"({"op":"invoke","name":"TextEncode","kind":"get"})",
                                    R"({"op":"state"})",
                                    R"({"op":"snapshot","path":")" + png + R"("})",
                                });
  ASSERT_EQ(r.answers.size(), 11u) << r.err;
  EXPECT_EQ(r.answers[0], (json{{"ok", true}, {"result", 7}}));
  EXPECT_EQ(r.answers[1], (json{{"ok", true}, {"result", 7}}));
  EXPECT_EQ(r.answers[2], (json{{"ok", true}, {"result", false}}));
  // An array argument is handed back in the answer as the call left it: three zero bytes went in
  // and the first three bytes of the file came out.
  EXPECT_EQ(r.answers[3], (json{{"ok", true}, {"result", 3}, {"array", "82a041"}}));
  EXPECT_EQ(r.answers[4], (json{{"ok", true}, {"result", 0}, {"array", "11"}}));  // nothing selected
  // A hundred bytes are requested into an array of ten, with seven available. The result is 7, and
  // the last three bytes keep the zeros they were passed with.
  EXPECT_EQ(r.answers[5], (json{{"ok", true}, {"result", 7}, {"array", "82a041424300ff000000"}}));
  // The double-byte character's flags, a printable byte, the unprintable ones.
  EXPECT_EQ(r.answers[6]["cells"], (json{0x0482, 0x08A0, 0x41, 0x42, 0x43, 0x0200, 0x02FF}));
  // The put itself is answered at index 7; reading the property back is what shows that -1 was
  // accepted.
  EXPECT_EQ(r.answers[8]["result"], -1);
  EXPECT_EQ(r.answers[9]["anchor"], 0);
  EXPECT_EQ(r.answers[9]["caret"], 0);
  EXPECT_EQ(r.answers[9]["pane"], "hex");
  EXPECT_EQ(r.answers[9]["dataLength"], 7);
  EXPECT_EQ(r.answers[10]["ok"], true);
  // The script contains no resize, so this is the size the picture has when the host starts
  // without a size option.
  EXPECT_EQ(PngSize(ReadNativeFile(png)), std::make_pair(720, 420));
  EXPECT_EQ(r.exitCode, 0);
}

TEST(HostControl, MessageBoxesAreRecordedAndAnsweredWithoutBlocking) {
  CTempPrefix prefix;
  std::string big = prefix / "big.bin";
  // One byte over the limit: 16 * 1024 * 1024 + 1 is 16777217, the smallest size that has to be
  // cut.
  WriteNativeFile(big, std::string(16 * 1024 * 1024 + 1, 'x'));
  // The list of boxes is read once before the load and twice after it, to show that it starts
  // empty, receives the message and is emptied by reading. The answer is set before the load that
  // raises the box; a box that waited for a user would keep the later lines from being answered.
  HostRun r = RunScript(prefix, {
                                    R"({"op":"boxes"})",
                                    R"({"op":"answer","button":"ok"})",
                                    Load(big),
                                    R"({"op":"boxes"})",
                                    R"({"op":"boxes"})",
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                });
  ASSERT_EQ(r.answers.size(), 6u) << r.err;
  EXPECT_EQ(r.answers[0], (json{{"ok", true}, {"boxes", json::array()}}));
  // The load still succeeds and returns the length after the cut, 16777216, one byte less than the
  // file.
  EXPECT_EQ(r.answers[2]["result"], 16777216);
  const json& boxes = r.answers[3]["boxes"];
  // This has to stop the test when the list is empty, since boxes[0] on a constant array does no
  // bounds check.
  ASSERT_EQ(boxes.size(), 1u) << r.lines[3];
  EXPECT_EQ(boxes[0]["text"], U8(u8"最大編集量[16MB]を超えたため、データを切り捨てました"));
  EXPECT_EQ(boxes[0]["caption"], "Tolvar");
  EXPECT_FALSE(boxes[0]["icon"].get<std::string>().empty());
  EXPECT_EQ(r.answers[4]["boxes"], json::array());  // taken by the last call
  EXPECT_EQ(r.answers[5]["result"], 16777216);
}

TEST(HostControl, InputDrawsAndResizeReachTheControl) {
  CTempPrefix prefix;
  // Recording is switched on before the colour is changed, so that the repaint caused by the
  // change is in the list fetched at index 3.
  HostRun r = RunScript(prefix, {
                                    R"({"op":"invoke","name":"SetData","args":[{"bytes":"00112233445566778899"},10]})",
                                    R"({"op":"draws","record":true})",
                                    R"({"op":"invoke","name":"FixBackColor","kind":"put","args":[255]})",
                                    R"({"op":"draws"})",
                                    R"({"op":"key","vk":39})",
                                    R"({"op":"char","code":65})",
                                    R"({"op":"mouse","event":"down","x":100,"y":30})",
                                    R"({"op":"mouse","event":"up","x":100,"y":30})",
                                    R"({"op":"mouse","event":"wheel","x":100,"y":30})",
                                    R"({"op":"ime","text":"A"})",
                                    R"({"op":"tick","ms":100})",
                                    R"({"op":"resize","w":400,"h":240})",
                                    R"({"op":"draws","record":false})",
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                });
  ASSERT_EQ(r.answers.size(), 14u) << r.err;
  // For the key, character, mouse, ime and tick lines this is the whole check: each must be
  // answered with ok. The line is printed on failure to show which command was refused.
  for (size_t i = 0; i < r.answers.size(); ++i) EXPECT_EQ(r.answers[i]["ok"], true) << r.lines[i];
  // One matching call is enough, wherever it stands in the list. It has to be a fill in the
  // control's own window with the value 255 that was put into FixBackColor.
  bool filled = false;
  for (const json& d : r.answers[3]["draws"])
    filled = filled || (d["call"] == "FillRect" && d["window"] == "control" && d["bkColor"] == 255);
  EXPECT_TRUE(filled) << r.lines[3];
  EXPECT_EQ(r.answers[11], (json{{"ok", true}, {"w", 400}, {"h", 240}}));
}

TEST(HostControl, LoadingAFormKeepsTheData) {
  CTempPrefix prefix;
  std::string data = prefix / "data.bin";
  WriteNativeFile(data, "0123456789abcdef0123");
  std::string form = prefix / "f.frm";
  // UndoMax is saved as 7 and then set to 99, so reading 7 at the end proves that the form was
  // applied and not merely that nothing changed. The data is loaded after the form was saved and
  // must outlive loading it. The form is loaded with user mode off, which is switched on again
  // before the values are read.
  HostRun r = RunScript(prefix, {
                                    R"({"op":"invoke","name":"UndoMax","kind":"put","args":[7]})",
                                    R"({"op":"saveform","path":")" + form + R"("})",
                                    R"({"op":"invoke","name":"UndoMax","kind":"put","args":[99]})",
                                    Load(data),
                                    R"({"op":"usermode","value":false})",
                                    R"({"op":"loadform","path":")" + form + R"("})",
                                    R"({"op":"usermode","value":true})",
                                    R"({"op":"invoke","name":"UndoMax","kind":"get"})",
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                    R"({"op":"invoke","name":"GetData","args":[{"bytes":"0000"},2]})",
                                });
  ASSERT_EQ(r.answers.size(), 10u) << r.err;
  EXPECT_EQ(r.answers[5], (json{{"ok", true}}));
  EXPECT_EQ(r.answers[7]["result"], 7);
  EXPECT_EQ(r.answers[8]["result"], 20);
  // 0x30 and 0x31 are the characters 0 and 1, the start of the file's text; together with the
  // length of 20 this shows that the data was kept.
  EXPECT_EQ(r.answers[9]["array"], "3031");
}

TEST(HostControl, SnapshotModeWritesThePictureOrSaysWhyNot) {
  CTempPrefix prefix;
  std::string data = prefix / "data.bin";
  WriteNativeFile(data, "Tolvar");
  std::string png = prefix / "s.png";
  // On success the host prints just the path of the picture it wrote, and the picture has the size
  // that was asked for.
  HostRun ok = RunHost(prefix, "--snapshot " + Quoted(png) + " --size 320x200 " + Quoted(data));
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  ASSERT_EQ(ok.lines.size(), 1u);
  EXPECT_EQ(ok.lines[0], png);
  EXPECT_EQ(PngSize(ReadNativeFile(png)), std::make_pair(320, 200));

  // The runs from here on each give the host one bad input: a missing file, a folder, a broken
  // form and a target in a folder that does not exist. All must exit with 1, and the message tells
  // which input was refused.
  HostRun missing = RunHost(prefix, "--snapshot " + Quoted(prefix / "m.png") + " " + Quoted(prefix / "none.bin"));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.bin: no such file"), std::string::npos) << missing.err;
  HostRun folder = RunHost(prefix, "--snapshot " + Quoted(prefix / "m.png") + " " + Quoted(prefix.Path()));
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_NE(folder.err.find("a folder"), std::string::npos) << folder.err;
  std::string badForm = prefix / "bad.frm";
  WriteNativeFile(badForm, "nothing");
  HostRun form = RunHost(prefix, "--snapshot " + Quoted(prefix / "m.png") + " --form " + Quoted(badForm));
  EXPECT_EQ(form.exitCode, 1);
  EXPECT_NE(form.err.find("not a form file"), std::string::npos) << form.err;
  HostRun unwritable = RunHost(prefix, "--snapshot " + Quoted(prefix / "no/dir/m.png"));
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("cannot be written"), std::string::npos) << unwritable.err;
}

}  // namespace

namespace {

TEST(HostControl, OpenAndSaveRefuseBadPathsAndAFailedSaveKeepsTheOldFile) {
  CTempPrefix prefix;
  std::string data = prefix / "data.bin";
  // The test writes this file itself, outside the shell with the size limit. At 65536 bytes it is
  // well above the 16 * 512 = 8192 bytes the host may write.
  WriteNativeFile(data, std::string(64 * 1024, 'd'));
  std::string target = prefix / "target.bin";
  WriteNativeFile(target, "OLD");
  std::string copy = prefix / "copy.bin";
  // Files may grow to 16 blocks only (512 bytes each for the shell that runs
  // the host): the 64 KiB save cannot be written.
  std::string script;
  // The slash binds tighter than the plus, so prefix / "none.bin" is joined into a path first and
  // then placed between the two pieces of JSON.
  for (const std::string& l : std::vector<std::string>{
           R"({"op":"open","path":")" + prefix / "none.bin" + R"("})",
           R"({"op":"open","path":")" + prefix.Path() + R"("})",
           R"({"op":"open","path":")" + data + R"("})",
           R"({"op":"save","path":")" + target + R"("})",
           R"({"op":"save","path":")" + prefix.Path() + R"("})",
           R"({"op":"invoke","name":"DataLength","kind":"get"})",
       })
    script += l + "\n";
  // The limit is set in front of the host's command, and a process inherits it from the shell that
  // starts it. The script goes in through standard input, which the dash stands for.
  HostRun r = RunHost(prefix, "--script -", script, "ulimit -f 16; ");
  ASSERT_EQ(r.answers.size(), 6u) << r.err;
  EXPECT_NE(r.answers[0]["error"].get<std::string>().find("none.bin: no such file"), std::string::npos);
  EXPECT_NE(r.answers[1]["error"].get<std::string>().find("a folder"), std::string::npos);
  EXPECT_EQ(r.answers[2], (json{{"ok", true}}));
  // The failed save is reported as an answer and the script goes on. The checks below show that
  // neither side lost anything: the editor still holds all 65536 bytes and the target still reads
  // OLD.
  EXPECT_EQ(r.answers[3]["ok"], false);
  EXPECT_NE(r.answers[3]["error"].get<std::string>().find("(0x800A0046)"), std::string::npos) << r.lines[3];
  EXPECT_EQ(r.answers[4]["ok"], false);
  EXPECT_EQ(r.answers[5]["result"], 65536);
  EXPECT_EQ(ReadNativeFile(target), "OLD");

  // The same kind of save without the limit must succeed and give an identical copy, so the
  // failure above is due to the limit and not to the command.
  HostRun ok = RunScript(prefix, {R"({"op":"open","path":")" + data + R"("})",
                                  R"({"op":"save","path":")" + copy + R"("})"});
  ASSERT_EQ(ok.answers.size(), 2u) << ok.err;
  EXPECT_EQ(ok.answers[1], (json{{"ok", true}}));
  EXPECT_EQ(ReadNativeFile(copy), ReadNativeFile(data));
  // No temporary file is left beside the targets.
  for (const auto& entry : std::filesystem::directory_iterator(prefix.Path())) {
    // rfind with position 0 can match only at the start, so a result of 0 means that the name
    // begins with the text. The closing dot in the pattern leaves target.bin and copy.bin
    // themselves out, while a name such as target.bin.x would be caught.
    std::string name = entry.path().filename().string();
    EXPECT_NE(name.rfind("target.bin.", 0), 0u) << name;
    EXPECT_NE(name.rfind("copy.bin.", 0), 0u) << name;
  }
}

}  // namespace
