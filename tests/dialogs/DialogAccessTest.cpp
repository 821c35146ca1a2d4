// Dialogs from templates as a screen reader reads them through Qt's
// accessibility: the dialog by its caption, each control by its role, a
// control without a text of its own named by the static text or group box
// before it, mnemonics left out, and the states a reader announces.
#include "DialogFixture.h"

namespace {

INT_PTR QuietProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

class DialogAccess : public DialogTest {
 protected:
  HWND dlg = nullptr;
  void SetUp() override {
    DialogTest::SetUp();
    dlg = CreateDialogParamA(nullptr, MAKEINTRESOURCE(IDD_READER), nullptr, &QuietProc, 0);
    ASSERT_TRUE(dlg);
    ShowWindow(dlg, SW_SHOW);
    PumpDialogMessages();
  }
  void TearDown() override {
    DestroyWindow(dlg);
    DialogTest::TearDown();
  }
  UiAccessibleInfo Of(int id) const { return UiGetAccessible(GetDlgItem(dlg, id)); }
};

}  // namespace

TEST_F(DialogAccess, ControlsHaveTheirRolesAndNames) {
  UiAccessibleInfo d = UiGetAccessible(dlg);
  EXPECT_EQ(d.role, "Dialog");
  EXPECT_EQ(d.name, u"検索");
  struct Case {
    int id;
    const char* role;
    std::u16string name;
  } cases[] = {
      // The label of the two boxes names the one shown; the hidden one between is passed over.
      {1054, "ComboBox", u"検索データ"},
      {1031, "RadioButton", u"下へ"},
      {1030, "RadioButton", u"上へ"},
      {1040, "EditableText", u"A&B"},
      // A label that shows its ampersands keeps them.
      {1041, "StaticText", u"R&&D 50%"},
      {1042, "EditableText", u"R&&D 50%"},
      {1043, "CheckBox", u"Within"},
      {1024, "Button", u"次を検索"},
      {IDCANCEL, "Button", u"キャンセル"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    UiAccessibleInfo a = Of(c.id);
    ASSERT_TRUE(a.valid);
    EXPECT_EQ(a.role, c.role);
    EXPECT_EQ(a.name, c.name);
  }
  // The box's own edit field is named with it.
  EXPECT_EQ(UiGetAccessible(GetDlgItem(GetDlgItem(dlg, 1054), IDC_COMBOEDIT)).name, u"検索データ");
}

TEST_F(DialogAccess, NamesLeaveMnemonicsOut) {
  struct Case {
    const char* text;
    std::u16string name;
  } cases[] = {
      {"検索(&S)", u"検索"}, {"&File", u"File"},     {"Save &As...", u"Save As..."}, {"A&&B", u"A&B"},
      {"OK（&O）", u"OK"},   {"開く(&O)...", u"開く..."}, {"(&X) first", u"(X) first"},
      {"no mnemonic", u"no mnemonic"},
  };
  HWND b = GetDlgItem(dlg, 1043);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetWindowTextA(b, c.text);
    EXPECT_EQ(Of(1043).name, c.name);
  }
}

TEST_F(DialogAccess, NamesAndValuesFollowTheWindows) {
  SetWindowTextA(GetDlgItem(dlg, 1054), "41");
  UiAccessibleInfo box = Of(1054);
  EXPECT_EQ(box.name, u"検索データ");
  EXPECT_EQ(box.value, u"41");
  SetWindowTextA(dlg, "置換");
  EXPECT_EQ(UiGetAccessible(dlg).name, u"置換");
  // The other box shown in its place takes the label.
  ShowWindow(GetDlgItem(dlg, 1054), SW_HIDE);
  ShowWindow(GetDlgItem(dlg, 1055), SW_SHOW);
  EXPECT_EQ(Of(1055).name, u"検索データ");
}

TEST_F(DialogAccess, StatesAreCheckedDisabledFocusedAndDefault) {
  CheckRadioButton(dlg, 1030, 1031, 1030);
  EXPECT_TRUE(Of(1030).checked);
  EXPECT_FALSE(Of(1031).checked);
  EXPECT_TRUE(Of(1042).disabled);
  EXPECT_FALSE(Of(1040).disabled);
  // The button Enter presses: the dialog's default, or the focused push button.
  EXPECT_TRUE(Of(1024).defaultButton);
  EXPECT_FALSE(Of(IDCANCEL).defaultButton);
  SetFocus(GetDlgItem(dlg, IDCANCEL));
  PumpDialogMessages();
  EXPECT_TRUE(Of(IDCANCEL).focused);
  EXPECT_TRUE(Of(IDCANCEL).defaultButton);
  EXPECT_FALSE(Of(1024).defaultButton);
  SetFocus(GetDlgItem(dlg, 1031));
  PumpDialogMessages();
  EXPECT_TRUE(Of(1031).focused);
  EXPECT_FALSE(Of(IDCANCEL).focused);
  EXPECT_TRUE(Of(1024).defaultButton);
}

TEST_F(DialogAccess, RadioButtonsAreLabelledByTheirGroupBox) {
  EXPECT_EQ(Of(1031).labelledBy, std::vector<std::u16string>{u"方向"});
  EXPECT_EQ(Of(1030).labelledBy, std::vector<std::u16string>{u"方向"});
  // A check box outside any group box has no group.
  EXPECT_TRUE(Of(1043).labelledBy.empty());
}
