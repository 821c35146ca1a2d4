// A drag source for the desktop tests: a small window at the given place
// that, pressed with the mouse, drags the file named on its command line as
// a file URL (what a file manager drags), prints how the drop ended and
// ends a while after.
//   tolvar-test-dragsource FILE X Y
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class CDragSource : public QWidget {
 public:
  explicit CDragSource(QString path) : m_path(std::move(path)) {}

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(m_path)});
    drag->setMimeData(data);
    Qt::DropAction a = drag->exec(Qt::CopyAction);
    std::printf("%s\n", a == Qt::IgnoreAction ? "ignored" : "dropped");
    std::fflush(stdout);
    // The target fetches the data after the drop: the source serves it a
    // while longer.
    QTimer::singleShot(10000, qApp, &QApplication::quit);
  }

 private:
  QString m_path;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: tolvar-test-dragsource FILE X Y\n");
    return 2;
  }
  CDragSource w(QString::fromLocal8Bit(argv[1]));
  w.setWindowTitle(QStringLiteral("Tolvar drag source"));
  w.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 120, 80);
  w.show();
  return app.exec();
}
