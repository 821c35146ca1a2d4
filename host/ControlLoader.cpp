#include "ControlLoader.h"

#include <unistd.h>

#include <cstdio>

#include "base/CodePage.h"
#include "base/Module.h"
#include "base/Paths.h"
#include "ole/Com.h"
#include "ole/TypeLib.h"

namespace {

std::string HexOf(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

// The creatable class the module's type library describes: a container knows
// a control file by its library, not by a class id compiled in.
HRESULT CreatableClassOf(const std::string& path, CLSID* pClsid) {
  ITypeLib* lib = nullptr;
  BSTR bpath = Utf16ToBstr(Utf8ToUtf16(path));
  HRESULT hr = LoadTypeLib(bpath, &lib);
  SysFreeString(bpath);
  if (FAILED(hr)) return hr;
  hr = TYPE_E_ELEMENTNOTFOUND;
  for (UINT i = 0; i < lib->GetTypeInfoCount() && FAILED(hr); ++i) {
    ITypeInfo* ti = nullptr;
    if (FAILED(lib->GetTypeInfo(i, &ti))) continue;
    TYPEATTR* ta = nullptr;
    if (SUCCEEDED(ti->GetTypeAttr(&ta))) {
      if (ta->typekind == TKIND_COCLASS && (ta->wTypeFlags & TYPEFLAG_FCANCREATE)) {
        *pClsid = ta->guid;
        hr = S_OK;
      }
      ti->ReleaseTypeAttr(ta);
    }
    ti->Release();
  }
  lib->Release();
  return hr;
}

HRESULT CreateFromModule(const std::string& path, IUnknown** ppUnk, std::string* pError) {
  if (access(path.c_str(), R_OK) != 0) {
    *pError = path + " does not exist or cannot be read";
    return CO_E_DLLNOTFOUND;
  }
  // The module stays loaded for the life of the process, as a container
  // keeps its controls' servers.
  HMODULE h = LoadLibraryEx(Utf8ToCp932(path).c_str(), nullptr, 0);
  if (!h) {
    *pError = path + " does not load";
    return CO_E_DLLNOTFOUND;
  }
  auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(h, "DllGetClassObject"));
  if (!get) {
    *pError = path + " has no DllGetClassObject";
    return CO_E_ERRORINDLL;
  }
  CLSID clsid;
  HRESULT hr = CreatableClassOf(path, &clsid);
  if (FAILED(hr)) {
    *pError = path + ": its type library names no creatable class (" + HexOf(hr) + ")";
    return hr;
  }
  IClassFactory* f = nullptr;
  hr = get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&f));
  if (FAILED(hr)) {
    *pError = path + ": no class factory (" + HexOf(hr) + ")";
    return hr;
  }
  hr = f->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(ppUnk));
  f->Release();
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
