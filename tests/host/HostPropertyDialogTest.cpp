// The host's property dialog as the script mode sees it: read-only and
// run-time-only properties greyed with the right words, and the font button
// opening the font dialog on the face and size the control has, so that a
// new size keeps the face.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "HostRun.h"

namespace {

// Sends JSON script lines to a freshly started tolvar-host and checks the answers, which come back
// in script order, so r.answers[i] belongs to line i. The lines of one script share one control: a
// put or a mode change shapes what later propdialog lines show, so their order matters. The first
// test compares the dialog's rows in run and design mode with the two name lists below. The other
// two press the font button and then read the font's members back, to tell what the dialog shows
// from what the control really holds.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Keys the rows by property name so that the checks don't depend on their order. A repeated name
// would overwrite the earlier row, so a map of 20 entries also means 20 different names. The
// answer must hold "rows".
std::map<std::string, json> RowsByName(const json& answer) {
  std::map<std::string, json> rows;
  for (const json& r : answer["rows"]) rows[r["name"]] = r;
  return rows;
}

const char* const kReadOnly[] = {"SelStart", "SelEnd", "Modified", "DataLength", "hWnd"};
// hWnd is left out on purpose: in design mode its note stays "read-only", while these four change
// theirs to "available at run time only".
const char* const kRunTimeOnly[] = {"SelStart", "SelEnd", "Modified", "DataLength"};

TEST(HostPropertyDialog, ReadOnlyAndRunTimeOnlyPropertiesAreGreyedAndSaySo) {
  CTempPrefix prefix;
  // Answer 0 is the dialog in run mode and answer 2 the one in design mode; answer 3 lists the
  // properties while design mode is still on.
  HostRun r = RunScript(prefix, {R"({"op":"propdialog"})", R"({"op":"usermode","value":false})",
                                 R"({"op":"propdialog"})", R"({"op":"properties"})"});
  ASSERT_EQ(r.answers.size(), 4u) << r.err;
  std::map<std::string, json> run = RowsByName(r.answers[0]), design = RowsByName(r.answers[2]);
  ASSERT_EQ(run.size(), 20u) << r.lines[0];
  for (const auto& [name, row] : run) {
    // The name is a std::string, so the search compares texts, not pointers.
    bool readOnly = std::find(std::begin(kReadOnly), std::end(kReadOnly), name) != std::end(kReadOnly);
    EXPECT_EQ(row["enabled"], !readOnly) << row;
    EXPECT_EQ(row["note"], readOnly ? "read-only" : "") << row;
  }
  EXPECT_EQ(run["DataLength"]["text"], "0");  // the value is still shown
  EXPECT_EQ(run["TextCodePage"]["editor"], "spin");
  EXPECT_EQ(run["TextCodePage"]["text"], "932");
  EXPECT_EQ(run["SearchWholeChars"]["editor"], "check");
  for (const char* name : kRunTimeOnly) {
    const json& row = design[name];
    EXPECT_EQ(row["enabled"], false) << row;
    EXPECT_EQ(row["note"], "available at run time only") << row;
    // HostScriptTest.cpp shows that reading Modified or DataLength in design mode is an error; the
    // row must not show such an error's words as if they were the value.
    EXPECT_EQ(row["text"].get<std::string>().find("not supported"), std::string::npos) << row;
  }
  EXPECT_EQ(design["hWnd"]["note"], "read-only");
  EXPECT_EQ(design["UndoMax"]["enabled"], true);
  for (const json& p : r.answers[3]["properties"]) {
    // An absent "readonly" counts as false. The flag follows kReadOnly even in design mode, so the
    // run-time-only properties carry it too.
    bool readOnly = std::find(std::begin(kReadOnly), std::end(kReadOnly), p["name"]) != std::end(kReadOnly);
    EXPECT_EQ(p.value("readonly", false), readOnly) << p;
  }
}

TEST(HostPropertyDialog, TheFontDialogOpensOnTheControlsFaceAndSize) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
                                    R"({"op":"invoke","name":"DispFont.Size","kind":"put","args":[13]})",
                                    R"({"op":"propdialog","press":"DispFont","size":16})",
                                    R"({"op":"invoke","name":"DispFont.Name","kind":"get"})",
                                    R"({"op":"invoke","name":"DispFont.Size","kind":"get"})",
                                    R"({"op":"propdialog","press":"DispFont","family":"IPAGothic"})",
                                    R"({"op":"invoke","name":"DispFont.Name","kind":"get"})",
                                    R"({"op":"invoke","name":"DispFont.Size","kind":"get"})",
                                });
  ASSERT_EQ(r.answers.size(), 7u) << r.err;
  // "ＭＳ 明朝" is drawn with IPAMincho: the dialog shows that family.
  EXPECT_EQ(r.answers[1]["opened"]["family"], "IPAMincho") << r.lines[1];
  // 13 is the size put by the first line; without that put the size reads 11, as the next test
  // shows.
  EXPECT_EQ(r.answers[1]["opened"]["size"], 13) << r.lines[1];
  EXPECT_EQ(r.answers[1]["applied"], true);
  // The rows are those after the dialog was applied: 13 has become 16, and the face keeps the
  // control's own name, not the IPAMincho shown in the font dialog.
  EXPECT_EQ(RowsByName(r.answers[1])["DispFont"]["text"], U8(u8"ＭＳ 明朝, 16pt"));
  EXPECT_EQ(r.answers[2]["result"], U8(u8"ＭＳ 明朝"));  // only the size changed
  EXPECT_EQ(r.answers[3]["result"], 16);
  // The second dialog starts from what the first one left, IPAMincho at 16. Only a family is
  // chosen this time, so the size must stay 16 while the name changes.
  EXPECT_EQ(r.answers[4]["opened"]["family"], "IPAMincho") << r.lines[4];
  EXPECT_EQ(r.answers[4]["opened"]["size"], 16) << r.lines[4];
  EXPECT_EQ(r.answers[5]["result"], "IPAGothic");
  EXPECT_EQ(r.answers[6]["result"], 16);
}

