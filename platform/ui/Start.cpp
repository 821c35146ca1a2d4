// Starting the window system: the thread that first creates a window or
// registers a class becomes the window-system thread for the process.
#include <QApplication>
#include <QDirIterator>
#include <QIcon>

#include "base/MessageBox.h"
#include "ui/Gdi_p.h"
#include "ui/Internal_p.h"
#include "ui/Language.h"
#include "ui/Queue_p.h"

int PresentMessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

namespace ui {
// Built-in classes with a widget of their own are added by the dialog
// controls; the core has none but the ones every window needs.
void RegisterControlClasses();
// Qt's accessibility reads our windows through their accessible objects.
void StartAccessibility();

namespace {
std::atomic<DWORD> g_uiThread{0};
QApplication* g_app = nullptr;
int g_argc = 1;
char g_arg0[] = "tolvar";
char* g_argv[] = {g_arg0, nullptr};
}  // namespace

bool StartOnThisThread() {
  DWORD self = GetCurrentThreadId();
  DWORD expected = 0;
  if (g_uiThread.load() == self) return true;
  if (!g_uiThread.compare_exchange_strong(expected, self)) return false;
  if (!QCoreApplication::instance()) {
    // The application object stays for the life of the process: at exit the
    // main thread's Qt state is gone before any handler could delete it.
    UiStartWithDisplay([] { g_app = new QApplication(g_argc, g_argv); });
    QApplication::setWindowIcon(PackageIcon());
  }
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's own texts (the buttons of every message box) in the user's
  // language, in every program, as the program's own texts are.
  UiInstallQtTranslation();
  SetMessageBoxPresenter(&PresentMessageBox);
  RegisterControlClasses();
  StartAccessibility();
  WatchSysColors();
  // From the start: in a program that runs Qt's own loop and never asks for
  // a message, the windows' paints and input wait for this pump.
  StartQtPump();
  return true;
}

// Built into the library (the PNGs made from the SVG at build time), so that a
// window has it wherever the package lies and whatever icon theme is in use.
QIcon PackageIcon() {
  static const QIcon s_icon = [] {
    QIcon icon;
    QDirIterator it(QStringLiteral(":/tolvar/icons"), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) icon.addFile(it.next());
    return icon;
  }();
  return s_icon;
}

bool IsUiThread() { return g_uiThread.load() != 0 && g_uiThread.load() == GetCurrentThreadId(); }
DWORD UiThreadId() { return g_uiThread.load(); }

}  // namespace ui

BOOL InitWindowSystem() { return ui::StartOnThisThread() ? TRUE : FALSE; }

void UiUsePackageIcon() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setWindowIcon(ui::PackageIcon());
}
