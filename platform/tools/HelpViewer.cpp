// Winhlp32: the platform's help viewer. Shows the help file named by its one
// argument (a Windows-form or native path); our help files are HTML under
// whatever file name the package gives them.
#include <QApplication>
#include <QTextBrowser>

#include "HelpWindow.h"
#include "base/CodePage.h"
#include "base/Paths.h"
#include "ui/WinUser.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CHelpWindow view;
  UiUsePackageIcon();
  if (argc < 2) {
    view.Browser()->setPlainText(u"ヘルプ ファイルが指定されていません。"_qs);
  } else {
    // The argument is native text; the platform's paths are code page 932.
    std::string native = PathToNative(Utf8ToCp932(argv[1]).c_str());
    view.Open(QString::fromStdString(native), QString::fromUtf8(argv[1]));
  }
  view.show();
  return app.exec();
}
