// The bridge to Qt's event loop: while a Qt loop runs that is not one of
// GetMessage's (QApplication::exec, a modal dialog, a menu), the
// window-system thread's messages are pumped from it with pre-translation,
// translation and dispatch; a Qt timer wakes the loop for the next due timer.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "ui/Canvas_p.h"
#include "ui/Queue_p.h"

namespace ui {
namespace {

thread_local bool t_pumpingFromQt = false;

class Kicker : public QObject {
 public:
  static QEvent::Type Type() {
    static int t = QEvent::registerEventType();
    return static_cast<QEvent::Type>(t);
  }
  bool event(QEvent* e) override;
  std::atomic<bool> pending{false};
};
std::atomic<Kicker*> g_kicker{nullptr};  // made on the window-system thread, read by all
QTimer* g_qtTimer = nullptr;

void PumpFromQt() {
  Queue* q = Self();
  DeliverSent(q);
  int level = QThread::currentThread()->loopLevel();
  if ((q->gmLevel >= 0 && level <= q->gmLevel) || t_pumpingFromQt) return;
  t_pumpingFromQt = true;
  std::set<HWND> painted;
  MSG m;
  for (int guard = 0; guard < 100000 && PeekCore(q, &m, nullptr, 0, 0, PM_REMOVE, &painted); ++guard) {
    if (m.message == WM_QUIT) {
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
  pending = false;
  PumpFromQt();
  ShowDrawnSurfaces();
  return true;
}

bool HasWork(Queue* q) { return !q->posted.empty() || !q->input.empty() || !q->sent.empty() || q->quit; }

}  // namespace

void StartQtPump() {
  if (g_kicker || !IsUiThread() || !QCoreApplication::instance()) return;
  auto* k = new Kicker;
  g_qtTimer = new QTimer(k);
  g_qtTimer->setSingleShot(true);
  g_qtTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(g_qtTimer, &QTimer::timeout, [] { KickQueue(); });
  g_kicker = k;
}

void KickQueue() {
  Kicker* k = g_kicker;
  if (!k) return;
  if (!k->pending.exchange(true)) QCoreApplication::postEvent(k, new QEvent(Kicker::Type()));
}

void RescheduleTimers() {
  if (!IsUiThread() || !g_qtTimer) return;
  Queue* q = Self();
  if (VirtualClockOn() || q->timers.empty()) {
    g_qtTimer->stop();
    return;
  }
  g_qtTimer->start(static_cast<int>(std::clamp<int64_t>(NextTimerDue(q) - NowMs(), 0, 0x7FFFFFFF)));
}

void WaitForWork(Queue* q) {
  if (IsUiThread() && QCoreApplication::instance()) {
    ShowDrawnSurfaces();
    RescheduleTimers();  // the wait ends at the next due timer
    int saved = q->gmLevel;
    q->gmLevel = QThread::currentThread()->loopLevel();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    q->gmLevel = saved;
    return;
  }
  std::unique_lock<std::mutex> lock(q->m);
  int64_t next = NextTimerDue(q);
  auto pred = [&] { return HasWork(q); };
  if (HasWork(q)) {
    // Something is there that the filter does not take: look again soon.
    q->cv.wait_for(lock, std::chrono::milliseconds(5));
  } else if (next == INT64_MAX || VirtualClockOn()) {
    q->cv.wait(lock, pred);
  } else {
    q->cv.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(0, next - NowMs())), pred);
  }
}

bool WaitForWorkFor(Queue* q, int64_t ms) {
  if (ms <= 0) return false;
  if (IsUiThread() && QCoreApplication::instance()) {
    // Qt waits without a limit of its own: a timer of ours ends the wait.
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    limit.start(static_cast<int>(std::min<int64_t>(ms, 0x7FFFFFFF)));
    WaitForWork(q);
    return limit.isActive();
  }
  std::unique_lock<std::mutex> lock(q->m);
  return q->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return HasWork(q); });
}

void ProcessQtEvents(Queue* q) {
  if (!IsUiThread() || !QCoreApplication::instance()) return;
  ShowDrawnSurfaces();
  int saved = q->gmLevel;
  q->gmLevel = QThread::currentThread()->loopLevel();
  // Woken first: the glib dispatcher looks at the display connection's
  // events only after a wake-up, and one that came while it was busy is
  // used up by its posted events, leaving keys waiting until the next.
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  q->gmLevel = saved;
}

}  // namespace ui

using namespace ui;

// The testkit's pump: everything that is waiting, Qt's events included.
int UiPumpMessages() {
  Queue* q = Self();
  int n = 0;
  for (int round = 0; round < 1000; ++round) {
    ProcessQtEvents(q);
    if (IsUiThread() && QCoreApplication::instance())
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::set<HWND> painted;
    MSG m;
    bool any = false;
    while (PeekCore(q, &m, nullptr, 0, 0, PM_REMOVE, &painted)) {
      any = true;
      if (m.message == WM_QUIT) {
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
