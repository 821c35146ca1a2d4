#include "ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <vector>

#include "DispCall.h"
#include "HostForm.h"
#include "PropertyModel.h"
#include "ScriptValue.h"
#include "base/CodePage.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"
#include "testkit/MessageBoxRecorder.h"
#include "testkit/UiDriver.h"
#include "ui/WinUser.h"

using json = nlohmann::ordered_json;

namespace {

json Error(const std::string& text) { return json{{"ok", false}, {"error", text}}; }

std::string Hex32(LONG v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(v));
  return buf;
}

json DispError(const DispAnswer& a) {
  return json{{"ok", false}, {"scode", Hex32(a.scode)}, {"description", a.description}, {"helpcontext", a.helpContext}};
}

// A field of the expected type, or a message saying what is wrong.
bool Field(const json& cmd, const char* name, json::value_t type, const json** pValue, std::string* pError,
           bool optional = false) {
  *pValue = nullptr;
  auto it = cmd.find(name);
  if (it == cmd.end()) {
    if (!optional) *pError = std::string("\"") + name + "\" is missing";
    return optional;
  }
  bool ok = it->type() == type ||
            (type == json::value_t::number_integer && it->type() == json::value_t::number_unsigned);
  if (!ok) {
    *pError = std::string("\"") + name + "\" must be " +
              (type == json::value_t::string ? "a string"
               : type == json::value_t::boolean ? "a boolean"
               : type == json::value_t::array ? "a list"
                                                : "an integer");
    return false;
  }
  *pValue = &*it;
  return true;
}

const struct {
  const char* name;
  int id;
} kButtons[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},       {"default", 0}};

const char* IconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return "stop";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "exclamation";
    case MB_ICONINFORMATION: return "information";
    default: return "none";
  }
}

const char* NoWindow = "the control has no window";

}  // namespace

CScriptRunner::CScriptRunner(CHostForm* pForm, std::ostream& out)
    : m_pForm(pForm), m_out(out), m_pBoxes(new CMessageBoxRecorder(0)), m_pClock(new CVirtualClock) {}

CScriptRunner::~CScriptRunner() = default;

int CScriptRunner::Run(std::istream& in) {
  std::string line;
  int lineNo = 0, failed = 0;
  while (std::getline(in, line)) {
    json answer;
    if (!RunLine(line, ++lineNo, &answer)) continue;
    if (!answer.value("ok", false)) ++failed;
    m_out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    m_out.flush();
  }
  return failed;
}

bool CScriptRunner::RunLine(const std::string& line, int lineNo, json* pAnswer) {
  size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos || line[first] == '#') return false;
  json cmd = json::parse(line, nullptr, false);
  if (cmd.is_discarded()) {
    *pAnswer = Error("line " + std::to_string(lineNo) + ": not a JSON object");
  } else if (!cmd.is_object()) {
    *pAnswer = Error("line " + std::to_string(lineNo) + ": a command is a JSON object");
  } else {
    *pAnswer = Execute(cmd);
  }
  return true;
}

