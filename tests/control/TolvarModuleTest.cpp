// Tolvar.ocx as a container uses it: loaded by path, its factory through
// DllGetClassObject, the control driven by names and its properties saved
// and reloaded as a text form file; then found through the registry.
#include <gtest/gtest.h>

#include "DispDriver.h"
#include "base/Module.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "ole/Com.h"
#include "ole/FormFile.h"
#include "ole/Persist.h"
#include "ole/TypeLib.h"
#include "shell/TolvarIds.h"
#include "testkit/TempFolder.h"

namespace {

const char kNotByteArray[] = "バッファはバイトの配列になっていません。";

// Holds the loaded library and its two exports. The handle must stay the first member, since the
// other two are looked up through it. The destructor unloads the code, so every interface obtained
// from the module has to be released before this object goes.
struct Module {
  HMODULE h = LoadLibraryEx(TOLVAR_OCX_PATH, nullptr, 0);
  LPFNGETCLASSOBJECT get = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(h, "DllGetClassObject"));
  LPFNCANUNLOADNOW canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(h, "DllCanUnloadNow"));
  ~Module() {
    if (h) FreeLibrary(h);
  }
};

// The caller owns the reference returned. A failure is recorded and null comes back, so callers
// still have to check before using it.
IDispatch* Create(IClassFactory* f) {
  IDispatch* p = nullptr;
  EXPECT_EQ(f->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&p)), S_OK);
  return p;
}

// The pointer carries a reference of its own, to be released besides the one the caller already
// holds on the object.
template <class T>
T* As(IUnknown* p, REFIID iid) {
  T* q = nullptr;
  EXPECT_EQ(p->QueryInterface(iid, reinterpret_cast<void**>(&q)), S_OK);
  return q;
}

// Converting to VT_I4 lets short, long and Boolean properties be compared alike; a Boolean that is
// true comes out as -1.
LONG Long(const CDispDriver& d, const char16_t* name) {
  Answer a = d.Get(name);
  EXPECT_EQ(a.hr, S_OK) << Utf16ToUtf8(name);
  Var v;
  VariantChangeType(&v.v, &a.result.v, 0, VT_I4);
  return v.v.lVal;
}

