// Finding type libraries: in a module's file, in a description file, and
// through the registry; registering and unregistering them.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/ModuleImage.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "base/ResourceFormat.h"
#include "ole/BstrHolder.h"
#include "ole/InterfacePtr.h"
#include "ole/TypeLibImpl.h"

namespace {

// Finds a library's description and loads it, and keeps the registry entries that lead to it.
// Loading by GUID looks up a path under the version and locale keys, then takes the same route as
// loading by file name: the text comes from a module's resource or from the whole file and goes to
// LoadTypeLibFromDescription. Registering and unregistering build their keys with the same helpers
// as the lookup, so a change to a key's format affects all three. This class id is written as the
// proxy/stub of each registered dispatch interface.
const char kProxyStubDispatch[] = "{00020420-0000-0000-C000-000000000046}";

// *ok reports only whether the file could be opened; an empty file gives true and an empty string,
// which is then left to the parser.
std::string ReadWholeFile(const std::string& native, bool* ok) {
  std::ifstream f(native, std::ios::binary);
  *ok = static_cast<bool>(f);
  std::ostringstream ss;
  if (*ok) ss << f.rdbuf();
  return ss.str();
}

// The dispatch interfaces a library describes: the key of each under
// HKEY_CLASSES_ROOT and its name.
struct DispInterface {
  CString key;
  CString name;
};

std::vector<DispInterface> DispatchInterfaces(ITypeLib* ptlib) {
  std::vector<DispInterface> out;
  UINT n = ptlib->GetTypeInfoCount();
  for (UINT i = 0; i < n; ++i) {
    TYPEKIND kind;
    // A type whose kind cannot be read is skipped like one of another kind, so the list may be
    // shorter than the type count.
    if (FAILED(ptlib->GetTypeInfoType(i, &kind)) || kind != TKIND_DISPATCH) continue;
    CInterfacePtr<ITypeInfo> pti;
    TYPEATTR* ta = nullptr;
    // GetTypeAttr runs only once pti has been filled, because the || stops at the first failure.
    if (FAILED(ptlib->GetTypeInfo(i, &pti)) || FAILED(pti->GetTypeAttr(&ta))) continue;
    DispInterface d;
    d.key = CString("Interface\\") + GuidToText(ta->guid);
    // The attributes belong to the type info's allocator, so they go back through it, and only
    // after the GUID has been used.
    pti->ReleaseTypeAttr(ta);
    CBstrHolder name;
    pti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    d.name = BstrToAnsi(name);
    out.push_back(d);
  }
  return out;
}

// Both version parts are decimal: major 1, minor 0 gives TypeLib\{libid}\1.0.
CString LibKey(REFGUID guid, WORD maj, WORD min) {
  CString s;
  s.Format("TypeLib\\%s\\%u.%u", static_cast<LPCSTR>(GuidToText(guid)), maj, min);
  return s;
}

// Lower-case hexadecimal without prefix or padding: 0x0409 becomes "409" and the neutral locale
// "0".
CString LcidName(LCID lcid) {
  CString s;
  s.Format("%x", lcid);
  return s;
}

bool SetDefault(LPCSTR key, LPCSTR value) {
  HKEY h = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
    return false;
  // The null name selects the key's default value; the added 1 stores the terminating zero, which
  // REG_SZ data should include.
  LONG r = RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                         static_cast<DWORD>(std::string(value).size() + 1));
  RegCloseKey(h);
  return r == ERROR_SUCCESS;
}

bool SetNamed(LPCSTR key, LPCSTR name, LPCSTR value) {
  HKEY h = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
    return false;
  LONG r = RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                         static_cast<DWORD>(std::string(value).size() + 1));
  RegCloseKey(h);
  return r == ERROR_SUCCESS;
}

