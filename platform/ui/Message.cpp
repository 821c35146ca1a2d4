// Message queues: one per thread, with the original platform's order of
// retrieval (sent messages are delivered first, then posted messages, then
// input, WM_QUIT, WM_PAINT for an update region, WM_TIMER), and the bridge to
// Qt's event loop: while a Qt loop runs that is not one of GetMessage's
// (QApplication::exec, a modal dialog, a menu), the window-system thread's
// messages are pumped from it with pre-translation, translation and dispatch.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <set>

#include "base/CodePage.h"
#include "base/WinError.h"
#include "ui/Internal.h"

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_THREAD_ID 1444L

namespace ui {
DWORD UiThreadId();
HWND FindWindowToPaint(HWND filter, const std::set<HWND>* skip);
void SetTextDirect(Window* w, LPCSTR s);

namespace {

// One call from another thread, waited for by its sender. If call is set it runs in place of the
// window procedure. The lock of the sender's queue guards result and done, not that of the
// receiver's.
struct Sent {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  std::function<LRESULT()> call;
  LRESULT result = 0;
  bool done = false;
  struct Queue* from = nullptr;
};

// What a MSG has no field for: the typed text and the modifiers of an input message. The low byte
// of the message's lPrivate is the index into Queue::tags.
struct InputTag {
  std::u16string text;
  Qt::KeyboardModifiers mods;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  int64_t due;
};

// The lock m guards the three message lists, the quit state and alive, which other threads may
// reach. tid is set before the queue is published in g_queues.
struct Queue {
  DWORD tid = 0;
  std::mutex m;
  std::condition_variable cv;
  std::deque<MSG> posted, input;
  std::deque<std::shared_ptr<Sent>> sent;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  // Touched by the owning thread only.
  std::vector<Timer> timers;
  // Per key, 0x80 means down and 0x01 is the toggle state.
  BYTE keys[256]{};
  MSG last{};
  int sendDepth = 0;
  InputTag tags[256];
  DWORD nextTag = 1;
  int gmLevel = -1;  // the Qt loop level GetMessage/PeekMessage is waiting in
  UINT_PTR nextThreadTimer = 0x7FFF;
};

std::mutex g_qlock;
// Queues live as long as the process (the map too: a worker's queue may be
// posted to after the worker ended).
std::map<DWORD, Queue*>& g_queues = *new std::map<DWORD, Queue*>;
std::atomic<bool> g_virtual{false};
std::atomic<int64_t> g_virtualNow{0};
std::atomic<BYTE> g_async[256];

// done is set under the lock the sender holds while it checks, so the wake-up cannot fall between
// its check and its wait. The sender's queue is never freed, so from stays valid.
void CompleteSent(const std::shared_ptr<Sent>& s, LRESULT r) {
  Queue* from = s->from;
  {
    std::lock_guard<std::mutex> lock(from->m);
    s->result = r;
    s->done = true;
  }
  from->cv.notify_all();
}

// Runs when the thread ends: the queue refuses further messages, and senders still waiting get 0
// instead of blocking for good. They are completed after the queue's own lock is released, since
// completing takes the sender's lock.
struct ThreadExit {
  Queue* q = nullptr;
  ~ThreadExit() {
    if (!q) return;
    std::deque<std::shared_ptr<Sent>> pending;
    {
      std::lock_guard<std::mutex> lock(q->m);
      q->alive = false;
      pending.swap(q->sent);
    }
    for (auto& s : pending) CompleteSent(s, 0);
  }
};
thread_local ThreadExit t_exit;
thread_local bool t_pumpingFromQt = false;

class Kicker : public QObject {
 public:
  static QEvent::Type Type() {
    static int t = QEvent::registerEventType();
    return static_cast<QEvent::Type>(t);
  }
  bool event(QEvent* e) override;
  // True while a kick event is on its way, so a burst of posts costs one Qt event.
  std::atomic<bool> pending{false};
};
std::atomic<Kicker*> g_kicker{nullptr};  // made on the window-system thread, read by all
QTimer* g_qtTimer = nullptr;

// The calling thread's queue, made on first use; until then other threads cannot post to it. On
// the window-system thread it also makes the Kicker once a Qt application exists, and publishes it
// last, when its timer is ready.
Queue* Self() {
  if (!t_exit.q) {
    auto* q = new Queue;
    q->tid = GetCurrentThreadId();
    {
      std::lock_guard<std::mutex> lock(g_qlock);
      g_queues[q->tid] = q;
    }
    t_exit.q = q;
  }
  if (!g_kicker && IsUiThread() && QCoreApplication::instance()) {
    auto* k = new Kicker;
    g_qtTimer = new QTimer(k);
    g_qtTimer->setSingleShot(true);
    g_qtTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(g_qtTimer, &QTimer::timeout, [] { KickQueue(); });
    g_kicker = k;
  }
  return t_exit.q;
}

Queue* QueueOf(DWORD tid) {
  std::lock_guard<std::mutex> lock(g_qlock);
  auto it = g_queues.find(tid);
  return it == g_queues.end() ? nullptr : it->second;
}

bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

// No filter takes everything, -1 takes thread messages (those without a window), and a window
// takes its own messages and those of its descendants.
bool HwndMatch(HWND mh, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return mh == nullptr;
  return mh == filter || IsChild(filter, mh);
}

void SetKey(Queue* q, int vk, bool down) {
  BYTE& k = q->keys[vk & 0xFF];
  // The toggle flips on the change from up to down, not on auto-repeat: 0x00 pressed gives 0x81,
  // repeated stays 0x81, released gives 0x01, pressed again 0x80.
  if (down && !(k & 0x80)) k ^= 0x01;
  k = down ? (k | 0x80) : (k & ~0x80);
}

// The thread's key state follows each input message as it is taken out of
// the queue, so GetKeyState answers for the message being handled.
void ApplyInputState(Queue* q, const MSG& m) {
  const InputTag& tag = q->tags[m.lPrivate & 0xFF];
  bool shift = tag.mods & Qt::ShiftModifier, ctrl = tag.mods & Qt::ControlModifier,
       alt = tag.mods & Qt::AltModifier;
  if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    UINT vk = static_cast<UINT>(m.wParam);
    // For a modifier's own key message the message decides, whatever the tag's modifiers say.
    if (vk == VK_SHIFT) shift = down;
    if (vk == VK_CONTROL) ctrl = down;
    if (vk == VK_MENU) alt = down;
    if (down || up) SetKey(q, static_cast<int>(vk), down);
  } else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
    // The wheel message carries its distance in the high word, so the button flags must be cut out
    // of the low one.
    WPARAM f = m.message == WM_MOUSEWHEEL ? LOWORD(m.wParam) : m.wParam;
    SetKey(q, VK_LBUTTON, f & MK_LBUTTON);
    SetKey(q, VK_RBUTTON, f & MK_RBUTTON);
    SetKey(q, VK_MBUTTON, f & MK_MBUTTON);
  }
  SetKey(q, VK_SHIFT, shift);
  SetKey(q, VK_LSHIFT, shift);
  SetKey(q, VK_CONTROL, ctrl);
  SetKey(q, VK_LCONTROL, ctrl);
  SetKey(q, VK_MENU, alt);
  SetKey(q, VK_LMENU, alt);
}