json CScriptRunner::Execute(const json& cmd) {
  const json* op = nullptr;
  std::string err;
  if (!Field(cmd, "op", json::value_t::string, &op, &err)) return Error(err);
  const std::string& name = op->get_ref<const std::string&>();
  if (name == "invoke") return Invoke(cmd);
  if (name == "answer") return Answer(cmd);
  if (name == "boxes") return Boxes();
  if (name == "properties") return Properties();
  if (name == "key") return Key(cmd);
  if (name == "char") return Char(cmd);
  if (name == "ime") return Ime(cmd);
  if (name == "mouse") return Mouse(cmd);
  if (name == "draws") return Draws(cmd);
  if (name == "snapshot") return Snapshot(cmd);
  if (name == "resize") return Resize(cmd);
  if (name == "state") return State();
  if (name == "cells") return Cells(cmd);
  if (name == "tick") {
    const json* ms = nullptr;
    if (!Field(cmd, "ms", json::value_t::number_integer, &ms, &err)) return Error(err);
    if (ms->get<long long>() < 0 || ms->get<long long>() > 86400000) return Error("\"ms\" must be 0 to 86400000");
    m_pClock->Advance(static_cast<DWORD>(ms->get<long long>()));
    PumpMessages();
    return json{{"ok", true}};
  }
  if (name == "usermode") {
    const json* value = nullptr;
    if (!Field(cmd, "value", json::value_t::boolean, &value, &err, true)) return Error(err);
    if (value) m_pForm->SetUserMode(value->get<bool>());
    PumpMessages();
    return json{{"ok", true}, {"usermode", m_pForm->GetUserMode() != FALSE}};
  }
  if (name == "open" || name == "save") {
    // The host's own Open and Save As: clear reasons for paths that are not
    // files, and a save that replaces the target only once it is written.
    const json* path = nullptr;
    if (!Field(cmd, "path", json::value_t::string, &path, &err)) return Error(err);
    BOOL ok = name == "open" ? m_pForm->LoadData(path->get<std::string>(), &err)
                             : m_pForm->SaveData(path->get<std::string>(), &err);
    PumpMessages();
    return ok ? json{{"ok", true}} : Error(err);
  }
  if (name == "saveform" || name == "loadform") {
    const json* path = nullptr;
    if (!Field(cmd, "path", json::value_t::string, &path, &err)) return Error(err);
    BOOL ok = name == "saveform" ? m_pForm->SaveForm(path->get<std::string>(), &err)
                                 : m_pForm->LoadForm(path->get<std::string>(), &err);
    PumpMessages();
    return ok ? json{{"ok", true}} : Error(err);
  }
  return Error("unknown op \"" + name + "\"");
}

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
  std::vector<std::unique_ptr<ScriptArg>> owned;
  std::vector<VARIANT> vs;
  for (size_t i = 0; i < n; ++i) {
    owned.push_back(std::make_unique<ScriptArg>());
    if (!JsonToArg((*args)[i], owned.back().get(), &err)) return Error("argument " + std::to_string(i + 1) + ": " + err);
    vs.push_back(owned.back()->v);
  }
  DispAnswer a;
  InvokeByName(m_pForm->Control(), name->get<std::string>(), k, vs, &a);
  for (size_t i = 0; i < n; ++i) owned[i]->v = vs[i];
  PumpMessages();
  if (FAILED(a.hr)) return DispError(a);
  json answer = {{"ok", true}, {"result", VariantToJson(a.result)}};
  // A method that fills an array: its contents after the call.
  for (const auto& arg : owned) {
    if (SAFEARRAY* psa = arg->ByteArray()) {
      answer["array"] = HexOfArray(psa);
      break;
    }
  }
  return answer;
}

json CScriptRunner::Answer(const json& cmd) {
  const json* button = nullptr;
  std::string err;
  if (!Field(cmd, "button", json::value_t::string, &button, &err)) return Error(err);
  for (const auto& b : kButtons) {
    if (button->get<std::string>() == b.name) {
      m_pBoxes->QueueAnswer(b.id);
      return json{{"ok", true}};
    }
  }
  return Error("\"button\" is one of ok, cancel, abort, retry, ignore, yes, no, default");
}

json CScriptRunner::Boxes() {
  json list = json::array();
  for (const RecordedMessageBox& b : m_pBoxes->Boxes())
    list.push_back({{"text", Cp932ToUtf8(b.text)},
                    {"caption", Cp932ToUtf8(b.caption)},
                    {"icon", IconName(b.type)},
                    {"type", b.type}});
  m_pBoxes->Clear();
  return json{{"ok", true}, {"boxes", list}};
}

json CScriptRunner::Properties() {
  std::vector<PropertyInfo> props;
  std::string err;
  if (!ReadProperties(m_pForm->Control(), &props, &err)) return Error(err);
  json list = json::array();
  for (const PropertyInfo& p : props) {
    json e = {{"name", p.name}, {"dispid", p.id}, {"type", p.typeName}, {"kind", PropKindName(p.kind)}};
    if (!p.constants.empty()) {
      json c = json::object();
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
      e["error"].erase("ok");
    }
    list.push_back(std::move(e));
  }
  return json{{"ok", true}, {"properties", list}};
}

// ---- input and the control's window ----

namespace {

// The deepest visible child of h under a point of h's client area, with the
// point made the child's.
HWND ChildAt(HWND h, POINT* pt) {
  for (;;) {
    HWND hit = nullptr;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (!IsWindowVisible(c)) continue;
      RECT rc;
      GetWindowRect(c, &rc);
      POINT s = *pt;
      ClientToScreen(h, &s);
      if (PtInRect(&rc, s)) hit = c;
    }
    if (!hit) return h;
    POINT s = *pt;
    ClientToScreen(h, &s);
    ScreenToClient(hit, &s);
    *pt = s;
    h = hit;
  }
}

// Where keys go: the window with the focus when it is the control's, else
// the control's editor, else the control itself.
HWND KeyTarget(HWND hCtl) {
  HWND f = GetFocus();
  if (f && (f == hCtl || IsChild(hCtl, f))) return f;
  HWND c = GetWindow(hCtl, GW_CHILD);
  return c ? c : hCtl;
}

