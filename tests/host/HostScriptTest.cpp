// tolvar-host in script mode: automation calls by name with every argument
// form, the answers and error objects, bad lines, ambient UserMode, the form
// file and the property list from the type library.
#include <gtest/gtest.h>

#include "HostRun.h"

namespace {

// Our texts are UTF-8 in the answers; the sources' narrow literals are not.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The control's own Japanese text for "the buffer is not an array of bytes"; the table below
// expects it for each argument of the wrong form.
const std::string kNotByteArray = U8(u8"バッファはバイトの配列になっていません。");

// Builds the whole error answer, so a comparison with it also fails on an extra or missing key.
// json is nlohmann's ordered_json, whose equality takes key order into account: keep the keys in
// the order in which the host prints them.
json Err(const char* scode, const std::string& description, int helpcontext = 0) {
  return json{{"ok", false}, {"scode", scode}, {"description", description}, {"helpcontext", helpcontext}};
}

// One host runs the whole table, so a get reads what the put above it left, and moving a row can
// change the expected values. The puts succeed even when the value is out of range and the get
// shows what was kept: UndoMax 300 reads back as 256, UndoBufSize 0 as 1. The lower-case
// "undobufsize" shows that the case of a name doesn't matter.
TEST(HostScript, InvokeAnswersResultsArraysAndErrorObjects) {
  CTempPrefix prefix;
  const struct {
    // The GetData rows that omit "kind" are still carried out as calls. Blanks between hex digits
    // are accepted: "a1 b2c3" comes back as "a1b2c3". A by-reference byte array, an array of
    // 16-bit integers, a string and a number all end in the same error.
    const char* line;
    // A brace list of pairs that each start with a string becomes a JSON object, not an array,
    // which is why the rows need no json call around them.
    json answer;
  } cases[] = {
      {R"({"op":"invoke","name":"UndoMax","kind":"put","args":[300]})", {{"ok", true}, {"result", nullptr}}},
      {R"({"op":"invoke","name":"UndoMax","kind":"get"})", {{"ok", true}, {"result", 256}}},
      {R"({"op":"invoke","name":"undobufsize","kind":"put","args":[0]})", {{"ok", true}, {"result", nullptr}}},
      {R"({"op":"invoke","name":"UndoBufSize","kind":"get","args":[]})", {{"ok", true}, {"result", 1}}},
      {R"({"op":"invoke","name":"ReadOnly","kind":"put","args":[true]})", {{"ok", true}, {"result", nullptr}}},
      {R"({"op":"invoke","name":"ReadOnly","kind":"get"})", {{"ok", true}, {"result", true}}},
      {R"({"op":"invoke","name":"FixBackColor","kind":"put","args":[8454143]})", {{"ok", true}, {"result", nullptr}}},
      {R"({"op":"invoke","name":"FixBackColor","kind":"get"})", {{"ok", true}, {"result", 8454143}}},
      {R"({"op":"invoke","name":"DispFont.Size","kind":"put","args":[9]})", {{"ok", true}, {"result", nullptr}}},
      {R"({"op":"invoke","name":"DispFont.Size","kind":"get"})", {{"ok", true}, {"result", 9}}},
      // Nothing is held: nothing is copied and the array comes back as it went.
      {R"({"op":"invoke","name":"GetData","kind":"method","args":[{"bytes":"a1 b2c3"},3]})",
       {{"ok", true}, {"result", 0}, {"array", "a1b2c3"}}},
      {R"({"op":"invoke","name":"GetData","args":[{"byref_bytes":"0000"},2]})", Err("0x800A0005", kNotByteArray)},
      {R"({"op":"invoke","name":"GetData","args":[{"i2array":[1,-2]},2]})", Err("0x800A0005", kNotByteArray)},
      {R"({"op":"invoke","name":"GetSelData","args":["abc"]})", Err("0x800A0005", kNotByteArray)},
      {R"({"op":"invoke","name":"SetData","args":[7,1]})", Err("0x800A0005", kNotByteArray)},
      {R"({"op":"invoke","name":"Frobnicate","kind":"method"})", Err("0x80020006", "Unknown name. (Frobnicate)")},
  };
  std::vector<std::string> script;
  for (const auto& c : cases) script.push_back(c.line);
  HostRun r = RunScript(prefix, script);
  ASSERT_EQ(r.answers.size(), std::size(cases)) << r.err;
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(r.answers[i], cases[i].answer) << cases[i].line;
  EXPECT_EQ(r.exitCode, 1);  // some answers were errors
}

// Only the code is compared exactly; the description just has to be there, so its wording may
// change without breaking this test.
TEST(HostScript, PlatformErrorsCarryTheirCodeAndADescription) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
                                    R"({"op":"invoke","name":"DataLength","kind":"put","args":[3]})",
                                    R"({"op":"invoke","name":"GetData","args":[{"bytes":"00"}]})",
                                    R"({"op":"invoke","name":"DispFont.Nothing","kind":"get"})",
                                    R"({"op":"invoke","name":"ReadOnly.Size","kind":"get"})",
                                });
  ASSERT_EQ(r.answers.size(), 4u) << r.err;
  // By position: writing the read-only DataLength, calling GetData with one argument instead of
  // two, naming a member the font doesn't have, and asking for a member of ReadOnly, whose value
  // is a plain boolean.
  const char* scodes[] = {"0x800A017F", "0x8002000E", "0x80020006", "0x80020005"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.answers[i]["ok"], false);
    EXPECT_EQ(r.answers[i]["scode"], scodes[i]) << r.lines[i];
    EXPECT_FALSE(r.answers[i]["description"].get<std::string>().empty()) << r.lines[i];
    EXPECT_EQ(r.answers[i]["helpcontext"], 0);
  }
}

