// Tolvar.ocx registers itself into the prefix's registry, is found there by
// its ProgID and its type library, and leaves nothing behind when it
// unregisters; the registration tool does the same by path; the about box.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string>

#include "DispDriver.h"
#include "HostedCtrl.h"
#include "base/Module.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "ole/Com.h"
#include "ole/OleError.h"
#include "ole/TypeLib.h"
#include "res/TolvarRes.h"
#include "shell/TolvarAbout.h"
#include "shell/TolvarIds.h"
#include "shell/TolvarModule.h"
#include "testkit/DialogDriver.h"
#include "ui/TestHooks.h"

namespace {

// Every key and value under a root, as "path" and "path|name" lines.
void Dump(HKEY h, const std::string& path, std::map<std::string, std::string>* out) {
  (*out)[path] = "";
  // Both loops stop at the first call that does not succeed, which is how the end of a list shows.
  // The key's own line is already in the map with an empty value, so an empty key left behind
  // still makes two dumps differ.
  for (DWORD i = 0;; ++i) {
    char name[512];
    // RegEnumValue overwrites cch and cb with the lengths it found, so both go back to the full
    // buffer sizes on every pass. Carried over, the length of a short name would make the next
    // longer one fail and end the loop early.
    DWORD cch = sizeof name, type = 0;
    BYTE data[2048];
    DWORD cb = sizeof data;
    if (RegEnumValue(h, i, name, &cch, nullptr, &type, data, &cb) != ERROR_SUCCESS) break;
    (*out)[path + "|" + name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), cb);
  }
  for (DWORD i = 0;; ++i) {
    char name[512];
    DWORD cch = sizeof name;
    if (RegEnumKeyEx(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    // A key that cannot be opened is passed over with everything below it, and the listing goes on
    // with its neighbours.
    if (RegOpenKeyEx(h, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    Dump(sub, path + "\\" + name, out);
    RegCloseKey(sub);
  }
}

// Dumps the two real roots and not HKEY_CLASSES_ROOT, which is only a merged view of the
// Software\Classes keys below them. The map sorts by path, so two exports compare equal whatever
// order the keys were enumerated in.
std::map<std::string, std::string> Export() {
  std::map<std::string, std::string> all;
  Dump(HKEY_LOCAL_MACHINE, "HKLM", &all);
  Dump(HKEY_CURRENT_USER, "HKCU", &all);
  return all;
}

// Reads a string value below HKEY_CLASSES_ROOT; a null name means the key's default value. The two
// marker strings keep a missing key and a missing or non-string value apart from a value that is
// present but empty, as the one of the Control key is.
std::string Default(const std::string& key, LPCSTR name = nullptr) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
  char buf[512];
  DWORD cb = sizeof buf, type = 0;
  LONG r = RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb);
  RegCloseKey(h);
  if (r != ERROR_SUCCESS || type != REG_SZ) return "<no value>";
  return std::string(buf);
}

// RegSetValue creates the missing keys along the path and writes the default value of the last
// one. A failed ASSERT leaves only this helper, so the calling test records the failure and goes
// on.
void SetDefault(const std::string& key, const std::string& value) {
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size())),
            ERROR_SUCCESS);
}

// What a system holds before the control comes: the classes root's standard
// keys and another program's class, which unregistering must not touch.
void SeedSystemClasses() {
  SetDefault("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32", "C:\\Windows\\other.dll");
  SetDefault("Interface\\{00000000-1111-2222-3333-555555555555}", "IOther");
  SetDefault("TypeLib\\{00000000-1111-2222-3333-666666666666}\\1.0", "Other Library");
  SetDefault("Other.Thing.1\\CLSID", "{00000000-1111-2222-3333-444444444444}");
}

typedef HRESULT (*PFNSELFREG)();

