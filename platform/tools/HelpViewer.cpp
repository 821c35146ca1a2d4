// Winhlp32: the platform's help viewer. Shows the help file named by its one
// argument (a Windows-form or native path); our help files are HTML under
// whatever file name the package gives them.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "base/CodePage.h"
#include "base/Paths.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextBrowser view;
  view.setOpenExternalLinks(false);
  view.resize(640, 480);
  if (argc < 2) {
    view.setWindowTitle(QStringLiteral("Winhlp32"));
    view.setPlainText(u"ヘルプ ファイルが指定されていません。"_qs);
  } else {
    // The argument is native text; the platform's paths are code page 932.
    std::string native = PathToNative(Utf8ToCp932(argv[1]).c_str());
    QFile f(QString::fromStdString(native));
    QString name = QFileInfo(f).fileName();
    view.setWindowTitle(name + u" - ヘルプ"_qs);
    if (!f.open(QIODevice::ReadOnly)) {
      view.setPlainText(u"ヘルプ ファイル「"_qs + QString::fromUtf8(argv[1]) + u"」を開けません。"_qs);
    } else {
      QByteArray bytes = f.readAll();
      std::string raw(bytes.constData(), static_cast<size_t>(bytes.size()));
      // UTF-8 when the bytes are valid UTF-8, else code page 932.
      QString text = Cp932ToUtf8(Utf8ToCp932(raw)) == raw ? QString::fromUtf8(bytes)
                                                          : QString::fromStdU16String(Cp932ToUtf16(raw));
      view.setSearchPaths({QFileInfo(f).absolutePath()});
      view.setHtml(text);
    }
  }
  view.show();
  return app.exec();
}
