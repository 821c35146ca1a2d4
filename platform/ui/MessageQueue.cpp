// Message queues: one per thread, with the original platform's order of
// retrieval (sent messages are delivered first, then posted messages, then
// input, WM_QUIT, WM_PAINT for an update region, WM_TIMER).
#include "base/WinError.h"
#include "ui/Queue_p.h"

namespace ui {
namespace {

// Gives each thread a queue on its first use and carries messages from any thread to the one that
// owns them. Posting finds the target queue in a locked map, appends under that queue's own lock
// and wakes its thread. Retrieval goes through one central peek, which the blocking calls repeat
// with a wait in between. The queue's lock covers the posted, sent and input lists, the quit state
// and the alive flag; the record of the last message is used without it.
std::mutex g_qlock;
// Queues live as long as the process (the map too: a worker's queue may be
// posted to after the worker ended).
std::map<DWORD, Queue*>& g_queues = *new std::map<DWORD, Queue*>;

// At the end of its thread a queue answers what is still sent to it.
struct ThreadExit {
  Queue* q = nullptr;
  ~ThreadExit() {
    if (!q) return;
    std::deque<std::shared_ptr<Sent>> pending;
    {
      std::lock_guard<std::mutex> lock(q->m);
      // Cleared under the lock that PostTo takes, so a later post is refused.
      q->alive = false;
      // Moved out so that the senders are answered without holding the queue's lock.
      pending.swap(q->sent);
    }
    for (auto& s : pending) CompleteSent(s, 0);
  }
};
// Also the thread's own pointer to its queue, which spares Self the map lookup after the first
// call.
thread_local ThreadExit t_exit;

// Takes the oldest match and leaves the messages the filter skips in their order. The caller must
// hold the queue's lock.
bool TakeFrom(std::deque<MSG>& d, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  for (auto it = d.begin(); it != d.end(); ++it) {
    if (InRange(it->message, lo, hi) && HwndMatch(it->hwnd, hwnd)) {
      *out = *it;
      if (remove) d.erase(it);
      return true;
    }
  }
  return false;
}

BOOL PostTo(Queue* q, const MSG& m) {
  {
    std::lock_guard<std::mutex> lock(q->m);
    if (!q->alive) return FALSE;
    q->posted.push_back(m);
  }
  q->cv.notify_all();
  // The window-system thread waits in Qt's event loop, not on the condition variable, so it needs
  // an event to wake it.
  if (q->tid == UiThreadId()) KickQueue();
  return TRUE;
}

}  // namespace

Queue* Self() {
  if (!t_exit.q) {
    auto* q = new Queue;
    q->tid = GetCurrentThreadId();
    {
      std::lock_guard<std::mutex> lock(g_qlock);
      // If the system reuses a thread id, the new thread's queue takes the entry over from the old
      // one.
      g_queues[q->tid] = q;
    }
    t_exit.q = q;
  }
  // Tried on each call, since the first may come before the QCoreApplication exists.
  StartQtPump();
  return t_exit.q;
}

// Null for a thread that has not made its queue yet.
Queue* QueueOf(DWORD tid) {
  std::lock_guard<std::mutex> lock(g_qlock);
  auto it = g_queues.find(tid);
  return it == g_queues.end() ? nullptr : it->second;
}

// Both bounds zero means no filter; otherwise both ends are included.
bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

bool HwndMatch(HWND mh, HWND filter) {
  if (!filter) return true;
  // The filter value -1 selects only messages that belong to no window.
  if (filter == reinterpret_cast<HWND>(-1)) return mh == nullptr;
  return mh == filter || IsChild(filter, mh);
}

// With painted given, each window is offered for WM_PAINT once per set. Without it, a window that
// still needs painting may be returned again.
bool PeekCore(Queue* q, MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags, std::set<HWND>* painted) {
  // Done before the lock is taken, as q->m is not recursive.
  DeliverSent(q);
  bool remove = flags & PM_REMOVE;
  bool found = false, input = false;
  {
    std::lock_guard<std::mutex> lock(q->m);
    found = TakeFrom(q->posted, out, hwnd, lo, hi, remove);
    if (!found) found = input = TakeFrom(q->input, out, hwnd, lo, hi, remove);
    // Quit is a flag, not a queued entry, so a matching message posted after PostQuitMessage still
    // comes out first.
    if (!found && q->quit && InRange(WM_QUIT, lo, hi)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, static_cast<DWORD>(NowMs()), {0, 0}, 0};
      if (remove) q->quit = false;
      found = true;
    }
  }
  if (found) {
    // Only removal applies the input state; a mere peek leaves it alone.
    if (remove && input) ApplyInputState(q, *out);
    if (remove) q->last = *out;
    return true;
  }
  if (InRange(WM_PAINT, lo, hi)) {
    if (HWND p = FindWindowToPaint(hwnd, painted)) {
      if (painted) painted->insert(p);
      *out = MSG{p, WM_PAINT, 0, 0, static_cast<DWORD>(NowMs()), {0, 0}, 0};
      return true;
    }
  }
  return InRange(WM_TIMER, lo, hi) && TakeDueTimer(q, out, hwnd, remove);
}

