/*
 * Turns class ids, ProgIDs and module paths into class factories and objects. CoCreateInstance
 * goes through CoGetClassObject, which reads the server path from the registry, loads the module
 * once per path and asks it for the factory. The loaded modules sit in one map behind one mutex,
 * and CoFreeUnusedLibraries empties that map of the modules that agree to go.
 * GetControlFactoryOfModule bypasses both registry and map: it loads a file by path and learns the
 * class id from the file's own type library.
 */
#include "ole/Com.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "base/CodePage.h"
#include "base/Module.h"
#include "base/Registry.h"
#include "ole/Bstr.h"
#include "ole/InterfacePtr.h"
#include "ole/TypeLib.h"

namespace {

// A null pfnCanUnloadNow means the module exports no DllCanUnloadNow; CoFreeUnusedLibraries then
// keeps it loaded.
struct LoadedServer {
  HMODULE hModule;
  LPFNCANUNLOADNOW pfnCanUnloadNow;
};

std::mutex& ServerLock() {
  static std::mutex s_lock;
  return s_lock;
}

// Servers loaded for classes, by path, kept until CoFreeUnusedLibraries.
std::map<std::string, LoadedServer>& Servers() {
  // Allocated and not deleted, so the map is still usable while other static objects are being
  // destroyed at exit.
  static auto* s_servers = new std::map<std::string, LoadedServer>;
  return *s_servers;
}

bool QueryDefault(LPCSTR key, CString* pValue) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  DWORD cb = 0, type = 0;
  LONG r = RegQueryValueEx(h, nullptr, nullptr, &type, nullptr, &cb);
  // One byte more than the reported size, so a value stored without its terminating zero still
  // ends in one: 5 stored bytes get a 6-byte buffer.
  std::string buf(cb + 1, '\0');
  if (r == ERROR_SUCCESS) r = RegQueryValueEx(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&buf[0]), &cb);
  RegCloseKey(h);
  if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  *pValue = buf.c_str();
  return true;
}

}  // namespace

HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  CString text;
  CString progId = OleStrToAnsi(lpszProgID);
  if (progId.IsEmpty() || !QueryDefault(progId + "\\CLSID", &text) || !GuidFromText(text, lpclsid))
    return CO_E_CLASSSTRING;
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  // A bit test, so CLSCTX_ALL (0x7) passes, while CLSCTX_LOCAL_SERVER (0x4) alone is refused.
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  CString path;
  if (!QueryDefault(CString("CLSID\\") + GuidToText(rclsid) + "\\InprocServer32", &path) || path.IsEmpty())
    return REGDB_E_CLASSNOTREG;
  LPFNGETCLASSOBJECT pfnGet = nullptr;
  {
    // Lookup, load and insertion share one lock, so two threads cannot both add the same path. It
    // ends before the module's DllGetClassObject runs: that code may ask for another class, and
    // this mutex is not recursive.
    std::lock_guard<std::mutex> lock(ServerLock());
    auto& servers = Servers();
    auto it = servers.find(path.str());
    HMODULE h = nullptr;
    if (it != servers.end()) {
      h = it->second.hModule;
    } else {
      h = LoadLibraryEx(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      if (!h) return CO_E_DLLNOTFOUND;
      auto pfnCan = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(h, "DllCanUnloadNow"));
      servers[path.str()] = LoadedServer{h, pfnCan};
    }
    pfnGet = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(h, "DllGetClassObject"));
  }
  if (!pfnGet) return CO_E_ERRORINDLL;
  return pfnGet(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  IClassFactory* pFactory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&pFactory));
  if (FAILED(hr)) return hr;
  hr = pFactory->CreateInstance(pUnkOuter, riid, ppv);
  // The factory was needed for one call only; it is released whether or not CreateInstance
  // succeeded.
  pFactory->Release();
  return hr;
}

void CoFreeUnusedLibraries() {
  std::lock_guard<std::mutex> lock(ServerLock());
  auto& servers = Servers();
  for (auto it = servers.begin(); it != servers.end();) {
    if (it->second.pfnCanUnloadNow && it->second.pfnCanUnloadNow() == S_OK) {
      FreeLibrary(it->second.hModule);
      // The entry goes only after FreeLibrary has read its handle; erase returns the next entry,
      // so the loop does not advance again.
      it = servers.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// The cast makes a negative HRESULT print as its usual eight digits: E_NOINTERFACE gives
// 0x80004002, ten characters that fit the buffer with the zero.
std::string HexOf(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

// A container knows a control file by its library, not by a class id
// compiled in.
HRESULT CreatableClassOf(const std::string& path, CLSID* pClsid) {
  CInterfacePtr<ITypeLib> lib;
  BSTR bpath = Utf16ToBstr(Utf8ToUtf16(path));
  HRESULT hr = LoadTypeLib(bpath, &lib);
  SysFreeString(bpath);
  if (FAILED(hr)) return hr;
  // The first coclass flagged as creatable wins, so the order inside the library matters. A type
  // that cannot be read is skipped and does not end the search.
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    CInterfacePtr<ITypeInfo> ti;
    TYPEATTR* ta = nullptr;
    if (FAILED(lib->GetTypeInfo(i, &ti)) || FAILED(ti->GetTypeAttr(&ta))) continue;
    bool bFound = ta->typekind == TKIND_COCLASS && (ta->wTypeFlags & TYPEFLAG_FCANCREATE);
    // The guid is copied out before ReleaseTypeAttr, after which ta may no longer be read.
    if (bFound) *pClsid = ta->guid;
    ti->ReleaseTypeAttr(ta);
    if (bFound) return S_OK;
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

}  // namespace

HRESULT GetControlFactoryOfModule(const std::string& path, IClassFactory** ppFactory, std::string* pError) {
  *ppFactory = nullptr;
  // Tested ahead of the load so that the user can tell a missing file from one that is there but
  // does not load.
  if (access(path.c_str(), R_OK) != 0) {
    *pError = path + " does not exist or cannot be read";
    return CO_E_DLLNOTFOUND;
  }
  // This handle is not entered in Servers(), so CoFreeUnusedLibraries does not drop this load.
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
  hr = get(clsid, IID_IClassFactory, reinterpret_cast<void**>(ppFactory));
  if (FAILED(hr)) *pError = path + ": no class factory (" + HexOf(hr) + ")";
  return hr;
}
