/*
 * Checks the registry tool from outside: tests write keys through the in-process registry calls,
 * run the tool through a shell, and compare its text and exit status. Each test holds a
 * CTempPrefix while it works, so those calls and the child process meet in the same temporary
 * registry. RunTool merges standard error into the output, which is why refusals are looked for in
 * the returned text. Round trips export from one prefix, import into a fresh one and export again,
 * so a loss on either side shows as a difference.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CodePage.h"
#include "base/Registry.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace {

// Runs the registry tool as a user would, in the test's prefix; its output.
std::string RunTool(const std::string& args, int* status) {
  // The arguments go to the shell as they are, so callers must quote paths and backslashes
  // themselves.
  std::string cmd = std::string("'") + REGISTRY_TOOL + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The wait status is decoded to the exit code. A failed popen, or a tool ended by a signal,
  // gives -1, which matches no exit code a test expects.
  int rc = p ? pclose(p) : -1;
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

const char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora";

// An ASSERT in this helper returns from the helper alone; the calling test goes on and fails later
// on the missing key.
void WriteUninstallEntry() {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const std::string name = "ペルモラ";
  const std::string path = "C:\\Program Files\\Pelmora\\_Dornelz.exe";
  DWORD flag = 42;
  // Text sizes count the terminating zero, hence size() + 1; the Unended value below leaves it out
  // on purpose.
  RegSetValueEx(k, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                static_cast<DWORD>(name.size() + 1));
  RegSetValueEx(k, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                static_cast<DWORD>(path.size() + 1));
  RegSetValueEx(k, "NoModify", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flag), 4);
  // The length is given outright because the second byte is zero, where a string length would
  // stop.
  RegSetValueEx(k, "Raw", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\x01\x00\xfe"), 3);
  RegSetValueEx(k, "Unended", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab"), 2);  // no terminating zero
  RegCloseKey(k);
}

TEST(RegistryTool, ExportsListsAndImportsWhatAProgramWrote) {
  // Kept outside the block so that the text outlives the first prefix. In the expected text 42
  // becomes dword:0000002a, and the value without its zero becomes hex(1):61,62, since plain
  // quoted text could not tell it from an ended one.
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
    // Without single quotes the shell removes one level of backslashes: the doubled ones here
    // reach the tool as single ones.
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
  // Nothing but this file links the two prefixes, so whatever the checks below find came from the
  // import.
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
  // Nine bytes are four double-byte characters and the terminating zero: the UTF-8 of the file was
  // turned back into code page 932 on import.
  EXPECT_EQ(std::string(buf, size), std::string("ペルモラ", 9));
  RegCloseKey(k);
}

// "-" for the file is standard output, as for import's standard input; a
// write that fails (a full device) is an error, never a silent success.
TEST(RegistryTool, ExportToADashWritesStandardOutput) {
  CTempPrefix prefix;
  WriteUninstallEntry();
  int status = -1;
  // The leading space parts the arguments from the quoted tool path that this string is appended
  // to further down.
  const std::string key = std::string(" export 'HKLM\\") + kKey + "'";
  std::string plain = RunTool(key, &status);
  ASSERT_EQ(status, 0);
  // The tool runs inside the prefix folder, so a dash taken for a file name would create the file
  // just where the access check looks.
  std::string cd = "cd '" + prefix.Path() + "' && '" REGISTRY_TOOL "'";
  FILE* p = popen((cd + key + " - 2>&1").c_str(), "r");
  std::string dashed;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) dashed.append(buf, n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(dashed, plain);
  EXPECT_NE(access((prefix / "-").c_str(), F_OK), 0) << "a file named - was written";
  // Every write to /dev/full fails for lack of space. Standard error goes to its own file, as the
  // message could not be read back through the full device.
  int full = std::system((cd + key + " - >/dev/full 2>'" + (prefix / "err") + "'").c_str());
  EXPECT_EQ(WIFEXITED(full) ? WEXITSTATUS(full) : -1, 1);
  EXPECT_EQ(ReadNativeFile(prefix / "err"), "tolvarreg: cannot write standard output\n");
}

TEST(RegistryTool, ImportRefusesBrokenTextAndChangesNothing) {
  CTempPrefix prefix;
  WriteNativeFile(prefix / "bad.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Good]\n\"a\"=\"1\"\n\"b\"=dword:xyz\n");
  int status = -1;
  std::string out = RunTool("import '" + (prefix / "bad.reg") + "'", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("line 5"), std::string::npos) << out;
  HKEY k = nullptr;
  // The key itself must be absent, not just its values: the good lines before the error have no
  // effect either.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Good", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

TEST(RegistryTool, ExportKeepsNamesAtTheLimitsAndEverySiblingAfterThem) {
  auto times = [](const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
  };
  const std::string longKey = times("\x83\x41", 255);     // 510 bytes of code page 932
  const std::string longValue = times("\x83\x41", 16383);  // 32,766 bytes
  std::string exported;
  {
    CTempPrefix prefix;
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Long", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    // The longest name is set between two short ones. An export that gave up at it would lose
    // "last", which the first expected part requires right after the long value.
    for (const std::string& name : {std::string("first"), longValue, std::string("last")})
      ASSERT_EQ(RegSetValueEx(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("v"), 2), ERROR_SUCCESS);
    // Subkeys enumerate by name: the long one between the two others.
    for (const std::string& name : {std::string("A"), longKey, std::string("\x88\x9f")}) {
      HKEY sub = nullptr;
      ASSERT_EQ(RegCreateKeyEx(k, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
      RegCloseKey(sub);
    }
    RegCloseKey(k);
    int status = -1;
    exported = RunTool("export 'HKCU\\Software\\Long'", &status);
    EXPECT_EQ(status, 0) << exported.substr(0, 200);
  }
  const std::string base = "[HKEY_CURRENT_USER\\Software\\Long";
  // Each part ends in a newline, so a cut name or a missing closing bracket fails. Only the start
  // of a part is printed, as the long one runs to tens of thousands of bytes.
  for (const std::string& part :
       {"\"" + Cp932ToUtf8(longValue) + "\"=\"v\"\n\"last\"=\"v\"\n", base + "\\A]\n",
        base + "\\" + Cp932ToUtf8(longKey) + "]\n", base + "\\" + Cp932ToUtf8("\x88\x9f") + "]\n"})
    EXPECT_NE(exported.find(part), std::string::npos) << part.substr(0, 60);
  // And it reads back the same.
  CTempPrefix fresh;
  WriteNativeFile(fresh / "long.reg", exported);
  int status = -1;
  EXPECT_EQ(RunTool("import '" + (fresh / "long.reg") + "'", &status), "");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunTool("export 'HKCU\\Software\\Long'", &status), exported);
}

TEST(RegistryTool, ImportRefusalsSayTheLineAndWhy) {
  // Each row is one value line and a piece of the message it must cause. The type 100000007 has
  // nine hex digits and would turn into 7 if cut to 32 bits; the dword also has nine digits. The
  // row with a zero byte passes its length, 9, so that the text after the zero is kept.
  const struct {
    std::string value;
    const char* why;
  } cases[] = {
      {"\"" + std::string(20000, 'v') + "\"=\"1\"", "16,383"},
      {"\"x\"=hex(100000007):01", "bad hex(type)"},
      {"\"x\"=hex(zz):01", "bad hex(type)"},
      {"\"x\"=dword:123456789", "bad dword"},
      {std::string("\"a\0b\"=\"1\"", 9), "a value name with a zero byte"},
  };
  for (const auto& c : cases) {
    CTempPrefix prefix;
    WriteNativeFile(prefix / "bad.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Bad]\n" + c.value + "\n");
    int status = -1;
    std::string out = RunTool("import '" + (prefix / "bad.reg") + "'", &status);
    EXPECT_EQ(status, 1) << c.why;
    EXPECT_NE(out.find("line 4: "), std::string::npos) << out.substr(0, 200);
    EXPECT_NE(out.find(c.why), std::string::npos) << out.substr(0, 200);
    HKEY k = nullptr;
    // Either outcome for the key is accepted here, absent or present, but if it exists it must
    // hold no value: enumerating index 0 already reports the end.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Bad", 0, KEY_READ, &k) == ERROR_SUCCESS) {
      char name[64];
      DWORD n = sizeof name;
      EXPECT_EQ(RegEnumValue(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
      RegCloseKey(k);
    }
  }
  // A key name beyond the limit is refused too, with its line.
  CTempPrefix prefix;
  // The key is the third line of the file, and 1500 bytes is well past the 510-byte key name that
  // the export test stores.
  WriteNativeFile(prefix / "key.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\" + std::string(1500, 'k') + "]\n");
  int status = -1;
  std::string out = RunTool("import '" + (prefix / "key.reg") + "'", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("line 3: a name longer than the registry holds"), std::string::npos) << out;
}

}  // namespace
