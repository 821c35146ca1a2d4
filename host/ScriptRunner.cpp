/*
 * Turns each JSON command of a script into calls on the host form and its control, and the outcome
 * into a JSON answer. Run gives the session a fallback that leads to Execute, which picks the
 * handler by the "op" string. Handlers check their fields before acting and return an error answer
 * for a bad one. Commands that act on the form or control usually pump the window messages
 * afterwards, so that what the action queued is handled before the next command runs. The form is
 * used through a plain pointer and has to outlive the runner.
 */
#include "ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <vector>

#include "ValuePanel.h"
#include "DispCall.h"
#include "EditCommands.h"
#include "HostForm.h"
#include "PropertyModel.h"
#include "PropertyDialogScript.h"
#include "ScriptClipboard.h"
#include "ScriptFields.h"
#include "ScriptValue.h"
#include "ViewMenu.h"
#include "base/CodePage.h"
#include "script/ScriptSession.h"
#include "ui/TestHooks.h"

using json = nlohmann::ordered_json;

namespace script {

// The cast to unsigned prints a negative code as its bit pattern: -2147352573 gives "0x80020003".
// The text takes ten characters and the terminator, which fits the buffer.
std::string Hex32(LONG v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
  return buf;
}

json DispError(const DispAnswer& a) {
  return json{{"ok", false}, {"scode", Hex32(a.scode)}, {"description", a.description}, {"helpcontext", a.helpContext}};
}

}  // namespace script

using namespace script;

CScriptRunner::CScriptRunner(CHostForm* pForm, std::ostream& out)
    : m_pForm(pForm), m_out(out) {
  // Timers run on the virtual clock that only "tick" moves.
  UiSetVirtualClock(true);
}

// The clock setting is not tied to any object, so it would stay on after the runner is gone if it
// were not switched off here.
CScriptRunner::~CScriptRunner() { UiSetVirtualClock(false); }

int CScriptRunner::Run(std::istream& in) {
  CScriptSession session(in, m_out);
  // The lambda holds this pointer without owning it; the session is local to Run and so ends
  // before the runner does.
  session.SetFallback([this](const json& cmd) { return Execute(cmd); });
  return session.Run();
}

json CScriptRunner::Execute(const json& cmd) {
  const json* op = nullptr;
  std::string err;
  if (!Field(cmd, "op", json::value_t::string, &op, &err)) return Error(err);
  const std::string& name = op->get_ref<const std::string&>();
  if (name == "invoke") return Invoke(cmd);
  if (name == "properties") return Properties();
  if (name == "propdialog") return PropertyDialogCommand(m_pForm->Control(), cmd);
  if (name == "key") return Key(cmd);
  if (name == "char") return Char(cmd);
  if (name == "ime") return Ime(cmd);
  if (name == "mouse") return Mouse(cmd);
  if (name == "draws") return Draws(cmd);
  if (name == "snapshot") return Snapshot(cmd);
  if (name == "resize") return Resize(cmd);
  if (name == "state") return State();
  if (name == "cells") return Cells(cmd);
  if (name == "clipboard") return ClipboardCommand(cmd);
  if (name == "events") {
    // Pumped first, so that events still waiting in the message queue make it into this answer.
    UiPumpMessages();
    // A non-empty reason makes the command fail, and the collected events are then left untaken.
    const std::string& why = m_pForm->Events().Unheard();
    if (!why.empty()) return Error(why);
    return json{{"ok", true}, {"events", m_pForm->Events().Take()}};
  }
  if (name == "editmenu") return EditMenu(cmd);
  if (name == "viewmenu") return ViewMenu(cmd);
  if (name == "inspector") return ValuePanelRows();
  if (name == "tick") {
    const json* ms = nullptr;
    if (!Field(cmd, "ms", json::value_t::number_integer, &ms, &err)) return Error(err);
    // The upper limit is one day in milliseconds (24 * 60 * 60 * 1000). Checking the range on the
    // wide type first means the cast to DWORD below cannot change the value.
    if (ms->get<long long>() < 0 || ms->get<long long>() > 86400000) return Error("\"ms\" must be 0 to 86400000");
    UiAdvanceClock(static_cast<DWORD>(ms->get<long long>()));
    UiPumpMessages();
    return json{{"ok", true}};
  }
  if (name == "usermode") {
    const json* value = nullptr;
    // The field is optional: without it the pointer stays null, nothing is set, and the command
    // only reports the current mode.
    if (!Field(cmd, "value", json::value_t::boolean, &value, &err, true)) return Error(err);
    if (value) m_pForm->SetUserMode(value->get<bool>());
    UiPumpMessages();
    return json{{"ok", true}, {"usermode", m_pForm->GetUserMode() != FALSE}};
  }
  if (name == "open" || name == "save") {
    // The host's own Open and Save As: clear reasons for paths that are not
    // files, and a save that replaces the target only once it is written.
    const json* path = nullptr;
    if (!Field(cmd, "path", json::value_t::string, &path, &err)) return Error(err);
    BOOL ok = name == "open" ? m_pForm->LoadData(path->get<std::string>(), &err)
                             : m_pForm->SaveData(path->get<std::string>(), &err);
    UiPumpMessages();
    return ok ? json{{"ok", true}} : Error(err);
  }
  if (name == "saveform" || name == "loadform") {
    const json* path = nullptr;
    if (!Field(cmd, "path", json::value_t::string, &path, &err)) return Error(err);
    BOOL ok = name == "saveform" ? m_pForm->SaveForm(path->get<std::string>(), &err)
                                 : m_pForm->LoadForm(path->get<std::string>(), &err);
    UiPumpMessages();
    return ok ? json{{"ok", true}} : Error(err);
  }
  return Error("unknown op \"" + name + "\"");
}

