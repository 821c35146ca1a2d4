#include "shell/TolvarApp.h"

#include "base/MessageBox.h"

CTolvarApp theApp;
static COleControlModuleLifetime s_lifetime(theApp);

BOOL CTolvarApp::InitInstance() {
  BOOL bInit = COleControlModule::InitInstance();
  if (!bInit) return bInit;
  // The caption of the module's message boxes.
  AfxSetAppName("Tolvar");
  return bInit;
}

int CTolvarApp::ExitInstance() { return COleControlModule::ExitInstance(); }
