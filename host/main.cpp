// tolvar-host: the container program. With a display it shows a window with
// a form hosting the control; --script runs automation and input commands
// headless, --snapshot writes a picture of the form headless.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "HostForm.h"
#include "HostWindow.h"
#include "HostText.h"
#include "ScriptRunner.h"
#include "ScriptStdin.h"
#include "base/CodePage.h"
#include "base/CommandLine.h"
#include "base/MessageBox.h"
#include "base/Paths.h"
#include "ui/TestHooks.h"
#include "ui/WinUser.h"

namespace {

const char kUsage[] =
    "  tolvar-host [--form FORM] [--quit-after MS] [DATAFILE]\n"
    "  tolvar-host --snapshot OUT.png [--size WxH] [--form FORM] [DATAFILE]\n"
    "  tolvar-host --script FILE|- [--size WxH]";

struct Options {
  std::string script, snapshot, form, data;
  int cx = 720, cy = 420;
  int quitAfterMs = 0;
  bool help = false, version = false;
};

// The snapshot shows no box: each one is told on standard error and takes
// its default button.
int TellBox(HWND, LPCSTR lpText, LPCSTR, UINT uType) {
  std::fprintf(stderr, "tolvar-host: message: %s\n", Cp932ToUtf8(lpText ? lpText : "").c_str());
  return DefaultMessageBoxResult(uType);
}

struct CTellBoxes {
  // The initializer installs TellBox and keeps the interceptor it replaced, which the destructor
  // puts back on every way out of the scope.
  MESSAGEBOXPROC m_pfnPrevious = SetMessageBoxInterceptor(&TellBox);
  ~CTellBoxes() { SetMessageBoxInterceptor(m_pfnPrevious); }
};

bool ParseSize(const char* s, int* cx, int* cy) {
  char x = 0;
  char rest = 0;
  int w = 0, h = 0;
  // Exactly three conversions must succeed: "720x420" gives 3, "720" only 1, and "720x420px" 4
  // because the trailing character lands in rest.
  if (std::sscanf(s, "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
  // The outputs are written only past this test, so a refused size leaves the caller's values
  // alone.
  if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
  *cx = w;
  *cy = h;
  return true;
}

// The options, described in the host's language; --help prints them.
struct CHostOptions {
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, HostTr("main", "Shows this help.")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, HostTr("main", "Shows the version.")};
  QCommandLineOption form{QStringLiteral("form"), HostTr("main", "Loads the form file FORM first."),
                          QStringLiteral("FORM")};
  QCommandLineOption quitAfter{QStringLiteral("quit-after"), HostTr("main", "Closes the window after MS milliseconds."),
                               QStringLiteral("MS")};
  QCommandLineOption snapshot{QStringLiteral("snapshot"),
                              HostTr("main", "Writes a picture of the form to OUT.png, with no display."),
                              QStringLiteral("OUT.png")};
  QCommandLineOption script{QStringLiteral("script"),
                            HostTr("main", "Runs the script FILE (- for standard input), with no display."),
                            QStringLiteral("FILE")};
  QCommandLineOption size{QStringLiteral("size"),
                          HostTr("main", "The form's size for --snapshot and --script (default 720x420)."),
                          QStringLiteral("WxH")};
  QCommandLineParser parser;

  CHostOptions() {
    parser.setApplicationDescription(HostTr("main", "The Tolvar control on a form: a binary editor.") + u"\n\n"_qs +
                                     QString::fromUtf8(kUsage));
    parser.addOptions({help, version, form, quitAfter, snapshot, script, size});
    parser.addPositionalArgument(QStringLiteral("DATAFILE"), HostTr("main", "The file to open (LoadFrom)."),
                                 QStringLiteral("[DATAFILE]"));
  }
};

bool ParseArgs(int argc, char** argv, Options* o, std::string* err) {
  // Each byte a character of its own, so that a name reaches the file system
  // as it was given, UTF-8 or not (option names are ASCII).
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLatin1(argv[i]);
  CHostOptions opts;
  QCommandLineParser& p = opts.parser;
  if (!p.parse(args)) {
    // Qt's reasons are English; ours speak the host's language.
    if (!p.unknownOptionNames().isEmpty()) {
      QString name = QString::fromUtf8(p.unknownOptionNames().first().toLatin1());
      *err = HostTr("main", "unknown option %1").arg((name.size() > 1 ? u"--"_qs : u"-"_qs) + name).toStdString();
    } else {
      *err = HostTr("main", "%1 needs a value").arg(QString::fromUtf8(argv[argc - 1])).toStdString();
    }
    return false;
  }
  o->help = p.isSet(opts.help);
  o->version = p.isSet(opts.version);
  auto raw = [](const QString& value) { return value.toLatin1().toStdString(); };
  o->script = raw(p.value(opts.script));
  o->snapshot = raw(p.value(opts.snapshot));
  o->form = raw(p.value(opts.form));
  if (p.isSet(opts.quitAfter)) {
    std::string s = raw(p.value(opts.quitAfter));
    char* end = nullptr;
    long ms = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || ms < 1 || ms > 86400000) {
      *err = HostTr("main", "--quit-after wants milliseconds, 1 to 86400000, not \"%1\"")
                 .arg(QString::fromLocal8Bit(s.c_str()))
                 .toStdString();
      return false;
    }
    o->quitAfterMs = static_cast<int>(ms);
  }
  if (p.isSet(opts.size) && !ParseSize(raw(p.value(opts.size)).c_str(), &o->cx, &o->cy)) {
    *err = HostTr("main", "--size wants WIDTHxHEIGHT, each 1 to 8192, not \"%1\"")
               .arg(QString::fromLocal8Bit(raw(p.value(opts.size)).c_str()))
               .toStdString();
    return false;
  }
  const QStringList files = p.positionalArguments();
  if (files.size() > 1) {
    *err = HostTr("main", "more than one data file").toStdString();
    return false;
  }
  if (!files.isEmpty()) o->data = raw(files.first());
  if (!o->script.empty() && !o->snapshot.empty()) {
    *err = HostTr("main", "--script and --snapshot do not go together").toStdString();
    return false;
  }
  if (!o->script.empty() && (!o->data.empty() || !o->form.empty())) {
    *err = HostTr("main", "a script loads its own files (invoke LoadFrom, loadform)").toStdString();
    return false;
  }
  return true;
}

// The window system (and with it the application object) first, so that
// the form's own texts are translated from the start.
void StartHeadless() {
  InitWindowSystem();
  LoadHostTranslations();
}

int RunSnapshot(const Options& o) {
  CTellBoxes boxes;
  StartHeadless();
  CHostForm form;
  std::string err;
  if (!form.CreateForm(o.cx, o.cy, &err)) {
    std::fprintf(stderr, "tolvar-host: %s\n", err.c_str());
    return 1;
  }
  form.ShowWindow(SW_SHOW);
  if (!o.form.empty() && !form.LoadForm(o.form, &err)) {
    std::fprintf(stderr, "tolvar-host: %s\n", err.c_str());
    return 1;
  }
  if (!o.data.empty() && !form.LoadData(o.data, &err)) {
    std::fprintf(stderr, "tolvar-host: %s\n", err.c_str());
    return 1;
  }
  UiPumpMessages();
  if (!form.ControlWindow())
    std::fprintf(stderr, "tolvar-host: %s\n",
                 qUtf8Printable(HostTr("main", "note: the control has no window")));
  if (!UiSaveWidgetPng(form.GetSafeHwnd(), o.snapshot.c_str())) {
    std::fprintf(stderr, "tolvar-host: %s: %s\n", o.snapshot.c_str(),
                 qUtf8Printable(HostTr("main", "the picture cannot be written")));
    return 1;
  }
  std::printf("%s\n", o.snapshot.c_str());
  return 0;
}

int RunScript(const Options& o) {
  std::ifstream file;
  std::istream* in = &ScriptStdin();
  if (o.script != "-") {
    std::string why = WhyUnreadable(o.script);
    if (!why.empty()) {
      std::fprintf(stderr, "tolvar-host: %s: %s\n", o.script.c_str(), why.c_str());
      return 2;
    }
    file.open(o.script, std::ios::binary);
    in = &file;
  }
  StartHeadless();
  CHostForm form;
  // The script reads the control's events: they are kept from the start.
  form.Events().KeepHeard(TRUE);
  std::string err;
  if (!form.CreateForm(o.cx, o.cy, &err)) {
    std::fprintf(stderr, "tolvar-host: %s\n", err.c_str());
    return 2;
  }
  form.ShowWindow(SW_SHOW);
  UiPumpMessages();
  int failed;
  {
    CScriptRunner runner(&form, std::cout);
    failed = runner.Run(*in);
  }
  form.CloseForm();
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a file-size limit fails and is reported like any failed
  // save, instead of ending the program with the data in it.
  std::signal(SIGXFSZ, SIG_IGN);
  // Without HOME, Qt would keep the settings in /.config, which every such
  // user shares; the home folder is the user's own, as the platform's is.
  const char* home = std::getenv("HOME");
  if ((!home || !*home) && !GetHomeFolder().empty()) setenv("HOME", GetHomeFolder().c_str(), 1);
  UiNameProgram("tolvar-host",
                "--snapshot and --script run without one, and QT_QPA_PLATFORM=offscreen runs any mode headless");
  Options o;
  std::string err;
  if (!ParseArgs(argc, argv, &o, &err)) {
    std::fprintf(stderr, "tolvar-host: %s (%s)\n", err.c_str(), qUtf8Printable(HostTr("main", "see tolvar-host --help")));
    return 2;
  }
  if (o.help || o.version) {
    // Neither needs a display: a plain application object names the program.
    QCoreApplication app(argc, argv);
    LoadHostTranslations();
    if (o.help) std::printf("%s", qUtf8Printable(CHostOptions().parser.helpText()));
    else std::printf("tolvar-host %s\n", GetPackageVersion());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!o.script.empty() || !o.snapshot.empty()) {
    // Headless: no display is needed, and none is touched, unless the caller
    // asks for X11 (QT_QPA_PLATFORM=xcb: the desktop's own clipboard).
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (!qpa || std::strcmp(qpa, "xcb") != 0) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return o.script.empty() ? RunSnapshot(o) : RunScript(o);
  }
  return RunHostWindow(argc, argv, o.data, o.form, o.quitAfterMs);
}
