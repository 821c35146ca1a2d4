// Starting Qt where there may be no display: instead of Qt's lines and an
// abort, the program says in one line that it needs a display and ends with 1.
#include <errno.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <deque>
#include <string>

#include "ui/WinUser.h"

namespace {

struct Held {
  QtMsgType type;
  std::string category;
  QString text;
};

std::string g_program;         // empty: the name the program was started by
std::string g_withoutDisplay;  // how it runs without one, if it can
std::deque<Held>* g_held = nullptr;  // while Qt starts

void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    g_held->push_back({type, context.category ? context.category : "", text});
    return;
  }
  // Qt's own account (which plugins exist, reinstalling) does not help here;
  // the first thing it said while starting (which display it could not
  // reach, a library the plugin lacks) does, on the same line.
  std::string line = (g_program.empty() ? program_invocation_short_name : g_program.c_str());
  line += ": no display to show the window on (DISPLAY is not set or nobody serves it";
  if (!g_held->empty()) {
    std::string first = g_held->front().text.toStdString();
    first = first.substr(0, first.find('\n'));
    while (!first.empty() && first.back() == ' ') first.pop_back();
    if (!first.empty()) line += "; Qt: " + first;
  }
  line += ")";
  if (!g_withoutDisplay.empty()) line += "; " + g_withoutDisplay;
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

void UiNameProgram(const char* program, const char* withoutDisplay) {
  g_program = program ? program : "";
  g_withoutDisplay = withoutDisplay ? withoutDisplay : "";
}

void UiStartWithDisplay(const std::function<void()>& start) {
  if (g_held) {  // already inside a start
    start();
    return;
  }
  std::deque<Held> held;
  g_held = &held;
  QtMessageHandler previous = qInstallMessageHandler(&HoldWhileStarting);
  start();
  qInstallMessageHandler(previous);
  g_held = nullptr;
  // What Qt says while it starts well is passed on once it has started.
  for (const Held& h : held) {
    QMessageLogContext context(nullptr, 0, nullptr, h.category.c_str());
    qt_message_output(h.type, context, h.text);
  }
}
