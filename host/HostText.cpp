#include "HostText.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QTranslator>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "ui/Language.h"

namespace {

// Where the build puts the .qm files, relative to the program's folder: the
// same in the build tree and in an installation.
QString TranslationsFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  QString exe = n > 0 ? QString::fromLocal8Bit(buf, static_cast<int>(n)) : QString();
  int slash = exe.lastIndexOf(u'/');
  return (slash > 0 ? exe.left(slash) : QStringLiteral(".")) + QStringLiteral("/" TOLVAR_HOST_TRANSLATIONS);
}

// Loaded on first use and kept for the life of the process: the application
// keeps using it once installed.
QTranslator* HostTranslator() {
  static QTranslator* s_translator = [] {
    auto* t = new QTranslator;
    QString locale = HostLocaleName();
    // tolvar-host_ja_JP.qm, then tolvar-host_ja.qm.
    if (!locale.isEmpty()) (void)t->load(QStringLiteral("tolvar-host_") + locale, TranslationsFolder(), QStringLiteral("_"));
    return t;
  }();
  return s_translator;
}

}  // namespace

QString HostLocaleName() { return QString::fromStdString(UiMessagesLocale()); }

QString HostTr(const char* context, const char* sourceText) {
  QString t = HostTranslator()->translate(context, sourceText);
  return t.isNull() ? QString::fromUtf8(sourceText) : t;
}

void LoadHostTranslations() {
  static bool s_loaded = false;
  if (s_loaded || !QCoreApplication::instance()) return;
  s_loaded = true;
  if (HostTranslator()->isEmpty()) return;
  QCoreApplication::installTranslator(HostTranslator());
  // Qt's own, as every program of the package loads it.
  if (!UiInstallQtTranslation())
    std::fprintf(stderr, "tolvar-host: %s\n",
                 qUtf8Printable(HostTr("LoadHostTranslations", "Qt's translation (qtbase_%1.qm) is missing")
                                    .arg(HostLocaleName())));
}
