// The host's settings (recent files, the window's place), in the user's
// configuration folder: $XDG_CONFIG_HOME/tolvar/tolvar-host.conf, by Qt's
// defaults for the organisation and application names.
#pragma once
#include <QSettings>

inline QSettings HostSettings() { return QSettings(QStringLiteral("tolvar"), QStringLiteral("tolvar-host")); }
