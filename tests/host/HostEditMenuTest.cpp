// The host's Edit menu in script mode, through the same code as the
// window's: which entries the control lets run in each state, and that
// choosing one runs the control's own command (a greyed one nothing).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "HostRun.h"

namespace {

// Order and count matter here: Enabled compares the answer with this list index by index, so a
// menu entry added, removed or moved needs the same change at the same position.
const char* const kEntries[] = {"undo", "redo", "cut", "copy", "dumpcopy", "paste",
                                "selectall", "find", "replace", "jump", "selectaddress"};

// The enabled entries of an editmenu answer, in the menu's order.
std::string Enabled(const json& answer) {
  // The result is one string of names parted by single blanks, so undo and paste alone give "undo
  // paste". A wrong count is reported without ending the test, and the loop stops at the shorter
  // of the two lists, so neither is read past its end.
  std::string s;
  EXPECT_EQ(answer["entries"].size(), std::size(kEntries)) << answer.dump();
  for (size_t i = 0; i < answer["entries"].size() && i < std::size(kEntries); ++i) {
    EXPECT_EQ(answer["entries"][i]["name"], kEntries[i]);
    if (answer["entries"][i]["enabled"].get<bool>()) s += std::string(s.empty() ? "" : " ") + kEntries[i];
  }
  return s;
}

// The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string Choose(const std::string& name) { return R"({"op":"editmenu","run":")" + name + R"("})"; }

// The steps share one control and one clipboard, so each builds on the state left before it. An
// answer's index is its line's place in the script: a line put in between shifts the indices after
// it. A run answers with the entries as they stand after the command.
TEST(HostEditMenu, EntriesAreEnabledAsTheControlSaysAndRunItsCommands) {
  CTempPrefix prefix;
  const std::string menu = R"({"op":"editmenu"})";
  HostRun r = RunScript(prefix, {
      menu,                                                                          // 0 no data
      R"({"op":"clipboard","set":{"empty":true}})",                                  // 1
      R"({"op":"invoke","name":"SetData","args":[{"bytes":"41424344"},4]})",         // 2
      Choose("cut"),                                                                    // 3 greyed: no selection
      Choose("selectall"),                                                              // 4
      Choose("dumpcopy"),                                                               // 5
      R"({"op":"clipboard"})",                                                       // 6
      Choose("cut"),                                                                    // 7
      R"({"op":"invoke","name":"DataLength","kind":"get"})",                         // 8
      Choose("undo"),                                                                   // 9
      R"({"op":"invoke","name":"DataLength","kind":"get"})",                         // 10
      R"({"op":"invoke","name":"Select","args":[1,3]})",                             // 11
      R"({"op":"invoke","name":"ReadOnly","kind":"put","args":[true]})",             // 12
      menu,                                                                          // 13
      Choose("paste"),                                                                  // 14 greyed: read-only
      R"({"op":"invoke","name":"DataLength","kind":"get"})",                         // 15
      Choose("copy"),                                                                   // 16
      R"({"op":"clipboard"})",                                                       // 17
      Choose("jump"),                                                                   // 18 a dialog
      R"({"op":"dialog"})",                                                          // 19
      R"({"op":"dialog","key":27})",                                                 // 20
      Choose("nothing"),                                                                // 21
  });
  ASSERT_EQ(r.answers.size(), 22u) << r.err;
  EXPECT_EQ(Enabled(r.answers[0]), "selectall find replace jump selectaddress");
  EXPECT_EQ(r.answers[3]["ok"], false);
  // A greyed entry fails with this code whatever the reason: no selection here, read-only at step
  // 14.
  EXPECT_EQ(r.answers[3]["hr"], "0x80040101");
  EXPECT_EQ(Enabled(r.answers[4]), "cut copy dumpcopy selectall find replace jump selectaddress");
  EXPECT_EQ(r.answers[5]["ok"], true);
  EXPECT_EQ(r.answers[6]["text"], "41424344");
  // The dump text on the clipboard can be pasted.
  EXPECT_EQ(Enabled(r.answers[5]), "cut copy dumpcopy paste selectall find replace jump selectaddress");
  EXPECT_EQ(r.answers[8]["result"], 0);
  // Cutting all four bytes leaves no selection, so cut and both copies go grey, while the step in
  // the history enables undo.
  EXPECT_EQ(Enabled(r.answers[7]), "undo paste selectall find replace jump selectaddress");
  EXPECT_EQ(r.answers[10]["result"], 4);
  // Undo brings the four bytes back but not the selection: redo takes the place of undo, and cut
  // stays grey.
  EXPECT_EQ(Enabled(r.answers[9]), "redo paste selectall find replace jump selectaddress");
  // Read-only: only what leaves the data alone.
  EXPECT_EQ(Enabled(r.answers[13]), "copy dumpcopy selectall find jump selectaddress");
  EXPECT_EQ(r.answers[14]["hr"], "0x80040101");
  EXPECT_EQ(r.answers[15]["result"], 4);
  EXPECT_EQ(r.answers[16]["ok"], true);
  // Select(1,3) leaves out its end: of 41 42 43 44 it takes 42 43. Before them stands their count,
  // 2, as four bytes with the lowest first.
  EXPECT_EQ(r.answers[17]["private"], "020000004243");
  EXPECT_EQ(r.answers[18]["opened"], "dialog") << r.lines[18];
  EXPECT_NE(r.answers[19]["caption"].get<std::string>().find(reinterpret_cast<const char*>(u8"ジャンプ")), std::string::npos) << r.lines[19];
  // An unknown name is refused as an answer of its own.
  EXPECT_EQ(r.answers[21]["ok"], false);
}

}  // namespace
