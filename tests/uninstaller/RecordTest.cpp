// The uninstall record: what the writer leaves (the file as the installer
// writes it, the uninstall key), what the reader makes of it, and the
// defined result of every kind of record a person may have edited.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "InstallLog.h"
#include "Uninstaller.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "base/Profile.h"
#include "base/Registry.h"
#include "testkit/TempFolder.h"

namespace {

// Tests the uninstall record from both ends. Begin and Place fill the global InstallLog,
// WriteUninstallInfo turns it into the _Dornelk.dat file and the registry key, and ReadRecordFile
// and ReadDisplayNameFrom load a record into the g_ lists and the display name. The first three
// tests go through the writer, while the last feeds hand-written records straight to the reader.
// Log, lists and name are globals that outlive a test, so Begin must come before anything is
// placed. Entries turns a list into a vector, so that a mismatch prints the paths.
std::vector<std::string> Entries(const PATH_LIST& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.nCount; ++i) v.push_back(l.szPath[i]);
  return v;
}

// The two failure texts differ, so a failed comparison tells a missing key from a value that is
// missing, not a string, or too long for the buffer.
std::string Value(LPCSTR key, LPCSTR name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
  char buf[512] = {};
  DWORD type = 0, size = sizeof buf;
  LONG rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(buf) : "<no value>";
}

class RecordTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora";

  // A fresh log for an installation of Pelmora into dir (which is made).
  void Begin(LPCSTR dir, bool recordFolder = true) {
    // InstallLog is global and may still hold the entries of an earlier installation, so it is
    // emptied before the new one is logged.
    FreeInstallLog();
    std::snprintf(InstallDir, sizeof InstallDir, "%s", dir);
    std::snprintf(PackageName, sizeof PackageName, "Pelmora");
    std::string parent = GetFolderOfPath(dir);
    // CreateDirectoryA makes one level at a time, so the parent comes first. Results are ignored
    // because either folder may already exist.
    CreateDirectoryA(parent.c_str(), nullptr);
    CreateDirectoryA(dir, nullptr);
    if (recordFolder) AppendPath(&InstallLog.Folders, dir);
  }
  // Adds the path to the log without creating a file; the writer's tests need no more than the
  // name.
  void Place(LPCSTR name) {
    std::string path = std::string(InstallDir) + "\\" + name;
    ASSERT_TRUE(AppendPath(&InstallLog.Files, path.c_str()));
  }
  std::string RecordText() { return ReadNativeFile(PathToNative((std::string(InstallDir) + "\\_Dornelk.dat").c_str())); }
};

TEST_F(RecordTest, TheWriterLeavesTheKeyAndTheRecordThatTheReaderReadsBack) {
  Begin("C:\\Program Files\\Pelmora");
  for (const char* f : {"Tolvar.ocx", "Tolvar.hlp", "Tolvar.dep", "Sample.Lzh", "_Dornelz.exe"}) Place(f);
  WriteUninstallInfo();
  EXPECT_EQ(RecordText(),
            "[APP_INFO]\r\nName=\"Pelmora\"\r\n"
            "[FILES]\r\n"
            "File0=\"C:\\Program Files\\Pelmora\\Tolvar.ocx\"\r\n"
            "File1=\"C:\\Program Files\\Pelmora\\Tolvar.hlp\"\r\n"
            "File2=\"C:\\Program Files\\Pelmora\\Tolvar.dep\"\r\n"
            "File3=\"C:\\Program Files\\Pelmora\\Sample.Lzh\"\r\n"
            "File4=\"C:\\Program Files\\Pelmora\\_Dornelz.exe\"\r\n"
            "File5=\"C:\\Program Files\\Pelmora\\_Dornelk.dat\"\r\n"
            "[FOLDERS]\r\nFolder0=\"C:\\Program Files\\Pelmora\"\r\n"
            "[REGS]\r\nReg0=\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora\"\r\n");
  EXPECT_EQ(Value(kKey, "DisplayName"), "Pelmora");
  EXPECT_EQ(Value(kKey, "UninstallString"), "C:\\Program Files\\Pelmora\\_Dornelz.exe");
  // Five files were placed; the writer has added the record itself as the sixth, so the log and
  // the file agree and the uninstaller will find the record in its own list.
  ASSERT_EQ(InstallLog.Files.nCount, 6);
  EXPECT_STREQ(InstallLog.Files.szPath[5], "C:\\Program Files\\Pelmora\\_Dornelk.dat");

  ReadRecordFile("C:\\Program Files\\Pelmora\\_Dornelk.dat");
  ReadDisplayNameFrom("C:\\Program Files\\Pelmora\\_Dornelk.dat");
  // The file holds the paths in quotes and the log holds them without, so equality also shows that
  // the reader strips them.
  EXPECT_EQ(Entries(g_files), Entries(InstallLog.Files));
  EXPECT_EQ(Entries(g_folders), Entries(InstallLog.Folders));
  EXPECT_EQ(Entries(g_regKeys), (std::vector<std::string>{kKey}));
  EXPECT_STREQ(g_szDisplayName, "Pelmora");
}

