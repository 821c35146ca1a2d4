// Sending: a message to a window of this thread calls its procedure; to a
// window of another thread (or a call for the window-system thread) it is
// queued there and the sender waits, serving what is sent to it meanwhile.
#include "base/WinError.h"
#include "ui/Queue_p.h"

namespace ui {
namespace {

// Queues s for target's thread and waits for the answer.
LRESULT SendAndWait(Queue* target, const std::shared_ptr<Sent>& s) {
  Queue* self = Self();
  s->from = self;
  {
    std::lock_guard<std::mutex> lock(target->m);
    if (!target->alive) return 0;
    target->sent.push_back(s);
  }
  target->cv.notify_all();
  if (target->tid == UiThreadId()) KickQueue();
  for (;;) {
    DeliverSent(self);  // a window of ours may be sent to meanwhile
    std::unique_lock<std::mutex> lock(self->m);
    if (s->done) return s->result;
    self->cv.wait(lock, [&] { return s->done || !self->sent.empty(); });
    if (s->done) return s->result;
  }
}

}  // namespace

void CompleteSent(const std::shared_ptr<Sent>& s, LRESULT r) {
  Queue* from = s->from;
  {
    std::lock_guard<std::mutex> lock(from->m);
    s->result = r;
    s->done = true;
  }
  from->cv.notify_all();
}

LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = FromHandle(h);
  if (!w) return 0;
  return CallWindowProcA(w->proc, h, msg, wp, lp);
}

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

LRESULT RunOnUiThread(const std::function<LRESULT()>& fn) {
  DWORD ui = UiThreadId();
  if (ui == 0 || ui == GetCurrentThreadId()) return fn();
  Queue* target = QueueOf(ui);
  if (!target) return fn();
  auto s = std::make_shared<Sent>();
  s->call = fn;
  return SendAndWait(target, s);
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
  if (tid == GetCurrentThreadId()) return CallProc(hWnd, Msg, wParam, lParam);
  Queue* target = QueueOf(tid);
  if (!target) return 0;
  auto s = std::make_shared<Sent>();
  s->hwnd = hWnd;
  s->msg = Msg;
  s->wp = wParam;
  s->lp = lParam;
  return SendAndWait(target, s);
}

BOOL InSendMessage() { return Self()->sendDepth > 0; }
