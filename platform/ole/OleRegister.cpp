/*
 * Writes and removes the HKEY_CLASSES_ROOT entries that let containers find a control class and
 * its type library. A class is registered as a chain of key writes that stops at the first failure
 * and is then undone through the unregister function, so both sides must agree on the keys they
 * cover. The helpers at the top do single registry reads and writes and derive the
 * version-independent ProgID, which both directions compute the same way. Type libraries go
 * through the system's own registration calls, after a check that the file holds the expected
 * library.
 */
#include "ole/OleRegister.h"

#include <string>
#include <vector>

#include "base/Module.h"
#include "base/Registry.h"
#include "base/Resource.h"
#include "base/String.h"
#include "ole/Bstr.h"
#include "ole/TypeLib.h"

namespace {

// Creates the key with any missing parents, or opens it when it exists, and overwrites the value.
// A null pszName addresses the key's default value.
bool SetKeyValue(const CString& key, LPCSTR pszName, const CString& value) {
  HKEY h = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
    return false;
  // The byte count of a REG_SZ includes the terminating null, hence the + 1: "0" is written as 2
  // bytes.
  LONG r = RegSetValueEx(h, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(value)),
                         static_cast<DWORD>(value.GetLength() + 1));
  RegCloseKey(h);
  return r == ERROR_SUCCESS;
}

// Reads a key's default value. One that does not fit in 512 bytes with its null counts as
// unreadable, and *pValue is then left alone.
bool ReadDefault(const CString& key, CString* pValue) {
  char buf[512];
  LONG cb = sizeof buf;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key, buf, &cb) != ERROR_SUCCESS) return false;
  *pValue = buf;
  return true;
}

bool KeyExists(const CString& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// "Vendor.Class.1" stands for "Vendor.Class"; a ProgID without a numeric
// last part has no version-independent form.
CString VersionIndependentProgID(const CString& progId) {
  // "A.B.12" has its last dot at 3 and only digits after it, which gives "A.B"; "A.B.C" gives an
  // empty string. The test below also turns away names with no dot, a leading dot or nothing after
  // the last dot.
  int dot = progId.ReverseFind('.');
  if (dot <= 0 || dot == progId.GetLength() - 1) return CString();
  for (int i = dot + 1; i < progId.GetLength(); ++i)
    if (progId[i] < '0' || progId[i] > '9') return CString();
  return progId.Left(dot);
}

CString ModulePath(HINSTANCE hInstance) {
  char path[MAX_PATH * 2];
  DWORD n = GetModuleFileName(hInstance, path, sizeof path);
  // A path that does not fit is cut off and reported with the full buffer size, so that case is
  // refused along with 0; a truncated path must not reach the registry.
  if (n == 0 || n >= sizeof path) return CString();
  return CString(path);
}

}  // namespace

BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor) {
  CString path = ModulePath(hInstance);
  if (path.IsEmpty() || !pszProgID || !*pszProgID) return FALSE;
  // The buffer starts empty, so a missing string resource leaves an empty type name and does not
  // stop the registration.
  char name[256] = "";
  LoadString(hInstance, idTypeName, name, sizeof name);
  CString typeName(name);
  CString progId(pszProgID);
  CString indep = VersionIndependentProgID(progId);
  CString key = CString("CLSID\\") + GuidToText(clsid);
  CString bitmap, misc, version;
  bitmap.Format("%s, %u", static_cast<LPCSTR>(path), idBitmap);
  misc.Format("%lu", static_cast<unsigned long>(dwMiscStatus));
  version.Format("%u.%u", wVerMajor, wVerMinor);

  bool ok = SetKeyValue(key, nullptr, typeName) && SetKeyValue(key + "\\ProgID", nullptr, progId) &&
            (indep.IsEmpty() || SetKeyValue(key + "\\VersionIndependentProgID", nullptr, indep)) &&
            SetKeyValue(key + "\\InprocServer32", nullptr, path);
  // Both flags together give "Both". With neither, no ThreadingModel is written, and COM treats
  // such a server as one for the main single-threaded apartment.
  if (ok && (nRegFlags & (afxRegApartmentThreading | afxRegFreeThreading))) {
    LPCSTR model = (nRegFlags & afxRegApartmentThreading) && (nRegFlags & afxRegFreeThreading) ? "Both"
                   : (nRegFlags & afxRegApartmentThreading)                                    ? "Apartment"
                                                                                               : "Free";
    ok = SetKeyValue(key + "\\InprocServer32", "ThreadingModel", model);
  }
  // Insertable and Control are marker keys: their presence is what counts, so their value is
  // empty.
  if (ok && (nRegFlags & afxRegInsertable)) ok = SetKeyValue(key + "\\Insertable", nullptr, "");
  // Each step is tied to ok, so after a failure nothing more is written and control falls through
  // to the cleanup.
  ok = ok && SetKeyValue(key + "\\Control", nullptr, "") && SetKeyValue(key + "\\ToolboxBitmap32", nullptr, bitmap) &&
       SetKeyValue(key + "\\MiscStatus", nullptr, "0") && SetKeyValue(key + "\\MiscStatus\\1", nullptr, misc) &&
       SetKeyValue(key + "\\TypeLib", nullptr, GuidToText(tlid)) && SetKeyValue(key + "\\Version", nullptr, version);

  ok = ok && SetKeyValue(progId, nullptr, typeName) && SetKeyValue(progId + "\\CLSID", nullptr, GuidToText(clsid));
  if (ok && (nRegFlags & afxRegInsertable)) ok = SetKeyValue(progId + "\\Insertable", nullptr, "");
  // The version-independent name gets its own CLSID and a CurVer naming this version;
  // AfxOleUnregisterClass later uses them to tell whose name it is.
  if (ok && !indep.IsEmpty())
    ok = SetKeyValue(indep, nullptr, typeName) && SetKeyValue(indep + "\\CLSID", nullptr, GuidToText(clsid)) &&
         SetKeyValue(indep + "\\CurVer", nullptr, progId);
  if (!ok) {
    // Half a registration would point containers at a class they cannot use.
    AfxOleUnregisterClass(clsid, pszProgID);
    return FALSE;
  }
  return TRUE;
}