// These lines fail before a call reaches the control, so the answer carries "error" and not the
// "scode" and "description" of a failed call.
TEST(HostScript, BadLinesGiveAnErrorLineAndTheScriptGoesOn) {
  CTempPrefix prefix;
  // Some entries are wrong only in a detail: "abc" has an odd number of hex digits, "zz" has none,
  // 70000 doesn't fit a 16-bit integer, and the last line lacks its closing brace. A new entry can
  // go anywhere but first, because the check of answers[0] expects the text of a line that isn't
  // JSON.
  const char* bad[] = {
      "this is not json",
      "[1, 2]",
      "{}",
      R"({"op":7})",
      R"({"op":"frobnicate"})",
      R"({"op":"invoke"})",
      R"({"op":"invoke","name":"UndoMax","kind":"sideways"})",
      R"({"op":"invoke","name":"UndoMax","kind":"put","args":[]})",
      R"({"op":"invoke","name":"GetData","args":[{"bytes":"abc"},1]})",
      R"({"op":"invoke","name":"GetData","args":[{"bytes":"zz"},1]})",
      R"({"op":"invoke","name":"GetData","args":[{"i2array":[70000]},1]})",
      R"({"op":"invoke","name":"GetData","args":[{"what":1},1]})",
      R"({"op":"answer","button":"maybe"})",
      R"({"op":"tick","ms":-5})",
      R"({"op":"resize","w":0,"h":10})",
      R"({"op":"saveform"})",
      R"({"op":"invoke","name":"UndoMax","kind":"get")",
  };
  std::vector<std::string> script = {"", "# a comment line gives no answer"};
  for (const char* b : bad) script.push_back(b);
  script.push_back(R"({"op":"invoke","name":"UndoMax","kind":"put","args":[5]})");
  script.push_back(R"({"op":"invoke","name":"UndoMax","kind":"get"})");
  HostRun r = RunScript(prefix, script);
  // One answer for each bad line, plus two for the put and get at the end.
  ASSERT_EQ(r.answers.size(), std::size(bad) + 2) << r.err;
  for (size_t i = 0; i < std::size(bad); ++i) {
    const json& a = r.answers[i];
    // RunHost parses without exceptions, so output that isn't JSON arrives as a discarded value.
    // This check stops the test there, before the keys are looked up.
    ASSERT_TRUE(a.is_object()) << r.lines[i];
    EXPECT_EQ(a["ok"], false) << bad[i];
    EXPECT_TRUE(a.contains("error") && !a["error"].get<std::string>().empty()) << bad[i] << " -> " << r.lines[i];
  }
  EXPECT_EQ(r.answers[0]["error"], "line 3: not a JSON object");
  // Reading back the 5 that was put after all the bad lines shows that the host still carries out
  // calls, not merely that it still answers.
  EXPECT_EQ(r.answers.back(), (json{{"ok", true}, {"result", 5}}));
}

