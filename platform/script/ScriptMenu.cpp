// Pop-up menus in a script: the command that opened one answers with its
// items, and "menu" reads them and picks a command (0 dismisses the menu).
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
  const json* pick = nullptr;
  std::string err;
  if (!Field(cmd, "pick", json::value_t::number_integer, &pick, &err, true)) return Error(err);
  if (!pick) return json{{"ok", true}, {"items", ItemsOf(top->items)}};
  long long id = pick->get<long long>();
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