TEST_F(RecordTest, ABareDriveRecordsNoFolderAndAReinstallReplacesTheSections) {
  Begin("C:", false);
  Place("Tolvar.ocx");
  Place("Tolvar.hlp");
  WriteUninstallInfo();
  EXPECT_EQ(RecordText(),
            "[APP_INFO]\r\nName=\"Pelmora\"\r\n[FILES]\r\nFile0=\"C:\\Tolvar.ocx\"\r\nFile1=\"C:\\Tolvar.hlp\"\r\n"
            "File2=\"C:\\_Dornelk.dat\"\r\n[FOLDERS]\r\n"
            "[REGS]\r\nReg0=\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora\"\r\n");
  EXPECT_EQ(Value(kKey, "UninstallString"), "C:\\_Dornelz.exe");

  // Again into the same place, with a line of the user's own in between.
  WritePrivateProfileStringA("NOTES", "seen", "1", "C:\\_Dornelk.dat");
  // The second installation lists fewer files than the first, so a File2 line left in the record
  // would show that the section had been merged and not replaced. The NOTES section must survive.
  Begin("C:", false);
  Place("Sample.Lzh");
  WriteUninstallInfo();
  EXPECT_EQ(RecordText(),
            "[APP_INFO]\r\nName=\"Pelmora\"\r\n[FILES]\r\nFile0=\"C:\\Sample.Lzh\"\r\nFile1=\"C:\\_Dornelk.dat\"\r\n"
            "[FOLDERS]\r\n"
            "[REGS]\r\nReg0=\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora\"\r\n"
            "[NOTES]\r\nseen=1\r\n");
}

TEST_F(RecordTest, ASectionStopsWhereItsBlockIsFullAndTheLogAtItsLimits) {
  Begin("C:\\P");
  // 64 files of 259 characters: far more than a section's 4096 bytes hold.
  for (int i = 0; i < 64; ++i) {
    std::string path = "C:\\P\\" + std::to_string(100 + i);
    // Pads each path to exactly kMaxRecordPath. The numbers run from 100 to 163, all three digits,
    // so the names differ but the lengths do not.
    path += std::string(kMaxRecordPath - path.size(), 'a');
    ASSERT_TRUE(AppendPath(&InstallLog.Files, path.c_str())) << i;
  }
  // The list is full at 64 entries; a refused path must leave the count as it was.
  EXPECT_FALSE(AppendPath(&InstallLog.Files, "C:\\P\\65th"));
  EXPECT_EQ(InstallLog.Files.nCount, 64);
  WriteUninstallInfo();  // the record itself does not fit in the log any more
  ReadRecordFile("C:\\P\\_Dornelk.dat");
  // Each line is its key, "=", the value in quotes and a zero; one more zero ends the block.
  size_t fit = 0;
  // Recomputes how many lines fit, starting at 1 for the closing zero. With 259-character paths,
  // File0 to File9 take 6+2+259+1 = 268 bytes each and File10 onwards 269. Fifteen lines end at
  // 1+2680+1345 = 4026, and a sixteenth would reach 4295, past 4096.
  for (size_t used = 1;; ++fit) {
    size_t line = ("File" + std::to_string(fit) + "=").size() + 2 + kMaxRecordPath + 1;
    if (used + line > kSectionBlockSize) break;
    used += line;
  }
  EXPECT_EQ(fit, 15u);
  ASSERT_EQ(g_files.nCount, fit);
  for (size_t i = 0; i < fit; ++i) EXPECT_STREQ(g_files.szPath[i], InstallLog.Files.szPath[i]);
  // A FILES section that overflows must not cost the sections after it their entries.
  EXPECT_EQ(Entries(g_folders), (std::vector<std::string>{"C:\\P"}));

  PATH_LIST list{};
  // Three characters of root and 256 of name make 259, the longest path accepted; one more is
  // refused.
  const std::string longest = "C:\\" + std::string(kMaxRecordPath - 3, 'b');
  EXPECT_TRUE(AppendPath(&list, longest.c_str()));
  EXPECT_FALSE(AppendPath(&list, (longest + "b").c_str()));
  EXPECT_FALSE(AppendPath(&list, ""));
  // A line break inside a path would become a second entry, File9, when the record is written, so
  // the log must refuse it.
  EXPECT_FALSE(AppendPath(&list, "C:\\a\r\nFile9=C:\\b"));
  EXPECT_EQ(list.nCount, 1);
}

