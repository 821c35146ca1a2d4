// Script commands that give the control input as a user does: keys,
// characters, input-method commits and the mouse, through the window
// system's real input path.
#include "HostForm.h"
#include "ScriptFields.h"
#include "ScriptRunner.h"
#include "ScriptValue.h"
#include "base/CodePage.h"
#include "script/ScriptKeys.h"
#include "ui/Imm.h"
#include "ui/TestHooks.h"
#include "ui/WinUser.h"

using json = nlohmann::ordered_json;
using namespace script;

namespace {

// The deepest visible child of h under a point of h's client area, with the
// point made the child's.
HWND ChildAt(HWND h, POINT* pt) {
  // Each pass goes one level down and ends when no visible child contains the point. Window
  // rectangles are in screen coordinates, so the point is converted for the test and then into the
  // child's own system: with a borderless child at (10, 20), the point (15, 25) becomes (5, 5).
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
  // The focus may be in another window or nowhere at all, and keys must still reach the control,
  // hence the fallbacks. IsChild accepts descendants at any depth.
  HWND f = GetFocus();
  if (f && (f == hCtl || IsChild(hCtl, f))) return f;
  HWND c = GetWindow(hCtl, GW_CHILD);
  return c ? c : hCtl;
}

}  // namespace

// Sends a press and a release. A "text" in the command replaces the characters that KeyText would
// derive from the key and modifiers; the release carries none.
json CScriptRunner::Key(const json& cmd) {
  const json *vk = nullptr, *text = nullptr;
  std::string err;
  if (!Field(cmd, "vk", json::value_t::number_integer, &vk, &err) ||
      !Field(cmd, "text", json::value_t::string, &text, &err, true))
    return Error(err);
  if (vk->get<long long>() < 1 || vk->get<long long>() > 254) return Error("\"vk\" must be a virtual-key code, 1 to 254");
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(kNoWindow);
  UINT code = static_cast<UINT>(vk->get<long long>());
  UINT mods = Mods(cmd);
  // Chosen once, so that the release goes to the same window as the press even if the press moves
  // the focus.
  HWND target = KeyTarget(h);
  UiSendKey(target, code, mods, text ? Utf8ToUtf16(text->get<std::string>()) : KeyText(code, mods), true);
  UiSendKey(target, code, mods, u"", false);
  UiPumpMessages();
  return json{{"ok", true}};
}

// Delivers a bare WM_CHAR with no key press around it. The message is posted, so the pump must run
// before the answer for the control to have handled it. PostMessageA makes the code a byte of the
// ANSI code page, and the final 1 is the repeat count.
json CScriptRunner::Char(const json& cmd) {
  const json* code = nullptr;
  std::string err;
  if (!Field(cmd, "code", json::value_t::number_integer, &code, &err)) return Error(err);
  if (code->get<long long>() < 0 || code->get<long long>() > 255) return Error("\"code\" must be a byte, 0 to 255");
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(kNoWindow);
  PostMessageA(KeyTarget(h), WM_CHAR, static_cast<WPARAM>(code->get<long long>()), 1);
  UiPumpMessages();
  return json{{"ok", true}};
}

// With a "text" this commits it as input; without one it changes nothing and reports the input
// method's state.
json CScriptRunner::Ime(const json& cmd) {
  const json* text = nullptr;
  std::string err;
  if (!Field(cmd, "text", json::value_t::string, &text, &err, true)) return Error(err);
  HWND h = m_pForm->ControlWindow();
  if (!h) return Error(kNoWindow);
  HWND target = KeyTarget(h);
  if (text) {
    UiSendImeCommit(target, Utf8ToUtf16(text->get<std::string>()));
    UiPumpMessages();
    return json{{"ok", true}};
  }
  // Without a text: the input method as the focused window has it, with the
  // rectangle the input method is told, in that window's client coordinates.
  UiPumpMessages();
  // A window without an input context is reported as closed, and only a context that was obtained
  // is released.
  HIMC imc = ImmGetContext(target);
  bool open = imc && ImmGetOpenStatus(imc);
  if (imc) ImmReleaseContext(target, imc);
  json rect = nullptr;
  RECT r;
  // The rectangle is given only when the target really has the focus, since KeyTarget can also
  // return a window without it; otherwise "rect" is null. Only the corner needs converting, as the
  // height is a difference: top 100 and bottom 116 give 16 in either system.
  if (GetFocus() == target && UiGetInputMethodCursorRect(&r)) {
    POINT p = {r.left, r.top};
    ScreenToClient(target, &p);
    rect = json{{"x", p.x}, {"y", p.y}, {"height", r.bottom - r.top}};
  }
  std::string composition = Utf16ToUtf8(UiGetImeComposition(target));
  return json{{"ok", true}, {"open", open}, {"composition", composition}, {"rect", rect}};
}

// The x and y are client coordinates of the control. ChildAt picks the window under them and
// rewrites pt to match, so all events below use pt and not the command's numbers.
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
  if (!h) return Error(kNoWindow);
  POINT pt = {static_cast<LONG>(x->get<long long>()), static_cast<LONG>(y->get<long long>())};
  HWND target = ChildAt(h, &pt);
  UINT mods = Mods(cmd);
  if (e == "down") {
    // The button flags describe the state after the event, as in Windows mouse messages: a press
    // includes its own button, a release no longer does.
    UiSendMouse(target, 1, 1, pt.x, pt.y, MK_LBUTTON, mods);
  } else if (e == "move") {
    // A move with "button" true is a drag with the left button held.
    UiSendMouse(target, 0, 0, pt.x, pt.y, cmd.value("button", false) ? MK_LBUTTON : 0, mods);
  } else if (e == "up") {
    UiSendMouse(target, 2, 1, pt.x, pt.y, 0, mods);
  } else if (e == "rdown") {
    UiSendMouse(target, 1, 2, pt.x, pt.y, MK_RBUTTON, mods);
  } else if (e == "rup") {
    UiSendMouse(target, 2, 2, pt.x, pt.y, 0, mods);
  } else if (e == "wheel") {
    // Without a "delta" the wheel turns one notch, 120 units, and the minus sign means towards the
    // user.
    UiSendWheel(target, delta ? static_cast<int>(delta->get<long long>()) : -120, pt.x, pt.y, mods);
  } else {
    return Error("\"event\" is down, move, up, rdown, rup or wheel");
  }
  UiPumpMessages();
  return json{{"ok", true}};
}
