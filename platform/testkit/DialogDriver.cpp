/*
 * Lets tests answer modal dialogs and folder browsers from queues, and gives them helpers to find,
 * fill, click and read controls. CDialogDriver and CFolderChooser install callbacks that capture
 * this, so their destructors remove them; they set null and do not bring back an earlier callback.
 */
#include "testkit/DialogDriver.h"

#include <unistd.h>

#include "testkit/UiDriver.h"

CDialogDriver::CDialogDriver() {
  UiSetDialogAnswerer([this](HWND hDlg) {
    char caption[256];
    GetWindowTextA(hDlg, caption, sizeof caption);
    m_captions.push_back(caption);
    // Without a queued script the caption is still recorded, but the dialog is neither counted nor
    // closed here.
    if (m_scripts.empty()) return;
    // The script leaves the queue before it runs, so a dialog that it opens itself gets the next
    // one.
    Script s = std::move(m_scripts.front());
    m_scripts.pop_front();
    ++m_nAnswered;
    PumpDialogMessages();
    s(hDlg);
    PumpDialogMessages();
    MSG quit;
    // A pending WM_QUIT means the dialog is already ending, so it is not counted as left open. The
    // message stays in the queue for the modal loop.
    bool quitting = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    if (IsWindow(hDlg) && IsWindowVisible(hDlg) && !quitting) {
      ++m_nLeftOpen;
      PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }
  });
}

CDialogDriver::~CDialogDriver() { UiSetDialogAnswerer(nullptr); }

CFolderChooser::CFolderChooser() {
  UiSetFolderAnswerer([this](HWND owner, const std::string& title, std::string* path) {
    m_titles.push_back(title);
    m_owners.push_back(owner);
    if (m_answers.empty()) return false;
    *path = m_answers.front();
    m_answers.pop_front();
    return !path->empty();
  });
}

CFolderChooser::~CFolderChooser() { UiSetFolderAnswerer(nullptr); }

HWND FindDlgControl(HWND hDlg, int nID) {
  if (HWND h = GetDlgItem(hDlg, nID)) return h;
  // GetDlgItem sees direct children only, so pages are searched by recursion. Hidden pages are
  // searched too.
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)
      if (HWND h = FindDlgControl(c, nID)) return h;
  return nullptr;
}

void PumpDialogMessages() { UiPumpDialogMessages(); }

void PressDialogKey(HWND hAny, UINT vk, UINT mods, const std::u16string& text) {
  UiPressDialogKey(hAny, vk, mods, text);
}

void TypeInto(HWND hCtl, const std::u16string& text) { UiTypeIntoControl(hCtl, text); }

void ClickControl(HWND hCtl) {
  RECT r;
  GetClientRect(hCtl, &r);
  ClickAt(hCtl, r.right / 2, r.bottom / 2);
  PumpMessages();
}

bool ClickDlgButton(HWND hDlg, int nID) {
  HWND h = FindDlgControl(hDlg, nID);
  if (!h) return false;
  ClickControl(h);
  return true;
}

std::string ControlText(HWND hCtl) {
  int n = GetWindowTextLengthA(hCtl);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowTextA(hCtl, s.data(), n + 1);
  s.resize(static_cast<size_t>(got));
  return s;
}

bool IsControlChecked(HWND hCtl) { return SendMessageA(hCtl, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool IsControlShown(HWND hCtl) { return IsWindowVisible(hCtl) != FALSE; }

bool PumpUntil(const std::function<bool()>& cond, int timeoutMs) {
  // Real time, whatever the window system's clock says.
  for (int waited = 0;; waited += 2) {
    PumpDialogMessages();
    if (cond()) return true;
    // The condition is tested before the time, so it is checked at least once even with a timeout
    // of 0. Only the sleeps of 2 ms are counted, not the time spent running messages.
    if (waited > timeoutMs) return false;
    usleep(2000);
  }
}

HWND CurrentSheetPage(HWND hSheet) {
  return reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}
