// Dialogs in a script: the topmost open dialog read back, its controls set,
// typed into, clicked, and its keys pressed, as a user would.
#include "base/CodePage.h"
#include "script/ScriptFields.h"
#include "script/ScriptKeys.h"
#include "script/ScriptSession.h"
#include "ui/Controls.h"
#include "ui/DialogHooks.h"
#include "ui/WinUser.h"

using json = nlohmann::ordered_json;
using script::Error;
using script::Field;

namespace {

std::string ClassOf(HWND h) {
  char cls[64] = {};
  GetClassNameA(h, cls, sizeof cls);
  return cls;
}

// A property page or another dialog inside the dialog.
bool IsInnerDialog(HWND h) { return ClassOf(h) == "#32770"; }

std::string TextOf(HWND h) {
  int n = GetWindowTextLengthA(h);
  // The extra byte is for the terminating null: a length of 5 needs a buffer of 6. The string is
  // then cut to the count actually copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  s.resize(static_cast<size_t>(GetWindowTextA(h, s.data(), n + 1)));
  return s;
}

bool IsCheckable(HWND h) {
  switch (GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON: return true;
  }
  return false;
}

json Describe(HWND c) {
  std::string cls = ClassOf(c);
  HWND focus = GetFocus();
  // The focus test includes child windows because the edit field inside a combo box can hold the
  // focus in its place.
  json d = {{"id", GetDlgCtrlID(c)},
            {"class", cls},
            {"text", Cp932ToUtf8(TextOf(c))},
            {"enabled", IsWindowEnabled(c) != FALSE},
            {"visible", IsWindowVisible(c) != FALSE},
            {"focused", focus && (focus == c || IsChild(c, focus))}};
  // The third state of a three-state box is not BST_CHECKED and reads as false. Push buttons and
  // group boxes get no "checked" at all.
  if (cls == "Button" && IsCheckable(c)) d["checked"] = SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (cls == "ComboBox") {
    json items = json::array();
    // A failed count is negative, so the loop does not run and the list stays empty.
    LRESULT n = SendMessageA(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      LRESULT len = SendMessageA(c, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      if (len < 0) continue;
      std::string s(static_cast<size_t>(len) + 1, '\0');
      SendMessageA(c, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
      s.resize(static_cast<size_t>(len));
      items.push_back(Cp932ToUtf8(s));
    }
    d["items"] = items;
  }
  return d;
}

// The controls in tab order; those of a shown inner dialog (the current
// page of a property sheet) in its place.
void Controls(HWND parent, json* list) {
  // Siblings are walked from first to last, which is the order Tab follows. A hidden control is
  // still listed, with "visible" false, but a hidden inner dialog is left out with all it
  // contains.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsInnerDialog(c)) {
      list->push_back(Describe(c));
    } else if (IsWindowVisible(c)) {
      Controls(c, list);
    }
  }
}

// Walks the same windows as Controls, depth first, and takes the first match. Skipping hidden
// pages matters when two pages of a sheet use the same id: the one on the shown page is found.
HWND FindControl(HWND parent, int id) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsInnerDialog(c)) {
      if (GetDlgCtrlID(c) == id) return c;
    } else if (IsWindowVisible(c)) {
      if (HWND h = FindControl(c, id)) return h;
    }
  }
  return nullptr;
}

}  // namespace

void CScriptSession::OnDialog(HWND hDlg) {
  Modal m(Kind::Dialog);
  m.hDlg = hDlg;
  // The entry on the stack is a local of this call, which stays active until the dialog is done,
  // and it is popped at the end.
  m_modals.push_back(&m);
  json what = {{"opened", "dialog"}, {"caption", Cp932ToUtf8(TextOf(hDlg))}};
  if (int id = UiDialogTemplateId(hDlg)) what["template"] = id;
  Opened(what);
  UiPumpDialogMessages();
  // A WM_QUIT in the queue also counts as closed, since it ends the modal loop. It is only peeked
  // at, so that loop still receives it.
  auto open = [hDlg] {
    MSG quit;
    return UiIsDialogRunning(hDlg) && !PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
  };
  if (!ReadWhile(open) && open()) {
    // The script ended with the dialog open: close it as its close box
    // would, and end it if it will not go.
    PostMessageA(hDlg, WM_CLOSE, 0, 0);
    UiPumpDialogMessages();
    if (open()) EndDialog(hDlg, IDCANCEL);
  }
  m_modals.pop_back();
}

