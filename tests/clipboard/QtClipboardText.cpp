// A plain Qt program, as any desktop program: puts its argument (UTF-8) on
// the clipboard as text, says "ready", and serves it until its standard
// input ends (or a minute has passed).
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolvar-test-qtclip TEXT\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::clipboard()->setText(QString::fromUtf8(argv[1]));
  std::printf("ready\n");
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buf[256];
    if (read(STDIN_FILENO, buf, sizeof buf) <= 0) app.quit();
  });
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
