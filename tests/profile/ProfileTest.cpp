/*
 * Exercises the private profile calls against real files and compares return values, buffers and
 * file text byte for byte. The first tests write an uninstall record section by section and read
 * such records back by listing a section's keys and fetching each value by name, so list reads,
 * quote stripping and section replacement are tested together. The later ones cover buffer limits,
 * integers and what a write leaves untouched. Where a table holds write steps, they all act on one
 * file, so each expected text builds on the step before. Every test sets up its own temporary
 * folder or prefix first.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Paths.h"
#include "base/Profile.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace {

using Lines = std::vector<std::string>;

// Writes one section the way the installer writes its uninstall record: the
// lines, each ended by a zero, in a zeroed block of 4096 bytes.
BOOL WriteSection(const char* section, const Lines& lines, const char* file) {
  // The zero fill supplies the second zero that ends the list, and with no lines it makes the
  // block an empty list, which empties the section. The lines with their zeros must come to less
  // than 4096 bytes so that this last zero still fits.
  char block[4096] = {};
  size_t pos = 0;
  for (const std::string& l : lines) {
    std::memcpy(block + pos, l.c_str(), l.size() + 1);
    pos += l.size() + 1;
  }
  return WritePrivateProfileSectionA(section, block, file);
}

// Reads a section the way the uninstaller does (by the "A" names it uses): the key names, then each value.
Lines ReadSection(const char* section, const char* file) {
  std::vector<char> names(32768);
  // A null key asks for the names of the keys instead of a value: a run of zero-ended names closed
  // by one more zero.
  GetPrivateProfileStringA(section, nullptr, "", names.data(), static_cast<DWORD>(names.size()), file);
  Lines values;
  // Each step skips a name and its zero, and the empty name at the end stops the loop. Values are
  // then looked up by name, so a name that occurs twice is fetched twice and gives the first value
  // both times.
  for (const char* k = names.data(); *k; k += std::strlen(k) + 1) {
    char value[260];
    GetPrivateProfileStringA(section, k, "", value, sizeof value, file);
    values.push_back(value);
  }
  return values;
}

// The exact bytes that WriteRecord must produce for the name Pelmora and kFiles: sections in the
// order written, quotes kept in the file, and CR LF after each line because the file is new.
const char kRecord[] =
    "[APP_INFO]\r\n"
    "Name=\"Pelmora\"\r\n"
    "[FILES]\r\n"
    "File0=\"C:\\Program Files\\Pelmora\\Tolvar.ocx\"\r\n"
    "File1=\"C:\\Program Files\\Pelmora\\Tolvar.hlp\"\r\n"
    "File2=\"C:\\Program Files\\Pelmora\\Tolvar.dep\"\r\n"
    "File3=\"C:\\Program Files\\Pelmora\\Sample.Lzh\"\r\n"
    "File4=\"C:\\Program Files\\Pelmora\\_Dornelz.exe\"\r\n"
    "File5=\"C:\\Program Files\\Pelmora\\_Dornelk.dat\"\r\n"
    "[FOLDERS]\r\n"
    "Folder0=\"C:\\Program Files\\Pelmora\"\r\n"
    "[REGS]\r\n"
    "Reg0=\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora\"\r\n";

// The paths of the FILES section in kRecord, in the same order but without quotes, as a read
// returns them. The two must be changed together.
const Lines kFiles = {
    "C:\\Program Files\\Pelmora\\Tolvar.ocx",   "C:\\Program Files\\Pelmora\\Tolvar.hlp",
    "C:\\Program Files\\Pelmora\\Tolvar.dep",   "C:\\Program Files\\Pelmora\\Sample.Lzh",
    "C:\\Program Files\\Pelmora\\_Dornelz.exe", "C:\\Program Files\\Pelmora\\_Dornelk.dat",
};

// Numbers the values from 0 and puts them in quotes: "File" with a and b gives File0="a" and
// File1="b". An empty list gives no lines.
Lines Numbered(const char* key, const Lines& values) {
  Lines out;
  for (size_t i = 0; i < values.size(); ++i) out.push_back(key + std::to_string(i) + "=\"" + values[i] + "\"");
  return out;
}

// A failed ASSERT leaves just this helper and not the test that called it; the comparisons after
// the call still run. Empty lists are written too, so their section headers appear in the file.
void WriteRecord(const char* file, const std::string& name, const Lines& files, const Lines& folders) {
  ASSERT_TRUE(WriteSection("APP_INFO", {"Name=\"" + name + "\""}, file));
  ASSERT_TRUE(WriteSection("FILES", Numbered("File", files), file));
  ASSERT_TRUE(WriteSection("FOLDERS", Numbered("Folder", folders), file));
  ASSERT_TRUE(WriteSection("REGS", Numbered("Reg", {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name}),
                           file));
}

TEST(Profile, UninstallRecordRoundTripsExactly) {
  CTempPrefix prefix;
  const char* file = "C:\\Program Files\\Pelmora\\_Dornelk.dat";
  // The folder has to exist beforehand, because writing a profile does not create missing folders.
  std::filesystem::create_directories(PathToNative("C:\\Program Files\\Pelmora"));
  WriteRecord(file, "Pelmora", kFiles, {"C:\\Program Files\\Pelmora"});
  EXPECT_EQ(ReadNativeFile(PathToNative(file)), kRecord);

  char name[256];
  // The result counts the 7 characters of Pelmora; the quotes in the file are not part of the
  // value.
  EXPECT_EQ(GetPrivateProfileString("APP_INFO", "Name", "", name, sizeof name, file), 7u);
  EXPECT_STREQ(name, "Pelmora");
  EXPECT_EQ(ReadSection("FILES", file), kFiles);
  EXPECT_EQ(ReadSection("FOLDERS", file), Lines{"C:\\Program Files\\Pelmora"});
  EXPECT_EQ(ReadSection("REGS", file), Lines{"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora"});

  // Installing again into the same folder replaces the four sections.
  WriteRecord(file, "Pelmora", {"C:\\Program Files\\Pelmora\\_Dornelk.dat"}, {});
  // File1 to File5 are gone because a section is replaced as a whole and not merged. FOLDERS got
  // an empty list, so its header stays with nothing under it.
  EXPECT_EQ(ReadNativeFile(PathToNative(file)),
            "[APP_INFO]\r\nName=\"Pelmora\"\r\n"
            "[FILES]\r\nFile0=\"C:\\Program Files\\Pelmora\\_Dornelk.dat\"\r\n"
            "[FOLDERS]\r\n"
            "[REGS]\r\nReg0=\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora\"\r\n");
  EXPECT_TRUE(ReadSection("FOLDERS", file).empty());
}

TEST(Profile, HandEditedRecordsReadTheSame) {
  CTempFolder folder;
  struct Case {
    const char* what;
    std::string text;
    Lines files;
    std::string name;
  };
  // Blanks around section names, keys and values do not count, and one outer pair of quotes is
  // dropped, so ""q"" reads as "q" with its quotes. A comment or a line without an equals sign
  // gives no key. With two keys named F the list holds F twice, but both lookups find the first,
  // hence C:\1 two times.
  const Case cases[] = {
      {"other key names", "[APP_INFO]\nName=\"P\"\n[FILES]\nA=\"C:\\a\"\nzz=\"C:\\b\"\n", {"C:\\a", "C:\\b"}, "P"},
      {"values without quotes, blanks", "[APP_INFO]\r\n  Name = Pel mora  \r\n[FILES]\r\nFile0 =  C:\\x y\\z.ocx\r\n",
       {"C:\\x y\\z.ocx"}, "Pel mora"},
      {"a quoted path with blanks", "[FILES]\nFile0=\"C:\\x y\\z.ocx\"\n", {"C:\\x y\\z.ocx"}, ""},
      {"only one pair of quotes goes", "[FILES]\nFile0=\"\"q\"\"\n", {"\"q\""}, ""},
      {"case of names, comments, blank lines",
       "; made by hand\r\n[app_info]\r\nNAME=\"N\"\r\n\r\n[ Files ]\r\n;File9=\"C:\\no\"\r\nfile0=\"C:\\yes\"\r\nnot a key\r\n",
       {"C:\\yes"}, "N"},
      {"no FILES section", "[APP_INFO]\nName=\"N\"\n", {}, "N"},
      {"first of two keys of one name", "[FILES]\nF=\"C:\\1\"\nF=\"C:\\2\"\n", {"C:\\1", "C:\\1"}, ""},
      {"no final line end", "[APP_INFO]\nName=\"N\"", {}, "N"},
      {"empty file", "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = folder / "rec.dat";
    // The same path is rewritten for each case, so a read must reflect the new contents and not
    // those of the case before.
    WriteNativeFile(path, c.text);
    EXPECT_EQ(ReadSection("FILES", path.c_str()), c.files);
    char name[256];
    GetPrivateProfileString("APP_INFO", "Name", "", name, sizeof name, path.c_str());
    EXPECT_EQ(name, c.name);
  }
  // The buffer starts non-empty to show that a missing file still puts the default, here an empty
  // text, into it.
  char name[16] = "x";
  EXPECT_EQ(GetPrivateProfileString("APP_INFO", "Name", "", name, sizeof name, (folder / "missing.dat").c_str()), 0u);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Profile, BufferRules) {
  CTempFolder folder;
  std::string path = folder / "p.ini";
  WriteNativeFile(path, "[One]\nalpha=12345\nbeta=x\n[Two]\n");
  const char* f = path.c_str();
  char buf[32];
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    // The count that the call returns. It leaves out the final zero: a value gives its length,
    // while a list includes the zero after each name, so alpha and beta give 5 + 1 + 4 + 1 = 11.
    DWORD result;
    std::string bytes;  // what the buffer holds, up to the result and its zeros
  };
  // The byte strings carry explicit lengths because of the zeros inside them. Cut lists work out
  // like this: size 8 leaves 6 characters, alpha and its zero, plus two zeros; size 5 leaves 3,
  // alp, plus two zeros. A missing section reads just like an empty one.
  const Case cases[] = {
      {"One", "alpha", "", 32, 5, std::string("12345\0", 6)},
      {"One", "alpha", "", 4, 3, std::string("123\0", 4)},  // a value is cut to nSize - 1
      {"One", "gamma", "dflt  ", 32, 4, std::string("dflt\0", 5)},  // default without its trailing blanks
      {"One", "gamma", nullptr, 32, 0, std::string("\0", 1)},
      {"One", nullptr, "", 32, 11, std::string("alpha\0beta\0\0", 12)},
      {"One", nullptr, "", 8, 6, std::string("alpha\0\0\0", 8)},  // a list is cut to nSize - 2 and two zeros
      {"One", nullptr, "", 5, 3, std::string("alp\0\0", 5)},
      {nullptr, nullptr, "", 32, 8, std::string("One\0Two\0\0", 9)},
      {"Two", nullptr, "", 32, 0, std::string("\0\0", 2)},
      {"Three", nullptr, "", 32, 0, std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + "/" + (c.key ? c.key : "(null)") + "/" +
                 std::to_string(c.size));
    // The filler makes it visible which bytes the call wrote.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, buf, c.size, f), c.result);
    EXPECT_EQ(std::string(buf, c.bytes.size()), c.bytes);
    // For sizes below 32, the byte just past the stated size must still be the filler. For size 32
    // no such byte exists in buf, and the expression compares its last byte with itself.
    EXPECT_EQ(buf[c.size < sizeof buf ? c.size : sizeof buf - 1], c.size < sizeof buf ? '#' : buf[sizeof buf - 1]);
  }
}

TEST(Profile, Integers) {
  CTempFolder folder;
  std::string path = folder / "i.ini";
  WriteNativeFile(path, "[N]\na=42\nb=55zz\nc=0x1F\nd=-3\ne=text\nf=\n");
  struct Case {
    const char* key;
    UINT expected;
  };
  // Reading stops at the first character that does not belong to the number, so 55zz is 55, and
  // 0x1F is taken as hexadecimal. A negative number comes back as its unsigned bit pattern. The
  // default 7 applies just to the missing key g; text or an empty value gives 0.
  const Case cases[] = {{"a", 42}, {"b", 55}, {"c", 31}, {"d", static_cast<UINT>(-3)}, {"e", 0}, {"f", 0}, {"g", 7}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("N", c.key, 7, path.c_str()), c.expected) << c.key;
}

TEST(Profile, WritesKeepTheRestOfTheFile) {
  CTempFolder folder;
  std::string path = folder / "w.ini";
  const char* f = path.c_str();
  WriteNativeFile(path, "; kept\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
  struct Step {
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // A replaced key takes the caller's spelling, so x becomes X, while the header stays [A]. A new
  // key goes above the blank line that ends its section. A null value removes the key, and a null
  // key removes the section with its header. The line ends stay LF as the file had them.
  const Step steps[] = {
      {"a", "X", "10", "; kept\n[A]\nX=10\ny=2\n\n[B]\nz=3\n"},
      {"A", "new", "n", "; kept\n[A]\nX=10\ny=2\nnew=n\n\n[B]\nz=3\n"},
      {"A", "y", nullptr, "; kept\n[A]\nX=10\nnew=n\n\n[B]\nz=3\n"},
      {"C", "k", "v", "; kept\n[A]\nX=10\nnew=n\n\n[B]\nz=3\n[C]\nk=v\n"},
      {"B", nullptr, nullptr, "; kept\n[A]\nX=10\nnew=n\n\n[C]\nk=v\n"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.section) + "/" + (s.key ? s.key : "(null)"));
    EXPECT_TRUE(WritePrivateProfileString(s.section, s.key, s.value, f));
    EXPECT_EQ(ReadNativeFile(path), s.after);
  }
  // A whole section replaced; the blank line that parts it from the next stays.
  EXPECT_TRUE(WriteSection("a", {"p=1", "q=2"}, f));
  EXPECT_EQ(ReadNativeFile(path), "; kept\n[A]\np=1\nq=2\n\n[C]\nk=v\n");
  // A new file gets CR LF.
  std::string fresh = folder / "new.ini";
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", fresh.c_str()));
  EXPECT_EQ(ReadNativeFile(fresh), "[S]\r\nk=v\r\n");
  // Missing folders are not created, so the write fails.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (folder / "no/such/folder.ini").c_str()));
}

TEST(Profile, ABareCrAtTheEndStaysThroughWrites) {
  CTempFolder folder;
  std::string path = folder / "cr.ini";
  const char* f = path.c_str();
  // The last line ends in a CR without LF. The read below must not take that CR into the value.
  WriteNativeFile(path, "[A]\r\nx=1\r\n[B]\r\nz=3\r");
  char value[16];
  EXPECT_EQ(GetPrivateProfileString("B", "z", "", value, sizeof value, f), 1u);
  EXPECT_STREQ(value, "3");
  struct Step {
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  // Changing lines keeps the lone CR as it was. Just the third step, which puts a line after it,
  // completes it to CR LF, since w=5 would otherwise not start on a line of its own.
  const Step steps[] = {
      {"A", "x", "2", "[A]\r\nx=2\r\n[B]\r\nz=3\r"},
      {"B", "z", "4", "[A]\r\nx=2\r\n[B]\r\nz=4\r"},
      {"B", "w", "5", "[A]\r\nx=2\r\n[B]\r\nz=4\r\nw=5\r\n"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.section) + "/" + s.key);
    EXPECT_TRUE(WritePrivateProfileString(s.section, s.key, s.value, f));
    EXPECT_EQ(ReadNativeFile(path), s.after);
  }
  // Here the file uses LF: the lone CR is completed by an LF, and the new section follows with LF
  // alone.
  WriteNativeFile(path, "[A]\nx=1\r");
  EXPECT_TRUE(WritePrivateProfileString("C", "k", "v", f));
  EXPECT_EQ(ReadNativeFile(path), "[A]\nx=1\r\n[C]\nk=v\n");
}

TEST(Profile, AFailedWriteLeavesTheOldFile) {
  CTempFolder folder;
  std::string path = folder / "big.ini";
  WriteNativeFile(path, "[S]\nk=v\n");
  // A file-size limit makes the write fail (root ignores permissions).
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Lowering just the soft limit lets the old value be restored without privileges. The new text
  // holds 4000 characters in one value, well past 1024 bytes.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string big(4000, 'x');
  BOOL ok = WritePrivateProfileString("S", "big", big.c_str(), path.c_str());
  // The limit applies to the whole process, so it is lifted before the checks print or write
  // anything.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(ReadNativeFile(path), "[S]\nk=v\n");
  EXPECT_EQ(std::filesystem::directory_iterator(folder.Path())->path().filename(), "big.ini");  // no leftovers
}

}  // namespace
