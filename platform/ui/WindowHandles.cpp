// The table of window handles: any thread may look a handle up, but a
// window's state is touched only on the thread that owns it.
#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "ui/Internal_p.h"
#include "ui/QtWindow.h"

namespace ui {
namespace {
std::mutex g_handleLock;
std::unordered_map<uintptr_t, Window*> g_windows;  // guarded by g_handleLock
uintptr_t g_nextHandle = 0x10000;                  // guarded by g_handleLock
// Handles are never given twice, so the window a thread looked up last is
// still the one its handle names until some handle is removed: the drawing
// calls of a paint, each of which looks its window up, find it without the
// lock.
std::atomic<uint64_t> g_removals{0};
struct LastLookup {
  uintptr_t handle = 0;
  Window* w = nullptr;
  uint64_t removals = 0;
};
thread_local LastLookup t_last;
}  // namespace

HWND AddWindowHandle(Window* w) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  w->handle = reinterpret_cast<HWND>(g_nextHandle);
  g_nextHandle += 4;
  g_windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
  return w->handle;
}

void RemoveWindowHandle(HWND h) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  g_windows.erase(reinterpret_cast<uintptr_t>(h));
  g_removals.fetch_add(1, std::memory_order_release);
}

Window* FromHandle(HWND h) {
  if (!h) return nullptr;
  const auto key = reinterpret_cast<uintptr_t>(h);
  const uint64_t removals = g_removals.load(std::memory_order_acquire);
  if (t_last.handle == key && t_last.removals == removals) return t_last.w;
  Window* w;
  {
    std::lock_guard<std::mutex> lock(g_handleLock);
    auto it = g_windows.find(key);
    if (it == g_windows.end()) return nullptr;
    w = it->second;
  }
  if (w->threadId != GetCurrentThreadId()) return nullptr;
  t_last = {key, w, removals};
  return w;
}

DWORD WindowThread(HWND h) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  auto it = g_windows.find(reinterpret_cast<uintptr_t>(h));
  return it == g_windows.end() ? 0 : it->second->threadId;
}

std::vector<Window*> WindowsWhere(const std::function<bool(const Window&)>& pred) {
  std::vector<Window*> out;
  {
    std::lock_guard<std::mutex> lock(g_handleLock);
    for (const auto& kv : g_windows)
      if (pred(*kv.second)) out.push_back(kv.second);
  }
  std::sort(out.begin(), out.end(), [](const Window* a, const Window* b) { return a->handle < b->handle; });
  return out;
}

QWidget* TopLevelWidget(HWND h) {
  Window* w = FromHandle(h);
  return w && w->widget ? w->widget->window() : nullptr;
}

// The first window of this thread that is shown and has something to paint,
// parents before their children.
HWND FindWindowToPaint(HWND filter, const std::set<HWND>* skip) {
  DWORD self = GetCurrentThreadId();
  for (Window* w : WindowsWhere([self](const Window& o) { return o.threadId == self && !o.update.isEmpty(); })) {
    HWND h = w->handle;
    if (skip && skip->count(h)) continue;
    if (filter && filter != h && !IsChild(filter, h)) continue;
    if (IsWindowVisible(h)) return h;
  }
  return nullptr;
}

}  // namespace ui

QWidget* UiWindowWidget(HWND hWnd) {
  ui::Window* w = ui::FromHandle(hWnd);
  return w ? w->widget : nullptr;
}
