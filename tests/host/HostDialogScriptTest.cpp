// The editor's dialogs and its context menu driven by tolvar-host's script:
// a find, a selection by address, a replace-all within it and a jump through
// the dialog commands, and a command chosen from the menu a right click opens.
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string Key(int vk, bool ctrl = false) {
  return R"({"op":"key","vk":)" + std::to_string(vk) + (ctrl ? R"(,"ctrl":true})" : "}");
}
std::string Type(int id, const std::string& text) {
  return R"({"op":"dialog","id":)" + std::to_string(id) + R"(,"type":")" + text + R"("})";
}
std::string Click(int id) { return R"({"op":"dialog","id":)" + std::to_string(id) + R"(,"click":true})"; }

TEST(HostDialogScript, FindSelectReplaceAllWithinAndJump) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
      R"({"op":"invoke","name":"SetData","args":[{"bytes":"41420041424142"},7]})",
      Key(70, true),  // 0 Ctrl+F
      Type(1054, "41 4g2"),
      Click(1024),
      R"({"op":"state"})",
      Key(76, true),  // 4 Ctrl+L
      Type(1052, "3"),
      Type(1025, "7"),
      Click(1051),
      R"({"op":"state"})",
      Key(116),  // 9 F5
      R"({"op":"dialog","id":1055})",
      Type(1056, "41"),
      Type(1059, "7a 7a"),
      Click(1026),
      R"({"op":"dialog","id":1055})",
      Click(2),
      R"({"op":"cells","from":0,"count":9})",
      R"({"op":"boxes"})",
      Key(74, true),  // 18 Ctrl+J
      Type(1022, "1"),
      Click(1021),
      R"({"op":"state"})",
  });
  ASSERT_EQ(r.answers.size(), 23u) << r.err;
  for (const json& a : r.answers) EXPECT_EQ(a["ok"], true) << a;
  EXPECT_EQ(r.answers[1]["opened"], "dialog");
  EXPECT_EQ(r.answers[1]["template"], 140);
  EXPECT_EQ(r.answers[1]["caption"], U8(u8"検索"));
  EXPECT_EQ(r.answers[3]["closed"], "dialog");
  EXPECT_EQ(r.answers[4]["anchor"], 0);
  EXPECT_EQ(r.answers[4]["caret"], 2);
  EXPECT_EQ(r.answers[5]["template"], 143);
  EXPECT_EQ(r.answers[9]["anchor"], 3);
  EXPECT_EQ(r.answers[9]["caret"], 7);
  EXPECT_EQ(r.answers[10]["template"], 139);
  EXPECT_EQ(r.answers[11]["control"]["checked"], true);
  EXPECT_EQ(r.answers[11]["control"]["enabled"], true);
  // Only the two matches inside [3, 7) are replaced (0x200 flags the zero
  // as not printable).
  EXPECT_EQ(r.answers[17]["cells"], (json{0x41, 0x42, 0x200, 0x7A, 0x7A, 0x42, 0x7A, 0x7A, 0x42}));
  ASSERT_EQ(r.answers[18]["boxes"].size(), 1u) << r.lines[18];
  EXPECT_EQ(r.answers[18]["boxes"][0]["text"], U8(u8"｢41 ｣を2個置換しました"));
  EXPECT_EQ(r.answers[15]["control"]["checked"], true);  // the selection grew over the change
  EXPECT_EQ(r.answers[19]["template"], 138);
  // The jump moves the caret and keeps the selection's anchor.
  EXPECT_EQ(r.answers[22]["anchor"], 3);
  EXPECT_EQ(r.answers[22]["caret"], 1);
  EXPECT_EQ(r.exitCode, 0);
}

TEST(HostDialogScript, ARightClickOpensTheContextMenu) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
      R"({"op":"invoke","name":"SetData","args":[{"bytes":"414243"},3]})",
      R"({"op":"mouse","event":"rdown","x":120,"y":30})",
      R"({"op":"mouse","event":"rup","x":120,"y":30})",
      R"({"op":"menu"})",
      R"({"op":"menu","choose":57643})",  // undo: greyed
      R"({"op":"menu","choose":32780})",  // select all
      R"({"op":"state"})",
      Key(93),  // the menu key
      R"({"op":"menu","close":true})",
      R"({"op":"menu"})",
  });
  ASSERT_EQ(r.answers.size(), 10u) << r.err;
  EXPECT_EQ(r.answers[2]["opened"], "menu");
  const json& items = r.answers[3]["items"];
  ASSERT_EQ(items.size(), 22u) << r.lines[3];
  EXPECT_EQ(items[0], (json{{"text", U8(u8"元に戻す(&U)\tCtrl+U")}, {"id", 57643}, {"enabled", false}, {"checked", false}}));
  EXPECT_EQ(items[2], (json{{"separator", true}}));
  EXPECT_EQ(items[4]["text"], U8(u8"ｺﾋﾟｰ(&C)\tCtrl+C"));
  EXPECT_EQ(items[4]["enabled"], false);
  EXPECT_EQ(items[18]["text"], U8(u8"全てを選択(&A)\tCtrl+A"));
  EXPECT_EQ(r.answers[4]["ok"], false);
  EXPECT_EQ(r.answers[5]["ok"], true);
  EXPECT_EQ(r.answers[6]["anchor"], 0);
  EXPECT_EQ(r.answers[6]["caret"], 3);
  EXPECT_EQ(r.answers[7]["opened"], "menu");
  EXPECT_EQ(r.answers[7]["items"][4]["enabled"], true);  // copy, with the selection
  EXPECT_EQ(r.answers[8]["ok"], true);
  EXPECT_EQ(r.answers[9], (json{{"ok", false}, {"error", "no menu"}}));
}

}  // namespace
