// The host's recent files: the last kRecentMax data files opened or saved,
// newest first, kept in the host's settings (QSettings: under
// $XDG_CONFIG_HOME), so every host of the user shares them.
#pragma once
#include <QStringList>

class CRecentFiles {
 public:
  static constexpr int kRecentMax = 8;

  // As the settings hold them now.
  static QStringList Files();
  // The path (made absolute) goes first; a copy further down goes, and so
  // does whatever falls beyond the last place.
  static void Add(const QString& path);
  static void Remove(const QString& path);
};
