// The user's language: the locale for messages and Qt's own translation.
#include "ui/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <cstdlib>
#include <cstring>

std::string UiMessagesLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string s = v;
    s = s.substr(0, s.find_first_of(".@"));
    return s == "C" || s == "POSIX" ? std::string() : s;
  }
  return std::string();
}

BOOL UiSpeaksJapanese() { return UiMessagesLocale().rfind("ja", 0) == 0; }

BOOL UiInstallQtTranslation() {
  static int s_state = -1;  // -1 not tried, else the answer
  if (s_state >= 0) return s_state;
  if (!QCoreApplication::instance()) return TRUE;
  std::string locale = UiMessagesLocale();
  // Qt's own texts are English.
  if (locale.empty() || locale.rfind("en", 0) == 0) return s_state = TRUE;
  // Kept for the life of the process: the application keeps using it.
  auto* qt = new QTranslator;
  // qtbase_ja_JP.qm, then qtbase_ja.qm.
  if (!qt->load(QStringLiteral("qtbase_") + QString::fromStdString(locale),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("_"))) {
    delete qt;
    return s_state = FALSE;
  }
  QCoreApplication::installTranslator(qt);
  return s_state = TRUE;
}
