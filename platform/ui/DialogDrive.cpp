// Driving a dialog as its user does, for tests and the script mode: the
// modal loop's message handling, and keys and typed text through the real
// input path.
#include <string>

#include "ui/DialogHooks.h"
#include "ui/TestHooks.h"
#include "ui/Wnd.h"

namespace {

// The dialog a window is in: its top-level window, when that is a dialog.
HWND DialogOf(HWND h) {
  while (h && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  char cls[16] = {};
  return h && GetClassNameA(h, cls, sizeof cls) && std::string(cls) == "#32770" ? h : nullptr;
}

// The key that types a character on a plain keyboard.
UINT KeyOf(char16_t c, UINT* mods) {
  *mods = 0;
  if (c >= u'a' && c <= u'z') return static_cast<UINT>('A' + (c - u'a'));
  if (c >= u'A' && c <= u'Z') {
    *mods = UI_MOD_SHIFT;
    return static_cast<UINT>(c);
  }
  if (c >= u'0' && c <= u'9') return static_cast<UINT>(c);
  if (c == u' ') return VK_SPACE;
  if (c == u'-') return VK_OEM_MINUS;
  if (c == u',') return VK_OEM_COMMA;
  if (c == u'.') return VK_OEM_PERIOD;
  return VK_OEM_102;  // a character the keyboard layout types directly
}

}  // namespace

void UiPumpDialogMessages() {
  MSG m;
  for (int guard = 0; guard < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    HWND dlg = DialogOf(m.hwnd);
    if (!AfxPreTranslateMessage(&m) && !(dlg && IsDialogMessageA(dlg, &m))) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  UiPumpMessages();
}

void UiPressDialogKey(HWND hAny, UINT vk, UINT mods, const std::u16string& text) {
  HWND target = GetFocus();
  if (!target) target = hAny;
  UiSendKey(target, vk, mods, text, true);
  UiPumpDialogMessages();
  UiSendKey(target, vk, mods, u"", false);
  UiPumpDialogMessages();
}

void UiTypeIntoControl(HWND hCtl, const std::u16string& text) {
  SetFocus(hCtl);
  UiPumpMessages();
  for (char16_t c : text) {
    UINT mods = 0;
    UINT vk = KeyOf(c, &mods);
    UiPressDialogKey(hCtl, vk, mods, std::u16string(1, c));
  }
}
