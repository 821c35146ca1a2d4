/*
 * Feeds tests' keys, clicks and menu answers into the window system and compares the screen with a
 * window's surface. A key or click is a press followed by its release, and the release carries no
 * text or button.
 */
#include "testkit/UiDriver.h"

#include <algorithm>

void PressKey(HWND hWnd, UINT vk, UINT mods, const std::u16string& text) {
  UiSendKey(hWnd, vk, mods, text, true);
  UiSendKey(hWnd, vk, mods, u"", false);
}

void ClickAt(HWND hWnd, int x, int y, UINT mods) {
  UiSendMouse(hWnd, 1, 1, x, y, MK_LBUTTON, mods);
  UiSendMouse(hWnd, 2, 1, x, y, 0, mods);
}

CMenuRecorder::CMenuRecorder() {
  // The lambda holds this, so the destructor must remove it before the recorder goes away.
  UiSetMenuAnswerer([this](const std::vector<UiMenuItem>& items, POINT pt) -> UINT {
    m_menus.push_back(items);
    m_points.push_back(pt);
    if (m_answers.empty()) return 0;
    UINT id = m_answers.front();
    m_answers.erase(m_answers.begin());
    return id;
  });
}

CMenuRecorder::~CMenuRecorder() { UiSetMenuAnswerer(nullptr); }

RECT ShownOverSurface(HWND hWnd) {
  SIZE sz{};
  std::vector<COLORREF> shown = UiGetShownPixels(hWnd, &sz);
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (int y = 0; y < sz.cy; ++y)
    for (int x = 0; x < sz.cx; ++x) {
      if (shown[static_cast<size_t>(y) * static_cast<size_t>(sz.cx) + static_cast<size_t>(x)] ==
          UiGetSurfacePixel(hWnd, x, y))
        continue;
      // Right and bottom lie one past the last pixel: a single difference at (3, 4) gives {3, 4,
      // 4, 5}.
      if (!any) box = {x, y, x + 1, y + 1};
      any = true;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  return box;
}
