// The host's own texts speak the user's language, from the Qt Linguist
// translations in host/translations (tolvar-host_<language>.ts, compiled to
// .qm files by the build and installed). The language is the locale's as the
// C library reads it for messages (LC_ALL, then LC_MESSAGES, then LANG),
// straight from the environment, so no generated system locale is needed;
// a locale without a translation gets the English source texts. The
// control's texts are the control's and stay Japanese.
//
// Classes use tr() (Q_DECLARE_TR_FUNCTIONS); code outside them, and code
// that runs before the application object exists (the command line), uses
// HostTr, which lupdate reads as QCoreApplication::translate.
#pragma once
#include <QString>

// The locale for messages without its code set or modifier ("ja_JP"),
// empty for C, POSIX or none.
QString HostLocaleName();

// The text in the host's language; the source text when it has no
// translation.
QString HostTr(const char* context, const char* sourceText);

// Installs the host's translation and Qt's own (the standard buttons, the
// file, colour and font dialogs) in the locale's language. Once the
// application object exists; later calls do nothing.
void LoadHostTranslations();
