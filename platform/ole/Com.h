// Finding and creating classes through the registry: a class id names its
// in-process server (HKEY_CLASSES_ROOT\CLSID\{…}\InprocServer32), which is
// loaded by path and asked for the class's factory (DllGetClassObject).
#pragma once
#include <string>

#include "ole/Unknown.h"

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)

// Accepted for callers written in the original style; nothing to set up.
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize();

// HKEY_CLASSES_ROOT\<ProgID>\CLSID; CO_E_CLASSSTRING when the ProgID is not
// registered or its class id does not parse.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// REGDB_E_CLASSNOTREG without a registered in-process server,
// CO_E_DLLNOTFOUND when the module does not load, CO_E_ERRORINDLL when it has
// no DllGetClassObject; otherwise the module's answer.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
// Unloads the modules loaded for classes whose DllCanUnloadNow says S_OK.
void CoFreeUnusedLibraries();

// Ours: the factory of the creatable class that a control module's own type
// library describes, from the module by path (UTF-8), as a container loads a
// control file that is not registered. The module stays loaded for the life
// of the process. CO_E_DLLNOTFOUND when it cannot be read or does not load,
// CO_E_ERRORINDLL without DllGetClassObject, TYPE_E_ELEMENTNOTFOUND when the
// library names no creatable class; *pError says which, for the user.
HRESULT GetControlFactoryOfModule(const std::string& path, IClassFactory** ppFactory, std::string* pError);
