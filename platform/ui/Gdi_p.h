// GDI objects and device contexts as the window system keeps them.
#pragma once
#include <QColor>
#include <QFont>
#include <QRegion>
#include <vector>

#include "ui/Internal_p.h"

namespace ui {

struct GdiObj {
  int type = 0;  // OBJ_FONT, OBJ_PEN, OBJ_BRUSH
  uint64_t serial = 0;  // given at creation and never again: what caches know an object by
  bool stock = false;
  LOGFONTA lf{};
  COLORREF color = 0;
  int penStyle = PS_SOLID;
  int penWidth = 1;
  int brushStyle = BS_SOLID;
  // A font as drawn: its face, cell height, baseline and fixed pitch (0 = proportional).
  bool realized = false;
  QFont qfont;
  int height = 0, ascent = 0, pitch = 0, avgWidth = 0, maxWidth = 0;
};

GdiObj* Obj(HANDLE h, int type);  // null unless h is a live object of that type (0 = any)
GdiObj* StockObj(int i);
void Realize(GdiObj* font);
QColor ToQColor(COLORREF c);
inline COLORREF ToColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

struct DCState {
  HFONT font = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  COLORREF bk = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  POINT cur{0, 0};
};

struct DC {
  HWND hwnd = nullptr;
  bool own = false;
  bool memory = false;
  DCState s;
  std::vector<DCState> saved;
  bool hasClip = false;
  QRegion clip;  // client coordinates (a paint's update region)
};

DC* DCOf(HDC h);

// System colours (SysColors.cpp): read again from the palette in force when
// it has changed since (a window being created), and the watch that tells
// every window when the desktop's or the program's palette changes.
void SyncSysColors();
void WatchSysColors();

}  // namespace ui