UINT Mods(const json& cmd) {
  UINT m = 0;
  if (cmd.value("shift", false)) m |= UI_MOD_SHIFT;
  if (cmd.value("ctrl", false)) m |= UI_MOD_CONTROL;
  if (cmd.value("alt", false)) m |= UI_MOD_ALT;
  return m;
}

// The text a key types on a plain keyboard: letters, digits and space;
// Ctrl with a letter gives its control code.
std::u16string KeyText(UINT vk, UINT mods) {
  if (mods & UI_MOD_ALT) return u"";
  if (vk >= 'A' && vk <= 'Z') {
    if (mods & UI_MOD_CONTROL) return std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
    return std::u16string(1, static_cast<char16_t>((mods & UI_MOD_SHIFT) ? vk : vk - 'A' + 'a'));
  }
  if (mods & UI_MOD_CONTROL) return u"";
  if (vk >= '0' && vk <= '9' && !(mods & UI_MOD_SHIFT)) return std::u16string(1, static_cast<char16_t>(vk));
  if (vk == VK_SPACE) return u" ";
  return u"";
}

}  // namespace

json CScriptRunner::Key(const json& cmd) {
  const json* vk = nullptr;
  std::string err;
  if (!Field(cmd, "vk", json::value_t::number_integer, &vk, &err)) return Error(err);
  if (vk->get<long long>() < 1 || vk->get<long long>() > 254) return Error("\"vk\" must be a virtual-key code, 1 to 254");
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(NoWindow);
  UINT code = static_cast<UINT>(vk->get<long long>());
  UINT mods = Mods(cmd);
  PressKey(KeyTarget(h), code, mods, KeyText(code, mods));
  PumpMessages();
  return json{{"ok", true}};
}

json CScriptRunner::Char(const json& cmd) {
  const json* code = nullptr;
  std::string err;
  if (!Field(cmd, "code", json::value_t::number_integer, &code, &err)) return Error(err);
  if (code->get<long long>() < 0 || code->get<long long>() > 255) return Error("\"code\" must be a byte, 0 to 255");
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(NoWindow);
  PostMessageA(KeyTarget(h), WM_CHAR, static_cast<WPARAM>(code->get<long long>()), 1);
  PumpMessages();
  return json{{"ok", true}};
}

json CScriptRunner::Ime(const json& cmd) {
  const json* text = nullptr;
  std::string err;
  if (!Field(cmd, "text", json::value_t::string, &text, &err)) return Error(err);
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(NoWindow);
  UiSendImeCommit(KeyTarget(h), Utf8ToUtf16(text->get<std::string>()));
  PumpMessages();
  return json{{"ok", true}};
}

json CScriptRunner::Mouse(const json& cmd) {
  const json *event = nullptr, *x = nullptr, *y = nullptr, *delta = nullptr;
  std::string err;
  if (!Field(cmd, "event", json::value_t::string, &event, &err) ||
      !Field(cmd, "x", json::value_t::number_integer, &x, &err) ||
      !Field(cmd, "y", json::value_t::number_integer, &y, &err) ||
      !Field(cmd, "delta", json::value_t::number_integer, &delta, &err, true))
    return Error(err);
  const std::string& e = event->get_ref<const std::string&>();
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(NoWindow);
  POINT pt = {static_cast<LONG>(x->get<long long>()), static_cast<LONG>(y->get<long long>())};
  HWND target = ChildAt(h, &pt);
  UINT mods = Mods(cmd);
  if (e == "down") {
    UiSendMouse(target, 1, 1, pt.x, pt.y, MK_LBUTTON, mods);
  } else if (e == "move") {
    UiSendMouse(target, 0, 0, pt.x, pt.y, cmd.value("button", false) ? MK_LBUTTON : 0, mods);
  } else if (e == "up") {
    UiSendMouse(target, 2, 1, pt.x, pt.y, 0, mods);
  } else if (e == "rdown") {
    UiSendMouse(target, 1, 2, pt.x, pt.y, MK_RBUTTON, mods);
  } else if (e == "rup") {
    UiSendMouse(target, 2, 2, pt.x, pt.y, 0, mods);
  } else if (e == "wheel") {
    UiSendWheel(target, delta ? static_cast<int>(delta->get<long long>()) : -120, pt.x, pt.y, mods);
  } else {
    return Error("\"event\" is down, move, up, rdown, rup or wheel");
  }
  PumpMessages();
  return json{{"ok", true}};
}