// Yields 0 when the window is gone or belongs to another thread, so a message that outlives its
// window is dropped.
LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = FromHandle(h);
  if (!w) return 0;
  return CallWindowProcA(w->proc, h, msg, wp, lp);
}

// Takes one entry at a time and runs it without the lock, because the handler may itself send,
// post or wait. Its result then releases the sender.
void DeliverSent(Queue* q) {
  for (;;) {
    std::shared_ptr<Sent> s;
    {
      std::lock_guard<std::mutex> lock(q->m);
      if (q->sent.empty()) return;
      s = q->sent.front();
      q->sent.pop_front();
    }
    ++q->sendDepth;
    LRESULT r = s->call ? s->call() : CallProc(s->hwnd, s->msg, s->wp, s->lp);
    --q->sendDepth;
    CompleteSent(s, r);
  }
}

// Takes the first message that passes both filters and leaves the ones before it in place. The
// caller holds the queue's lock.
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

// One retrieval step, which does not wait. WM_PAINT and WM_TIMER are not stored anywhere: they are
// made here, when nothing queued matches, from the windows' and timers' state.
bool PeekCore(Queue* q, MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags, std::set<HWND>* painted) {
  DeliverSent(q);
  bool remove = flags & PM_REMOVE;
  bool found = false, input = false;
  {
    std::lock_guard<std::mutex> lock(q->m);
    found = TakeFrom(q->posted, out, hwnd, lo, hi, remove);
    if (!found) found = input = TakeFrom(q->input, out, hwnd, lo, hi, remove);
    if (!found && q->quit && InRange(WM_QUIT, lo, hi)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, static_cast<DWORD>(NowMs()), {0, 0}, 0};
      // The quit state is reported after the posted and input messages that match, and it is
      // cleared only by a removing call.
      if (remove) q->quit = false;
      found = true;
    }
  }
  if (found) {
    // A mere peek must not move the key state, or GetKeyState would run ahead of the message being
    // handled.
    if (remove && input) ApplyInputState(q, *out);
    if (remove) q->last = *out;
    return true;
  }
  if (InRange(WM_PAINT, lo, hi)) {
    if (HWND p = FindWindowToPaint(hwnd, painted)) {
      // The pumps pass a set so that a window is offered WM_PAINT once per run; a window that
      // leaves its update region in place would otherwise keep them busy. GetMessage and
      // PeekMessage pass null.
      if (painted) painted->insert(p);
      *out = MSG{p, WM_PAINT, 0, 0, static_cast<DWORD>(NowMs()), {0, 0}, 0};
      return true;
    }
  }
  if (InRange(WM_TIMER, lo, hi)) {
    int64_t now = NowMs();
    Timer* best = nullptr;
    for (Timer& t : q->timers)
      if (t.due <= now && HwndMatch(t.hwnd, hwnd) && (!best || t.due < best->due)) best = &t;
    if (best) {
      *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now),
                 {0, 0}, 0};
      if (remove) {
        // On the virtual clock the period counts from the due time, so it does not drift; on the
        // real one it counts from now. Periods already missed are merged: due 100, period 10 and
        // now 135 give 110, which is past, so 145.
        best->due = g_virtual ? best->due + best->elapse : now + best->elapse;
        if (best->due <= now) best->due = now + best->elapse;
        q->last = *out;
        RescheduleTimers();
      }
      return true;
    }
  }
  return false;
}

