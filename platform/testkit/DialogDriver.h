// Driving dialogs in tests: answering modal dialogs and property sheets with
// scripts that find controls by id, type into them through the same path as
// real keys (so subclasses and filters see every character), click buttons
// and read texts and states back; and choosing folders for folder browsers.
#pragma once
#include <deque>
#include <functional>
#include <string>

#include "ui/DialogHooks.h"
#include "ui/PropSheet.h"

// While it lives, each modal dialog that starts runs the next queued script
// (with the dialog's handle) once it is shown. A script normally ends the
// dialog (a button, Esc, a WM_QUIT left in the queue); one that does not
// leaves the dialog to be closed like the close box would, and counts as
// left open.
class CDialogDriver {
 public:
  typedef std::function<void(HWND hDlg)> Script;
  CDialogDriver();
  ~CDialogDriver();
  CDialogDriver(const CDialogDriver&) = delete;
  CDialogDriver& operator=(const CDialogDriver&) = delete;

  void Queue(Script script) { m_scripts.push_back(std::move(script)); }
  int Answered() const { return m_nAnswered; }
  int LeftOpen() const { return m_nLeftOpen; }
  // Captions of the dialogs answered, code page 932.
  const std::deque<std::string>& Captions() const { return m_captions; }

 private:
  std::deque<Script> m_scripts;
  std::deque<std::string> m_captions;
  int m_nAnswered = 0;
  int m_nLeftOpen = 0;
};

// Answers folder browsers with queued folders (Windows form or native; an
// empty one is Cancel), then with Cancel.
class CFolderChooser {
 public:
  CFolderChooser();
  ~CFolderChooser();
  CFolderChooser(const CFolderChooser&) = delete;
  CFolderChooser& operator=(const CFolderChooser&) = delete;
  void Queue(const std::string& folder) { m_answers.push_back(folder); }
  const std::deque<std::string>& Titles() const { return m_titles; }
  const std::deque<HWND>& Owners() const { return m_owners; }

 private:
  std::deque<std::string> m_answers;
  std::deque<std::string> m_titles;
  std::deque<HWND> m_owners;
};

// A control by id in a dialog, searching its child dialogs (property pages) too.
HWND FindDlgControl(HWND hDlg, int nID);
// Gives the control the focus and types the text (UTF-16) key by key.
void TypeInto(HWND hCtl, const std::u16string& text);
// A key pressed and released at the focus window (mods: UI_MOD_...).
void PressDialogKey(HWND hAny, UINT vk, UINT mods = 0, const std::u16string& text = u"");
// A mouse click in the middle of a control.
void ClickControl(HWND hCtl);
// Click by id; false when there is no such control.
bool ClickDlgButton(HWND hDlg, int nID);
std::string ControlText(HWND hCtl);  // code page 932
bool IsControlChecked(HWND hCtl);
bool IsControlShown(HWND hCtl);  // the control and all its parents visible
// Runs the thread's messages as a dialog's modal loop does (keys of a dialog
// through IsDialogMessage), then the rest of the window system's work.
void PumpDialogMessages();
// Runs messages until cond holds or timeoutMs pass (a wait for other threads).
bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
// The page a property sheet shows.
HWND CurrentSheetPage(HWND hSheet);
