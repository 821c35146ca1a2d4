// Ours: the user's language, as every program of the package follows it for
// the texts of its own that it has in more than one language and for Qt's
// (the standard buttons of message boxes, the file, colour and font
// dialogs).
#pragma once
#include <string>

#include "base/WinTypes.h"

// The locale for messages as the C library reads it (LC_ALL, then
// LC_MESSAGES, then LANG), straight from the environment so that no
// generated system locale is needed, without its code set or modifier
// ("ja_JP"); empty for C, POSIX or none.
std::string UiMessagesLocale();
// Whether that locale is Japanese.
BOOL UiSpeaksJapanese();
// Installs Qt's own translation for that locale once the application object
// exists (the window system does it when it starts); later calls do
// nothing. FALSE when the locale asks for a language whose translation is
// not installed; TRUE when it is installed or none is needed (English, C).
BOOL UiInstallQtTranslation();
