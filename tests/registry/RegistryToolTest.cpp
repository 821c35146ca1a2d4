#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/CodePage.h"
#include "base/Registry.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace {

// Runs the registry tool as a user would, in the test's prefix; its output.
std::string RunTool(const std::string& args, int* status) {
  std::string cmd = std::string("'") + REGISTRY_TOOL + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = p ? pclose(p) : -1;
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

const char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora";

void WriteUninstallEntry() {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const std::string name = "ペルモラ";
  const std::string path = "C:\\Program Files\\Pelmora\\_Dornelz.exe";
  DWORD flag = 42;
  RegSetValueEx(k, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                static_cast<DWORD>(name.size() + 1));
  RegSetValueEx(k, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                static_cast<DWORD>(path.size() + 1));
  RegSetValueEx(k, "NoModify", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flag), 4);
  RegSetValueEx(k, "Raw", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\x01\x00\xfe"), 3);
  RegSetValueEx(k, "Unended", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab"), 2);  // no terminating zero
  RegCloseKey(k);
}

TEST(RegistryTool, ExportsListsAndImportsWhatAProgramWrote) {
  std::string exported;
  {
    CTempPrefix prefix;
    WriteUninstallEntry();
    int status = -1;
    exported = RunTool(std::string("export 'HKLM\\") + kKey + "'", &status);
    EXPECT_EQ(status, 0);
    // The text is UTF-8 for the user; the unended text keeps its bytes.
    EXPECT_EQ(exported,
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora]\n" +
                  Cp932ToUtf8("\"DisplayName\"=\"ペルモラ\"\n") +
                  "\"UninstallString\"=\"C:\\\\Program Files\\\\Pelmora\\\\_Dornelz.exe\"\n"
                  "\"NoModify\"=dword:0000002a\n"
                  "\"Raw\"=hex:01,00,fe\n"
                  "\"Unended\"=hex(1):61,62\n");
    std::string listed = RunTool("list HKEY_LOCAL_MACHINE\\\\Software\\\\Microsoft", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(listed.find("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora\n"),
              std::string::npos)
        << listed;
    EXPECT_NE(listed.find("    UninstallString    REG_SZ    C:\\Program Files\\Pelmora\\_Dornelz.exe\n"),
              std::string::npos)
        << listed;
    EXPECT_NE(RunTool("list 'HKLM\\Software\\Nothing'", &status).find("no such key"), std::string::npos);
    EXPECT_EQ(status, 1);
  }
  // Imported into a fresh prefix, the export reads back the same.
  CTempPrefix fresh;
  WriteNativeFile(fresh / "saved.reg", exported);
  int status = -1;
  EXPECT_EQ(RunTool("import '" + (fresh / "saved.reg") + "'", &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunTool(std::string("export 'HKLM\\") + kKey + "'", &status), exported);
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &k), ERROR_SUCCESS);
  char buf[64];
  DWORD size = sizeof buf, type = 0;
  ASSERT_EQ(RegQueryValueEx(k, "DisplayName", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::string(buf, size), std::string("ペルモラ", 9));
  RegCloseKey(k);
}

TEST(RegistryTool, ImportRefusesBrokenTextAndChangesNothing) {
  CTempPrefix prefix;
  WriteNativeFile(prefix / "bad.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Good]\n\"a\"=\"1\"\n\"b\"=dword:xyz\n");
  int status = -1;
  std::string out = RunTool("import '" + (prefix / "bad.reg") + "'", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("line 5"), std::string::npos) << out;
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Good", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

}  // namespace