void RunOne(MSG& m) {
  if (!AfxPreTranslateMessage(&m)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

void PostInput(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Qt::KeyboardModifiers mods, const std::u16string& text,
               int qtKey) {
  Queue* q = Self();
  DWORD tag = q->nextTag++;
  // Text, modifiers and key travel beside the message in 256 slots that are reused: tag 300 lands
  // in slot 44, replacing what tag 44 left there.
  q->tags[tag & 0xFF] = {text, mods, qtKey};
  {
    std::lock_guard<std::mutex> lock(q->m);
    q->input.push_back(MSG{hwnd, msg, wp, lp, static_cast<DWORD>(NowMs()), {0, 0}, tag});
  }
  KickQueue();
}

}  // namespace ui

using namespace ui;

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return PostThreadMessageA(GetCurrentThreadId(), Msg, wParam, lParam);
  DWORD tid = WindowThread(hWnd);
  Queue* q = tid ? QueueOf(tid) : nullptr;
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(q, MSG{hWnd, Msg, wParam, lParam, static_cast<DWORD>(NowMs()), {0, 0}, 0});
}

BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Makes the caller's own queue if needed, so a thread can always post to itself; another thread
  // must already have one.
  if (idThread == GetCurrentThreadId()) Self();
  Queue* q = QueueOf(idThread);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostTo(q, MSG{nullptr, Msg, wParam, lParam, static_cast<DWORD>(NowMs()), {0, 0}, 0});
}

void PostQuitMessage(int nExitCode) {
  Queue* q = Self();
  {
    std::lock_guard<std::mutex> lock(q->m);
    q->quit = true;
    // A second call before retrieval replaces the exit code.
    q->quitCode = nExitCode;
  }
  q->cv.notify_all();
  if (IsUiThread()) KickQueue();
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi) {
  Queue* q = Self();
  for (;;) {
    // WM_QUIT is filled in and removed like other messages, but returns FALSE to end the caller's
    // loop.
    if (PeekCore(q, lpMsg, hWnd, lo, hi, PM_REMOVE, nullptr)) return lpMsg->message != WM_QUIT;
    WaitForWork(q);
  }
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi, UINT flags) {
  Queue* q = Self();
  // Lets Qt handle its waiting events first, so that messages they produce can be found by this
  // very call.
  ProcessQtEvents(q);
  return PeekCore(q, lpMsg, hWnd, lo, hi, flags, nullptr);
}

BOOL WaitMessage() {
  Queue* q = Self();
  MSG m;
  while (!PeekCore(q, &m, nullptr, 0, 0, PM_NOREMOVE, nullptr)) WaitForWork(q);
  return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask) {
  (void)pHandles;
  (void)fWaitAll;
  (void)dwWakeMask;
  // Only the message queue can be waited for; a call with handles is refused.
  if (nCount != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  Queue* q = Self();
  // Real time, whatever the tests' clock says: the wait is a thread's.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
  for (;;) {
    MSG m;
    if (PeekCore(q, &m, nullptr, 0, 0, PM_NOREMOVE, nullptr)) return WAIT_OBJECT_0;
    int64_t left = dwMilliseconds == INFINITE
                       ? INT64_MAX
                       : std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                             .count();
    // Checked after the peek, so a timeout of 0 still looks at the queue once. The remainder is
    // cut to whole milliseconds, so less than one left counts as expired.
    if (left <= 0) return WAIT_TIMEOUT;
    if (dwMilliseconds == INFINITE) {
      WaitForWork(q);
    } else {
      WaitForWorkFor(q, left);
    }
  }
}

LRESULT DispatchMessageA(const MSG* m) {
  if (!m) return 0;
  // Tested before the window handle, because a timer with a callback need not have a window.
  if (m->message == WM_TIMER && m->lParam) {
    reinterpret_cast<TIMERPROC>(m->lParam)(m->hwnd, WM_TIMER, m->wParam, m->time);
    return 0;
  }
  if (!m->hwnd) return 0;
  return CallProc(m->hwnd, m->message, m->wParam, m->lParam);
}

DWORD GetMessageTime() { return Self()->last.time; }
// Packs x into the low and y into the high 16 bits.
DWORD GetMessagePos() { return static_cast<DWORD>(MAKELONG(Self()->last.pt.x, Self()->last.pt.y)); }