// Tries both trees independently, so a half-written registration is removed as well; one
// successful deletion is enough for TRUE. A null or empty pszProgID limits the work to the CLSID
// key.
BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID) {
  CString key = CString("CLSID\\") + GuidToText(clsid);
  bool found = RegDeleteTree(HKEY_CLASSES_ROOT, key) == ERROR_SUCCESS;
  if (pszProgID && *pszProgID) {
    CString progId(pszProgID);
    if (RegDeleteTree(HKEY_CLASSES_ROOT, progId) == ERROR_SUCCESS) found = true;
    // Another version may have taken the version-independent name over.
    CString indep = VersionIndependentProgID(progId), curVer, owner;
    if (!indep.IsEmpty() && KeyExists(indep)) {
      // CurVer decides, and the CLSID is compared only when CurVer cannot be read. Removing
      // "A.B.1" while CurVer says "A.B.2" leaves "A.B" in place. Case is ignored, as the registry
      // does for key names.
      bool ours = ReadDefault(indep + "\\CurVer", &curVer) ? curVer.CompareNoCase(progId) == 0
                                                           : ReadDefault(indep + "\\CLSID", &owner) &&
                                                                 owner.CompareNoCase(GuidToText(clsid)) == 0;
      if (ours) RegDeleteTree(HKEY_CLASSES_ROOT, indep);
    }
  }
  return found;
}

// The path may come from the caller or the module, and the help folder defaults to the part before
// the last backslash: "C:\x\y.ocx" gives "C:\x", and a bare file name gives an empty folder.
BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName, LPCSTR pszHelpDir) {
  CString path = pszFileName && *pszFileName ? CString(pszFileName) : ModulePath(hInstance);
  if (path.IsEmpty()) return FALSE;
  CString helpDir;
  if (pszHelpDir) {
    helpDir = pszHelpDir;
  } else {
    int slash = path.ReverseFind('\\');
    helpDir = slash < 0 ? CString() : path.Left(slash);
  }
  BSTR bpath = AnsiToBstr(path);
  ITypeLib* ptlib = nullptr;
  HRESULT hr = LoadTypeLib(bpath, &ptlib);
  if (SUCCEEDED(hr)) {
    TLIBATTR* attr = nullptr;
    hr = ptlib->GetLibAttr(&attr);
    if (SUCCEEDED(hr)) {
      // A different library in the file must not be registered under the caller's expectation. The
      // code set here only skips the next step; the caller just sees FALSE.
      if (attr->guid != tlid) hr = TYPE_E_LIBNOTREGISTERED;
      ptlib->ReleaseTLibAttr(attr);
    }
    if (SUCCEEDED(hr)) {
      BSTR bhelp = AnsiToBstr(helpDir);
      hr = RegisterTypeLib(ptlib, bpath, bhelp);
      SysFreeString(bhelp);
    }
    ptlib->Release();
  }
  SysFreeString(bpath);
  return SUCCEEDED(hr);
}

// Prefers the attributes of the library actually found, since the lookup may settle on another
// locale than the one asked for, and the entries are removed by exact locale and system.
BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID lcid) {
  // The registered library says under which locale and system it was entered.
  ITypeLib* ptlib = nullptr;
  if (SUCCEEDED(LoadRegTypeLib(tlid, wVerMajor, wVerMinor, lcid, &ptlib))) {
    TLIBATTR* attr = nullptr;
    HRESULT hr = ptlib->GetLibAttr(&attr);
    if (SUCCEEDED(hr)) {
      // attr belongs to the library, so it is used before ReleaseTLibAttr, and that comes before
      // the final Release.
      hr = UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind);
      ptlib->ReleaseTLibAttr(attr);
    }
    ptlib->Release();
    return SUCCEEDED(hr);
  }
  // The file is gone or unreadable: its entries still go.
  return SUCCEEDED(UnRegisterTypeLib(tlid, wVerMajor, wVerMinor, lcid, SYS_WIN32));
}
