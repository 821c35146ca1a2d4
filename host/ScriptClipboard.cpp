// The clipboard command: what the desktop's clipboard holds, as the control
// would read it, and a way to put data there as any other program does. The
// private format is known here by its name only, as another program knows it.
#include "ScriptClipboard.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ScriptFields.h"
#include "ScriptValue.h"
#include "base/GlobalMem.h"
#include "ui/TestHooks.h"
#include "ui/WinUser.h"

using json = nlohmann::ordered_json;
using namespace script;

namespace {

constexpr char kPrivateFormat[] = "BINEDIT_CLIP_FORMAT";

// The block of a format, or nothing; the clipboard is open.
bool BlockOf(UINT nFormat, std::string* pBytes) {
  HANDLE h = GetClipboardData(nFormat);
  if (!h) return false;
  const size_t n = GlobalSize(h);
  const auto* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return false;
  pBytes->assign(p, n);
  GlobalUnlock(h);
  return true;
}

json Read() {
  json answer = {{"ok", true}, {"formats", UiClipboardMimeTypes()}};
  if (!OpenClipboard(nullptr)) return Error("the clipboard is open in another window");
  std::string block, text;
  const bool bPrivate = BlockOf(RegisterClipboardFormat(kPrivateFormat), &block);
  const bool bText = BlockOf(CF_TEXT, &text);
  CloseClipboard();
  if (bPrivate) answer["private"] = HexOfBytes(block.data(), block.size());
  std::string utf8;
  if (UiClipboardTextUtf8(&utf8)) answer["text"] = utf8;
  if (bText) {
    text.resize(strnlen(text.c_str(), text.size()));
    answer["textBytes"] = HexOfBytes(text.data(), text.size());
  }
  return answer;
}

json Set(const json& set) {
  if (!set.is_object() || set.empty()) return Error("\"set\" is {\"private\":hex}, {\"text\":…} or {\"empty\":true}");
  std::vector<std::pair<UINT, std::string>> formats;
  std::string text;
  bool bText = false, bEmpty = false;
  for (const auto& [key, value] : set.items()) {
    if (key == "private") {
      std::string bytes;
      if (!value.is_string() || !ParseHexBytes(value.get<std::string>(), &bytes))
        return Error("\"private\" must be a string of hex digit pairs");
      formats.emplace_back(RegisterClipboardFormat(kPrivateFormat), std::move(bytes));
    } else if (key == "text") {
      if (!value.is_string()) return Error("\"text\" must be a string");
      text = value.get<std::string>();
      bText = true;
    } else if (key == "empty") {
      if (value != true) return Error("\"empty\" must be true");
      bEmpty = true;
    } else {
      return Error("\"set\" takes \"private\", \"text\" or \"empty\", not \"" + key + "\"");
    }
  }
  if (bEmpty && (bText || !formats.empty())) return Error("\"empty\" goes alone");
  UiSetClipboardAsOtherProgram(formats, bText ? &text : nullptr);
  UiPumpMessages();
  return json{{"ok", true}};
}

}  // namespace

json ClipboardCommand(const json& cmd) {
  auto it = cmd.find("set");
  return it == cmd.end() ? Read() : Set(*it);
}