json CScriptRunner::Draws(const json& cmd) {
  const json* record = nullptr;
  std::string err;
  if (!Field(cmd, "record", json::value_t::boolean, &record, &err, true)) return Error(err);
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(NoWindow);
  std::vector<std::pair<const char*, HWND>> windows = {{"control", h}};
  for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) windows.push_back({"editor", c});
  if (record) {
    m_bRecording = record->get<bool>();
    for (const auto& w : windows) UiSetDrawRecording(w.second, m_bRecording);
    return json{{"ok", true}, {"record", m_bRecording}};
  }
  PumpMessages();
  json list = json::array();
  for (const auto& w : windows) {
    for (const UiDrawCall& c : UiTakeDrawCalls(w.second)) {
      json d = {{"call", c.call}, {"window", w.first}};
      d["rect"] = {c.rect.left, c.rect.top, c.rect.right, c.rect.bottom};
      d["pt"] = {c.pt.x, c.pt.y};
      if (c.call == "TextOut") {
        d["text"] = HexOfBytes(c.text.data(), c.text.size());
        d["textColor"] = c.textColor;
        d["bkMode"] = c.bkMode;
        d["face"] = Cp932ToUtf8(c.face);
        d["height"] = c.height;
      }
      d["bkColor"] = c.bkColor;
      if (c.dx || c.dy) d["scroll"] = {c.dx, c.dy};
      list.push_back(std::move(d));
    }
  }
  return json{{"ok", true}, {"draws", list}};
}

json CScriptRunner::Snapshot(const json& cmd) {
  const json* path = nullptr;
  std::string err;
  if (!Field(cmd, "path", json::value_t::string, &path, &err)) return Error(err);
  PumpMessages();
  if (!UiSaveWidgetPng(m_pForm->GetSafeHwnd(), path->get<std::string>().c_str()))
    return Error(path->get<std::string>() + ": the picture cannot be written");
  json answer = {{"ok", true}, {"path", path->get<std::string>()}};
  if (!m_pForm->ControlWindow()) answer["note"] = NoWindow;
  return answer;
}

json CScriptRunner::Resize(const json& cmd) {
  const json *w = nullptr, *h = nullptr;
  std::string err;
  if (!Field(cmd, "w", json::value_t::number_integer, &w, &err) ||
      !Field(cmd, "h", json::value_t::number_integer, &h, &err))
    return Error(err);
  long long cx = w->get<long long>(), cy = h->get<long long>();
  if (cx < 1 || cy < 1 || cx > 8192 || cy > 8192) return Error("\"w\" and \"h\" must be 1 to 8192");
  m_pForm->SetWindowPos(nullptr, 0, 0, static_cast<int>(cx), static_cast<int>(cy), SWP_NOMOVE | SWP_NOZORDER);
  PumpMessages();
  RECT rc;
  m_pForm->GetClientRect(&rc);
  return json{{"ok", true}, {"w", rc.right}, {"h", rc.bottom}};
}

json CScriptRunner::State() {
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(NoWindow);
  CTolvarCtrl* ctl = m_pForm->TolvarObject();
  if (!ctl || !ctl->m_pEdit || !ctl->m_pEdit->m_hWnd) return Error("the control has no editor this host can read");
  PumpMessages();
  const CHexEditWnd* e = ctl->m_pEdit;
  UiCaretState caret = UiGetCaretState();
  json c = {{"x", caret.x}, {"y", caret.y}, {"width", caret.width}, {"height", caret.height},
            {"shown", caret.shown && caret.hwnd == e->m_hWnd}};
  return json{{"ok", true},
              {"anchor", e->m_nAnchor},
              {"caret", e->m_nCaret},
              {"topRow", e->m_nTopRow},
              {"pane", e->m_bTextPane ? "text" : "hex"},
              {"lowNibble", e->m_bLowNibble != FALSE},
              {"dataLength", ctl->m_buffer.GetLength()},
              {"modified", ctl->m_bModified != FALSE},
              {"caretPos", c}};
}

json CScriptRunner::Cells(const json& cmd) {
  const json *from = nullptr, *count = nullptr;
  std::string err;
  if (!Field(cmd, "from", json::value_t::number_integer, &from, &err) ||
      !Field(cmd, "count", json::value_t::number_integer, &count, &err))
    return Error(err);
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(NoWindow);
  CTolvarCtrl* ctl = m_pForm->TolvarObject();
  if (!ctl) return Error("the control has no data this host can read");
  long long nFrom = from->get<long long>(), nCount = count->get<long long>();
  long long nLength = ctl->m_buffer.GetLength();
  if (nFrom < 0 || nCount < 0) return Error("\"from\" and \"count\" must not be negative");
  // Only cells that exist; a request past the end gets what there is.
  long long nEnd = std::min(nLength, nFrom + std::min<long long>(nCount, 65536));
  json list = json::array();
  for (long long i = nFrom; i < nEnd; ++i) list.push_back(ctl->m_buffer.GetCell(static_cast<int>(i)));
  return json{{"ok", true}, {"from", nFrom}, {"cells", list}};
}