TEST_F(RecordTest, EveryKindOfEditedRecordHasADefinedResult) {
  const std::string tooLong = "C:\\" + std::string(kMaxRecordPath - 2, 'x');  // 260 characters
  const std::string longest = "C:\\" + std::string(kMaxRecordPath - 3, 'y');  // 259
  std::string many = "[FILES]\r\n";
  for (int i = 0; i < 70; ++i) many += "File" + std::to_string(i) + "=C:\\f" + std::to_string(i) + "\r\n";
  // Each character takes two bytes here, so the name is 200 bytes long. The expected cut at 192
  // bytes falls after 96 whole characters and splits none.
  std::string longName(100 * 2, '\0');
  for (size_t i = 0; i < longName.size(); i += 2) std::memcpy(&longName[i], "名", 2);
  // Each case pairs a record's text with the lists the reader must make of it. Lines passed over
  // leave no gap: when File0 is too long, File1 becomes the first entry.
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> files, folders, regs;
    std::string name;
  } cases[] = {
      {"other key names, quotes and blanks",
       "[APP_INFO]\nName=Pelmora\n[FILES]\nA=\"C:\\x y\\z.ocx\"\nFile0 = C:\\b.txt \n[REGS]\nR=Software\\P\n",
       {"C:\\x y\\z.ocx", "C:\\b.txt"}, {}, {"Software\\P"}, "Pelmora"},
      {"a value too long is passed over", "[FILES]\nFile0=" + tooLong + "\nFile1=\"" + longest + "\"\n", {longest}, {}, {}, ""},
      {"more than 64 entries", many, {}, {}, {}, ""},
      {"lines without =, comments and empty values",
       "[FILES]\nC:\\no-equals\n;File0=C:\\comment\nFile1=\nFile2=\"\"\nFile3=C:\\kept\n", {"C:\\kept"}, {}, {}, ""},
      {"a missing section", "[APP_INFO]\nName=P\n[REGS]\nReg0=Software\\P\n", {}, {}, {"Software\\P"}, "P"},
      {"an empty file", "", {}, {}, {}, ""},
      {"not text", std::string("[FILES]\nFile0=C:\\a\n\0\x01\x02", 20), {}, {}, {}, ""},
      {"code page 932 paths", "[APP_INFO]\nName=ペルモラ\n[FILES]\nFile0=C:\\日本語\\データ.bin\n[FOLDERS]\nFolder0=C:\\日本語\n",
       {"C:\\日本語\\データ.bin"}, {"C:\\日本語"}, {}, "ペルモラ"},
      {"relative paths and roots",
       "[FILES]\nFile0=Tolvar.ocx\nFile1=C:\\\nFile2=/\nFile3=/tmp/x\nFile4=C:rel\n[FOLDERS]\nFolder0=..\\up\nFolder1=C:\\\\x\n",
       {"/tmp/x"}, {}, {}, ""},
      {"a name longer than the dialog shows", "[APP_INFO]\nName=" + longName + "あ\n", {}, {}, {}, longName.substr(0, 192)},
  };
  for (const auto& c : cases) {
    WriteNativeFile(prefix / "record.dat", c.text);
    std::string record = PathToWindows(prefix / "record.dat");
    // Every case loads into the same globals, so each read must replace what the last one left;
    // the empty file, for instance, follows a case that filled a list and the name.
    ReadRecordFile(record.c_str());
    ReadDisplayNameFrom(record.c_str());
    std::vector<std::string> files = c.files;
    // The table leaves this case's files empty; the expected paths, f0 to f63 of the 70 written,
    // are built here.
    if (std::string(c.what) == "more than 64 entries")
      for (int i = 0; i < 64; ++i) files.push_back("C:\\f" + std::to_string(i));
    EXPECT_EQ(Entries(g_files), files) << c.what;
    EXPECT_EQ(Entries(g_folders), c.folders) << c.what;
    EXPECT_EQ(Entries(g_regKeys), c.regs) << c.what;
    EXPECT_EQ(std::string(g_szDisplayName), c.name) << c.what;
  }
  ReadRecordFile((prefix / "none.dat").c_str());
  // The last case left a name of 192 bytes, so the empty name below shows that a null path clears
  // it.
  ReadDisplayNameFrom(nullptr);
  EXPECT_EQ(g_files.nCount + g_folders.nCount + g_regKeys.nCount, 0);
  EXPECT_STREQ(g_szDisplayName, "");
}

}  // namespace
