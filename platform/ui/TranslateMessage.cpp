// Characters of a key: the control codes of the original keyboard driver for
// the keys that have them, Ctrl+letter as 1 to 26, otherwise the key's text in
// code page 932, one message per byte.
#include "base/CodePage.h"
#include "ui/Queue_p.h"

using namespace ui;

BOOL TranslateMessage(const MSG* m) {
  if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  Queue* q = Self();
  const InputTag& tag = q->tags[m->lPrivate & 0xFF];
  UINT vk = static_cast<UINT>(m->wParam);
  bool ctrl = tag.mods & Qt::ControlModifier, alt = tag.mods & Qt::AltModifier;
  UINT charMsg = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  std::string bytes;
  switch (vk) {
    case VK_BACK: bytes = ctrl ? "\x7f" : "\x08"; break;
    case VK_TAB: if (!ctrl) bytes = "\x09"; break;
    case VK_RETURN: bytes = ctrl ? "\x0a" : "\x0d"; break;
    case VK_ESCAPE: bytes = "\x1b"; break;
    default:
      if (ctrl && !alt && vk >= 'A' && vk <= 'Z') {
        bytes.assign(1, static_cast<char>(vk - 'A' + 1));
      } else if (!ctrl || alt) {
        std::u16string t;
        for (char16_t c : tag.text)
          if (c >= 0x20 && c != 0x7F) t += c;
        if (!t.empty()) bytes = Utf16ToCp932(t);
      }
  }
  if (bytes.empty()) return FALSE;
  {
    std::lock_guard<std::mutex> lock(q->m);
    for (unsigned char b : bytes) q->posted.push_back(MSG{m->hwnd, charMsg, b, m->lParam, m->time, m->pt, 0});
  }
  KickQueue();
  return TRUE;
}