// The press gives neither family nor size, which stands for OK alone. Bold and italic are switched
// on first so that a dialog dropping the style would be noticed.
TEST(HostPropertyDialog, TheFontDialogOffersFacesThatKeepTheGridAndOkAloneChangesNothing) {
  CTempPrefix prefix;
  HostRun r = RunScript(prefix, {
                                    R"({"op":"invoke","name":"DispFont.Bold","kind":"put","args":[true]})",
                                    R"({"op":"invoke","name":"DispFont.Italic","kind":"put","args":[true]})",
                                    R"({"op":"propdialog","press":"DispFont"})",
                                    R"({"op":"invoke","name":"DispFont.Name","kind":"get"})",
                                    R"({"op":"invoke","name":"DispFont.Bold","kind":"get"})",
                                    R"({"op":"invoke","name":"DispFont.Italic","kind":"get"})",
                                    R"({"op":"invoke","name":"DispFont.Size","kind":"get"})",
                                });
  ASSERT_EQ(r.answers.size(), 7u) << r.err;
  const json& families = r.answers[2]["opened"]["families"];
  auto offered = [&](const std::string& f) { return std::find(families.begin(), families.end(), f) != families.end(); };
  // The IPA faces the control's fonts are drawn with keep the grid (their
  // full-width characters are two cells); their proportional sisters do not.
  EXPECT_TRUE(offered("IPAMincho")) << families;
  EXPECT_TRUE(offered("IPAGothic")) << families;
  EXPECT_FALSE(offered("IPAPMincho")) << families;
  EXPECT_FALSE(offered("IPAPGothic")) << families;
  EXPECT_FALSE(offered("DejaVu Sans")) << families;
  EXPECT_EQ(r.answers[2]["applied"], true);
  // Accepting the dialog must not write the family it shows, IPAMincho, back over the name the
  // control holds.
  EXPECT_EQ(r.answers[3]["result"], U8(u8"ＭＳ 明朝"));
  EXPECT_EQ(r.answers[4]["result"], true);
  EXPECT_EQ(r.answers[5]["result"], true);
  EXPECT_EQ(r.answers[6]["result"], 11);
}

}  // namespace
