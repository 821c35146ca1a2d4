/*
 * Creates the control object in two attempts: through the registered ProgID, then, if either the
 * lookup or the creation fails, through the class factory of the module in the package's own
 * folder. The first success returns at once with the reference in *ppUnk and its origin in *pHow.
 * A failed registry creation is remembered, so that its code can be reported if the second attempt
 * fails as well.
 */
#include "ControlLoader.h"

#include <cstdio>

#include "base/CodePage.h"
#include "base/Module.h"
#include "base/Paths.h"
#include "ole/Com.h"
#include "ole/InterfacePtr.h"

namespace {

std::string HexOf(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

// The module lookup words its own failure in *pError; only a failure of CreateInstance is worded
// here.
HRESULT CreateFromModule(const std::string& path, IUnknown** ppUnk, std::string* pError) {
  CInterfacePtr<IClassFactory> f;
  HRESULT hr = GetControlFactoryOfModule(path, &f, pError);
  if (FAILED(hr)) return hr;
  hr = f->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(ppUnk));
  if (FAILED(hr)) *pError = path + ": the factory did not create the control (" + HexOf(hr) + ")";
  return hr;
}

}  // namespace

HRESULT CreateHostedControl(IUnknown** ppUnk, std::string* pHow, std::string* pError) {
  *ppUnk = nullptr;
  std::string registryError;
  CLSID clsid;
  std::u16string progId = Utf8ToUtf16(kHostProgID);
  HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid);
  if (SUCCEEDED(hr)) {
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(ppUnk));
    if (SUCCEEDED(hr)) {
      // The module the registration pointed at, as loaded: its code holds
      // the object's functions.
      char loaded[MAX_PATH * 2] = "";
      // A COM object begins with its vtable pointer, so the module containing that address is the
      // one that implements the object, whatever path the registry named.
      HMODULE h = GetModuleHandleOfAddress(*reinterpret_cast<void**>(*ppUnk));
      if (!h || !GetModuleFileName(h, loaded, sizeof loaded)) std::snprintf(loaded, sizeof loaded, "?");
      *pHow = Cp932ToUtf8(loaded) + " (" + kHostProgID + " through the registry)";
      return hr;
    }
    // A registration that points at a module that is gone or broken: the
    // build's own module still serves.
    registryError = std::string(kHostProgID) + " is registered but does not create (" + HexOf(hr) + "); ";
  }
  std::string path = GetPackageModuleFolder() + "/Tolvar.ocx";
  std::string error;
  hr = CreateFromModule(path, ppUnk, &error);
  if (SUCCEEDED(hr)) {
    *pHow = path;
    return hr;
  }
  *pError = registryError + std::string(kHostProgID) + " is not registered and " + error;
  return hr;
}