void RunOne(MSG& m) {
  if (!AfxPreTranslateMessage(&m)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

void PumpFromQt() {
  Queue* q = Self();
  DeliverSent(q);
  int level = QThread::currentThread()->loopLevel();
  // At the level GetMessage waits in, it will fetch the messages itself; only a Qt loop nested
  // deeper is pumped here. With GetMessage waiting at level 1, a kick at level 1 stops here and
  // one in a menu at level 2 goes on. Sent messages have been delivered either way.
  if ((q->gmLevel >= 0 && level <= q->gmLevel) || t_pumpingFromQt) return;
  t_pumpingFromQt = true;
  std::set<HWND> painted;
  MSG m;
  for (int guard = 0; guard < 100000 && PeekCore(q, &m, nullptr, 0, 0, PM_REMOVE, &painted); ++guard) {
    if (m.message == WM_QUIT) {
      // The quit request is put back, so that the loop outside this one finds it too. Qt's
      // application loop is told to exit only when no GetMessage is waiting and no further Qt loop
      // is nested.
      PostQuitMessage(static_cast<int>(m.wParam));
      if (level <= 1 && q->gmLevel < 0) QCoreApplication::exit(static_cast<int>(m.wParam));
      break;
    }
    RunOne(m);
  }
  // A Qt timer may fire a little early: keep the next due time armed.
  RescheduleTimers();
  t_pumpingFromQt = false;
}

bool Kicker::event(QEvent* e) {
  if (e->type() != Type()) return QObject::event(e);
  // Cleared before pumping, so that a message posted during the pump can queue a new kick; cleared
  // afterwards, that kick would be lost.
  pending = false;
  PumpFromQt();
  return true;
}

// The caller holds the queue's lock. Timers and update regions do not count as work here.
bool HasWork(Queue* q) { return !q->posted.empty() || !q->input.empty() || !q->sent.empty() || q->quit; }

// Waits until the thread may have something to retrieve.
void WaitForWork(Queue* q) {
  if (IsUiThread() && QCoreApplication::instance()) {
    RescheduleTimers();  // the wait ends at the next due timer
    int saved = q->gmLevel;
    // Marks this loop level as GetMessage's, so that kicks arriving during the wait wake it but
    // leave the messages for it. The old value is put back because waits can nest.
    q->gmLevel = QThread::currentThread()->loopLevel();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    q->gmLevel = saved;
    return;
  }
  std::unique_lock<std::mutex> lock(q->m);
  int64_t next = INT64_MAX;
  for (const Timer& t : q->timers) next = std::min(next, t.due);
  auto pred = [&] { return HasWork(q); };
  // Waiting on the predicate would return at once here, and the caller would spin.
  if (HasWork(q)) {
    // Something is there that the filter does not take: look again soon.
    q->cv.wait_for(lock, std::chrono::milliseconds(5));
  } else if (next == INT64_MAX || g_virtual) {
    // Without timers, or with a clock that does not move by itself, only a notification can end
    // the wait.
    q->cv.wait(lock, pred);
  } else {
    q->cv.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(0, next - NowMs())), pred);
  }
}

