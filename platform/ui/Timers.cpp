// Timers of windows and of the thread: due ones come as WM_TIMER when nothing
// else waits, each at most once per retrieval however late.
#include <algorithm>

#include "base/WinError.h"
#include "ui/Queue_p.h"

namespace ui {

// Keeps each queue's timers as a plain list with absolute due times in milliseconds. SetTimer adds
// or replaces an entry, and TakeDueTimer turns the most overdue match into a WM_TIMER message and
// sets its next due time. With no timers the next due time is INT64_MAX.
int64_t NextTimerDue(const Queue* q) {
  int64_t next = INT64_MAX;
  for (const Timer& t : q->timers) next = std::min(next, t.due);
  return next;
}

bool TakeDueTimer(Queue* q, MSG* out, HWND hwnd, bool remove) {
  int64_t now = NowMs();
  Timer* best = nullptr;
  for (Timer& t : q->timers)
    if (t.due <= now && HwndMatch(t.hwnd, hwnd) && (!best || t.due < best->due)) best = &t;
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now),
             {0, 0}, 0};
  // A mere peek leaves the due time alone, so the same timer is found again.
  if (remove) {
    // With due 100, elapse 50 and now 130, the virtual clock gives 150 and the real one 180.
    best->due = VirtualClockOn() ? best->due + best->elapse : now + best->elapse;
    // If now is 230, the virtual 150 is already past, so the timer moves to 280 and the missed
    // ticks merge into one.
    if (best->due <= now) best->due = now + best->elapse;
    q->last = *out;
    RescheduleTimers();
  }
  return true;
}

void DropWindowTimers(HWND h) {
  Queue* q = Self();
  auto& v = q->timers;
  v.erase(std::remove_if(v.begin(), v.end(), [h](const Timer& t) { return t.hwnd == h; }), v.end());
}

}  // namespace ui

using namespace ui;

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Queue* q = Self();
  if (hWnd && !FromHandle(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == hWnd && t.id == id && (hWnd || id); });
  // A new thread timer gets a number from the queue, whatever id was passed.
  if (!hWnd && it == q->timers.end()) id = ++q->nextThreadTimer;
  Timer t{hWnd, id, elapse, proc, NowMs() + elapse};
  if (it != q->timers.end())
    *it = t;
  else
    q->timers.push_back(t);
  RescheduleTimers();
  return id ? id : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
  Queue* q = Self();
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == hWnd && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  RescheduleTimers();
  return TRUE;
}
