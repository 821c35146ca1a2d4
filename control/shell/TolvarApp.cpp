#include "shell/TolvarApp.h"

#include "base/MessageBox.h"
#include "shell/TolvarModule.h"

CTolvarApp theApp;
// The format is registered as soon as the module is loaded, before its start;
// the start registers it again and gets the same id.
static const UINT s_cfOnLoad = RegisterBinEditClipFormat();
static COleControlModuleLifetime s_lifetime(theApp);

BOOL CTolvarApp::InitInstance() {
  BOOL bInit = COleControlModule::InitInstance();
  if (!bInit) return bInit;
  // The module has no title string: its file's name is the caption of its
  // message boxes.
  AfxSetAppName("Tolvar");
  RegisterHexEditClass();
  RegisterBinEditClipFormat();
  return bInit;
}

int CTolvarApp::ExitInstance() { return COleControlModule::ExitInstance(); }
