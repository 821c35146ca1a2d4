/*
 * Turns a command's modifier fields into bits, and a virtual key with those bits into the text it
 * types, empty where it types none.
 */
#include "script/ScriptKeys.h"

#include "ui/TestHooks.h"
#include "ui/WinUser.h"

namespace script {

UINT Mods(const nlohmann::ordered_json& cmd) {
  UINT m = 0;
  if (cmd.value("shift", false)) m |= UI_MOD_SHIFT;
  if (cmd.value("ctrl", false)) m |= UI_MOD_CONTROL;
  if (cmd.value("alt", false)) m |= UI_MOD_ALT;
  return m;
}

std::u16string KeyText(UINT vk, UINT mods) {
  if (mods & UI_MOD_ALT) return u"";
  if (vk >= 'A' && vk <= 'Z') {
    // 'C' is 67 and 'A' is 65, so Ctrl+C gives 3. Alt was ruled out above, so Ctrl+Alt with a
    // letter types nothing.
    if (mods & UI_MOD_CONTROL) return std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
    return std::u16string(1, static_cast<char16_t>((mods & UI_MOD_SHIFT) ? vk : vk - 'A' + 'a'));
  }
  if (mods & UI_MOD_CONTROL) return u"";
  if (vk >= '0' && vk <= '9' && !(mods & UI_MOD_SHIFT)) return std::u16string(1, static_cast<char16_t>(vk));
  if (vk == VK_SPACE) return u" ";
  if (vk == VK_BACK) return u"\b";
  if (vk == VK_TAB) return u"\t";
  if (vk == VK_RETURN) return u"\r";
  if (vk == VK_ESCAPE) return u"\x1b";
  return u"";
}

}  // namespace script
