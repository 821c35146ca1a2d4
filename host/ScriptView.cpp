// Script commands that look at the control on screen: its drawing calls, a
// picture of the form, the form's size, and the editor's state and cells.
// What lies inside the control comes from its module's diagnostic interface
// (shell/TolvarDiag.h), never from this program's own reading of its memory.
#include <algorithm>
#include <climits>
#include <map>

#include "DispCall.h"
#include "HostForm.h"
#include "ScriptFields.h"
#include "ScriptRunner.h"
#include "ScriptValue.h"
#include "base/CodePage.h"
#include "ole/OleVariant.h"
#include "ole/SafeArray.h"
#include "shell/TolvarDiag.h"
#include "ui/TestHooks.h"
#include "ui/WinUser.h"

using json = nlohmann::ordered_json;
using namespace script;

namespace {

constexpr char kNoDiag[] =
    "the control's module has no diagnostic interface: its state, cells and drawing calls cannot be read";
constexpr char kNoEditor[] = "the control has no editor this host can read";

// A member of the diagnostic interface by name; FALSE when it did not answer.
BOOL DiagCall(IDispatch* pDiag, const char* name, DispKind kind, std::vector<VARIANT> args, DispAnswer* pAnswer) {
  InvokeByName(pDiag, name, kind, args, pAnswer);
  return SUCCEEDED(pAnswer->hr);
}

BOOL DiagGet(IDispatch* pDiag, const char* name, json* pValue) {
  DispAnswer a;
  if (!DiagCall(pDiag, name, DispKind::Get, {}, &a)) return FALSE;
  *pValue = VariantToJson(a.result);
  return TRUE;
}

COleVariant LongArg(long long n) { return COleVariant(static_cast<LONG>(std::clamp<long long>(n, LONG_MIN, LONG_MAX))); }

// The elements of a vector the module answered; none for anything else.
template <class T>
std::pair<const T*, size_t> Elements(const VARIANT& v, VARTYPE vt) {
  // The type must match exactly and the array must have one dimension; anything else counts as
  // empty, so the callers' loops simply do not run.
  if (v.vt != (VT_ARRAY | vt) || !v.parray || SafeArrayGetDim(v.parray) != 1) return {nullptr, 0};
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  // Both bounds are inclusive: 0 to 8 makes 9 elements, and an empty array, 0 to -1, makes 0. The
  // pointer leads into the array inside the VARIANT without a copy, so it holds only while the
  // VARIANT that owns the array lives.
  return {static_cast<const T*>(v.parray->pvData), hi >= lo ? static_cast<size_t>(hi - lo + 1) : 0};
}

std::string Utf8Of(const VARIANT& v) { return v.vt == VT_BSTR ? Utf16ToUtf8(BstrToUtf16(v.bstrVal)) : std::string(); }

// A VT_UI4 is read unsigned, so 0xFFFFFFFF stays 4294967295 instead of turning into -1. Any other
// type is read as lVal without a check.
long long NumberOf(const VARIANT& v) { return v.vt == VT_UI4 ? static_cast<long long>(v.ulVal) : v.lVal; }

// One drawing call as the script shows it, from a row of TakeDraws.
json DrawOf(const VARIANT* f) {
  // The fields are indexed by fixed positions with no bounds check here; Draws hands over only
  // rows with at least kDiagDrawFields of them.
  std::string call = Utf8Of(f[kDrawCall]);
  json d = {{"call", call}, {"window", Utf8Of(f[kDrawWindow])}};
  d["rect"] = {NumberOf(f[kDrawLeft]), NumberOf(f[kDrawTop]), NumberOf(f[kDrawRight]), NumberOf(f[kDrawBottom])};
  d["pt"] = {NumberOf(f[kDrawX]), NumberOf(f[kDrawY])};
  if (call == "TextOut") {
    auto [bytes, n] = Elements<BYTE>(f[kDrawText], VT_UI1);
    // The text goes out as hex of its raw bytes, so no code page is assumed and bytes that are not
    // valid text survive in the JSON.
    d["text"] = HexOfBytes(bytes, n);
    d["textColor"] = NumberOf(f[kDrawTextColor]);
    d["bkMode"] = NumberOf(f[kDrawBkMode]);
    d["face"] = Utf8Of(f[kDrawFace]);
    d["height"] = NumberOf(f[kDrawHeight]);
  }
  d["bkColor"] = NumberOf(f[kDrawBkColor]);
  if (NumberOf(f[kDrawDx]) || NumberOf(f[kDrawDy])) d["scroll"] = {NumberOf(f[kDrawDx]), NumberOf(f[kDrawDy])};
  return d;
}

}  // namespace

