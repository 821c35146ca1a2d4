// Pop-up menus in a script: the command that opened one answers with its
// items, and "menu" reads them, chooses a command or closes the menu.
#include "base/CodePage.h"
#include "script/ScriptFields.h"
#include "script/ScriptSession.h"

using json = nlohmann::ordered_json;
using script::Error;
using script::Field;

namespace {

json ItemsOf(const std::vector<UiMenuItem>& items) {
  json list = json::array();
  for (const UiMenuItem& it : items) {
    if (it.separator) {
      list.push_back({{"separator", true}});
      continue;
    }
    json e = {{"text", Cp932ToUtf8(it.text)}, {"id", it.id}, {"enabled", it.enabled}, {"checked", it.checked}};
    if (it.popup) e["popup"] = true;
    list.push_back(std::move(e));
  }
  return list;
}

}  // namespace

UINT CScriptSession::OnMenu(const std::vector<UiMenuItem>& items) {
  Modal m(Kind::Menu);
  m.items = items;
  m_modals.push_back(&m);
  Opened(json{{"opened", "menu"}, {"items", ItemsOf(items)}});
  // A script that ends with the menu open dismisses it.
  ReadWhile([&m] { return m.nResult == 0; });
  m_modals.pop_back();
  return m.nResult > 0 ? static_cast<UINT>(m.nResult) : 0;
}

json CScriptSession::Menu(const json& cmd) {
  Modal* top = Top();
  if (!top || top->kind != Kind::Menu) return Error("no menu");
  // "pick" is the older name of "choose"; both take 0 as dismissing.
  const json *choose = nullptr, *pick = nullptr, *close = nullptr;
  std::string err;
  if (!Field(cmd, "choose", json::value_t::number_integer, &choose, &err, true) ||
      !Field(cmd, "pick", json::value_t::number_integer, &pick, &err, true) ||
      !Field(cmd, "close", json::value_t::boolean, &close, &err, true))
    return Error(err);
  if ((choose != nullptr) + (pick != nullptr) + (close != nullptr) > 1)
    return Error("one of \"choose\" and \"close\" at a time");
  if (close) {
    if (!close->get<bool>()) return Error("\"close\" must be true");
    top->nResult = -1;
    return json{{"ok", true}};
  }
  if (!choose) choose = pick;
  if (!choose) return json{{"ok", true}, {"items", ItemsOf(top->items)}};
  long long id = choose->get<long long>();
  if (id == 0) {
    top->nResult = -1;
    return json{{"ok", true}};
  }
  for (const UiMenuItem& it : top->items) {
    if (it.separator || it.popup || static_cast<long long>(it.id) != id) continue;
    if (!it.enabled) return Error("the menu's command " + std::to_string(id) + " is greyed");
    top->nResult = static_cast<int>(id);
    return json{{"ok", true}};
  }
  return Error("the menu has no command " + std::to_string(id));
}
