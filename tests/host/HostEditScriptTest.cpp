// Editing in tolvar-host's script mode, through the input a user gives: keys,
// characters, an input-method commit, the mouse with auto-scroll on the
// script's clock, undo and redo, read back as the editor's state and cells.
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"

namespace {

// Our texts are UTF-8 in the script; the sources' narrow literals are not.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string Counting(int n) {
  std::string hex;
  const char* digits = "0123456789abcdef";
  for (int i = 0; i < n; ++i) {
    int b = 0x30 + i % 64;
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

std::string SetData(int n) {
  return R"({"op":"invoke","name":"SetData","args":[{"bytes":")" + Counting(n) + R"("},)" + std::to_string(n) + "]}";
}

std::string Key(int vk, bool ctrl = false) {
  return R"({"op":"key","vk":)" + std::to_string(vk) + (ctrl ? R"(,"ctrl":true})" : "}");
}

// Page Down from the top with a cut-off last row: the view moves a page less
// one row and the caret stays in view, on the new top row.
TEST(HostEditScript, PageDownFromTheTopKeepsTheCaretInView) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {SetData(4000), Key(34), R"({"op":"state"})", Key(34), R"({"op":"state"})"});
  ASSERT_EQ(r.answers.size(), 5u) << r.err;
  for (size_t i : {2u, 4u}) {
    const json& s = r.answers[i];
    SCOPED_TRACE(r.lines[i]);
    EXPECT_EQ(s["caret"].get<int>() / 16, s["topRow"].get<int>());
    EXPECT_TRUE(s["caretPos"]["shown"].get<bool>());
  }
  EXPECT_EQ(r.answers[2]["caret"], 416);
  EXPECT_EQ(r.answers[2]["topRow"], 26);
  EXPECT_EQ(r.answers[4]["caret"], 832);
}

TEST(HostEditScript, TypeDeleteUndoAndRedo) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
                                    SetData(8),
                                    R"({"op":"key","vk":65})",  // 'a' in the hexadecimal pane: a digit
                                    R"({"op":"char","code":49})",
                                    R"({"op":"cells","from":0,"count":3})",
                                    Key(9, true),  // Ctrl+Tab: the text pane
                                    Key(25),       // the Kanji key opens the input method
                                    R"({"op":"ime","text":")" + U8(u8"日本") + R"("})",
                                    R"({"op":"cells","from":0,"count":7})",
                                    R"({"op":"state"})",
                                    Key(8),  // Backspace takes the whole character
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                    Key(85, true),
                                    Key(85, true),
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                    Key(82, true),
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                    R"({"op":"invoke","name":"Modified","kind":"get"})",
                                });
  ASSERT_EQ(r.answers.size(), 17u) << r.err;
  for (const json& a : r.answers) EXPECT_EQ(a["ok"], true) << a;
  EXPECT_EQ(r.answers[3]["cells"], (json{0xA1, 0x30, 0x31}));
  // 日本 is 0x93FA 0x967B: first and second bytes flagged.
  EXPECT_EQ(r.answers[7]["cells"], (json{0xA1, 0x493, 0x8FA, 0x496, 0x87B, 0x30, 0x31}));
  EXPECT_EQ(r.answers[8]["caret"], 5);
  EXPECT_EQ(r.answers[8]["pane"], "text");
  EXPECT_EQ(r.answers[10]["result"], 11);
  EXPECT_EQ(r.answers[13]["result"], 9);  // the deletion and the commit undone
  EXPECT_EQ(r.answers[15]["result"], 13);
  EXPECT_EQ(r.answers[16]["result"], true);
}

TEST(HostEditScript, DragBelowTheWindowAutoScrolls) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
                                    SetData(4000),
                                    R"({"op":"mouse","event":"down","x":76,"y":30})",
                                    R"({"op":"mouse","event":"move","x":100,"y":2000,"button":true})",
                                    R"({"op":"tick","ms":150})",
                                    R"({"op":"state"})",
                                    R"({"op":"mouse","event":"up","x":100,"y":2000})",
                                    R"({"op":"tick","ms":150})",
                                    R"({"op":"state"})",
                                });
  ASSERT_EQ(r.answers.size(), 8u) << r.err;
  EXPECT_EQ(r.answers[4]["topRow"], 5);
  EXPECT_EQ(r.answers[4]["anchor"], 1);
  EXPECT_GT(r.answers[4]["caret"].get<int>(), 16 * 27);
  EXPECT_EQ(r.answers[7]["topRow"], 5);  // the release stopped it
  EXPECT_EQ(r.answers[7]["caret"], r.answers[4]["caret"]);
}

}  // namespace

namespace {

// The control's events as the form hears them: what fired since the last
// "events", once per command, also from a dialog that stays open and from
// the new control a form load makes.
TEST(HostEditScript, EventsListWhatFiredSinceTheLastCall) {
  CTempPrefix prefix;
  std::string form = prefix / "events.frm";
  HostRun r = RunScript(prefix, {
                                    R"({"op":"events"})",
                                    SetData(4),
                                    R"({"op":"key","vk":39,"shift":true})",
                                    R"({"op":"key","vk":52,"text":"4"})",
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                    R"({"op":"events"})",
                                    Key(116),  // the replace dialog
                                    R"({"op":"dialog","id":1056,"type":"31"})",
                                    R"({"op":"dialog","id":1059,"type":"32 33"})",
                                    R"({"op":"dialog","id":1026,"click":true})",
                                    R"({"op":"events"})",
                                    R"({"op":"dialog","id":2,"click":true})",
                                    R"({"op":"events"})",
                                    R"({"op":"saveform","path":")" + form + R"("})",
                                    R"({"op":"loadform","path":")" + form + R"("})",
                                    Key('B', true),
                                    R"({"op":"events"})",
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                });
  ASSERT_EQ(r.answers.size(), 18u) << r.err;
  auto events = [](std::vector<std::string> names) { return json{{"ok", true}, {"events", names}}; };
  EXPECT_EQ(r.answers[0], events({}));
  EXPECT_EQ(r.answers[5], events({"Change", "SelChange", "Change", "SelChange"}));
  EXPECT_EQ(r.answers[10], events({"Change", "SelChange"}));  // one replace-all, one Change
  EXPECT_EQ(r.answers[12], events({}));
  EXPECT_EQ(r.answers[16], events({"SelChange"}));
  EXPECT_EQ(r.answers[17]["result"], 5);  // 40 31 32 33 with the one 31 as 32 33
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