// Without a value, "usermode" reports the mode, which is true at the start. GetData with an empty
// array and UndoMax still work in design mode, while Modified and DataLength give an error. The
// last answer shows that Modified can be read again once the mode is switched back.
TEST(HostScript, DesignModeRefusesTheRunModeGettersOnly) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
                                    R"({"op":"usermode"})",
                                    R"({"op":"usermode","value":false})",
                                    R"({"op":"invoke","name":"Modified","kind":"get"})",
                                    R"({"op":"invoke","name":"DataLength","kind":"get"})",
                                    R"({"op":"invoke","name":"GetData","args":[{"bytes":""},0]})",
                                    R"({"op":"invoke","name":"UndoMax","kind":"get"})",
                                    R"({"op":"usermode","value":true})",
                                    R"({"op":"invoke","name":"Modified","kind":"get"})",
                                });
  ASSERT_EQ(r.answers.size(), 8u) << r.err;
  EXPECT_EQ(r.answers[0], (json{{"ok", true}, {"usermode", true}}));
  EXPECT_EQ(r.answers[1], (json{{"ok", true}, {"usermode", false}}));
  EXPECT_EQ(r.answers[2]["scode"], "0x800A018A");
  EXPECT_EQ(r.answers[3]["scode"], "0x800A018A");
  EXPECT_EQ(r.answers[4]["ok"], true);
  EXPECT_EQ(r.answers[5]["ok"], true);
  EXPECT_EQ(r.answers[7], (json{{"ok", true}, {"result", false}}));
}

// Saving and loading happen in two separate hosts, so the values read after the load can only have
// come from the file. The three puts matter for the same reason: they set the values that the
// second host is checked for.
TEST(HostScript, FormFileKeepsThePropertiesAndABadOneChangesNothing) {
  CTempPrefix prefix;
  // The path is pasted into the JSON text as it is, so it must not contain quotes or backslashes.
  std::string form = prefix / "Form1.frm";
  HostRun save = RunScript(prefix, {
                                       R"({"op":"invoke","name":"FixBackColor","kind":"put","args":[8454143]})",
                                       R"({"op":"invoke","name":"UndoMax","kind":"put","args":[40]})",
                                       R"({"op":"invoke","name":"TextEncode","kind":"put","args":[1]})",
                                       R"({"op":"saveform","path":")" + form + R"("})",
                                   });
  ASSERT_EQ(save.answers.size(), 4u) << save.err;
  EXPECT_EQ(save.answers[3], (json{{"ok", true}}));
  std::string text = ReadNativeFile(form);
  // The file uses its own key, UndoMaxCnt, rather than the automation name UndoMax. The key is
  // padded to 16 columns, and a change in the spacing fails here too.
  EXPECT_NE(text.find("UndoMaxCnt      =   40\n"), std::string::npos) << text;

  std::string garbage = prefix / "garbage.frm";
  WriteNativeFile(garbage, "Begin nothing at all\n");
  // Unlike the garbage file, this one has a form header and a well-formed block but names a
  // different control, so it gets a different error: one that names the expected
  // TOLVAR.TolvarCtrl.1.
  std::string other = prefix / "other.frm";
  WriteNativeFile(other, "TolvarForm 1\nBegin Other.Control.1 X\n   A = 1\nEnd\n");
  // The good form is loaded first so that the control holds known values when the bad files
  // follow; the final get of UndoMax then shows whether one of them changed anything.
  HostRun load = RunScript(prefix, {
                                       R"({"op":"loadform","path":")" + form + R"("})",
                                       R"({"op":"invoke","name":"FixBackColor","kind":"get"})",
                                       R"({"op":"invoke","name":"UndoMax","kind":"get"})",
                                       R"({"op":"invoke","name":"TextEncode","kind":"get"})",
                                       R"({"op":"loadform","path":")" + garbage + R"("})",
                                       R"({"op":"loadform","path":")" + other + R"("})",
                                       R"({"op":"loadform","path":")" + prefix.Path() + R"("})",
                                       R"({"op":"loadform","path":")" + (prefix / "missing.frm") + R"("})",
                                       R"({"op":"saveform","path":")" + (prefix / "no/such/dir.frm") + R"("})",
                                       R"({"op":"invoke","name":"UndoMax","kind":"get"})",
                                   });
  ASSERT_EQ(load.answers.size(), 10u) << load.err;
  EXPECT_EQ(load.answers[0], (json{{"ok", true}}));
  EXPECT_EQ(load.answers[1]["result"], 8454143);
  EXPECT_EQ(load.answers[2]["result"], 40);
  EXPECT_EQ(load.answers[3]["result"], 1);
  // Answers 4 to 8 are, in order, the garbage file, the other control's form, a folder, a missing
  // file, and a save into a folder that doesn't exist.
  for (size_t i = 4; i < 9; ++i) {
    EXPECT_EQ(load.answers[i]["ok"], false) << load.lines[i];
    EXPECT_FALSE(load.answers[i]["error"].get<std::string>().empty());
  }
  EXPECT_NE(load.answers[4]["error"].get<std::string>().find("not a form file"), std::string::npos);
  EXPECT_NE(load.answers[5]["error"].get<std::string>().find("TOLVAR.TolvarCtrl.1"), std::string::npos);
  EXPECT_NE(load.answers[6]["error"].get<std::string>().find("folder"), std::string::npos);
  EXPECT_EQ(load.answers[9]["result"], 40);
  EXPECT_EQ(ReadNativeFile(form), text);  // the failed save touched nothing
}

