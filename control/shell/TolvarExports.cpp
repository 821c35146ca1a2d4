// The exports of Tolvar.ocx: the control for containers, and its
// self-registration for the installer and the uninstaller.
#include "base/Module.h"
#include "ole/ControlModule.h"
#include "ole/ObjectFactory.h"
#include "ole/OleError.h"
#include "ole/OleRegister.h"
#include "shell/TolvarIds.h"

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) { return AfxDllGetClassObject(rclsid, riid, ppv); }

STDAPI DllCanUnloadNow() { return AfxDllCanUnloadNow(); }

STDAPI DllRegisterServer() {
  if (!AfxOleRegisterTypeLib(GetThisModuleHandle(), LIBID_TOLVARLib)) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(TRUE)) return SELFREG_E_CLASS;
  return S_OK;
}

STDAPI DllUnregisterServer() {
  // Both steps run whatever the first gives: after an unregistration cut
  // short (the type library already gone) the classes must still go.
  BOOL typeLib = AfxOleUnregisterTypeLib(LIBID_TOLVARLib, kTolvarLibVerMajor, kTolvarLibVerMinor, kTolvarLibLcid);
  BOOL classes = COleObjectFactory::UpdateRegistryAll(FALSE);
  if (!typeLib) return SELFREG_E_TYPELIB;
  if (!classes) return SELFREG_E_CLASS;
  return S_OK;
}
