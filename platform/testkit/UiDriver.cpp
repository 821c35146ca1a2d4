#include "testkit/UiDriver.h"

void PressKey(HWND hWnd, UINT vk, UINT mods, const std::u16string& text) {
  UiSendKey(hWnd, vk, mods, text, true);
  UiSendKey(hWnd, vk, mods, u"", false);
}

void ClickAt(HWND hWnd, int x, int y, UINT mods) {
  UiSendMouse(hWnd, 1, 1, x, y, MK_LBUTTON, mods);
  UiSendMouse(hWnd, 2, 1, x, y, 0, mods);
}

CMenuRecorder::CMenuRecorder() {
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
