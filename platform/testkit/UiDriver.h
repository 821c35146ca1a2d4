// Driving the window system in tests: synthetic input through the real path,
// a virtual clock for timers, pop-up menus answered, drawing calls recorded.
// Surfaces and the caret are read with the functions of ui/TestHooks.h.
#pragma once
#include <string>
#include <vector>

#include "ui/TestHooks.h"

// A key pressed and released; text is what the key types (UTF-16).
void PressKey(HWND hWnd, UINT vk, UINT mods = 0, const std::u16string& text = u"");
// A left click at a client point.
void ClickAt(HWND hWnd, int x, int y, UINT mods = 0);
inline int PumpMessages() { return UiPumpMessages(); }

// Timers fire only when the test advances this clock, while it lives.
class CVirtualClock {
 public:
  CVirtualClock() { UiSetVirtualClock(true); }
  ~CVirtualClock() { UiSetVirtualClock(false); }
  CVirtualClock(const CVirtualClock&) = delete;
  CVirtualClock& operator=(const CVirtualClock&) = delete;
  void Advance(DWORD ms) { UiAdvanceClock(ms); }
};

// Records the drawing calls made on a window while it lives.
class CDrawRecorder {
 public:
  explicit CDrawRecorder(HWND hWnd) : m_hWnd(hWnd) { UiSetDrawRecording(hWnd, TRUE); }
  ~CDrawRecorder() { UiSetDrawRecording(m_hWnd, FALSE); }
  CDrawRecorder(const CDrawRecorder&) = delete;
  CDrawRecorder& operator=(const CDrawRecorder&) = delete;
  // The calls made since the last Take.
  std::vector<UiDrawCall> Take() { return UiTakeDrawCalls(m_hWnd); }

 private:
  HWND m_hWnd;
};

// Answers every pop-up menu while it lives with the queued command ids (then
// 0: dismiss) and keeps what each menu showed.
class CMenuRecorder {
 public:
  CMenuRecorder();
  ~CMenuRecorder();
  CMenuRecorder(const CMenuRecorder&) = delete;
  CMenuRecorder& operator=(const CMenuRecorder&) = delete;
  void QueueAnswer(UINT id) { m_answers.push_back(id); }
  const std::vector<std::vector<UiMenuItem>>& Menus() const { return m_menus; }
  const std::vector<POINT>& Points() const { return m_points; }

 private:
  std::vector<UINT> m_answers;
  std::vector<std::vector<UiMenuItem>> m_menus;
  std::vector<POINT> m_points;
};

// The smallest rectangle holding every pixel the screen shows differently
// from the window's surface (the caret, a composition over it); empty when
// the screen shows the surface as it is.
RECT ShownOverSurface(HWND hWnd);