void ProcessQtEvents(Queue* q) {
  if (!IsUiThread() || !QCoreApplication::instance()) return;
  int saved = q->gmLevel;
  // As in WaitForWork, a kick handled here must not pump away the messages the caller is about to
  // look for.
  q->gmLevel = QThread::currentThread()->loopLevel();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  q->gmLevel = saved;
}

}  // namespace

int64_t NowMs() {
  if (g_virtual) return g_virtualNow;
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void KickQueue() {
  Kicker* k = g_kicker;
  if (!k) return;
  if (!k->pending.exchange(true)) QCoreApplication::postEvent(k, new QEvent(Kicker::Type()));
}

// One Qt timer serves the thread's whole list, armed for the earliest due time. Its timeout merely
// kicks the queue; PeekCore then decides which WM_TIMER is due. An overdue timer gives a delay of
// 0.
void RescheduleTimers() {
  if (!IsUiThread() || !g_qtTimer) return;
  Queue* q = Self();
  if (g_virtual || q->timers.empty()) {
    g_qtTimer->stop();
    return;
  }
  int64_t next = INT64_MAX;
  for (const Timer& t : q->timers) next = std::min(next, t.due);
  g_qtTimer->start(static_cast<int>(std::clamp<int64_t>(next - NowMs(), 0, 0x7FFFFFFF)));
}

void DropWindowTimers(HWND h) {
  Queue* q = Self();
  auto& v = q->timers;
  v.erase(std::remove_if(v.begin(), v.end(), [h](const Timer& t) { return t.hwnd == h; }), v.end());
}

void PostInput(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Qt::KeyboardModifiers mods, const std::u16string& text) {
  Queue* q = Self();
  // The tags are a ring of 256: tag 257 reuses slot 1. A message's text and modifiers therefore
  // last until 256 newer inputs have been posted.
  DWORD tag = q->nextTag++;
  q->tags[tag & 0xFF] = {text, mods};
  {
    std::lock_guard<std::mutex> lock(q->m);
    q->input.push_back(MSG{hwnd, msg, wp, lp, static_cast<DWORD>(NowMs()), {0, 0}, tag});
  }
  KickQueue();
}

void UpdateAsyncKey(int vk, bool down) { g_async[vk & 0xFF] = down ? 0x80 : 0; }

// Runs fn on the window-system thread and waits for its result. It runs in place when this is that
// thread, or when there is no such thread or queue yet; it gives 0 when that thread has ended.
LRESULT RunOnUiThread(const std::function<LRESULT()>& fn) {
  DWORD ui = UiThreadId();
  if (ui == 0 || ui == GetCurrentThreadId()) return fn();
  Queue* target = QueueOf(ui);
  if (!target) return fn();
  Queue* self = Self();
  auto s = std::make_shared<Sent>();
  s->call = fn;
  s->from = self;
  {
    std::lock_guard<std::mutex> lock(target->m);
    // Checked under the same lock that ThreadExit takes to close the queue, so an entry is either
    // refused here or completed there, and the sender cannot be left waiting.
    if (!target->alive) return 0;
    target->sent.push_back(s);
  }
  target->cv.notify_all();
  KickQueue();
  for (;;) {
    // Serving our own sent messages while waiting keeps two threads that send to each other from
    // blocking both.
    DeliverSent(self);
    std::unique_lock<std::mutex> lock(self->m);
    if (s->done) return s->result;
    self->cv.wait(lock, [&] { return s->done || !self->sent.empty(); });
    if (s->done) return s->result;
  }
}

}  // namespace ui

