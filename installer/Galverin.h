// Galverin, the installer: a wizard of three pages (the folder, the copy, the
// finish) and the worker that unpacks the package's two cabinets into the
// folder, registers the control and records every file it places.
#pragma once
#include <atomic>

#include "InstallLog.h"
#include "ui/PropSheet.h"

extern HINSTANCE g_hInstance;
// True from the start of the worker until it has finished touching the log,
// InstallDir and the page; Cancel is refused and the program waits meanwhile.
extern std::atomic<bool> g_bWorkerRunning;
// The wizard, the copy page's parent, taken on the wizard's thread before the
// worker starts (the window tree is read on the thread that owns it).
extern HWND g_hSheet;

// The thread procedure; its argument is the copy page's window.
void InstallWorker(void* page);
// Posted to the copy page by the worker as it ends after a whole copy: the
// page then says so and enables Next, on its own thread, once the worker has
// gone, so that Cancel is never refused while Next is offered.
#define WM_COPY_DONE (WM_APP + 1)
// Unpacks cabinet resource id into InstallDir: 0, an errno value, or a
// system error code.
int ExtractPayload(HWND page, int id);
UINT CabinetCallback(LPVOID context, UINT notification, UINT_PTR param1, UINT_PTR param2);
// Tells the user the installation failed with code and ends the wizard.
void ReportInstallFailure(HWND owner, HWND sheet, int code);
// Registers a .dll or .ocx (its DllRegisterServer), saying so when that fails.
void RegisterModule(LPCSTR lpszPath);

INT_PTR FolderPageProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CopyPageProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR FinishPageProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Checks the folder of field 1001 as the folder page does when Next is
// pressed; TRUE when it is taken (InstallDir set, the folder recorded).
BOOL CheckInstallFolder(HWND hDlg);

// The program: the texts, the wizard; 0 whatever happened.
int GalverinMain(HINSTANCE hInstance);
