// What tests read back of a window: its surface's pixels, a PNG of the
// surface or of the widget, and the record of draw calls.
#include <QPixmap>
#include <QScreen>

#include "ui/Canvas_p.h"

namespace ui {

// Finds a window by its handle and hands back what it holds or shows, by three routes: the stored
// surface image, a fresh rendering of the widget through grab(), or the screen's own picture of
// the top-level window. Draw calls gather in the window's drawCalls only while its recording flag
// is on. So recording is switched on before the drawing, and the calls are taken before it is
// switched off, which discards them.
void RecordDraw(Window* w, UiDrawCall&& call) {
  if (w->recording) w->drawCalls.push_back(std::move(call));
}

}  // namespace ui

using namespace ui;

BOOL UiGetSurfaceSize(HWND hWnd, SIZE* sz) {
  Window* w = FromHandle(hWnd);
  if (!w || !sz) return FALSE;
  sz->cx = w->surface.width();
  sz->cy = w->surface.height();
  return TRUE;
}

COLORREF UiGetSurfacePixel(HWND hWnd, int x, int y) {
  Window* w = FromHandle(hWnd);
  if (!w || !w->surface.rect().contains(x, y)) return CLR_INVALID;
  QRgb p = w->surface.pixel(x, y);
  return ToColorRef(p);
}

BOOL UiSaveSurfacePng(HWND hWnd, const char* path, BOOL withCaret) {
  Window* w = FromHandle(hWnd);
  if (!w || w->surface.isNull() || !path) return FALSE;
  // A deep copy, so the caret inverted below never reaches the window's real surface.
  QImage img = w->surface.copy();
  if (withCaret) {
    UiCaretState c = UiGetCaretState();
    if (c.hwnd == hWnd && c.shown) {
      // Clipped to the image so that no write leaves a scan line: a caret at x = -1 with width 2
      // touches column 0 only. With no overlap the rectangle is empty, its bottom lies above its
      // top, and the loop does not run.
      QRect r = QRect(c.x, c.y, c.width, c.height).intersected(img.rect());
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Inverts red, green and blue and leaves the top byte alone: 0xFFFFFFFF becomes
        // 0xFF000000.
        for (int x = r.left(); x <= r.right(); ++x) line[x] ^= 0x00FFFFFF;
      }
    }
  }
  return img.save(QString::fromUtf8(path), "PNG");
}

BOOL UiSaveWidgetPng(HWND hWnd, const char* path) {
  Window* w = FromHandle(hWnd);
  if (!w || !path) return FALSE;
  return w->widget->grab().save(QString::fromUtf8(path), "PNG");
}

std::vector<COLORREF> UiGetWidgetPicture(HWND hWnd, SIZE* pSize) {
  std::vector<COLORREF> out;
  Window* w = FromHandle(hWnd);
  if (pSize) *pSize = SIZE{0, 0};
  if (!w || !w->widget) return out;
  // A known 32-bit format lets the rows be read as QRgb, whatever format the grab has.
  QImage img = w->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  out.reserve(static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()));
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) out.push_back(ToColorRef(row[x]));
  }
  if (pSize) *pSize = SIZE{img.width(), img.height()};
  return out;
}

COLORREF UiGetWidgetPixel(HWND hWnd, int x, int y) {
  Window* w = FromHandle(hWnd);
  if (!w || !w->widget) return CLR_INVALID;
  QImage img = w->widget->grab().toImage();
  if (!img.rect().contains(x, y)) return CLR_INVALID;
  QRgb p = img.pixel(x, y);
  return ToColorRef(p);
}

std::vector<COLORREF> UiGetShownClient(HWND hWnd) {
  std::vector<COLORREF> out;
  Window* w = FromHandle(hWnd);
  if (!w || !w->widget || !w->widget->screen()) return out;
  QWidget* top = w->widget->window();
  // grabWindow counts from the corner of the window whose id it gets, here the top-level one, so
  // the client origin is mapped there first.
  QPoint at = w->widget->mapTo(top, ClientOrigin(w));
  QSize cs = ClientSize(w);
  QImage img = w->widget->screen()->grabWindow(top->winId(), at.x(), at.y(), cs.width(), cs.height()).toImage();
  // A missing or differently scaled picture gives nothing: at a device pixel ratio of 2, a 200 by
  // 100 client area comes back as 400 by 200.
  if (img.size() != cs) return out;
  out.reserve(static_cast<size_t>(cs.width()) * static_cast<size_t>(cs.height()));
  for (int y = 0; y < cs.height(); ++y)
    for (int x = 0; x < cs.width(); ++x) {
      QRgb c = img.pixel(x, y);
      out.push_back(ToColorRef(c));
    }
  return out;
}

void UiSetDrawRecording(HWND hWnd, BOOL on) {
  if (Window* w = FromHandle(hWnd)) {
    w->recording = on != 0;
    if (!on) w->drawCalls.clear();
  }
}

std::vector<UiDrawCall> UiTakeDrawCalls(HWND hWnd) {
  std::vector<UiDrawCall> out;
  // The swap leaves the window's list empty and recording as it was, so the next take holds only
  // later calls.
  if (Window* w = FromHandle(hWnd)) out.swap(w->drawCalls);
  return out;
}