using namespace ui;

LRESULT CallWindowProcA(WNDPROC proc, HWND h, UINT m, WPARAM wp, LPARAM lp) { return proc ? proc(h, m, wp, lp) : 0; }

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  DWORD tid = WindowThread(hWnd);
  if (!tid) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Within a thread a send is a plain call that passes ahead of everything queued. Across threads
  // it is queued as a Sent and waited for, as in RunOnUiThread.
  if (tid == GetCurrentThreadId()) return CallProc(hWnd, Msg, wParam, lParam);
  Queue* target = QueueOf(tid);
  if (!target) return 0;
  Queue* self = Self();
  auto s = std::make_shared<Sent>();
  s->hwnd = hWnd;
  s->msg = Msg;
  s->wp = wParam;
  s->lp = lParam;
  s->from = self;
  {
    std::lock_guard<std::mutex> lock(target->m);
    if (!target->alive) return 0;
    target->sent.push_back(s);
  }
  target->cv.notify_all();
  if (tid == UiThreadId()) KickQueue();
  for (;;) {
    DeliverSent(self);  // a window of ours may be sent to meanwhile
    std::unique_lock<std::mutex> lock(self->m);
    if (s->done) return s->result;
    self->cv.wait(lock, [&] { return s->done || !self->sent.empty(); });
    if (s->done) return s->result;
  }
}

// Appends to a queue and wakes its thread both ways: through the condition variable, and through a
// kick if it is the window-system thread, which waits inside Qt. Fails once the thread has ended.
static BOOL PostTo(Queue* q, const MSG& m) {
  {
    std::lock_guard<std::mutex> lock(q->m);
    if (!q->alive) return FALSE;
    q->posted.push_back(m);
  }
  q->cv.notify_all();
  if (q->tid == UiThreadId()) KickQueue();
  return TRUE;
}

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
  // Makes the caller's own queue, so a thread can post to itself before it has retrieved anything.
  // Another thread without a queue yet makes the call fail.
  if (idThread == GetCurrentThreadId()) Self();
  Queue* q = QueueOf(idThread);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostTo(q, MSG{nullptr, Msg, wParam, lParam, static_cast<DWORD>(NowMs()), {0, 0}, 0});
}

// Sets a flag rather than queueing a message, so messages already posted still come first; a
// second call replaces the exit code.
void PostQuitMessage(int nExitCode) {
  Queue* q = Self();
  {
    std::lock_guard<std::mutex> lock(q->m);
    q->quit = true;
    q->quitCode = nExitCode;
  }
  q->cv.notify_all();
  if (IsUiThread()) KickQueue();
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi) {
  Queue* q = Self();
  for (;;) {
    // FALSE comes back for WM_QUIT and nothing else, which is what ends a message loop.
    if (PeekCore(q, lpMsg, hWnd, lo, hi, PM_REMOVE, nullptr)) return lpMsg->message != WM_QUIT;
    WaitForWork(q);
  }
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi, UINT flags) {
  Queue* q = Self();
  ProcessQtEvents(q);
  return PeekCore(q, lpMsg, hWnd, lo, hi, flags, nullptr);
}

