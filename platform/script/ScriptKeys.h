// Keys as a script names them: the modifier fields of a command and the text
// a key types on a plain keyboard.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "base/WinTypes.h"

namespace script {

// UI_MOD_... bits from the command's "shift", "ctrl" and "alt" fields.
UINT Mods(const nlohmann::ordered_json& cmd);
// Letters, digits, space and the control keys that type a character
// (Backspace, Tab, Enter, Esc); Ctrl with a letter gives its control code.
std::u16string KeyText(UINT vk, UINT mods);

}  // namespace script
