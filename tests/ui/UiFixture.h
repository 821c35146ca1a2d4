// A top-level frame and a child of a CS_OWNDC class that log their messages.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

#include "testkit/TempFolder.h"
#include "testkit/UiDriver.h"
#include "ui/Ui.h"

// Keeps a record of the messages that reach two real windows, so a test can check what arrived and
// in what order. SetUp creates the frame and then the child, pumps creation and focus through, and
// empties both logs and paint counts, so what a test finds there was caused after setup. TearDown
// destroys the windows child first and pumps once more.
class CLogWnd : public CWnd {
 public:
  std::vector<UINT> log;
  std::vector<MSG> msgs;
  std::vector<UINT> preTranslated;
  BOOL consumeChars = FALSE;
  int paints = 0;

  // Logs before the base class handles the message, so a message sent from within that handling
  // appears after the one that caused it.
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    log.push_back(m);
    msgs.push_back(MSG{m_hWnd, m, wp, lp, 0, {0, 0}, 0});
    if (m == WM_PAINT) ++paints;
    return CWnd::WindowProc(m, wp, lp);
  }
  // Returning TRUE tells the message loop the message is dealt with, so with consumeChars set a
  // WM_CHAR is recorded here but not dispatched.
  BOOL PreTranslateMessage(MSG* p) override {
    preTranslated.push_back(p->message);
    return consumeChars && p->message == WM_CHAR;
  }
  std::vector<UINT> Only(UINT lo, UINT hi) const {
    std::vector<UINT> r;
    for (UINT m : log)
      if (m >= lo && m <= hi) r.push_back(m);
    return r;
  }
};

class UiTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CLogWnd frame, child;

  void SetUp() override {
    LPCSTR frameClass = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
    ASSERT_TRUE(frame.CreateEx(0, frameClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                               nullptr));
    LPCSTR ownClass = AfxRegisterWndClass(CS_OWNDC, LoadCursor(nullptr, IDC_IBEAM));
    ASSERT_TRUE(child.Create(ownClass, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, CRect(0, 0, 200, 150),
                             &frame, 10001));
    PumpMessages();
    child.SetFocus();
    PumpMessages();
    frame.log.clear();
    child.log.clear();
    child.msgs.clear();
    child.paints = frame.paints = 0;
    frame.preTranslated.clear();
    child.preTranslated.clear();
  }
  void TearDown() override {
    child.DestroyWindow();
    frame.DestroyWindow();
    PumpMessages();
  }
};
