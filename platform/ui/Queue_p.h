// A thread's message queue, shared by the sources that fill and empty it
// (posting, sending, timers, key state, the bridge to Qt's loop). Only the
// sources of platform/ui include this.
#pragma once
#include <set>

#include "ui/Internal_p.h"

namespace ui {

// A message (or a call) sent from another thread, waiting for its answer.
struct Queue;
struct Sent {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  std::function<LRESULT()> call;
  LRESULT result = 0;
  bool done = false;
  Queue* from = nullptr;
};

// What Qt said about a key event besides its message: the text it typed and
// the modifiers, found again through the message's lPrivate.
struct InputTag {
  std::u16string text;
  Qt::KeyboardModifiers mods;
  int key = 0;  // the Qt key of a key message, to offer it to Qt's shortcuts
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  int64_t due;
};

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
  BYTE keys[256]{};
  MSG last{};
  int sendDepth = 0;
  InputTag tags[256];
  DWORD nextTag = 1;
  int gmLevel = -1;  // the Qt loop level GetMessage/PeekMessage is waiting in
  UINT menuKey = 0;  // Alt or a plain F10, down with no other key or button since
  UINT_PTR nextThreadTimer = 0x7FFF;
};

Queue* Self();               // the calling thread's queue, made on first use
Queue* QueueOf(DWORD tid);   // null when that thread never had one

// Retrieval (the order of the original platform) and dispatch.
bool InRange(UINT m, UINT lo, UINT hi);
bool HwndMatch(HWND mh, HWND filter);
bool PeekCore(Queue* q, MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags, std::set<HWND>* painted);
void RunOne(MSG& m);  // pre-translation, translation and dispatch

// Sending.
LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void DeliverSent(Queue* q);
void CompleteSent(const std::shared_ptr<Sent>& s, LRESULT r);

// Timers.
bool TakeDueTimer(Queue* q, MSG* out, HWND hwnd, bool remove);
int64_t NextTimerDue(const Queue* q);  // INT64_MAX with no timers
bool VirtualClockOn();

// Key state.
void ApplyInputState(Queue* q, const MSG& m);
// Whether the key being released (Alt or F10) was pressed alone, as the
// menu key: no other key or mouse button in between, F10 without Shift or
// Ctrl. Asking forgets it.
bool TakeMenuKey(UINT vk);

// The bridge to Qt's loop.
void StartQtPump();                 // on the window-system thread, once Qt runs
void WaitForWork(Queue* q);         // until the thread may have something to retrieve
// The same for at most ms milliseconds; false when the time ran out.
bool WaitForWorkFor(Queue* q, int64_t ms);
void ProcessQtEvents(Queue* q);

}  // namespace ui