// Calls one member of the control by name. "kind" defaults to "method" and "args" to none; only a
// put has its argument count checked here, the others leave that to the control.
json CScriptRunner::Invoke(const json& cmd) {
  const json *name = nullptr, *kind = nullptr, *args = nullptr;
  std::string err;
  if (!Field(cmd, "name", json::value_t::string, &name, &err) ||
      !Field(cmd, "kind", json::value_t::string, &kind, &err, true) ||
      !Field(cmd, "args", json::value_t::array, &args, &err, true))
    return Error(err);
  DispKind k = DispKind::Method;
  std::string ks = kind ? kind->get<std::string>() : "method";
  if (ks == "get") {
    k = DispKind::Get;
  } else if (ks == "put") {
    k = DispKind::Put;
  } else if (ks != "method") {
    return Error("\"kind\" is \"get\", \"put\" or \"method\"");
  }
  size_t n = args ? args->size() : 0;
  if (k == DispKind::Put && n != 1) return Error("a put takes exactly one argument, the new value");
  // Each argument sits in its own heap block because a by-reference VARIANT points into its
  // ScriptArg; the address must hold while the vector grows.
  std::vector<std::unique_ptr<ScriptArg>> owned;
  std::vector<VARIANT> vs;
  for (size_t i = 0; i < n; ++i) {
    owned.push_back(std::make_unique<ScriptArg>());
    // Arguments are numbered from one in the message: a bad second entry reads "argument 2: ...".
    // Those already converted are released by their owners on return.
    if (!JsonToArg((*args)[i], owned.back().get(), &err)) return Error("argument " + std::to_string(i + 1) + ": " + err);
    // A plain struct copy, so both VARIANTs refer to the same string or array. Only the ScriptArg
    // may release it.
    vs.push_back(owned.back()->v);
  }
  DispAnswer a;
  InvokeByName(m_pForm->Control(), name->get<std::string>(), k, vs, &a);
  // Whatever the call left in the VARIANTs goes back to the owners, so that they release the
  // current contents. This has to come before the failure return below.
  for (size_t i = 0; i < n; ++i) owned[i]->v = vs[i];
  UiPumpMessages();
  if (FAILED(a.hr)) return DispError(a);
  json answer = {{"ok", true}, {"result", VariantToJson(a.result)}};
  // A method that fills an array: its contents after the call.
  for (const auto& arg : owned) {
    // Only the first argument that carries a byte array is reported, whether it was passed by
    // value or by reference.
    if (SAFEARRAY* psa = arg->ByteArray()) {
      answer["array"] = HexOfArray(psa);
      break;
    }
  }
  return answer;
}

// Lists the properties from the type library and asks the control for each value. A refused read
// does not fail the command: that entry gets "error" in place of "value", and the list goes on.
json CScriptRunner::Properties() {
  std::vector<PropertyInfo> props;
  std::string err;
  if (!ReadProperties(m_pForm->Control(), &props, &err)) return Error(err);
  json list = json::array();
  for (const PropertyInfo& p : props) {
    json e = {{"name", p.name}, {"dispid", p.id}, {"type", p.typeName}, {"kind", PropKindName(p.kind)}};
    if (p.readOnlyFlag) e["readonly"] = true;
    if (!p.constants.empty()) {
      json c = json::object();
      // Names are the keys, so if two constants shared a name the later value would stand.
      for (const auto& [n, v] : p.constants) c[n] = v;
      e["constants"] = c;
    }
    std::vector<VARIANT> none;
    DispAnswer a;
    InvokeByName(m_pForm->Control(), p.name, DispKind::Get, none, &a);
    if (SUCCEEDED(a.hr)) {
      e["value"] = VariantToJson(a.result);
    } else {
      e["error"] = DispError(a);
      // DispError builds a whole answer with "ok":false; inside an entry that mark is dropped,
      // since the command itself succeeded.
      e["error"].erase("ok");
    }
    list.push_back(std::move(e));
  }
  return json{{"ok", true}, {"properties", list}};
}

