// The editor's screen as the tests compare it: the editor's pixels and the
// address column's, sampled on a grid that meets every cell, so that what the
// incremental painting left can be held against a full repaint.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "shell/TolvarCtrl.h"
#include "ui/TestHooks.h"
#include "view/HexEditWnd.h"

inline std::vector<COLORREF> ViewScreen(const CTolvarCtrl* ctrl) {
  const int w = ctrl->m_nCharWidth, hh = ctrl->m_nHeaderHeight;
  const HWND edit = ctrl->m_pEdit->GetSafeHwnd();
  std::vector<COLORREF> px;
  SIZE sz{};
  UiGetSurfaceSize(edit, &sz);
  for (int y = 0; y < sz.cy; y += 5)
    for (int x = 0; x < 66 * w; x += 3) px.push_back(UiGetSurfacePixel(edit, x, y));
  SIZE cs{};
  UiGetSurfaceSize(ctrl->m_hWnd, &cs);
  for (int y = hh + 1; y < cs.cy; y += 5)
    for (int x = 0; x < 6 * w; x += 3) px.push_back(UiGetSurfacePixel(ctrl->m_hWnd, x, y));
  // The column's last pixel row, which a whole row need not cover.
  for (int x = 0; x < 6 * w; x += 3) px.push_back(UiGetSurfacePixel(ctrl->m_hWnd, x, cs.cy - 1));
  return px;
}

// The point of ViewScreen()'s i-th sample.
inline std::string ViewScreenWhere(const CTolvarCtrl* ctrl, size_t i) {
  const int w = ctrl->m_nCharWidth, hh = ctrl->m_nHeaderHeight;
  SIZE sz{};
  UiGetSurfaceSize(ctrl->m_pEdit->GetSafeHwnd(), &sz);
  SIZE cs{};
  UiGetSurfaceSize(ctrl->m_hWnd, &cs);
  const size_t perRow = static_cast<size_t>((66 * w + 2) / 3), editor = perRow * static_cast<size_t>((sz.cy + 4) / 5);
  if (i < editor) return "editor " + std::to_string(i % perRow * 3) + "," + std::to_string(i / perRow * 5);
  i -= editor;
  const size_t perColumnRow = static_cast<size_t>((6 * w + 2) / 3);
  const size_t column = perColumnRow * static_cast<size_t>((cs.cy - hh - 1 + 4) / 5);
  if (i >= column) return "the column's last pixel row " + std::to_string((i - column) * 3);
  return "address column " + std::to_string(i % perColumnRow * 3) + "," + std::to_string(hh + 1 + i / perColumnRow * 5);
}

// Empty when the screen equals what a full repaint gives, else where they differ first.
inline std::string ScreenDifference(const std::vector<COLORREF>& shown, const std::vector<COLORREF>& full,
                                    const CTolvarCtrl* ctrl) {
  size_t i = 0;
  while (i < shown.size() && i < full.size() && shown[i] == full[i]) ++i;
  if (i == full.size() && shown.size() == full.size()) return "";
  return "first difference at " + ViewScreenWhere(ctrl, i);
}

// Text with double-byte characters in it, some across row ends.
inline std::vector<BYTE> Mixed(int n, std::mt19937& rng) {
  std::vector<BYTE> v;
  while (static_cast<int>(v.size()) < n) {
    switch (rng() % 4) {
      case 0: v.push_back(0x82), v.push_back(static_cast<BYTE>(0xA0 + rng() % 16)); break;
      case 1: v.push_back(static_cast<BYTE>(rng() % 256)); break;
      default: v.push_back(static_cast<BYTE>(0x41 + rng() % 26));
    }
  }
  v.resize(static_cast<size_t>(n));
  return v;
}
