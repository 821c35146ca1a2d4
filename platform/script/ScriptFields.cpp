/*
 * Builds error answers and checks a command's fields by JSON type, handing back a pointer into the
 * command, not a copy, so the value lasts only as long as the command.
 */
#include "script/ScriptFields.h"

using json = nlohmann::ordered_json;

namespace script {

json Error(const std::string& text) { return json{{"ok", false}, {"error", text}}; }

bool Field(const json& cmd, const char* name, json::value_t type, const json** pValue, std::string* pError,
           bool optional) {
  *pValue = nullptr;
  auto it = cmd.find(name);
  if (it == cmd.end()) {
    if (!optional) *pError = std::string("\"") + name + "\" is missing";
    return optional;
  }
  // The parser stores 5 as unsigned and -5 as signed, so an integer field has to accept both
  // types.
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

}  // namespace script
