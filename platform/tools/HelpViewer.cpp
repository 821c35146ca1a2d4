// Winhlp32: the platform's help viewer. Shows the help file named by its one
// argument (a Windows-form or native path); our help files are HTML under
// whatever file name the package gives them.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextBrowser>

#include <cstdio>
#include <optional>

#include "HelpWindow.h"
#include "base/CodePage.h"
#include "base/CommandLine.h"
#include "base/Paths.h"
#include "ui/Language.h"
#include "ui/WinUser.h"

namespace {

// --help and --version need no display, so they are answered before the
// window system starts; -1 to go on (with the file named, if any), else the
// exit code.
int AnswerCommandLine(int argc, char** argv, std::string* pFile) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLatin1(argv[i]);  // names byte for byte
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Shows a help file (HTML) of the package, named as a native or\n"
                                                  "Windows-form path; ShellExecute starts it for \"Winhlp32\"."));
  QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
  QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Shows the version."));
  parser.addOptions({help, version});
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The help file."), QStringLiteral("[FILE]"));
  QString why;
  if (!parser.parse(args)) why = parser.errorText();
  else if (parser.positionalArguments().size() > 1) why = QStringLiteral("more than one help file");
  if (!why.isEmpty()) return RefuseCommandLine("Winhlp32", why.toStdString());
  if (!parser.isSet(help) && !parser.isSet(version)) {
    if (!parser.positionalArguments().isEmpty()) *pFile = parser.positionalArguments().first().toLatin1().toStdString();
    return -1;
  }
  QCoreApplication app(argc, argv);
  if (parser.isSet(help)) std::printf("%s", qUtf8Printable(parser.helpText()));
  else std::printf("Winhlp32 %s\n", GetPackageVersion());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  int answered = AnswerCommandLine(argc, argv, &file);
  if (answered >= 0) return answered;
  UiNameProgram("Winhlp32", nullptr);
  std::optional<QApplication> app;
  UiStartWithDisplay([&] { app.emplace(argc, argv); });
  UiInstallQtTranslation();  // the text view's own menu in the user's language
  CHelpWindow view;
  UiUsePackageIcon();
  if (file.empty()) {
    view.Browser()->setPlainText(u"ヘルプ ファイルが指定されていません。"_qs);
  } else {
    // The argument is native text; the platform's paths are code page 932.
    std::string native = PathToNative(Utf8ToCp932(file).c_str());
    view.Open(QString::fromStdString(native), QString::fromUtf8(file.c_str()));
  }
  view.show();
  return app->exec();
}
