// The key state: the thread's, as of the input message being handled, and
// the asynchronous one, as the keyboard is now.
#include "ui/Queue_p.h"

namespace ui {
namespace {

std::atomic<BYTE> g_async[256];

void SetKey(Queue* q, int vk, bool down) {
  BYTE& k = q->keys[vk & 0xFF];
  if (down && !(k & 0x80)) k ^= 0x01;
  k = down ? (k | 0x80) : (k & ~0x80);
}

}  // namespace

// The thread's key state follows each input message as it is taken out of
// the queue, so GetKeyState answers for the message being handled.
void ApplyInputState(Queue* q, const MSG& m) {
  const InputTag& tag = q->tags[m.lPrivate & 0xFF];
  bool shift = tag.mods & Qt::ShiftModifier, ctrl = tag.mods & Qt::ControlModifier,
       alt = tag.mods & Qt::AltModifier;
  if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    UINT vk = static_cast<UINT>(m.wParam);
    if (vk == VK_SHIFT) shift = down;
    if (vk == VK_CONTROL) ctrl = down;
    if (vk == VK_MENU) alt = down;
    if (down || up) SetKey(q, static_cast<int>(vk), down);
    if (down && !(m.lParam & (1L << 30))) {  // a press, not its repeat
      bool plainF10 = vk == VK_F10 && !(tag.mods & (Qt::ShiftModifier | Qt::ControlModifier));
      q->menuKey = vk == VK_MENU || plainF10 ? vk : 0;
    } else if (down && vk != q->menuKey) {
      q->menuKey = 0;
    }
  } else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
    if (m.message != WM_MOUSEMOVE) q->menuKey = 0;
    WPARAM f = m.message == WM_MOUSEWHEEL ? LOWORD(m.wParam) : m.wParam;
    SetKey(q, VK_LBUTTON, f & MK_LBUTTON);
    SetKey(q, VK_RBUTTON, f & MK_RBUTTON);
    SetKey(q, VK_MBUTTON, f & MK_MBUTTON);
  }
  SetKey(q, VK_SHIFT, shift);
  SetKey(q, VK_LSHIFT, shift);
  SetKey(q, VK_CONTROL, ctrl);
  SetKey(q, VK_LCONTROL, ctrl);
  SetKey(q, VK_MENU, alt);
  SetKey(q, VK_LMENU, alt);
}

bool TakeMenuKey(UINT vk) {
  Queue* q = Self();
  bool alone = vk != 0 && q->menuKey == vk;
  q->menuKey = 0;
  return alone;
}

void UpdateAsyncKey(int vk, bool down) { g_async[vk & 0xFF] = down ? 0x80 : 0; }

}  // namespace ui

using namespace ui;

SHORT GetKeyState(int vk) {
  BYTE k = Self()->keys[vk & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) { return static_cast<SHORT>((g_async[vk & 0xFF] & 0x80) ? 0x8000 : 0); }