// Holds the loaded control and its two registration exports. Members are initialised in the order
// they are declared, so h has to stay first for the lookups to use it. A copy would free the same
// handle a second time, and the function pointers are of no use once the destructor has run.
struct Module {
  HMODULE h = LoadLibraryEx(TOLVAR_OCX_PATH, nullptr, 0);
  PFNSELFREG reg = reinterpret_cast<PFNSELFREG>(GetProcAddress(h, "DllRegisterServer"));
  PFNSELFREG unreg = reinterpret_cast<PFNSELFREG>(GetProcAddress(h, "DllUnregisterServer"));
  ~Module() {
    if (h) FreeLibrary(h);
  }
};

const std::string kClsidKey = "CLSID\\{80D7C575-B82E-42B0-803E-C9AA536CC985}";

// Checks the keys that registration must write, with windowsPath as the module's path in Windows
// form. The number under MiscStatus\1 is decimal: 131473 is 0x20191, the status the live object
// reports for DVASPECT_CONTENT, whose value is 1. The 409 in the library's path is the locale
// 0x0409 in hex, and FLAGS 2 is LIBFLAG_FCONTROL. HELPDIR is the module's path cut before its last
// backslash.
void ExpectClassEntries(const std::string& windowsPath) {
  struct Entry {
    std::string key;
    LPCSTR name;
    std::string value;
  } entries[] = {
      {kClsidKey, nullptr, "Tolvar Control"},
      {kClsidKey + "\\ProgID", nullptr, "TOLVAR.TolvarCtrl.1"},
      {kClsidKey + "\\VersionIndependentProgID", nullptr, "TOLVAR.TolvarCtrl"},
      {kClsidKey + "\\InprocServer32", nullptr, windowsPath},
      {kClsidKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {kClsidKey + "\\Control", nullptr, ""},
      {kClsidKey + "\\ToolboxBitmap32", nullptr, windowsPath + ", 1"},
      {kClsidKey + "\\MiscStatus", nullptr, "0"},
      {kClsidKey + "\\MiscStatus\\1", nullptr, "131473"},
      {kClsidKey + "\\TypeLib", nullptr, "{46AF8182-1C84-4E7C-86BB-E6232A2638BB}"},
      {kClsidKey + "\\Version", nullptr, "1.0"},
      {"TOLVAR.TolvarCtrl.1", nullptr, "Tolvar Control"},
      {"TOLVAR.TolvarCtrl.1\\CLSID", nullptr, "{80D7C575-B82E-42B0-803E-C9AA536CC985}"},
      {"TOLVAR.TolvarCtrl\\CLSID", nullptr, "{80D7C575-B82E-42B0-803E-C9AA536CC985}"},
      {"TOLVAR.TolvarCtrl\\CurVer", nullptr, "TOLVAR.TolvarCtrl.1"},
      {"TypeLib\\{46AF8182-1C84-4E7C-86BB-E6232A2638BB}\\1.0\\409\\win32", nullptr, windowsPath},
      {"TypeLib\\{46AF8182-1C84-4E7C-86BB-E6232A2638BB}\\1.0\\FLAGS", nullptr, "2"},
      {"TypeLib\\{46AF8182-1C84-4E7C-86BB-E6232A2638BB}\\1.0\\HELPDIR", nullptr,
       windowsPath.substr(0, windowsPath.rfind('\\'))},
  };
  for (const Entry& e : entries) EXPECT_EQ(Default(e.key, e.name), e.value) << e.key << " " << (e.name ? e.name : "@");
}

TEST(TolvarRegister, RegistersIsCreatedByProgIDAndLeavesNoTrace) {
  // Declared before the module, so that on leaving the test the module is unloaded first and the
  // prefix is destroyed after it.
  CTempPrefix prefix;
  SeedSystemClasses();
  // Taken after the seeding, so a later comparison finds both a key the control left behind and a
  // foreign key it wrongly removed.
  const auto before = Export();

  Module m;
  ASSERT_NE(m.h, nullptr) << TOLVAR_OCX_PATH;
  ASSERT_NE(m.reg, nullptr);
  ASSERT_NE(m.unreg, nullptr);
  ASSERT_EQ(m.reg(), S_OK);
  ExpectClassEntries(PathToWindows(TOLVAR_OCX_PATH));
  // Registering again changes nothing.
  const auto registered = Export();
  ASSERT_EQ(m.reg(), S_OK);
  // Compares types and raw bytes as well as names, so a value rewritten with another type would
  // show here.
  EXPECT_EQ(Export(), registered);

  // A container finds the class by its ProgID and the module by its class.
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"TOLVAR.TolvarCtrl.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Tolvar);
  IDispatch* ctl = nullptr;
  // Creation goes by what was just registered: the class id leads to InprocServer32, and that to
  // the module.
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&ctl)),
            S_OK);
  UINT count = 0;
  EXPECT_EQ(ctl->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  IOleObject* ole = nullptr;
  ASSERT_EQ(ctl->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)), S_OK);
  DWORD misc = 0;
  EXPECT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  // The same number that ExpectClassEntries finds as 131473 in the registry, so the object and its
  // entry agree.
  EXPECT_EQ(misc, 0x20191u);
  ole->Release();
  ctl->Release();

  // The registered library reads back: the control's library, its class and
  // its interface.
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadRegTypeLib(LIBID_TOLVARLib, 1, 0, 0x0409, &lib), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  EXPECT_EQ(attr->lcid, 0x0409u);
  EXPECT_TRUE(attr->wLibFlags & LIBFLAG_FCONTROL);
  // The attribute block is lent by the library and has to go back to it before the library itself
  // is released.
  lib->ReleaseTLibAttr(attr);
  ITypeInfo* coclass = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Tolvar, &coclass), S_OK);
  BSTR name = nullptr, doc = nullptr;
  DWORD ctx = 0;
  // MEMBERID_NIL asks for the documentation of the class itself instead of one of its members. The
  // returned strings belong to the caller, hence the SysFreeString calls below.
  EXPECT_EQ(coclass->GetDocumentation(MEMBERID_NIL, &name, &doc, &ctx, nullptr), S_OK);
  EXPECT_EQ(BstrToAnsi(name), CString("Tolvar"));
  EXPECT_EQ(BstrToAnsi(doc), CString("Tolvar Control"));
  EXPECT_EQ(ctx, 10u);
  SysFreeString(name);
  SysFreeString(doc);
  coclass->Release();
  ITypeInfo* disp = nullptr;
  EXPECT_EQ(lib->GetTypeInfoOfGuid(IID_DTolvar, &disp), S_OK);
  if (disp) disp->Release();
  lib->Release();

  EXPECT_EQ(m.unreg(), S_OK);
  // Equality with the first snapshot covers the whole of both roots, including the seeded classes
  // of the other program.
  EXPECT_EQ(Export(), before);
  EXPECT_EQ(CLSIDFromProgID(u"TOLVAR.TolvarCtrl.1", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(LoadRegTypeLib(LIBID_TOLVARLib, 1, 0, 0x0409, &lib), TYPE_E_LIBNOTREGISTERED);
  // Nothing left to unregister: the library step says so first.
  EXPECT_EQ(m.unreg(), SELFREG_E_TYPELIB);
  EXPECT_EQ(Export(), before);
}

// Unregistering must go on past a failing library step: it reports that failure in its result but
// still removes the class keys.
TEST(TolvarRegister, AnUnregistrationCutShortBeforeIsFinishedByTheNext) {
  CTempPrefix prefix;
  SeedSystemClasses();
  const auto before = Export();
  Module m;
  ASSERT_NE(m.unreg, nullptr);
  ASSERT_EQ(m.reg(), S_OK);
  // A first unregistration stopped after its first step: the type library
  // is gone, the classes are still there.
  ASSERT_EQ(UnRegisterTypeLib(LIBID_TOLVARLib, 1, 0, 0x0409, SYS_WIN32), S_OK);
  // Makes sure the class keys are really still there; otherwise the comparison at the end would
  // prove nothing about the second run.
  ASSERT_EQ(Default(kClsidKey), "Tolvar Control");
  // The next one says the library step found nothing, and takes the classes away.
  EXPECT_EQ(m.unreg(), SELFREG_E_TYPELIB);
  EXPECT_EQ(Export(), before);
}

// The version-independent name goes only while its CurVer still names this version. No snapshot is
// compared here, because that name is meant to remain after unregistering.
TEST(TolvarRegister, VersionIndependentProgIDOfAnotherVersionStays) {
  CTempPrefix prefix;
  Module m;
  ASSERT_NE(m.reg, nullptr);
  ASSERT_EQ(m.reg(), S_OK);
  // A later version took the version-independent name over.
  SetDefault("TOLVAR.TolvarCtrl\\CurVer", "TOLVAR.TolvarCtrl.2");
  ASSERT_EQ(m.unreg(), S_OK);
  EXPECT_EQ(Default("TOLVAR.TolvarCtrl\\CurVer"), "TOLVAR.TolvarCtrl.2");
  EXPECT_EQ(Default(kClsidKey), "<no key>");
  EXPECT_EQ(Default("TOLVAR.TolvarCtrl.1"), "<no key>");
}

// Runs the tool through the shell, which splits args, so callers quote their paths themselves. The
// result of system is a wait status and not an exit code; a tool that did not exit normally gives
// -1, which no case expects.
int RunTool(const std::string& args) {
  std::string cmd = std::string("'") + TOLVAR_REGSVR_PATH + "' " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TolvarRegister, RegistrationToolRegistersAndUnregistersByPath) {
  CTempPrefix prefix;  // the tool inherits the prefix through the environment
  SeedSystemClasses();
  const auto before = Export();
  const std::string ocx = std::string("'") + TOLVAR_OCX_PATH + "'";
  // The rows depend on their order, since each starts from the registry the one before it left.
  // The second /u fails with 5 because the first already removed everything, and the last row
  // unregisters again so that the final snapshot can match. The registered field is the state
  // after the run, not whether the run succeeded.
  struct Case {
    std::string args;
    int exitCode;
    bool registered;
  } cases[] = {
      {"/s " + ocx, 0, true},
      {"/u " + ocx, 0, false},
      {"/u " + ocx, 5, false},  // nothing registered: the export fails
      {"'" + prefix / "missing.ocx" + "'", 3, false},
      {std::string("'") + TOLVAR_PLATFORM_PATH + "'", 4, false},
      {"", 1, false},
      {"'" + PathToWindows(TOLVAR_OCX_PATH) + "'", 0, true},
      {"-U '" + PathToWindows(TOLVAR_OCX_PATH) + "'", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunTool(c.args), c.exitCode) << c.args;
    CLSID clsid;
    // Looked up in this process and not in the tool, which shows that both work on the same
    // prefix.
    EXPECT_EQ(CLSIDFromProgID(u"TOLVAR.TolvarCtrl.1", &clsid) == S_OK, c.registered) << c.args;
  }
  EXPECT_EQ(Export(), before);
}

TEST(TolvarRegister, VersionStringsOfTheModule) {
  TolvarVersionStrings v = ReadVersionStrings(GetThisModuleHandle());  // carries the control's resources
  EXPECT_EQ(v.strProductName, CString("Tolvar ﾊﾞｲﾅﾘ ｴﾃﾞｨﾀ"));
  EXPECT_EQ(v.strFileVersion, CString("1, 1, 2, 1"));
  EXPECT_EQ(v.strLegalCopyright, CString("Copyright (C) 2026 Pelmora"));
  char text[64] = "";
  // LoadString returns the number of characters copied, and 0 when there is no such string.
  EXPECT_GT(LoadString(GetThisModuleHandle(), IDS_TOLVAR, text, sizeof text), 0);
  EXPECT_STREQ(text, "Tolvar Control");
  // A module without version information gives three empty strings.
  TolvarVersionStrings none = ReadVersionStrings(GetModuleHandleOfAddress(reinterpret_cast<LPCVOID>(&LoadString)));
  EXPECT_TRUE(none.strProductName.IsEmpty());
  EXPECT_TRUE(none.strFileVersion.IsEmpty());
  EXPECT_TRUE(none.strLegalCopyright.IsEmpty());
  // The private format has the id every other registration of the name gets.
  EXPECT_NE(BinEditClipFormat(), 0u);
  // The check for a nonzero id matters here: two failed registrations would both give 0 and
  // compare equal.
  EXPECT_EQ(BinEditClipFormat(), RegisterClipboardFormat("binedit_clip_format"));
}

TEST(TolvarRegister, VersionStringsAreReadByTheirLengths) {
  HMODULE h = LoadLibraryEx(UNENDED_VERSION_MODULE, nullptr, 0);
  ASSERT_NE(h, nullptr);
  TolvarVersionStrings v = ReadVersionStrings(h);
  EXPECT_EQ(v.strProductName, CString("Sample"));  // the block holds more bytes than its length
  EXPECT_EQ(v.strFileVersion, CString("1, 0"));
  EXPECT_EQ(v.strLegalCopyright, CString("Unended"));  // the last bytes of the block, without a zero
  FreeLibrary(h);
}

// Adds nothing to the fixture; it only gives the test a suite name of its own.
class TolvarAboutBox : public HostedCtrl {};

TEST_F(TolvarAboutBox, ShowsTheVersionAndClosesWithOK) {
  CDialogDriver driver;
  std::string caption, version, copyright, button;
  RECT client{}, expected{0, 0, 210, 110};
  bool isDefault = false, takesInput = false;
  // Queued before the call because AboutBox runs modally and returns only when the box has closed.
  // The callback mostly collects, and the checks follow once the box is gone.
  driver.Queue([&](HWND h) {
    // Its owner, the form, is disabled while it runs; the box is not.
    takesInput = UiIsWidgetEnabled(h) && UiIsWidgetEnabled(FindDlgControl(h, IDOK));
    char buf[128];
    GetWindowTextA(h, buf, sizeof buf);
    caption = buf;
    version = ControlText(FindDlgControl(h, IDC_ABOUT_VERSION));
    copyright = ControlText(FindDlgControl(h, IDC_ABOUT_COPYRIGHT));
    button = ControlText(FindDlgControl(h, IDOK));
    // The low word holds the id of the default button; the high word is a flag saying that there
    // is one.
    isDefault = LOWORD(SendMessageA(h, DM_GETDEFID, 0, 0)) == IDOK;
    GetClientRect(h, &client);
    // Turns expected from dialog units into pixels in place, which needs the open dialog for its
    // font. The 50 taken off the height below is therefore in pixels.
    MapDialogRect(h, &expected);
    // Comes last, because the click closes the box and its controls can no longer be read.
    ClickDlgButton(h, IDOK);
  });
  Answer a = Disp().Call(u"AboutBox", {});
  EXPECT_EQ(a.hr, S_OK);
  EXPECT_EQ(driver.Answered(), 1);
  EXPECT_EQ(driver.LeftOpen(), 0);
  EXPECT_EQ(caption, "Tolvar ﾊﾞｲﾅﾘ ｴﾃﾞｨﾀのﾊﾞｰｼﾞｮﾝ情報");
  EXPECT_EQ(version, "Tolvar ﾊﾞｲﾅﾘ ｴﾃﾞｨﾀ\r\n(Ver.1, 1, 2, 1)");
  EXPECT_EQ(copyright, "Copyright (C) 2026 Pelmora");
  EXPECT_EQ(button, "OK(&O)");
  EXPECT_TRUE(isDefault);
  EXPECT_TRUE(takesInput);
  EXPECT_EQ(client.right - client.left, expected.right - expected.left);
  EXPECT_EQ(client.bottom - client.top, expected.bottom - expected.top - 50);
}

}  // namespace