BOOL WaitMessage() {
  Queue* q = Self();
  MSG m;
  while (!PeekCore(q, &m, nullptr, 0, 0, PM_NOREMOVE, nullptr)) WaitForWork(q);
  return TRUE;
}

// Characters of a key: the control codes of the original keyboard driver for
// the keys that have them, Ctrl+letter as 1 to 26, otherwise the key's text in
// code page 932, one message per byte.
BOOL TranslateMessage(const MSG* m) {
  if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  Queue* q = Self();
  const InputTag& tag = q->tags[m->lPrivate & 0xFF];
  UINT vk = static_cast<UINT>(m->wParam);
  bool ctrl = tag.mods & Qt::ControlModifier, alt = tag.mods & Qt::AltModifier;
  UINT charMsg = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  std::string bytes;
  switch (vk) {
    case VK_BACK: bytes = ctrl ? "\x7f" : "\x08"; break;
    case VK_TAB: if (!ctrl) bytes = "\x09"; break;
    case VK_RETURN: bytes = ctrl ? "\x0a" : "\x0d"; break;
    case VK_ESCAPE: bytes = "\x1b"; break;
    default:
      // Ctrl+C, for instance, gives 'C' - 'A' + 1 = 3. With Alt held as well, the key's own text
      // is used, since Ctrl+Alt is how AltGr characters arrive.
      if (ctrl && !alt && vk >= 'A' && vk <= 'Z') {
        bytes.assign(1, static_cast<char>(vk - 'A' + 1));
      } else if (!ctrl || alt) {
        std::u16string t;
        for (char16_t c : tag.text)
          if (c >= 0x20 && c != 0x7F) t += c;
        if (!t.empty()) bytes = Utf16ToCp932(t);
      }
  }
  if (bytes.empty()) return FALSE;
  {
    std::lock_guard<std::mutex> lock(q->m);
    // A two-byte character becomes two messages, lead byte first. They go to the posted list,
    // which is read before the input list, so the characters arrive before the next key.
    for (unsigned char b : bytes) q->posted.push_back(MSG{m->hwnd, charMsg, b, m->lParam, m->time, m->pt, 0});
  }
  KickQueue();
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* m) {
  if (!m) return 0;
  // lParam holds the timer's callback, put there by PeekCore. It is called in place of the window
  // procedure and also serves timers without a window.
  if (m->message == WM_TIMER && m->lParam) {
    reinterpret_cast<TIMERPROC>(m->lParam)(m->hwnd, WM_TIMER, m->wParam, m->time);
    return 0;
  }
  if (!m->hwnd) return 0;
  return CallProc(m->hwnd, m->message, m->wParam, m->lParam);
}

// Counts messages from other threads, as DeliverSent runs them; a send within the thread does not
// raise the depth.
BOOL InSendMessage() { return Self()->sendDepth > 0; }
DWORD GetMessageTime() { return Self()->last.time; }
DWORD GetMessagePos() { return static_cast<DWORD>(MAKELONG(Self()->last.pt.x, Self()->last.pt.y)); }
// The low 32 bits of NowMs, which wrap after about 49.7 days, so intervals must be taken by
// unsigned subtraction.
DWORD GetTickCount() { return static_cast<DWORD>(NowMs()); }

SHORT GetKeyState(int vk) {
  BYTE k = Self()->keys[vk & 0xFF];
  // A key that is down gives a negative value: 0xFF80, or 0xFF81 when it is toggled on as well.
  return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) { return static_cast<SHORT>((g_async[vk & 0xFF] & 0x80) ? 0x8000 : 0); }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Queue* q = Self();
  if (hWnd && !FromHandle(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  // The same window and id name the same timer, which is then replaced and starts a new period.
  // Without a window an id of 0 matches nothing.
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == hWnd && t.id == id && (hWnd || id); });
  // A new timer without a window gets a fresh id, whatever the caller passed; the first is 0x8000.
  // The caller needs the returned id to kill it.
  if (!hWnd && it == q->timers.end()) id = ++q->nextThreadTimer;
  Timer t{hWnd, id, elapse, proc, NowMs() + elapse};
  if (it != q->timers.end())
    *it = t;
  else
    q->timers.push_back(t);
  RescheduleTimers();
  // 0 would mean failure, so a window timer with id 0 reports 1.
  return id ? id : 1;
}