json CScriptSession::Dialog(const json& cmd) {
  const json *id = nullptr, *set = nullptr, *type = nullptr, *click = nullptr, *key = nullptr;
  std::string err;
  if (!Field(cmd, "id", json::value_t::number_integer, &id, &err, true) ||
      !Field(cmd, "set", json::value_t::string, &set, &err, true) ||
      !Field(cmd, "type", json::value_t::string, &type, &err, true) ||
      !Field(cmd, "click", json::value_t::boolean, &click, &err, true) ||
      !Field(cmd, "key", json::value_t::number_integer, &key, &err, true))
    return Error(err);
  if ((set != nullptr) + (type != nullptr) + (click != nullptr) + (key != nullptr) > 1)
    return Error("one of \"set\", \"type\", \"click\" and \"key\" at a time");
  // The dialog is looked up apart from the modal stack, so it can still be read while a box or
  // menu lies over it; only input is refused then.
  HWND hDlg = UiTopDialog();
  if (!hDlg) return Error("no dialog");
  HWND hCtl = nullptr;
  if (id) {
    hCtl = FindControl(hDlg, static_cast<int>(id->get<long long>()));
    if (!hCtl) return Error("the dialog has no control " + std::to_string(id->get<long long>()));
  }
  if (!set && !type && !click && !key) {
    if (hCtl) return json{{"ok", true}, {"control", Describe(hCtl)}};
    json answer = {{"ok", true}, {"caption", Cp932ToUtf8(TextOf(hDlg))}};
    if (int t = UiDialogTemplateId(hDlg)) answer["template"] = t;
    json list = json::array();
    Controls(hDlg, &list);
    answer["controls"] = list;
    return answer;
  }
  // Input goes to what is in front: a box or a menu over the dialog takes it.
  if (Modal* top = Top(); top && top->kind != Kind::Dialog)
    return Error(top->kind == Kind::Box ? "a message box is open" : "a menu is open");
  if (key) {
    long long vk = key->get<long long>();
    if (vk < 1 || vk > 254) return Error("\"key\" must be a virtual-key code, 1 to 254");
    UINT mods = script::Mods(cmd);
    // The key is sent for the dialog as a whole. An "id" given with it must exist but does not
    // direct the key to that control.
    UiPressDialogKey(hDlg, static_cast<UINT>(vk), mods, script::KeyText(static_cast<UINT>(vk), mods));
  } else if (!hCtl) {
    return Error("\"id\" names the control");
  } else if (set) {
    std::string text = Utf8ToCp932(set->get<std::string>());
    // Converting back shows whether anything was lost: a character without a code in page 932 does
    // not return as itself, so the strings differ and the control is left untouched.
    if (Cp932ToUtf8(text) != set->get<std::string>()) return Error("the text holds characters that code page 932 lacks");
    SetWindowTextA(hCtl, text.c_str());
    UiPumpDialogMessages();
  } else {
    // Typing and clicking need a control that a user could reach. "set" above skips these checks
    // and can fill a hidden or disabled one.
    if (!IsWindowVisible(hCtl)) return Error("the control " + std::to_string(id->get<long long>()) + " is not shown");
    if (!IsWindowEnabled(hCtl)) return Error("the control " + std::to_string(id->get<long long>()) + " is disabled");
    if (type) {
      UiTypeIntoControl(hCtl, Utf8ToUtf16(type->get<std::string>()));
    } else if (click->get<bool>()) {
      RECT r;
      // A client rectangle starts at 0,0, so half of right and bottom is the middle: a control of
      // 80 by 24 is clicked at 40,12.
      GetClientRect(hCtl, &r);
      UiSendMouse(hCtl, 1, 1, r.right / 2, r.bottom / 2, MK_LBUTTON, 0);
      UiSendMouse(hCtl, 2, 1, r.right / 2, r.bottom / 2, 0, 0);
      UiPumpDialogMessages();
    }
  }
  // If the input opened another modal window, Opened has already answered this command and the
  // result built here is not written.
  json answer = {{"ok", true}};
  if (!UiIsDialogRunning(hDlg)) answer["closed"] = "dialog";
  return answer;
}
