// Message boxes in a script: every box of the process is recorded and
// answered with the next queued answer, else with its default button; in
// waiting mode a box of the session's thread stays open until "answer".
#include <algorithm>
#include <atomic>

#include "base/CodePage.h"
#include "script/ScriptFields.h"
#include "script/ScriptSession.h"

using json = nlohmann::ordered_json;
using script::Error;
using script::Field;

namespace {

// The box hook is a static function with no context argument, so it finds its session here. It is
// atomic because boxes of worker threads read it too; null means that no session is hooked, and a
// box then gets its default button.
std::atomic<CScriptSession*> g_session{nullptr};

// Id 0 is not a button but "the default of whatever box takes this answer", so it is resolved
// against the type of that box and not when it is queued.
const struct {
  const char* name;
  int id;
} kButtons[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},       {"default", 0}};

const char* ButtonName(int id) {
  for (const auto& b : kButtons)
    if (b.id == id) return b.name;
  return "?";
}

// The buttons of a box, in the order it shows them.
std::vector<int> ButtonsOf(UINT uType) {
  // Only the type bits choose the buttons; icon and default-button flags are masked off first.
  // MB_OK and types not listed end in the single OK.
  switch (uType & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// What closing the box without a button gives: Cancel where it has one,
// else its default button.
int CloseResult(UINT uType) {
  // A Yes/No/Cancel box gives IDCANCEL here, whichever button is its default; a Yes/No box has no
  // Cancel and gives its default.
  for (int id : ButtonsOf(uType))
    if (id == IDCANCEL) return IDCANCEL;
  return DefaultMessageBoxResult(uType);
}

const char* IconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return "stop";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "exclamation";
    case MB_ICONINFORMATION: return "information";
    default: return "none";
  }
}

}  // namespace

void CScriptSession::HookBoxes() {
  // The session is stored before the hook goes in, so that the first intercepted box already finds
  // it. UnhookBoxes goes the other way round.
  g_session.store(this);
  m_pfnPrevious = SetMessageBoxInterceptor(&CScriptSession::InterceptBox);
}

void CScriptSession::UnhookBoxes() {
  SetMessageBoxInterceptor(m_pfnPrevious);
  g_session.store(nullptr);
}

int CScriptSession::InterceptBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  CScriptSession* s = g_session.load();
  return s ? s->OnBox(hWnd, lpText, lpCaption, uType) : DefaultMessageBoxResult(uType);
}

int CScriptSession::OnBox(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  // A std::string must not be built from a null pointer, so null text or caption is recorded as
  // empty.
  Box b{lpText ? lpText : "", lpCaption ? lpCaption : "", uType};
  bool wait;
  {
    // The lock covers the record and the queue but is released before ReadWhile below: the
    // script's "answer" and "boxes" take the same non-recursive mutex on this thread and would
    // deadlock.
    std::lock_guard<std::mutex> lock(m_boxLock);
    m_shown.push_back(b);
    if (!m_queued.empty()) {
      int a = m_queued.front();
      m_queued.pop_front();
      return a ? a : DefaultMessageBoxResult(uType);
    }
    // A box of another thread (a worker's) cannot wait for the script,
    // which reads on this one.
    wait = m_bWaitForBoxes && std::this_thread::get_id() == m_thread;
  }
  if (!wait) return DefaultMessageBoxResult(uType);
  Modal m(Kind::Box);
  m.box = b;
  // The stack holds a pointer to this local, so it has to be popped before the function returns.
  m_modals.push_back(&m);
  json shown = {{"text", Cp932ToUtf8(b.text)}, {"caption", Cp932ToUtf8(b.caption)}, {"icon", IconName(b.type)},
                {"type", b.type}};
  json buttons = json::array();
  for (int id : ButtonsOf(uType)) buttons.push_back(ButtonName(id));
  shown["buttons"] = buttons;
  shown["default"] = ButtonName(DefaultMessageBoxResult(uType));
  Opened(json{{"opened", "box"}, {"box", shown}});
  // Answer ends this loop by setting nResult. If the input ends first, nResult is still 0 and
  // CloseResult decides below.
  ReadWhile([&m] { return m.nResult == 0; });
  m_modals.pop_back();
  return m.nResult ? m.nResult : CloseResult(uType);
}

json CScriptSession::Answer(const json& cmd) {
  const json* button = nullptr;
  std::string err;
  if (!Field(cmd, "button", json::value_t::string, &button, &err)) return Error(err);
  const std::string& name = button->get_ref<const std::string&>();
  for (const auto& b : kButtons) {
    if (name != b.name) continue;
    // An open box on top takes the answer directly, and only a button it shows is accepted. With a
    // dialog, a menu or nothing on top, the answer is queued for a later box, whose buttons are
    // not known yet.
    Modal* top = Top();
    if (top && top->kind == Kind::Box) {
      int id = b.id ? b.id : DefaultMessageBoxResult(top->box.type);
      std::vector<int> has = ButtonsOf(top->box.type);
      if (std::find(has.begin(), has.end(), id) == has.end())
        return Error("the message box has no \"" + name + "\" button");
      top->nResult = id;
      return json{{"ok", true}};
    }
    std::lock_guard<std::mutex> lock(m_boxLock);
    m_queued.push_back(b.id);
    return json{{"ok", true}};
  }
  return Error("\"button\" is one of ok, cancel, abort, retry, ignore, yes, no, default");
}

json CScriptSession::Boxes(const json& cmd) {
  const json* wait = nullptr;
  std::string err;
  if (!Field(cmd, "wait", json::value_t::boolean, &wait, &err, true)) return Error(err);
  json list = json::array();
  std::lock_guard<std::mutex> lock(m_boxLock);
  // OnBox reads this flag on whichever thread shows a box, so it changes under the lock. A box
  // already waiting stays open when waiting is switched off.
  if (wait) m_bWaitForBoxes = wait->get<bool>();
  for (const Box& b : m_shown)
    list.push_back({{"text", Cp932ToUtf8(b.text)},
                    {"caption", Cp932ToUtf8(b.caption)},
                    {"icon", IconName(b.type)},
                    {"type", b.type}});
  // Reading empties the record, so a box is reported by one "boxes" command only.
  m_shown.clear();
  json answer = {{"ok", true}, {"boxes", list}};
  if (wait) answer["wait"] = m_bWaitForBoxes;
  return answer;
}
