/*
 * Keeps a list of absolute paths in the host's settings; each change reads the stored list, edits
 * it and writes it back whole, with no copy held in memory.
 */
#include "RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

#include "HostSettings.h"

namespace {
const char kKey[] = "RecentFiles";
}

QStringList CRecentFiles::Files() {
  QStringList l = HostSettings().value(kKey).toStringList();
  l.removeAll(QString());
  while (l.size() > kRecentMax) l.removeLast();
  return l;
}

void CRecentFiles::Add(const QString& path) {
  QString abs = QFileInfo(path).absoluteFilePath();
  QStringList l = Files();
  l.removeAll(abs);
  l.prepend(abs);
  while (l.size() > kRecentMax) l.removeLast();
  HostSettings().setValue(kKey, l);
}

void CRecentFiles::Remove(const QString& path) {
  QStringList l = Files();
  // Stored entries are absolute, and nothing is written when none matched.
  if (l.removeAll(path)) HostSettings().setValue(kKey, l);
}
