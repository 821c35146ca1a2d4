// The script session: a dialog read and driven as a user would (typed text
// through the control's filter, clicks, keys), message boxes queued, by
// default and waiting, a pop-up menu, nesting and the order of the answers,
// and what stays open when the script ends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "script/ScriptSession.h"
#include "testkit/TempFolder.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Ui.h"

using json = nlohmann::ordered_json;

namespace {

// Script lines and answers are UTF-8, while the window calls in these tests take plain literals in
// the program's own code page. A u8 literal keeps its bytes whatever that code page is; this only
// changes the pointer type so that it fits a std::string.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Drops every "x" typed, as a filtering field does.
class CNoXEdit : public CEdit {
 public:
  void OnChar(UINT nChar, UINT, UINT) override {
    // Default() passes the message on to the edit control; without that call the character never
    // reaches the text.
    if (nChar != 'x') Default();
  }
};

// A dialog whose controls act on each other: the check box 1002 enables the button 1004, and that
// button asks a question and writes the answer into the field 1001. A test can thus tell whether a
// scripted click really reached the program's code and not just the control.
class CScriptedDlg : public CDialog {
 public:
  CScriptedDlg() : CDialog(300) {}
  CNoXEdit m_edit;
  // Not owned. It has to be set before the button 1004 is clicked, because OnCommand uses it
  // without a check.
  std::vector<int>* m_pAsked = nullptr;

  // Attaching m_edit to the control is what brings typed characters to CNoXEdit::OnChar.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1001, m_edit); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SendDlgItemMessage(1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("赤"));
    SendDlgItemMessage(1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("青"));
    return TRUE;
  }
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == 1002) {
      ::EnableWindow(::GetDlgItem(m_hWnd, 1004), IsDlgButtonChecked(1002) == BST_CHECKED);
      return TRUE;
    }
    if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == 1004) {
      // Blocks until the box is answered. When boxes wait for the script, the following script
      // lines are read inside this call, and the field changes only after it returns.
      int a = ::MessageBox(m_hWnd, "よろしいですか", "質問", MB_OKCANCEL | MB_ICONQUESTION);
      m_pAsked->push_back(a);
      SetDlgItemText(1001, a == IDOK ? "yes" : "no");
      return TRUE;
    }
    // The OK and Cancel buttons are left to the base class, which ends the dialog.
    return CDialog::OnCommand(wp, lp);
  }
};

class ScriptSessionTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  // These lists fill in the order in which the calls return. For something that first answered
  // "opened" they are the only place to see its result, because the script gets no second answer
  // for that line.
  std::vector<INT_PTR> dialogs;  // what each dialog ended with
  std::vector<int> boxes;        // what each box answered
  std::vector<UINT> picks;       // what each menu chose
  int failed = 0;

  void SetUp() override { InitWindowSystem(); }

  // Runs the lines with three commands of the program's own: "modal" runs
  // the dialog, "question" shows a box, "popup" a menu; and a fallback.
  std::vector<json> Run(const std::vector<std::string>& lines) {
    // The whole script is joined into one input before the session starts, and the answers are
    // read from the output only after the session is gone, so they include what happened at the
    // end of the script.
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    std::istringstream in(text);
    std::ostringstream out;
    {
      CScriptSession s(in, out);
      s.Register("modal", [this](const json&) {
        CScriptedDlg d;
        d.m_pAsked = &boxes;
        // DoModal returns only when the dialog has ended, so later script lines are handled while
        // this command is still running.
        dialogs.push_back(d.DoModal());
        return json{{"ok", true}, {"result", dialogs.back()}};
      });
      s.Register("question", [this](const json&) {
        // The second button is the default, so an unanswered box gives "no". That keeps it apart
        // from the "cancel" that comes from closing the box.
        boxes.push_back(MessageBox(nullptr, "消しますか", "確認", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
        return json{{"ok", true}, {"result", boxes.back()}};
      });
      s.Register("popup", [this](const json&) {
        HWND w = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
        HMENU m = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, 10, "開く(&O)");
        AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m, MF_STRING | MF_GRAYED, 11, "閉じる");
        // TPM_RETURNCMD makes the call return the chosen command itself, or 0 when the menu is
        // dismissed, instead of sending it to the window.
        picks.push_back(static_cast<UINT>(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr)));
        DestroyMenu(m);
        DestroyWindow(w);
        return json{{"ok", true}, {"result", picks.back()}};
      });
      // Echoes the name of a command that nothing else handles, which shows that it got this far.
      s.SetFallback([](const json& cmd) { return json{{"ok", true}, {"fallback", cmd["op"]}}; });
      failed = s.Run();
    }
    std::vector<json> answers;
    std::istringstream lines_(out.str());
    // Parsing without exceptions turns a malformed line into a discarded value. The count of
    // answers stays right and the comparison with that answer fails instead.
    for (std::string l; std::getline(lines_, l);) answers.push_back(json::parse(l, nullptr, false));
    return answers;
  }
};

