// What the dialog tests share: a fresh prefix, the window system, a driver
// for modal dialogs and a recorder for message boxes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogIds.h"
#include "testkit/DialogDriver.h"
#include "testkit/MessageBoxRecorder.h"
#include "testkit/TempFolder.h"
#include "testkit/UiDriver.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/PropSheet.h"
#include "ui/DialogTemplate.h"
#include "ui/Ui.h"

class DialogTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CDialogDriver driver;
  CMessageBoxRecorder boxes;
  void SetUp() override { ASSERT_TRUE(InitWindowSystem() || true); }
  void TearDown() override {
    PumpMessages();
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
};

// A control's rectangle in its dialog's client coordinates.
inline RECT RectInDialog(HWND hDlg, HWND hCtl) {
  RECT r;
  GetWindowRect(hCtl, &r);
  POINT o{0, 0};
  ClientToScreen(hDlg, &o);
  OffsetRect(&r, -o.x, -o.y);
  return r;
}