// The host's Edit menu as the window shows it when it opens: each entry and
// whether it can run; with "run", that entry is chosen first.
json CScriptRunner::EditMenu(const json& cmd) {
  const json* run = nullptr;
  std::string err;
  if (!Field(cmd, "run", json::value_t::string, &run, &err, true)) return Error(err);
  const std::vector<HostEditCommand>& all = HostEditCommands();
  json answer = {{"ok", true}};
  if (run) {
    auto it = std::find_if(all.begin(), all.end(), [&](const HostEditCommand& c) { return c.name == *run; });
    if (it == all.end()) return Error("no Edit menu entry \"" + run->get<std::string>() + "\"");
    // An unknown name ends the command, but a failed run does not: the answer gets "ok":false with
    // the code in "hr", and the entries are still listed.
    HRESULT hr = RunEditCommand(m_pForm->Control(), *it);
    UiPumpMessages();
    answer["ok"] = SUCCEEDED(hr);
    answer["hr"] = Hex32(hr);
  }
  // Read after the run, so the states reflect what the entry did. They are matched to the commands
  // by index and must come in the same order; the cast turns the vector<bool> proxy into a plain
  // bool.
  std::vector<bool> states = EditCommandStates(m_pForm->Control());
  json entries = json::array();
  for (size_t i = 0; i < all.size(); ++i) entries.push_back({{"name", all[i].name}, {"enabled", static_cast<bool>(states[i])}});
  answer["entries"] = entries;
  return answer;
}

// The View menu's choices as the window makes them: "encoding" (one of
// "Shift-JIS", "EUC-JP", "UTF-8", "single-byte", "none") and "wholechars";
// the answer is what the menu shows checked afterwards.
json CScriptRunner::ViewMenu(const json& cmd) {
  const json *encoding = nullptr, *whole = nullptr;
  std::string err;
  if (!Field(cmd, "encoding", json::value_t::string, &encoding, &err, true) ||
      !Field(cmd, "wholechars", json::value_t::boolean, &whole, &err, true))
    return Error(err);
  IDispatch* control = m_pForm->Control();
  if (encoding) {
    auto it = std::find_if(std::begin(kHostEncodings), std::end(kHostEncodings),
                           [&](HostEncoding e) { return *encoding == EncodingScriptName(e); });
    if (it == std::end(kHostEncodings)) return Error("no encoding \"" + encoding->get<std::string>() + "\"");
    // The encoding is applied before the whole-character choice, and stays applied if the control
    // then refuses the latter.
    if (!SetHostEncoding(control, *it, &err)) return Error(err);
  }
  if (whole && !SetWholeCharSearch(control, whole->get<bool>(), &err)) return Error(err);
  // As the window's menu does: the control says nothing of a new encoding.
  if (m_pValuePanel) m_pValuePanel->Refresh();
  UiPumpMessages();
  // Both settings are read back from the control rather than echoed from the command, so the
  // answer is right even when neither field was given.
  HostEncoding now;
  BOOL on = FALSE;
  if (!GetHostEncoding(control, &now) || !GetWholeCharSearch(control, &on)) return Error("the control does not say");
  return json{{"ok", true}, {"encoding", EncodingScriptName(now)}, {"wholechars", on != FALSE}};
}

// The value panel's rows and the status bar's texts as they stand.
json CScriptRunner::ValuePanelRows() {
  // Built on first use and kept, because it listens to the control's events from then on.
  if (!m_pValuePanel) m_pValuePanel = std::make_unique<CValuePanel>(m_pForm);
  // An event only queues a refresh of the panel; the pump gives a waiting one its turn before the
  // rows are read.
  UiPumpMessages();
  json answer = {{"ok", true}};
  json shown = m_pValuePanel->Describe();
  // The panel's own keys, "rows" and "status", are placed beside "ok" instead of under a nested
  // object.
  for (auto it = shown.begin(); it != shown.end(); ++it) answer[it.key()] = it.value();
  return answer;
}
