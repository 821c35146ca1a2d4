/*
 * Runs Qt's startup with a message handler that queues ordinary messages and, on a fatal one,
 * prints a single explanation and exits. The handler is a plain function, so it reaches the queue
 * through g_held, which must be set before the handler is installed and cleared only after the
 * previous one is back. The queue is then replayed through that previous handler.
 */
#include "DisplayStart.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <deque>
#include <string>

namespace {

struct Held {
  QtMsgType type;
  // A copy, because the context's pointer need not outlive the handler call.
  std::string category;
  QString text;
};

std::deque<Held>* g_held = nullptr;  // while Qt starts

void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    g_held->push_back({type, context.category ? context.category : "", text});
    return;
  }
  // Qt's own account (which plugins exist, reinstalling) does not help here.
  std::fputs(
      "tolvar-host: no display to show the window on (DISPLAY is not set or nobody serves it); "
      "--snapshot and --script run without one, and QT_QPA_PLATFORM=offscreen runs any mode headless\n",
      stderr);
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

void StartWithDisplay(const std::function<void()>& start) {
  std::deque<Held> held;
  g_held = &held;
  QtMessageHandler previous = qInstallMessageHandler(&HoldWhileStarting);
  start();
  qInstallMessageHandler(previous);
  g_held = nullptr;
  for (const Held& h : held) {
    QMessageLogContext context(nullptr, 0, nullptr, h.category.c_str());
    qt_message_output(h.type, context, h.text);
  }
}
