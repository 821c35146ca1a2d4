// Property sheets in wizard mode: three pages from templates with their
// procedures, a page that refuses Next, a worker thread that enables Next by
// a posted message, the finish page, Cancel, and WM_QUIT ending the sheet.
#include <atomic>
#include <thread>
#include <unistd.h>

#include "DialogFixture.h"

namespace {

// Shared by the page procedures, the worker and the test body. The two flags are atomic because
// they are polled while the worker runs; workerRead is written before the worker posts its message
// and read only after that message has taken effect.
struct WizardState {
  std::vector<UINT> notes[3];
  // How many more times the first page turns Next down.
  int refuseNext = 0;
  bool workerQuits = false;
  std::thread worker;
  std::atomic<bool> posting{false};  // set before the worker posts
  std::atomic<bool> posted{false};   // set after
  std::string workerRead;
  HWND pages[3] = {};
  // Counts WM_INITDIALOG for each page, which shows when a page is created and that it happens
  // only once.
  int inits[3] = {};
};
// The page procedures and the worker reach the state through this pointer. It must be set before
// the sheet runs and stay valid until the worker has been joined.
WizardState* g_w;

// A dialog procedure's return value only says whether the message was handled. The real answer to
// a notification goes into DWL_MSGRESULT, followed by TRUE.
LRESULT Answer(HWND page, LRESULT r) {
  SetWindowLongA(page, DWL_MSGRESULT, static_cast<LONG>(r));
  return TRUE;
}

// Common procedure of the three pages; n is the page's index. It logs each notification before
// acting on it, so the tests can compare the exact order.
INT_PTR PageProc(int n, HWND h, UINT msg, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    g_w->pages[n] = h;
    ++g_w->inits[n];
    // At initialisation lp points to the page's description, whose lParam was set to 100 plus the
    // index: 102 for the third page.
    EXPECT_EQ(reinterpret_cast<PROPSHEETPAGEA*>(lp)->lParam, 100 + n);
    if (n == 0) SetDlgItemTextA(h, 1001, "C:\\Program Files\\Pelmora");
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* hdr = reinterpret_cast<NMHDR*>(lp);
  EXPECT_EQ(hdr->hwndFrom, GetParent(h));
  UINT code = hdr->code;
  g_w->notes[n].push_back(code);
  HWND sheet = GetParent(h);
  switch (code) {
    case PSN_SETACTIVE:
      if (n == 0) {
        // Posted and not sent, so the sheet handles it only after this notification has returned.
        PostMessageA(sheet, PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
        SetDlgItemTextA(h, 1000, "Pelmoraをインストールします。");
      } else if (n == 1) {
        // No flags at all: both Back and Next stay disabled until the worker's message arrives.
        PostMessageA(sheet, PSM_SETWIZBUTTONS, 0, 0);
        SetDlgItemTextA(h, 1003, "ファイルをコピーしています．．．");
        bool quit = g_w->workerQuits;
        // Assigning over a thread that is still joinable ends the program, so this page may become
        // active only once per test.
        g_w->worker = std::thread([sheet, quit, h] {
          // The pause gives the test time to see Next disabled.
          usleep(30000);
          // The worker sets the page's texts with direct calls, served by the wizard's thread.
          SetWindowTextA(GetDlgItem(h, 1004), "C:\\Program Files\\Pelmora\\Tolvar.ocx");
          char back[64] = {};
          GetWindowTextA(GetDlgItem(h, 1004), back, sizeof back);
          g_w->workerRead = back;
          // Set before posting: while this still reads false, Next cannot have been enabled yet.
          g_w->posting = true;
          PostMessageA(sheet, quit ? WM_QUIT : static_cast<UINT>(PSM_SETWIZBUTTONS), 0, quit ? 0 : PSWIZB_NEXT);
          g_w->posted = true;
        });
      } else {
        PostMessageA(sheet, PSM_CANCELTOCLOSE, 0, 0);
        // Puts Finish with this text in place of Back and Next.
        SendMessageA(sheet, PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>("完了"));
      }
      return Answer(h, 0);
    case PSN_WIZNEXT:
      if (n == 0 && g_w->refuseNext > 0) {
        // Counted down at each refusal, so with refuseNext at 1 the first click stays on the page
        // and the second goes on.
        --g_w->refuseNext;
        return Answer(h, -1);
      }
      return Answer(h, 0);
  }
  return FALSE;  // sets nothing: the wizard goes on
}

// A DLGPROC isn't told which page it serves, so each page gets a thin function that supplies its
// index.
INT_PTR Page1(HWND h, UINT m, WPARAM, LPARAM lp) { return PageProc(0, h, m, lp); }
INT_PTR Page2(HWND h, UINT m, WPARAM, LPARAM lp) { return PageProc(1, h, m, lp); }
INT_PTR Page3(HWND h, UINT m, WPARAM, LPARAM lp) { return PageProc(2, h, m, lp); }

class WizardTest : public DialogTest {
 protected:
  WizardState state;
  PROPSHEETPAGEA pages[3]{};
  PROPSHEETHEADERA header{};
  void SetUp() override {
    DialogTest::SetUp();
    g_w = &state;
    const WORD ids[3] = {IDD_PAGE1, IDD_PAGE2, IDD_PAGE3};
    DLGPROC procs[3] = {&Page1, &Page2, &Page3};
    for (int i = 0; i < 3; ++i) {
      pages[i].dwSize = sizeof pages[i];
      pages[i].dwFlags = PSP_USETITLE;
      pages[i].hInstance = nullptr;
      pages[i].pszTemplate = MAKEINTRESOURCE(ids[i]);
      pages[i].pszTitle = "Pelmora-Ostrelle";
      pages[i].pfnDlgProc = procs[i];
      pages[i].lParam = 100 + i;
    }
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.nPages = 3;
    // The header points at the fixture's array, so a test can still change a page before it calls
    // PropertySheetA.
    header.ppsp = pages;
  }
  void TearDown() override {
    // The worker still uses g_w, so it has to finish before the pointer is cleared. It is joinable
    // only if the second page was shown.
    if (state.worker.joinable()) state.worker.join();
    g_w = nullptr;
    DialogTest::TearDown();
  }
  static bool Enabled(HWND sheet, int id) { return IsWindowEnabled(GetDlgItem(sheet, id)) != FALSE; }
  static bool Shown(HWND sheet, int id) { return IsControlShown(GetDlgItem(sheet, id)); }
};

}  // namespace

TEST_F(WizardTest, ThreePagesForwardToFinish) {
  state.refuseNext = 1;
  driver.Queue([&](HWND s) {
    EXPECT_EQ(ControlText(s), "Pelmora-Ostrelle");
    // Next is enabled by a posted message, so messages must be pumped before it can be seen.
    ASSERT_TRUE(PumpUntil([&] { return Enabled(s, IDC_PSNEXT); }));
    EXPECT_EQ(CurrentSheetPage(s), state.pages[0]);
    EXPECT_FALSE(Enabled(s, IDC_PSBACK));
    EXPECT_EQ(ControlText(GetDlgItem(state.pages[0], 1000)), "Pelmoraをインストールします。");
    EXPECT_EQ(GetFocus(), GetDlgItem(state.pages[0], 1001));  // the page's first tab stop
    // Tab runs through the page's controls, then the sheet's buttons.
    PressDialogKey(s, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(state.pages[0], 1002));
    PressDialogKey(s, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(s, IDC_PSNEXT));
    PressDialogKey(s, VK_TAB, UI_MOD_SHIFT);
    PressDialogKey(s, VK_TAB, UI_MOD_SHIFT);
    // Refused once: the wizard stays.
    ClickDlgButton(s, IDC_PSNEXT);
    EXPECT_EQ(CurrentSheetPage(s), state.pages[0]);
    EXPECT_EQ(state.inits[1], 0);  // pages are made when first shown
    ClickDlgButton(s, IDC_PSNEXT);
    ASSERT_EQ(CurrentSheetPage(s), state.pages[1]);
    EXPECT_TRUE(IsControlShown(GetDlgItem(state.pages[1], 1003)));
    EXPECT_FALSE(IsControlShown(GetDlgItem(state.pages[0], 1001)));
    // Nothing to press until the worker says so, from its own thread.
    PumpDialogMessages();
    // Checked only while the worker has not begun to post; on a slow run Next may rightly be
    // enabled already.
    if (!state.posting) {
      EXPECT_FALSE(Enabled(s, IDC_PSNEXT));
    }
    EXPECT_FALSE(Enabled(s, IDC_PSBACK));
    ASSERT_TRUE(PumpUntil([&] { return Enabled(s, IDC_PSNEXT); }));
    EXPECT_EQ(ControlText(GetDlgItem(state.pages[1], 1004)), "C:\\Program Files\\Pelmora\\Tolvar.ocx");
    EXPECT_EQ(state.workerRead, "C:\\Program Files\\Pelmora\\Tolvar.ocx");
    // Enter is the Next button.
    PressDialogKey(s, VK_RETURN);
    ASSERT_EQ(CurrentSheetPage(s), state.pages[2]);
    // PSM_CANCELTOCLOSE was posted, so it takes effect only after this pump.
    PumpDialogMessages();
    EXPECT_TRUE(Shown(s, IDC_PSFINISH));
    EXPECT_TRUE(Enabled(s, IDC_PSFINISH));
    EXPECT_EQ(ControlText(GetDlgItem(s, IDC_PSFINISH)), "完了");
    EXPECT_FALSE(Shown(s, IDC_PSNEXT));
    EXPECT_FALSE(Shown(s, IDC_PSBACK));
    EXPECT_FALSE(Enabled(s, IDCANCEL));
    ClickControl(FindDlgControl(s, 1012));
    EXPECT_EQ(IsDlgButtonChecked(state.pages[2], 1012), 1u);
    // Esc cannot cancel any more.
    PressDialogKey(s, VK_ESCAPE);
    ASSERT_TRUE(IsWindowVisible(s));
    ClickDlgButton(s, IDC_PSFINISH);
  });
  EXPECT_EQ(PropertySheetA(&header), 1);
  EXPECT_EQ(driver.LeftOpen(), 0);
  // The refused Next appears as the first PSN_WIZNEXT, with no PSN_KILLACTIVE after it; the page
  // is left only after the accepted one.
  const std::vector<UINT> first{PSN_SETACTIVE, PSN_WIZNEXT, PSN_WIZNEXT, PSN_KILLACTIVE};
  EXPECT_EQ(state.notes[0], first);
  const std::vector<UINT> second{PSN_SETACTIVE, PSN_WIZNEXT, PSN_KILLACTIVE};
  EXPECT_EQ(state.notes[1], second);
  // No PSN_QUERYCANCEL is listed, so the Esc pressed on this page never reached it as a request to
  // cancel.
  const std::vector<UINT> third{PSN_SETACTIVE, PSN_WIZFINISH};
  EXPECT_EQ(state.notes[2], third);
  for (int n : state.inits) EXPECT_EQ(n, 1);
}

TEST_F(WizardTest, CancelTellsTheCreatedPages) {
  driver.Queue([&](HWND s) {
    ASSERT_TRUE(PumpUntil([&] { return Enabled(s, IDC_PSNEXT); }));
    PressDialogKey(s, VK_ESCAPE);
  });
  EXPECT_EQ(PropertySheetA(&header), 0);
  const std::vector<UINT> first{PSN_SETACTIVE, PSN_QUERYCANCEL, PSN_RESET};
  // The page is asked first. Its procedure returns FALSE for this code, which allows the cancel,
  // and then it is told to reset.
  EXPECT_EQ(state.notes[0], first);
  EXPECT_EQ(state.inits[1], 0);
  EXPECT_TRUE(state.notes[1].empty());
}

TEST_F(WizardTest, AQuitPostedToTheSheetEndsIt) {
  state.workerQuits = true;
  // Page numbers start at 0, so the sheet opens on the second page, the one that starts the
  // worker.
  header.nStartPage = 1;
  driver.Queue([&](HWND s) {
    EXPECT_EQ(CurrentSheetPage(s), state.pages[1]);
    // Waiting has to pump: the worker's calls into the page are served by this thread and would
    // block otherwise. Once posted is true, the quit is certain to have been posted.
    ASSERT_TRUE(PumpUntil([&] { return state.posted.load(); }));
    PumpDialogMessages();
  });
  EXPECT_EQ(PropertySheetA(&header), -1);
  EXPECT_EQ(driver.LeftOpen(), 0);
  // The first page was skipped and so never created.
  EXPECT_EQ(state.inits[0], 0);
  // The quit is in the queue again for the program's own loop.
  MSG m;
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(WizardTest, OnlyWizardsOfPageArraysAreRun) {
  header.dwFlags = PSH_PROPSHEETPAGE;
  EXPECT_EQ(PropertySheetA(&header), -1);
  header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE;
  // The bad template belongs to the second page, yet the sheet fails at once, although pages are
  // otherwise made only when first shown.
  pages[1].pszTemplate = MAKEINTRESOURCE(999);
  EXPECT_EQ(PropertySheetA(&header), -1);
  EXPECT_EQ(driver.Answered(), 0);
}
