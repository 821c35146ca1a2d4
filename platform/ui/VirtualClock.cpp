// The clock of messages and timers, and the testkit's virtual clock that
// stands still until a test advances it.
#include <chrono>

#include "ui/Queue_p.h"

namespace ui {
namespace {
std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_virtualNow{0};
}  // namespace

bool VirtualClockOn() { return g_virtual; }

int64_t NowMs() {
  if (g_virtual) return g_virtualNow;
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace ui

using namespace ui;

DWORD GetTickCount() { return static_cast<DWORD>(NowMs()); }

void UiSetVirtualClock(bool on) {
  if (on == g_virtual) return;
  int64_t now = NowMs();
  g_virtualNow = now;
  g_virtual = on;
  RescheduleTimers();
}

// Runs every timer that falls due on the way, at its due time.
void UiAdvanceClock(DWORD ms) {
  Queue* q = Self();
  int64_t target = NowMs() + ms;
  for (int guard = 0; guard < 1000000; ++guard) {
    int64_t next = NextTimerDue(q);
    if (next > target) break;
    if (next > g_virtualNow) g_virtualNow = next;
    UiPumpMessages();
  }
  g_virtualNow = target;
  UiPumpMessages();
}
