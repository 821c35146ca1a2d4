/*
 * Runs commands from a line stream and keeps their answers in order even while a command is held
 * up inside a modal window. ReadWhile is re-entrant: when a window opens, OnDialog, OnMenu or
 * OnBox pushes a Modal, answers the waiting command through Opened and calls ReadWhile again until
 * the window closes. Each command has an Entry in m_entries until Flush retires it, and answers go
 * out through Write, which also counts the failures.
 */
#include "script/ScriptSession.h"

#include <istream>
#include <ostream>

#include "base/CodePage.h"
#include "script/ScriptFields.h"
#include "ui/DialogHooks.h"
#include "ui/WinUser.h"

using json = nlohmann::ordered_json;
using script::Error;

// A command read: its answer is written once it is due.
struct CScriptSession::Entry {
  bool done = false;      // its handler has returned, with result
  bool answered = false;  // its answer is written (perhaps "opened")
  json result;
};

CScriptSession::CScriptSession(std::istream& in, std::ostream& out)
    : m_in(in), m_out(out), m_thread(std::this_thread::get_id()) {
  Register("answer", [this](const json& cmd) { return Answer(cmd); });
  Register("boxes", [this](const json& cmd) { return Boxes(cmd); });
  Register("dialog", [this](const json& cmd) { return Dialog(cmd); });
  Register("menu", [this](const json& cmd) { return Menu(cmd); });
  UiSetDialogAnswerer([this](HWND hDlg) { OnDialog(hDlg); });
  UiSetMenuAnswerer([this](const std::vector<UiMenuItem>& items, POINT) { return OnMenu(items); });
  HookBoxes();
}

CScriptSession::~CScriptSession() {
  Flush();
  UnhookBoxes();
  UiSetMenuAnswerer(nullptr);
  UiSetDialogAnswerer(nullptr);
}

void CScriptSession::Register(const std::string& op, Handler handler) { m_handlers[op] = std::move(handler); }

int CScriptSession::Run() {
  ReadWhile(nullptr);
  Flush();
  return m_nFailed;
}

json CScriptSession::Dispatch(const json& cmd) {
  const json* op = nullptr;
  std::string err;
  if (!script::Field(cmd, "op", json::value_t::string, &op, &err)) return Error(err);
  const std::string& name = op->get_ref<const std::string&>();
  auto it = m_handlers.find(name);
  if (it != m_handlers.end()) return it->second(cmd);
  if (m_fallback) return m_fallback(cmd);
  return Error("unknown op \"" + name + "\"");
}

bool CScriptSession::ReadWhile(const std::function<bool()>& open) {
  std::string line;
  while (!open || open()) {
    Flush();
    // The flag is shared by the nested loops, so once the input ends each outer loop stops as well
    // without reading again.
    if (m_bEnded || !std::getline(m_in, line)) {
      m_bEnded = true;
      return false;
    }
    ++m_nLine;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    m_entries.push_back(std::make_unique<Entry>());
    // Dispatch may re-enter this function and grow the vector. The pointer stays valid because the
    // Entry is on the heap, and Flush does not erase it before done is set.
    Entry* e = m_entries.back().get();
    json cmd = json::parse(line, nullptr, false);
    if (cmd.is_discarded()) {
      e->result = Error("line " + std::to_string(m_nLine) + ": not a JSON object");
    } else if (!cmd.is_object()) {
      e->result = Error("line " + std::to_string(m_nLine) + ": a command is a JSON object");
    } else {
      e->result = Dispatch(cmd);
    }
    e->done = true;
    // A command that closed what this loop serves answers later, when the
    // program has gone on from it.
    if (open && !open()) return true;
  }
  return true;
}

void CScriptSession::Write(const json& answer) {
  if (!answer.value("ok", false)) ++m_nFailed;
  // Text that is not valid UTF-8 is replaced; dump would otherwise throw.
  m_out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
  m_out.flush();
}

void CScriptSession::Flush() {
  // A command still running without an answer holds back those after it.
  for (size_t i = 0; i < m_entries.size();) {
    Entry& e = *m_entries[i];
    if (!e.done) {
      // A running command that said "opened" is stepped over, so the finished ones behind it can
      // be written while its window is still open.
      if (!e.answered) return;
      ++i;
      continue;
    }
    if (!e.answered) Write(e.result);
    m_entries.erase(m_entries.begin() + static_cast<long>(i));
  }
}

void CScriptSession::Opened(const json& what) {
  // The newest unanswered command either opened this window or closed the one before it. A window
  // opened by the program's entry before any command was read finds none, and nothing is written.
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    Entry& e = **it;
    if (e.answered) continue;
    json a = {{"ok", true}};
    a.update(what);
    Write(a);
    e.answered = true;
    return;
  }
}
