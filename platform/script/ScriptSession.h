// A script session: one JSON command a line in, one JSON answer a line out,
// in order. A program registers its own commands; the session answers
// "answer", "boxes", "dialog" and "menu" itself.
//
// Modal windows never block the script. While the session lives it is told
// of every modal dialog, pop-up menu and message box of its thread. When one
// opens, the command that opened it answers at once ("opened":"dialog",
// "menu" or "box"), and the session goes on reading commands while it stays
// open; the command that closes it answers once the program has gone on to
// its next modal window or the command that opened it has finished, so its
// answer tells what closing it did. A box takes the next queued answer, else
// its default button, or in waiting mode stays open until "answer". When the
// input ends, what is still open is closed as its close box would.
#pragma once
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "base/MessageBox.h"
#include "ui/TestHooks.h"

class CScriptSession {
 public:
  typedef nlohmann::ordered_json json;
  typedef std::function<json(const json& cmd)> Handler;

  CScriptSession(std::istream& in, std::ostream& out);
  ~CScriptSession();
  CScriptSession(const CScriptSession&) = delete;
  CScriptSession& operator=(const CScriptSession&) = delete;

  // A command of the program's own ("op" names it).
  void Register(const std::string& op, Handler handler);
  // Gets every command that no registered op takes.
  void SetFallback(Handler handler) { m_fallback = std::move(handler); }

  // Reads and answers lines until the input ends (modal windows opened
  // meanwhile are served as they open). The number of answers so far that
  // were not ok.
  int Run();
  int Failures() const { return m_nFailed; }

 private:
  struct Entry;
  struct Box {
    std::string text, caption;  // code page 932
    UINT type = 0;
  };
  enum class Kind { Dialog, Menu, Box };
  struct Modal {
    explicit Modal(Kind k) : kind(k) {}
    Kind kind;
    HWND hDlg = nullptr;
    std::vector<UiMenuItem> items;
    Box box;
    int nResult = 0;  // the chosen command or button; 0 while open
  };

  json Dispatch(const json& cmd);
  // Reads commands while open() holds; false when the input ended first.
  bool ReadWhile(const std::function<bool()>& open);
  void Write(const json& answer);
  // Writes the answers of finished commands that are due, in input order.
  void Flush();
  // Answers the command that opened a modal window.
  void Opened(const json& what);
  Modal* Top() { return m_modals.empty() ? nullptr : m_modals.back(); }

  // The modal windows, as the window system reports them.
  void OnDialog(HWND hDlg);
  UINT OnMenu(const std::vector<UiMenuItem>& items);
  int OnBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
  static int InterceptBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
  void HookBoxes();
  void UnhookBoxes();

  json Answer(const json& cmd);
  json Boxes(const json& cmd);
  json Dialog(const json& cmd);
  json Menu(const json& cmd);

  std::istream& m_in;
  std::ostream& m_out;
  std::map<std::string, Handler> m_handlers;
  Handler m_fallback;
  std::vector<std::unique_ptr<Entry>> m_entries;  // commands not yet retired, in input order
  std::vector<Modal*> m_modals;                    // open modal windows, innermost last
  int m_nLine = 0;
  int m_nFailed = 0;
  bool m_bEnded = false;  // the input has ended
  std::thread::id m_thread;

  // Message boxes: what was shown since the last "boxes", queued answers.
  std::mutex m_boxLock;
  std::vector<Box> m_shown;
  std::deque<int> m_queued;
  bool m_bWaitForBoxes = false;
  MESSAGEBOXPROC m_pfnPrevious = nullptr;
};

// A program's --script FILE|- mode: reads the script (standard input for
// "-"), runs headless unless QT_QPA_PLATFORM=xcb, lets setup register the
// program's own commands, runs entry (whose modal windows the script serves)
// and then the rest of the script. The program's own exit code when entry
// gives one other than 0; else 0 when every answer was ok, 1 when some were
// not, 2 when the script cannot be read.
int RunScriptMode(const char* program, const char* script, const std::function<void(CScriptSession&)>& setup,
                  const std::function<int()>& entry);

// The command line of such a program: none runs runPlain, --script FILE|-
// runs runScript, --help and --version answer (usage holds the help text);
// anything else is refused in one line on standard error with exit code 2.
// Without a display the plain program (or a script asked to run on X11) says
// so in one line, naming the program, and ends with 1.
int ScriptableProgramMain(int argc, char** argv, const char* program, const char* usage,
                          const std::function<int(const char* script)>& runScript,
                          const std::function<int()>& runPlain);
