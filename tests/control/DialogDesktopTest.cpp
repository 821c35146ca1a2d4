// The editor's dialogs as windows of the desktop: the message boxes they
// raise belong to them, and they take the desktop's colours.
#include "HostedCtrl.h"
#include "testkit/DialogDriver.h"

namespace {

class DialogDesktop : public HostedCtrl {
 protected:
  CDialogDriver driver;
  std::vector<UiShownMessageBox> shown;  // the boxes as the screen showed them

  void SetUp() override {
    HostedCtrl::SetUp();
    UiSetMessageBoxAnswerer([this](const UiShownMessageBox& box) {
      shown.push_back(box);
      return IDOK;
    });
  }
  void TearDown() override {
    UiSetMessageBoxAnswerer(nullptr);
    HostedCtrl::TearDown();
  }
};

// The box that reports a replace-all is the dialog's: when it closes, the
// dialog is active again and keys reach it, as they did before.
TEST_F(DialogDesktop, TheReplaceCountBoxGivesTheFocusBackToTheReplaceDialog) {
  SetData({0x41, 0x42, 0x41});
  Edit()->SetSel(0, 0, TRUE);
  HWND replaceDlg = nullptr, seenActive = nullptr, seenFocus = nullptr;
  bool focusInDialog = false;
  driver.Queue([&](HWND dlg) {
    replaceDlg = dlg;
    TypeInto(FindDlgControl(dlg, 1056), u"41");
    TypeInto(FindDlgControl(dlg, 1059), u"43");
    ClickDlgButton(dlg, 1026);
    PumpDialogMessages();
    seenActive = GetActiveWindow();
    seenFocus = GetFocus();
    focusInDialog = seenFocus && IsChild(dlg, seenFocus);
    PressDialogKey(dlg, VK_ESCAPE);  // Cancel, if the dialog has the keys
  });
  Edit()->RunReplaceDialog();
  ASSERT_EQ(driver.Answered(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "｢41 ｣を2個置換しました");
  // Transient for the dialog (not the form the dialog is modal over), so
  // the desktop hands the activation back to the dialog.
  EXPECT_EQ(shown[0].owner, replaceDlg);
  EXPECT_EQ(seenActive, replaceDlg);
  EXPECT_TRUE(focusInDialog);
  EXPECT_EQ(driver.LeftOpen(), 0);  // Esc reached the dialog
}

}  // namespace