TEST(TolvarModule, ContainerCreatesDrivesAndKeepsTheControlInAFormFile) {
  CTempPrefix prefix;
  Module m;
  ASSERT_NE(m.h, nullptr) << TOLVAR_OCX_PATH;
  ASSERT_NE(m.get, nullptr);
  ASSERT_NE(m.canUnload, nullptr);
  EXPECT_EQ(m.canUnload(), S_OK);

  IClassFactory* f = nullptr;
  ASSERT_EQ(m.get(CLSID_Tolvar, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
  void* none = nullptr;
  // The id of an interface is not that of a class, so the module must refuse it and leave the
  // pointer null.
  EXPECT_EQ(m.get(IID_DTolvar, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
  // Any non-null outer object will do to ask for aggregation, and the factory is the one at hand.
  IUnknown* outer = f;
  EXPECT_EQ(f->CreateInstance(outer, IID_IUnknown, &none), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(m.canUnload(), S_FALSE);  // the factory is held

  IDispatch* ctl = Create(f);
  ASSERT_NE(ctl, nullptr);
  IPersistPropertyBag* persist = As<IPersistPropertyBag>(ctl, IID_IPersistPropertyBag);
  // A new control is either initialised or loaded, never both: this one gets InitNew, the second
  // one below gets Load instead.
  ASSERT_EQ(persist->InitNew(), S_OK);

  CDispDriver d(ctl);
  EXPECT_EQ(d.Put(u"UndoMax", Var::I2(300)).hr, S_OK);
  // Setting the property succeeds but limits the value: 300 is kept as 256.
  EXPECT_EQ(Long(d, u"UndoMax"), 256);
  // Automation names ignore case, so the all-lowercase spelling must reach the same property.
  EXPECT_EQ(d.Put(u"undobufsize", Var::I2(5)).hr, S_OK);
  EXPECT_EQ(d.Put(u"FixBackColor", Var::I4(8454143)).hr, S_OK);
  EXPECT_EQ(d.Put(u"ReadOnly", Var::Bool(true)).hr, S_OK);
  EXPECT_EQ(d.Put(u"BorderStyle", Var::I2(1)).hr, S_OK);
  Answer font = d.Get(u"DispFont");
  ASSERT_EQ(font.result.v.vt, VT_DISPATCH);
  EXPECT_EQ(CDispDriver(font.result.v.pdispVal).Put(u"Size", Var::I4(9)).hr, S_OK);
  // The failed call must carry both the error code and the readable text. DataLength is read
  // afterwards to see that the control still answers.
  Answer wrong = d.Call(u"GetData", {Var::Str(u"abc"), Var::I4(3)});
  EXPECT_EQ(wrong.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(wrong.excep.scode, CTL_E_ILLEGALFUNCTIONCALL);
  EXPECT_STREQ(wrong.Description(), kNotByteArray);
  EXPECT_EQ(Long(d, u"DataLength"), 0);

  // The library comes from the module's own file while nothing is registered.
  ITypeInfo* ti = nullptr;
  ASSERT_EQ(ctl->GetTypeInfo(0, 0x0409, &ti), S_OK);
  BSTR name = nullptr;
  // MEMBERID_NIL asks for the name of the interface itself and not of a member. The string belongs
  // to the caller, who frees it.
  ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
  EXPECT_EQ(BstrToUtf16(name), u"_DTolvar");
  SysFreeString(name);
  ti->Release();

  std::string path = prefix / "Form1.frm";
  {
    CFormFile form;
    // TRUE marks the control as saved and FALSE leaves out properties that are at their defaults.
    // The text must therefore hold UndoMaxCnt, which is the stored name of UndoMax, with the
    // limited value 256.
    ASSERT_EQ(persist->Save(form.AddControl("TOLVAR.TolvarCtrl.1", "Tolvar1"), TRUE, FALSE), S_OK);
    ASSERT_TRUE(form.Save(path.c_str()));
  }
  std::string text = ReadNativeFile(path);
  EXPECT_NE(text.find("UndoMaxCnt      =   256\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ReadOnly        =   -1  'True\n"), std::string::npos) << text;
  EXPECT_NE(text.find("BeginProperty DispFont {0BE35203-8F91-11CE-9DE3-00AA004BB851}\n"), std::string::npos) << text;
  // The first control is released completely before the second is made, so the values read below
  // can only come from the file. The factory is kept for the second one.
  persist->Release();
  ctl->Release();

  // A second control from the saved form.
  IDispatch* again = Create(f);
  IPersistPropertyBag* persist2 = As<IPersistPropertyBag>(again, IID_IPersistPropertyBag);
  CFormFile form;
  CString err;
  ASSERT_TRUE(form.Load(path.c_str(), &err)) << static_cast<LPCSTR>(err);
  ASSERT_EQ(form.GetCount(), 1);
  EXPECT_STREQ(form.GetControl(0).strClass, "TOLVAR.TolvarCtrl.1");
  ASSERT_EQ(persist2->Load(form.FindControl("Tolvar1"), nullptr), S_OK);
  CDispDriver d2(again);
  EXPECT_EQ(Long(d2, u"UndoMax"), 256);
  EXPECT_EQ(Long(d2, u"UndoBufSize"), 5);
  EXPECT_EQ(Long(d2, u"FixBackColor"), 8454143);
  EXPECT_EQ(Long(d2, u"ReadOnly"), -1);
  EXPECT_EQ(Long(d2, u"BorderStyle"), 1);
  // Never set on the first control, so this is the default and not a value carried over by the
  // file.
  EXPECT_EQ(Long(d2, u"PopupMenu"), -1);
  Answer font2 = d2.Get(u"DispFont");
  Answer size = CDispDriver(font2.result.v.pdispVal).Get(u"Size");
  // The size is a currency value, scaled by 10000: 9 points read back as 90000.
  EXPECT_EQ(size.result.v.cyVal.int64, 90000);
  persist2->Release();
  again->Release();

  f->Release();
  // The controls and the factory are released by now, so the module must report that it can be
  // unloaded.
  EXPECT_EQ(m.canUnload(), S_OK);
}

// The registry entries a registered control has, written here by hand.
void RegisterClassByHand(const std::string& modulePath) {
  // Writes the two default values a lookup needs: the server's path under the class id, and the
  // class id under the ProgID. A second call overwrites the first, which lets the test swap the
  // server. The ASSERT macros leave only this function, so the calling test goes on after a
  // failure.
  CString clsid = GuidToText(CLSID_Tolvar);
  std::string server = PathToWindows(modulePath);
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, CString("CLSID\\") + clsid + "\\InprocServer32", 0, nullptr, 0,
                           KEY_WRITE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  // A null name means the key's default value, and the size of a REG_SZ value counts its
  // terminating zero, hence the + 1.
  RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                static_cast<DWORD>(server.size() + 1));
  RegCloseKey(h);
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "TOLVAR.TolvarCtrl.1\\CLSID", 0, nullptr, 0, KEY_WRITE, nullptr, &h,
                           nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(clsid)),
                static_cast<DWORD>(clsid.GetLength() + 1));
  RegCloseKey(h);
}

// Goes through the states in order: nothing registered, registered with a file that does not
// exist, then registered properly. Each failure has its own error code, so a container can tell an
// unknown class from a missing server.
TEST(TolvarModule, ClassFoundThroughTheRegistryByProgID) {
  CTempPrefix prefix;
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"TOLVAR.TolvarCtrl.1", &clsid), CO_E_CLASSSTRING);
  void* p = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_Tolvar, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &p), REGDB_E_CLASSNOTREG);

  RegisterClassByHand(prefix / "missing.ocx");
  EXPECT_EQ(CoCreateInstance(CLSID_Tolvar, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &p), CO_E_DLLNOTFOUND);

  RegisterClassByHand(TOLVAR_OCX_PATH);
  ASSERT_EQ(CLSIDFromProgID(u"tolvar.tolvarctrl.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Tolvar);
  IDispatch* ctl = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&ctl)),
            S_OK);
  IPersistStreamInit* init = As<IPersistStreamInit>(ctl, IID_IPersistStreamInit);
  init->InitNew();
  CDispDriver d(ctl);
  EXPECT_EQ(d.Put(u"UndoMax", Var::I2(0)).hr, S_OK);
  // The lower end of the range: 0 is raised to 1, as 300 is lowered to 256 in the test above.
  EXPECT_EQ(Long(d, u"UndoMax"), 1);
  init->Release();
  ctl->Release();
  // Comes after the last Release, since only a library with nothing left in use can be unloaded.
  CoFreeUnusedLibraries();
}

