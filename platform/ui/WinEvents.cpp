// Window events for assistive technology: NotifyWinEvent hands an event to
// every hook whose range holds it, on the thread that raised it. Without a
// hook it costs one load, so windows may tell of every caret move.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "base/Thread.h"
#include "ui/WinEvent.h"
#include "ui/WinUser.h"

struct HWINEVENTHOOK__ {
  DWORD eventMin;
  DWORD eventMax;
  WINEVENTPROC proc;
};

namespace {

std::mutex g_lock;
std::vector<HWINEVENTHOOK> g_hooks;
std::atomic<int> g_count{0};

bool Hears(HWINEVENTHOOK h, DWORD event) { return event >= h->eventMin && event <= h->eventMax; }

}  // namespace

HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE, WINEVENTPROC pfnWinEventProc, DWORD, DWORD,
                              DWORD) {
  if (!pfnWinEventProc || eventMin > eventMax) return nullptr;
  auto* h = new HWINEVENTHOOK__{eventMin, eventMax, pfnWinEventProc};
  std::lock_guard<std::mutex> lock(g_lock);
  g_hooks.push_back(h);
  g_count = static_cast<int>(g_hooks.size());
  return h;
}

BOOL UnhookWinEvent(HWINEVENTHOOK hWinEventHook) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = std::find(g_hooks.begin(), g_hooks.end(), hWinEventHook);
  if (it == g_hooks.end()) return FALSE;
  g_hooks.erase(it);
  g_count = static_cast<int>(g_hooks.size());
  delete hWinEventHook;
  return TRUE;
}

BOOL IsWinEventHookInstalled(DWORD event) {
  if (g_count.load(std::memory_order_relaxed) == 0) return FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  for (HWINEVENTHOOK h : g_hooks)
    if (Hears(h, event)) return TRUE;
  return FALSE;
}

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  if (g_count.load(std::memory_order_relaxed) == 0) return;
  std::vector<HWINEVENTHOOK> hearers;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    for (HWINEVENTHOOK h : g_hooks)
      if (Hears(h, event)) hearers.push_back(h);
  }
  const DWORD thread = GetCurrentThreadId();
  // The clock of messages and timers, as the event's time is on the
  // original platform.
  const DWORD time = GetTickCount();
  for (HWINEVENTHOOK h : hearers) {
    WINEVENTPROC proc = nullptr;
    {
      // A hook may have gone while an earlier one ran.
      std::lock_guard<std::mutex> lock(g_lock);
      if (std::find(g_hooks.begin(), g_hooks.end(), h) != g_hooks.end()) proc = h->proc;
    }
    if (proc) proc(h, event, hwnd, idObject, idChild, thread, time);
  }
}