// WM_TIMER is made on retrieval, so none is left in the queue for a killed timer.
BOOL KillTimer(HWND hWnd, UINT_PTR id) {
  Queue* q = Self();
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == hWnd && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  RescheduleTimers();
  return TRUE;
}

LRESULT DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = FromHandle(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
      if (cs && cs->lpszName) SetTextDirect(w, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT: SetTextDirect(w, reinterpret_cast<LPCSTR>(lp)); return TRUE;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPSTR>(lp);
      if (!out || wp == 0) return 0;
      // wp counts the terminator: with wp = 5 a text of 8 bytes gives 4 and the closing zero.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(out, w->text.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Without a class brush the result 0 says that the background was not erased.
      if (!w->cls->background) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, w->cls->background);
      return 1;
    }
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // WM_CONTEXTMENU carries screen coordinates, whereas the mouse message has client ones.
      ClientToScreen(h, &p);
      SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      // The request climbs from parent to parent until a window handles it; wp goes on naming the
      // window it began in.
      if (w->parent) SendMessageA(w->parent, WM_CONTEXTMENU, wp, lp);
      return 0;
    case WM_KEYUP:
      // The position -1, -1 tells the handler that the menu was asked for by keyboard.
      if (wp == VK_APPS) SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
      return 0;
    case WM_SYSKEYDOWN:
      if (wp == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))
        SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
      return 0;
    case WM_MOUSEWHEEL:
      if (w->parent) return SendMessageA(w->parent, msg, wp, lp);
      return 0;
    case WM_MOUSEACTIVATE: return 1;
  }
  return 0;
}

// The virtual clock of the testkit.
void UiSetVirtualClock(bool on) {
  if (on == g_virtual) return;
  int64_t now = NowMs();
  // The virtual clock takes over at the present time, so due times already set keep their meaning.
  g_virtualNow = now;
  g_virtual = on;
  RescheduleTimers();
}

// Moves the virtual clock from one due time to the next and pumps at each, so every timer sees its
// own time. A 100 ms timer set at 0 and an advance of 250 pump at 100, at 200 and finally at 250.
void UiAdvanceClock(DWORD ms) {
  Queue* q = Self();
  int64_t target = NowMs() + ms;
  for (int guard = 0; guard < 1000000; ++guard) {
    int64_t next = INT64_MAX;
    for (const Timer& t : q->timers) next = std::min(next, t.due);
    if (next > target) break;
    // A timer already overdue must not turn the clock back.
    if (next > g_virtualNow) g_virtualNow = next;
    UiPumpMessages();
  }
  g_virtualNow = target;
  UiPumpMessages();
}

// Repeats until a round finds no message, since handling one may cause more. The painted set is
// new each round, so a window can be painted again. Returns the number of messages run.
int UiPumpMessages() {
  Queue* q = Self();
  int n = 0;
  for (int round = 0; round < 1000; ++round) {
    ProcessQtEvents(q);
    // Objects given to deleteLater are deleted here, without waiting for control to return to an
    // event loop.
    if (IsUiThread() && QCoreApplication::instance())
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::set<HWND> painted;
    MSG m;
    bool any = false;
    while (PeekCore(q, &m, nullptr, 0, 0, PM_REMOVE, &painted)) {
      any = true;
      if (m.message == WM_QUIT) {
        // Put back for the loop that has to end by it, and not counted.
        PostQuitMessage(static_cast<int>(m.wParam));
        return n;
      }
      RunOne(m);
      ++n;
    }
    if (!any) break;
  }
  return n;
}