TEST(HostScript, PropertiesComeFromTheTypeLibrary) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {R"({"op":"properties"})"});
  ASSERT_EQ(r.answers.size(), 1u) << r.err;
  const json& props = r.answers[0]["properties"];
  std::vector<std::string> names;
  for (const json& p : props) names.push_back(p["name"]);
  // The order is checked as well as the names, and the indexes used below rely on it. A property
  // added in the middle shifts them, and the run-mode property dialog test, which expects 20 rows,
  // needs the new count.
  const std::vector<std::string> expected = {
      "FixBackColor", "FixForeColor", "EditBackColor", "EditForeColor", "EditCurColor", "DispFont",
      "SelStart",     "SelEnd",       "Modified",      "DataLength",    "ReadOnly",     "PopupMenu",
      "UndoBufSize",  "UndoMax",      "TextEncode",    "TextCodePage",  "SearchWholeChars",
      "Enabled",      "hWnd",         "BorderStyle"};
  EXPECT_EQ(names, expected);
  // Counting from 0, index 14 is TextEncode. The others used below are 0 FixBackColor, 5 DispFont,
  // 12 UndoBufSize, 15 TextCodePage, 16 SearchWholeChars and 19 BorderStyle.
  const json& encode = props[14];
  EXPECT_EQ(encode["kind"], "enum");
  EXPECT_EQ(encode["type"], "TypTextEncode");
  EXPECT_EQ(encode["constants"], (json{{"ENCODE_ANSI", 1}, {"ENCODE_SJIS", 0}, {"ENCODE_NONE", -1}}));
  EXPECT_EQ(props[0]["kind"], "color");
  EXPECT_EQ(props[5]["kind"], "font");
  EXPECT_EQ(props[5]["type"], "IFontDisp*");
  EXPECT_EQ(props[12]["type"], "short");
  EXPECT_EQ(props[15]["dispid"], 23);
  EXPECT_EQ(props[15]["type"], "long");
  EXPECT_EQ(props[16]["dispid"], 24);
  EXPECT_EQ(props[19]["dispid"], -504);
}

TEST(HostScript, ScriptFromAFileAndFromStandardInput) {
  CTempPrefix prefix;
  std::string script = prefix / "s.jsonl";
  WriteNativeFile(script, "{\"op\":\"invoke\",\"name\":\"PopupMenu\",\"kind\":\"get\"}\n");
  // RunHost gives the host an empty standard input here, so the single answer can only come from
  // the script file.
  HostRun file = RunHost(prefix, "--script " + Quoted(script));
  EXPECT_EQ(file.exitCode, 0) << file.err;
  ASSERT_EQ(file.answers.size(), 1u);
  EXPECT_EQ(file.answers[0], (json{{"ok", true}, {"result", true}}));

  HostRun missing = RunHost(prefix, "--script " + Quoted(prefix / "none.jsonl"));
  // Exit code 2 means that the host could not start the work it was asked for. That differs from
  // 1, which the tests above get when a script ran but some of its answers were errors.
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("none.jsonl: no such file"), std::string::npos) << missing.err;
  HostRun folder = RunHost(prefix, "--script " + Quoted(prefix.Path()));
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_NE(folder.err.find("a folder"), std::string::npos) << folder.err;
  // "10by10" lacks the x between the numbers. The host must refuse it as a usage error and also
  // point to --help.
  HostRun usage = RunHost(prefix, "--size 10by10 --snapshot x.png");
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("--size wants WIDTHxHEIGHT"), std::string::npos) << usage.err;
  EXPECT_NE(usage.err.find("tolvar-host --help"), std::string::npos) << usage.err;
}

}  // namespace