// Returns a reference into the dialog's JSON, so the argument has to outlive the result. An id
// that is not there gives a shared null value, static because a local one would be gone on return.
const json& ControlOf(const json& dialog, int id) {
  for (const json& c : dialog["controls"])
    if (c["id"] == id) return c;
  static const json none;
  return none;
}

TEST_F(ScriptSessionTest, ReadsAndDrivesADialogAsAUser) {
  // Each script line yields exactly one answer, so a[i] belongs to the line with index i. The size
  // is asserted before any answer is indexed.
  std::vector<json> a = Run({
      R"({"op":"modal"})",
      R"({"op":"dialog"})",
      R"({"op":"dialog","id":1004,"click":true})",
      R"({"op":"dialog","id":1001,"type":"axbx"})",
      R"({"op":"dialog","id":1001})",
      U8(u8R"({"op":"dialog","id":1003,"set":"緑x"})"),
      U8(u8R"({"op":"dialog","id":1003,"set":"€"})"),
      R"({"op":"dialog","id":1002,"click":true})",
      R"({"op":"dialog"})",
      R"({"op":"dialog","id":99,"click":true})",
      R"({"op":"dialog","id":1001,"set":"a","click":true})",
      R"({"op":"dialog","id":1,"click":true})",
      R"({"op":"dialog"})",
  });
  ASSERT_EQ(a.size(), 13u);
  EXPECT_EQ(a[0], (json{{"ok", true}, {"opened", "dialog"}, {"caption", U8(u8"試験")}, {"template", 300}}));
  const json& d = a[1];
  EXPECT_EQ(d["caption"], U8(u8"試験"));
  EXPECT_EQ(d["template"], 300);
  // A label, the four controls 1001 to 1004, and the two buttons OK and Cancel.
  ASSERT_EQ(d["controls"].size(), 7u) << d.dump();
  EXPECT_EQ(d["controls"][0]["class"], "Static");
  EXPECT_EQ(d["controls"][0]["text"], U8(u8"名前(&N)"));
  EXPECT_EQ(ControlOf(d, 1001)["class"], "Edit");
  EXPECT_EQ(ControlOf(d, 1001)["focused"], true);
  EXPECT_EQ(ControlOf(d, 1002)["checked"], false);
  EXPECT_EQ(ControlOf(d, 1003)["class"], "ComboBox");
  EXPECT_EQ(ControlOf(d, 1003)["items"], (json{U8(u8"赤"), U8(u8"青")}));
  EXPECT_EQ(ControlOf(d, 1004)["enabled"], false);
  // A plain button has no "checked" entry at all, unlike the check box, which reports false.
  EXPECT_EQ(ControlOf(d, 1004).count("checked"), 0u);
  EXPECT_EQ(ControlOf(d, 1)["text"], "OK");
  EXPECT_EQ(ControlOf(d, 2)["text"], U8(u8"ｷｬﾝｾﾙ"));
  EXPECT_EQ(a[2]["error"], "the control 1004 is disabled");
  EXPECT_EQ(a[3], (json{{"ok", true}}));
  EXPECT_EQ(a[4]["control"]["text"], "ab");  // typed through the field's filter
  EXPECT_EQ(a[5], (json{{"ok", true}}));
  EXPECT_EQ(a[6]["ok"], false);  // not a code page 932 text
  EXPECT_EQ(ControlOf(a[8], 1003)["text"], U8(u8"緑x"));  // set as SetWindowText does, unfiltered
  EXPECT_EQ(ControlOf(a[8], 1002)["checked"], true);
  EXPECT_EQ(ControlOf(a[8], 1004)["enabled"], true);  // the program saw the click
  EXPECT_EQ(a[9]["error"], "the dialog has no control 99");
  // One command may not both set the text and click.
  EXPECT_EQ(a[10]["ok"], false);
  EXPECT_EQ(a[11], (json{{"ok", true}, {"closed", "dialog"}}));
  EXPECT_EQ(a[12], (json{{"ok", false}, {"error", "no dialog"}}));
  EXPECT_EQ(dialogs, (std::vector<INT_PTR>{IDOK}));
  // Counts the answers with "ok" false: the disabled button, the text outside the code page, the
  // unknown control, the double action and the dialog that was already closed.
  EXPECT_EQ(failed, 5);
}

