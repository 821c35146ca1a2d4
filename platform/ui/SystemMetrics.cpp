// System metrics, the screen device's capabilities and the beep.
#include <QApplication>
#include <QScreen>
#include <atomic>

#include "ui/Internal_p.h"

// Answers metric queries from fixed values, asking Qt only for the primary screen's size, and 1024
// by 768 stands in without an application or screen. Unlisted indexes give 0.
int GetSystemMetrics(int i) {
  switch (i) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYCAPTION: return 20;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
      if (!s) return i == SM_CXSCREEN ? 1024 : 768;
      return i == SM_CXSCREEN ? s->geometry().width() : s->geometry().height();
    }
  }
  return 0;
}

// The device context is ignored, so the answers are the same for each one.
int GetDeviceCaps(HDC, int i) {
  switch (i) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
  }
  return 0;
}

namespace {
std::atomic<unsigned> g_beeps{0};
}

void MessageBeep(UINT) {
  // Counted before the check, so calls that make no sound, such as those from other threads, still
  // count.
  ++g_beeps;
  if (QCoreApplication::instance() && ui::IsUiThread()) QApplication::beep();
}

unsigned UiGetBeepCount() { return g_beeps.load(); }
