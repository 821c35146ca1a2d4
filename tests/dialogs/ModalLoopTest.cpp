// The modal loop ends as soon as its dialog ends, whatever ended it: here a
// mouse click that Qt delivers while the loop waits for messages (as a click
// from the display arrives), which ends the dialog from inside the wait with
// no message after it. A timer of the thread stands by: when only its
// message gets the loop to look again, the loop waited too long.
#include <gtest/gtest.h>

#include "DialogIds.h"
#include "testkit/TempFolder.h"
#include "ui/DialogHooks.h"
#include "ui/PropSheet.h"
#include "ui/TestHooks.h"
#include "ui/Ui.h"

namespace {

bool g_rescued = false;

void Rescue(HWND, UINT, UINT_PTR, DWORD) { g_rescued = true; }

// Presses and releases the left button in the middle of the control, queued.
void PostClick(HWND hCtl) {
  RECT r;
  GetClientRect(hCtl, &r);
  UiPostMouse(hCtl, 1, 1, r.right / 2, r.bottom / 2, MK_LBUTTON, 0);
  UiPostMouse(hCtl, 2, 1, r.right / 2, r.bottom / 2, 0, 0);
}

INT_PTR EndOnCommand(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    EndDialog(h, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

INT_PTR PlainPage(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

class ModalLoopTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  UINT_PTR m_timer = 0;

  void SetUp() override {
    ASSERT_TRUE(InitWindowSystem());
    g_rescued = false;
    m_timer = SetTimer(nullptr, 0, 3000, &Rescue);
    ASSERT_NE(m_timer, 0u);
  }
  void TearDown() override {
    KillTimer(nullptr, m_timer);
    UiSetDialogAnswerer(nullptr);
    UiPumpMessages();
  }
  // Each modal dialog that opens gets a click on its control id.
  static void ClickWhenOpen(int id) {
    UiSetDialogAnswerer([id](HWND hDlg) {
      HWND c = GetDlgItem(hDlg, id);
      ASSERT_TRUE(c);
      PostClick(c);
    });
  }
};

TEST_F(ModalLoopTest, ADialogEndedByAClickFromTheDisplayEndsItsLoop) {
  for (int id : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(id);
    ClickWhenOpen(id);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(IDD_CENTERED), nullptr, &EndOnCommand, 0), id);
    EXPECT_FALSE(g_rescued);
  }
}

TEST_F(ModalLoopTest, AWizardCancelledByAClickFromTheDisplayEndsItsLoop) {
  ClickWhenOpen(IDCANCEL);
  PROPSHEETPAGEA page = {};
  page.dwSize = sizeof page;
  page.pszTemplate = MAKEINTRESOURCE(IDD_PAGE1);
  page.pfnDlgProc = &PlainPage;
  PROPSHEETHEADERA sheet = {};
  sheet.dwSize = sizeof sheet;
  sheet.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  sheet.pszCaption = "Pelmora-Ostrelle";
  sheet.nPages = 1;
  sheet.ppsp = &page;
  EXPECT_EQ(PropertySheetA(&sheet), 0);
  EXPECT_FALSE(g_rescued);
}

}  // namespace