TEST_F(ScriptSessionTest, KeysEndTheDialogAndTheEndOfTheScriptClosesIt) {
  // The keys are virtual key codes: 27 is Esc, 13 Enter and 9 Tab. Key 0 is refused and leaves the
  // dialog open, so the two lines after it still work on the third dialog.
  std::vector<json> a = Run({
      R"({"op":"modal"})",
      R"({"op":"dialog","key":27})",
      R"({"op":"modal"})",
      R"({"op":"dialog","key":13})",
      R"({"op":"modal"})",
      R"({"op":"dialog","key":0})",
      R"({"op":"dialog","key":9})",
      R"({"op":"dialog","id":1002})",
  });
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[6], (json{{"ok", true}}));
  EXPECT_EQ(a[7]["control"]["focused"], true);  // Tab: from the name to the check box
  for (int i : {0, 2, 4}) EXPECT_EQ(a[i]["opened"], "dialog");
  EXPECT_EQ(a[1], (json{{"ok", true}, {"closed", "dialog"}}));
  EXPECT_EQ(a[3], (json{{"ok", true}, {"closed", "dialog"}}));
  EXPECT_EQ(a[5]["ok"], false);
  // Esc, Enter on the default button, and the close box at the end.
  EXPECT_EQ(dialogs, (std::vector<INT_PTR>{IDCANCEL, IDOK, IDCANCEL}));
}

TEST_F(ScriptSessionTest, BoxesTakeQueuedAnswersDefaultsOrWaitForTheScript) {
  // A box takes a queued answer first. With none queued it gives its default button at once, or,
  // after "wait", stays open for the script. The first question finds nothing queued and gives
  // "no"; the second takes the "cancel" queued before it.
  std::vector<json> a = Run({
      R"({"op":"question"})",
      R"({"op":"answer","button":"cancel"})",
      R"({"op":"question"})",
      R"({"op":"boxes","wait":true})",
      R"({"op":"question"})",
      R"({"op":"boxes"})",
      R"({"op":"answer","button":"ok"})",
      R"({"op":"answer","button":"yes"})",
      R"({"op":"answer","button":"default"})",
      R"({"op":"question"})",
      R"({"op":"question"})",
  });
  ASSERT_EQ(a.size(), 11u);
  EXPECT_EQ(a[0], (json{{"ok", true}, {"result", IDNO}}));  // the default button
  EXPECT_EQ(a[2], (json{{"ok", true}, {"result", IDCANCEL}}));
  // Reading the list also empties it: two boxes are reported here, and the next "boxes" command
  // reports only the one opened since.
  ASSERT_EQ(a[3]["boxes"].size(), 2u);
  EXPECT_EQ(a[3]["boxes"][0], (json{{"text", U8(u8"消しますか")},
                                    {"caption", U8(u8"確認")},
                                    {"icon", "question"},
                                    {"type", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2}}));
  EXPECT_EQ(a[3]["wait"], true);
  EXPECT_EQ(a[4]["opened"], "box");
  EXPECT_EQ(a[4]["box"]["buttons"], (json{"yes", "no", "cancel"}));
  EXPECT_EQ(a[4]["box"]["default"], "no");
  EXPECT_EQ(a[5]["boxes"].size(), 1u);  // the open box was shown
  // The refusal leaves the box open, so the "yes" on the next line still answers it.
  EXPECT_EQ(a[6]["error"], "the message box has no \"ok\" button");
  EXPECT_EQ(a[7], (json{{"ok", true}}));
  EXPECT_EQ(a[8], (json{{"ok", true}}));  // queued: no box is open now
  EXPECT_EQ(a[9], (json{{"ok", true}, {"result", IDNO}}));
  EXPECT_EQ(a[10]["opened"], "box");  // waits, and the end of the script closes it
  // In order: default, queued cancel, yes from the script, queued default, and cancel when the
  // script ended.
  EXPECT_EQ(boxes, (std::vector<int>{IDNO, IDCANCEL, IDYES, IDNO, IDCANCEL}));
}

