// Script commands that look at the control on screen: its drawing calls, a
// picture of the form, the form's size, and the editor's state and cells.
#include <algorithm>

#include "HostForm.h"
#include "ScriptFields.h"
#include "ScriptRunner.h"
#include "ScriptValue.h"
#include "base/CodePage.h"
#include "testkit/UiDriver.h"
#include "ui/WinUser.h"
#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"

using json = nlohmann::ordered_json;
using namespace script;

json CScriptRunner::Draws(const json& cmd) {
  const json* record = nullptr;
  std::string err;
  if (!Field(cmd, "record", json::value_t::boolean, &record, &err, true)) return Error(err);
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(kNoWindow);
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
  if (!m_pForm->ControlWindow()) answer["note"] = kNoWindow;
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
  if (!h) return Error(kNoWindow);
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
  if (!h) return Error(kNoWindow);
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