TEST(TolvarModule, TypeLibraryRegistersAndUnregisters) {
  CTempPrefix prefix;
  ITypeLib* lib = nullptr;
  BSTR path = AnsiToBstr(PathToWindows(TOLVAR_OCX_PATH).c_str());
  EXPECT_EQ(LoadRegTypeLib(LIBID_TOLVARLib, 1, 0, 0x0409, &lib), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(lib, nullptr);
  ASSERT_EQ(LoadTypeLib(path, &lib), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib, path, nullptr), S_OK);
  lib->Release();

  // The same table serves twice, to find each entry after registering and to miss each one after
  // unregistering. The "409" in one key is the locale 0x0409 in hexadecimal without its leading
  // zero.
  CString libKey = CString("TypeLib\\") + GuidToText(LIBID_TOLVARLib);
  const struct {
    CString key;
    CString value;
  } written[] = {
      {libKey + "\\1.0", "Tolvar ActiveX ｺﾝﾄﾛｰﾙ ﾓｼﾞｭｰﾙ"},
      {libKey + "\\1.0\\409\\win32", BstrToAnsi(path)},
      {libKey + "\\1.0\\FLAGS", "2"},
      {CString("Interface\\") + GuidToText(IID_DTolvar), "_DTolvar"},
      {CString("Interface\\") + GuidToText(IID_DTolvar) + "\\TypeLib", GuidToText(LIBID_TOLVARLib)},
      {CString("Interface\\") + GuidToText(IID_DTolvarEvents) + "\\ProxyStubClsid32",
       "{00020420-0000-0000-C000-000000000046}"},
  };
  for (const auto& w : written) {
    char buf[512] = {};
    // RegQueryValue takes the buffer's size in this variable and returns the length in it, so it
    // is set afresh for each entry.
    LONG cb = sizeof buf;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, w.key, buf, &cb), ERROR_SUCCESS) << static_cast<LPCSTR>(w.key);
    EXPECT_STREQ(buf, w.value) << static_cast<LPCSTR>(w.key);
  }

  ITypeLib* reg = nullptr;
  ASSERT_EQ(LoadRegTypeLib(LIBID_TOLVARLib, 1, 0, 0x0409, &reg), S_OK);
  EXPECT_EQ(reg->GetTypeInfoCount(), 4u);
  reg->Release();

  ASSERT_EQ(UnRegisterTypeLib(LIBID_TOLVARLib, 1, 0, 0x0409, SYS_WIN32), S_OK);
  for (const auto& w : written) {
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, w.key, 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND)
        << static_cast<LPCSTR>(w.key);
  }
  HKEY h = nullptr;
  // With its only version removed, the library's own key has to go as well, not just what was
  // below it. Unregistering once more then finds nothing and reports an error.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, libKey, 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(UnRegisterTypeLib(LIBID_TOLVARLib, 1, 0, 0x0409, SYS_WIN32), TYPE_E_REGISTRYACCESS);

  // An unregistration cut short after the locale's entry went leaves the
  // version's other entries: the next one takes them away as well.
  ASSERT_EQ(LoadTypeLib(path, &lib), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib, path, nullptr), S_OK);
  lib->Release();
  ASSERT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, libKey + "\\1.0\\409"), ERROR_SUCCESS);
  // The missing locale is reported as an error, but the rest is cleaned up all the same, as the
  // next check shows.
  EXPECT_EQ(UnRegisterTypeLib(LIBID_TOLVARLib, 1, 0, 0x0409, SYS_WIN32), TYPE_E_REGISTRYACCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, libKey, 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  SysFreeString(path);
}

}  // namespace