TEST_F(ScriptSessionTest, ABoxOverADialogTakesTheInputAndAnswersInOrder) {
  std::vector<json> a = Run({
      R"({"op":"boxes","wait":true})",
      R"({"op":"modal"})",
      R"({"op":"dialog","id":1002,"click":true})",
      R"({"op":"dialog","id":1004,"click":true})",
      R"({"op":"dialog","id":1,"click":true})",
      R"({"op":"answer","button":"ok"})",
      R"({"op":"dialog","id":1001})",
      R"({"op":"dialog","key":27})",
      R"({"op":"later"})",
  });
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[1]["opened"], "dialog");
  EXPECT_EQ(a[3]["opened"], "box");
  EXPECT_EQ(a[3]["box"]["text"], U8(u8"よろしいですか"));
  // While the box is open its dialog takes no input, so the click on OK is refused and the dialog
  // is still there two lines later.
  EXPECT_EQ(a[4]["error"], "a message box is open");
  EXPECT_EQ(a[5], (json{{"ok", true}}));
  // The program has run on by the time the next line is read: the button's handler has already put
  // the box's answer into the field.
  EXPECT_EQ(a[6]["control"]["text"], "yes");
  EXPECT_EQ(a[7], (json{{"ok", true}, {"closed", "dialog"}}));
  EXPECT_EQ(a[8], (json{{"ok", true}, {"fallback", "later"}}));
  EXPECT_EQ(boxes, (std::vector<int>{IDOK}));
  EXPECT_EQ(dialogs, (std::vector<INT_PTR>{IDCANCEL}));
}

TEST_F(ScriptSessionTest, AMenuAnswersWithItsItemsAndTakesAPick) {
  std::vector<json> a = Run({
      R"({"op":"menu"})",
      R"({"op":"popup"})",
      R"({"op":"menu"})",
      R"({"op":"menu","pick":11})",
      R"({"op":"menu","pick":12})",
      R"({"op":"menu","pick":10})",
      R"({"op":"popup"})",
      R"({"op":"menu","pick":0})",
      R"({"op":"popup"})",
  });
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[0]["error"], "no menu");
  // Texts keep their ampersand, and a separator carries only its own flag, without id or state.
  json items = json::array({{{"text", U8(u8"開く(&O)")}, {"id", 10}, {"enabled", true}, {"checked", false}},
                            {{"separator", true}},
                            {{"text", U8(u8"閉じる")}, {"id", 11}, {"enabled", false}, {"checked", false}}});
  EXPECT_EQ(a[1], (json{{"ok", true}, {"opened", "menu"}, {"items", items}}));
  EXPECT_EQ(a[2]["items"], items);
  // Neither refusal closes the menu, so the pick of 10 two lines further on still finds it open.
  EXPECT_EQ(a[3]["error"], "the menu's command 11 is greyed");
  EXPECT_EQ(a[4]["error"], "the menu has no command 12");
  EXPECT_EQ(a[5], (json{{"ok", true}}));
  EXPECT_EQ(a[8]["opened"], "menu");  // dismissed when the script ends
  // The chosen command 10, then 0 for the pick that dismisses the menu, and 0 again for the menu
  // still open at the end.
  EXPECT_EQ(picks, (std::vector<UINT>{10, 0, 0}));
}

}  // namespace