json CScriptRunner::Draws(const json& cmd) {
  // A command without record leaves the pointer null, and that selects between the two jobs: with
  // it recording is switched on or off, without it the calls gathered so far are taken.
  const json* record = nullptr;
  std::string err;
  if (!Field(cmd, "record", json::value_t::boolean, &record, &err, true)) return Error(err);
  if (!m_pForm->ControlWindow()) return Error(kNoWindow);
  CInterfacePtr<IDispatch> diag = m_pForm->Diagnostics();
  if (!diag) return Error(kNoDiag);
  DispAnswer a;
  if (record) {
    // Copying the COleVariant into a plain VARIANT is enough here because a number owns no memory
    // that the temporary would release.
    VARIANT on = LongArg(record->get<bool>() ? 1 : 0);
    if (!DiagCall(diag, "RecordDraws", DispKind::Method, {on}, &a)) return Error(kNoEditor);
    m_bRecording = record->get<bool>();
    return json{{"ok", true}, {"record", m_bRecording}};
  }
  // Waiting paint messages run first, so the drawing they cause is already recorded when the list
  // is taken.
  UiPumpMessages();
  if (!DiagCall(diag, "TakeDraws", DispKind::Method, {}, &a)) return Error(kNoEditor);
  json list = json::array();
  auto [rows, n] = Elements<VARIANT>(a.result, VT_VARIANT);
  for (size_t i = 0; i < n; ++i) {
    auto [fields, count] = Elements<VARIANT>(rows[i], VT_VARIANT);
    // Short rows are skipped, since DrawOf would read past their end.
    if (count >= kDiagDrawFields) list.push_back(DrawOf(fields));
  }
  return json{{"ok", true}, {"draws", list}};
}

json CScriptRunner::Snapshot(const json& cmd) {
  const json* path = nullptr;
  std::string err;
  if (!Field(cmd, "path", json::value_t::string, &path, &err)) return Error(err);
  UiPumpMessages();
  if (!UiSaveWidgetPng(m_pForm->GetSafeHwnd(), path->get<std::string>().c_str()))
    return Error(path->get<std::string>() + ": the picture cannot be written");
  json answer = {{"ok", true}, {"path", path->get<std::string>()}};
  // A missing control window does not fail the command: the form's picture is still written and
  // the note tells why the control is not in it.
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
  // The range is tested on the 64-bit values, before the casts to int: 4294967297 would otherwise
  // narrow to 1 and pass.
  if (cx < 1 || cy < 1 || cx > 8192 || cy > 8192) return Error("\"w\" and \"h\" must be 1 to 8192");
  m_pForm->SetWindowPos(nullptr, 0, 0, static_cast<int>(cx), static_cast<int>(cy), SWP_NOMOVE | SWP_NOZORDER);
  UiPumpMessages();
  // SetWindowPos sets the outer size, while the answer gives the client area, which is smaller
  // when the form has a frame. A client rectangle starts at 0,0, so right and bottom are its width
  // and height.
  RECT rc;
  m_pForm->GetClientRect(&rc);
  return json{{"ok", true}, {"w", rc.right}, {"h", rc.bottom}};
}

json CScriptRunner::State() {
  if (!m_pForm->ControlWindow()) return Error(kNoWindow);
  CInterfacePtr<IDispatch> diag = m_pForm->Diagnostics();
  if (!diag) return Error(kNoDiag);
  UiPumpMessages();
  // One value that cannot be read fails the whole command, so a script never gets a partial state.
  std::map<std::string, json> v;
  for (const char* name : {"Anchor", "Caret", "TopRow", "TextPane", "LowNibble", "DataLength", "Modified", "CaretX",
                           "CaretY", "CaretWidth", "CaretHeight", "CaretShown"})
    if (!DiagGet(diag, name, &v[name])) return Error(kNoEditor);
  json c = {{"x", v["CaretX"]}, {"y", v["CaretY"]}, {"width", v["CaretWidth"]}, {"height", v["CaretHeight"]},
            {"shown", v["CaretShown"]}};
  // The pane is "text" only when TextPane came back as the JSON boolean true; any other value, a
  // number included, gives "hex".
  return json{{"ok", true},
              {"anchor", v["Anchor"]},
              {"caret", v["Caret"]},
              {"topRow", v["TopRow"]},
              {"pane", v["TextPane"] == true ? "text" : "hex"},
              {"lowNibble", v["LowNibble"]},
              {"dataLength", v["DataLength"]},
              {"modified", v["Modified"]},
              {"caretPos", c}};
}

json CScriptRunner::Cells(const json& cmd) {
  const json *from = nullptr, *count = nullptr;
  std::string err;
  if (!Field(cmd, "from", json::value_t::number_integer, &from, &err) ||
      !Field(cmd, "count", json::value_t::number_integer, &count, &err))
    return Error(err);
  if (!m_pForm->ControlWindow()) return Error(kNoWindow);
  CInterfacePtr<IDispatch> diag = m_pForm->Diagnostics();
  if (!diag) return Error(kNoDiag);
  long long nFrom = from->get<long long>(), nCount = count->get<long long>();
  if (nFrom < 0 || nCount < 0) return Error("\"from\" and \"count\" must not be negative");
  // Only cells that exist; a request past the end gets what there is.
  DispAnswer a;
  // One request is cut to 65536 cells, so a count of 100000 is sent as 65536.
  if (!DiagCall(diag, "Cells", DispKind::Method, {LongArg(nFrom), LongArg(std::min<long long>(nCount, 65536))}, &a))
    return Error(kNoEditor);
  json list = json::array();
  auto [cells, n] = Elements<LONG>(a.result, VT_I4);
  for (size_t i = 0; i < n; ++i) list.push_back(cells[i]);
  return json{{"ok", true}, {"from", nFrom}, {"cells", list}};
}