// Leaves *pValue untouched on failure; a missing key, a type other than REG_SZ and a value too
// long for the buffer all count as failure.
bool QueryDefault(LPCSTR key, CString* pValue) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  char buf[MAX_PATH * 4];
  // One byte is held back so that the terminator written below fits even when the stored data has
  // none.
  DWORD cb = sizeof buf - 1, type = 0;
  LONG r = RegQueryValueEx(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb);
  RegCloseKey(h);
  if (r != ERROR_SUCCESS || type != REG_SZ) return false;
  buf[cb < sizeof buf ? cb : sizeof buf - 1] = 0;
  *pValue = buf;
  return true;
}

bool HasSubkeys(LPCSTR key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  char name[256];
  DWORD cch = sizeof name;
  // Asking for index 0 is enough, since it succeeds only if at least one subkey exists.
  bool any = RegEnumKeyEx(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(h);
  return any;
}

}  // namespace

HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (!pptlib) return E_POINTER;
  *pptlib = nullptr;
  if (!szFile) return E_INVALIDARG;
  std::string native = PathToNative(OleStrToAnsi(szFile));
  if (native.empty()) return TYPE_E_CANTLOADLIBRARY;
  std::string text;
  // The file's content, not its extension, decides between reading a resource and taking the whole
  // file as description text.
  if (tolvar_mod::IsElfFile(native)) {
    // A module: its resource "TYPELIB" 1, read from the file without running it.
    std::string section;
    if (!tolvar_mod::ReadSection(native, tolvar_res::kSectionName, &section)) return TYPE_E_CANTLOADLIBRARY;
    bool found = false;
    for (const tolvar_res::Entry& e :
         tolvar_res::ParseEntries(reinterpret_cast<const uint8_t*>(section.data()), section.size())) {
      // The resource type is matched by its name, with a numeric type of 0, while the resource
      // itself is matched by the number 1.
      if (e.typeId == 0 && e.typeName == "TYPELIB" && e.nameId == 1) {
        // Copied out because section goes out of scope before the text is parsed.
        text.assign(reinterpret_cast<const char*>(e.data), e.size);
        found = true;
        break;
      }
    }
    if (!found) return TYPE_E_CANTLOADLIBRARY;
  } else {
    bool ok;
    text = ReadWholeFile(native, &ok);
    if (!ok) return TYPE_E_CANTLOADLIBRARY;
  }
  return LoadTypeLibFromDescription(text.data(), text.size(), pptlib);
}

HRESULT QueryPathOfRegTypeLib(REFGUID guid, USHORT wMaj, USHORT wMin, LCID lcid, BSTR* lpbstrPathName) {
  if (!lpbstrPathName) return E_POINTER;
  *lpbstrPathName = nullptr;
  CString base = LibKey(guid, wMaj, wMin);
  // The locale asked, its primary language, then the neutral locale.
  LCID tries[3] = {lcid, lcid & 0x3FF, 0};
  // For 0x0409 the subkeys tried are 409, 9 and 0, and the first that holds a path wins.
  for (LCID l : tries) {
    CString path;
    if (QueryDefault(base + "\\" + LcidName(l) + "\\win32", &path)) {
      *lpbstrPathName = AnsiToBstr(path);
      return S_OK;
    }
  }
  return TYPE_E_LIBNOTREGISTERED;
}

HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return E_POINTER;
  *pptlib = nullptr;
  CBstrHolder path;
  HRESULT hr = QueryPathOfRegTypeLib(rguid, wVerMajor, wVerMinor, lcid, &path);
  if (FAILED(hr)) return hr;
  // The lookup is not resumed if this path fails to load: the caller gets that error even when
  // another locale is registered.
  return LoadTypeLib(path, pptlib);
}

HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir) {
  if (!ptlib || !szFullPath) return E_INVALIDARG;
  TLIBATTR* a = nullptr;
  HRESULT hr = ptlib->GetLibAttr(&a);
  if (FAILED(hr)) return hr;
  // Copied by value so that the allocated structure can be given back at once, with no release
  // needed on the later return paths.
  TLIBATTR attr = *a;
  ptlib->ReleaseTLibAttr(a);

  CBstrHolder name, doc;
  ptlib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
  // The help string is the preferred title; the library's name stands in when there is none.
  CString title = BstrToAnsi(doc.Length() ? doc : name);

  CString path = OleStrToAnsi(szFullPath);
  CString helpDir;
  if (szHelpDir) {
    helpDir = OleStrToAnsi(szHelpDir);
  } else {
    // Without a help directory the library's own folder is used: C:\ctl\a.ocx gives C:\ctl, and a
    // bare file name gives an empty string. A forward slash is looked for only if there is no
    // backslash.
    int slash = path.ReverseFind('\\');
    if (slash < 0) slash = path.ReverseFind('/');
    helpDir = slash >= 0 ? path.Left(slash) : CString();
  }
  CString key = LibKey(attr.guid, attr.wMajorVerNum, attr.wMinorVerNum);
  CString flags;
  // The disk image bit is left out of the stored value, which is decimal: flags 0xA are written as
  // "2".
  flags.Format("%u", static_cast<unsigned>(attr.wLibFlags & ~LIBFLAG_FHASDISKIMAGE));
  // The writes stop at the first failure, and keys already written stay in place.
  if (!SetDefault(key, title) || !SetDefault(key + "\\" + LcidName(attr.lcid) + "\\win32", path) ||
      !SetDefault(key + "\\FLAGS", flags) || !SetDefault(key + "\\HELPDIR", helpDir))
    return TYPE_E_REGISTRYACCESS;

  CString libid = GuidToText(attr.guid);
  CString version;
  version.Format("%u.%u", attr.wMajorVerNum, attr.wMinorVerNum);
  for (const DispInterface& d : DispatchInterfaces(ptlib)) {
    const CString& iface = d.key;
    // The TypeLib subkey's default value ties the interface to this library; UnRegisterTypeLib
    // compares it before deleting the interface.
    bool ok = SetDefault(iface, d.name) && SetDefault(iface + "\\ProxyStubClsid", kProxyStubDispatch) &&
              SetDefault(iface + "\\ProxyStubClsid32", kProxyStubDispatch) &&
              SetDefault(iface + "\\TypeLib", libid) && SetNamed(iface + "\\TypeLib", "Version", version);
    if (!ok) return TYPE_E_REGISTRYACCESS;
  }
  return S_OK;
}

HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND) {
  CString key = LibKey(libID, wVerMajor, wVerMinor);
  CString lcidKey = key + "\\" + LcidName(lcid);
  CString path;
  bool registered = QueryDefault(lcidKey + "\\win32", &path);
  if (registered) {
    // The interfaces the library describes go with it, when they are still its own.
    CInterfacePtr<ITypeLib> ptlib;
    CBstrHolder bpath;
    bpath.Attach(AnsiToBstr(path));
    if (SUCCEEDED(LoadTypeLib(bpath, &ptlib))) {
      CString libid = GuidToText(libID);
      for (const DispInterface& d : DispatchInterfaces(ptlib)) {
        CString owner;
        if (QueryDefault(d.key + "\\TypeLib", &owner) && owner.CompareNoCase(libid) == 0)
          RegDeleteTree(HKEY_CLASSES_ROOT, d.key);
      }
    }
    RegDeleteTree(HKEY_CLASSES_ROOT, lcidKey);
  }
  // The version goes when no other locale is left under it, the library
  // when no other version is; also when the locale was gone already, so an
  // unregistration cut short after it leaves nothing for good.
  bool otherLocale = false;
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) == ERROR_SUCCESS) {
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD cch = sizeof name;
      if (RegEnumKeyEx(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      CString sub(name);
      if (sub.CompareNoCase("FLAGS") != 0 && sub.CompareNoCase("HELPDIR") != 0) otherLocale = true;
    }
    RegCloseKey(h);
  }
  if (!otherLocale) RegDeleteTree(HKEY_CLASSES_ROOT, key);
  CString libKey = CString("TypeLib\\") + GuidToText(libID);
  if (!HasSubkeys(libKey)) RegDeleteTree(HKEY_CLASSES_ROOT, libKey);
  return registered ? S_OK : TYPE_E_REGISTRYACCESS;
}
