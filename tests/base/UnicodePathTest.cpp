// Wide paths next to the code page 932 ones: every character reaches the file
// system as it is, and a name that has no native form is refused, never
// replaced by another.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/File.h"
#include "base/FileSystem.h"
#include "base/Paths.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Narrow literals are in code page 932, so UTF-8 text is written as u8 and only its pointer type
// is changed.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A fresh prefix's drive C: holds these once it is used.
const std::set<std::string> kStandardFolders = {"Program Files", "Windows"};

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// é, € and the emoji have no code page 932 form, so a detour through that code page would lose
// them. The emoji is two UTF-16 units that must join into one four-byte UTF-8 character.
TEST(UnicodePath, WidePathsMapCharacterForCharacter) {
  CTempPrefix prefix;
  const struct {
    std::u16string wide;
    std::string native;
  } cases[] = {
      {u"caf\u00e9_out.bin", U8(u8"café_out.bin")},
      {u"C:\\d\u00e9j\u00e0\\\u65e5\u672c\u20ac.bin", prefix.Path() + U8(u8"/drive_c/déjà/日本€.bin")},
      {u"c:/a/./b/../\U0001F600.txt", prefix.Path() + U8(u8"/drive_c/a/😀.txt")},
      {u"C:\\..\\..\\etc\\passwd", prefix.Path() + "/drive_c/etc/passwd"},
      {u"Z:\\tmp\\\u30bd", U8(u8"/tmp/ソ")},
  };
  for (const auto& c : cases) {
    std::string native;
    DWORD err = 0;
    EXPECT_TRUE(NativePathOf(c.wide.c_str(), &native, &err));
    EXPECT_EQ(native, c.native);
  }
  std::u16string back;
  std::string emoji = U8(u8"/tmp/café😀");
  EXPECT_TRUE(WidePathOfNative(emoji, &back));
  EXPECT_EQ(back, u"/tmp/caf\u00e9\U0001F600");
}

TEST(UnicodePath, NamesWithoutANativeFormAreRefused) {
  CTempPrefix prefix;
  const std::u16string lone[] = {u"a\xD800z.bin", u"C:\\x\xDC00", std::u16string(u"\xD83D")};
  for (const std::u16string& w : lone) {
    std::string native = "unchanged";
    DWORD err = 0;
    EXPECT_FALSE(NativePathOf(w.c_str(), &native, &err));
    EXPECT_EQ(err, static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(native, "");
  }
  // Bytes that are not code page 932 (a pair that names no character) are
  // no name either.
  DWORD err = 0;
  std::string native;
  EXPECT_FALSE(NativePathOf("C:\\a\x85\x40.bin", &native, &err));
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_EQ(PathToNative("a\x81"), "");
  EXPECT_FALSE(NativePathOf(u"Q:\\x", &native, &err));  // unmapped drive
  EXPECT_EQ(err, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  std::u16string wide = u"kept";
  EXPECT_FALSE(WidePathOfNative("caf\xE9.bin", &wide));  // Latin-1, not UTF-8
  EXPECT_FALSE(WidePathOfNative("\xC0\xAF", &wide));      // an overlong '/'
  EXPECT_FALSE(WidePathOfNative("\xED\xA0\x80", &wide));  // an encoded surrogate
  EXPECT_EQ(wide, u"");

  CFile f;
  CFileException e;
  EXPECT_FALSE(f.Open(u"C:\\a\xD800.bin", CFile::modeCreate | CFile::modeWrite, &e));
  EXPECT_EQ(e.m_lOsError, ERROR_INVALID_NAME);
  EXPECT_EQ(e.m_cause, CFileException::badPath);
  EXPECT_FALSE(WriteFileReplacing(u"C:\\b\xDBFF.bin", [](CFile&) {}));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_EQ(NamesIn(prefix / "drive_c"), kStandardFolders);
}

TEST(UnicodePath, FilesOpenAndReplaceUnderTheirOwnNames) {
  CTempPrefix prefix;
  const char16_t* name = u"C:\\\u00e9t\u00e9 \u4e2d\u6587 \U0001F600.bin";
  std::string native = prefix.Path() + U8(u8"/drive_c/été 中文 😀.bin");
  ASSERT_TRUE(WriteFileReplacing(name, [](CFile& f) { f.Write("one", 3); }));
  EXPECT_EQ(ReadNativeFile(native), "one");
  ASSERT_TRUE(WriteFileReplacing(name, [](CFile& f) { f.Write("two", 3); }));
  EXPECT_EQ(ReadNativeFile(native), "two");
  CFile f(name, CFile::modeRead);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "two");
  // The code page 932 form of a name it can hold still works.
  ASSERT_TRUE(WriteFileReplacing("C:\\\x83\x5C\x83\x74\x83\x67.bin", [](CFile& f2) { f2.Write("sj", 2); }));
  EXPECT_EQ(ReadNativeFile(prefix.Path() + U8(u8"/drive_c/ソフト.bin")), "sj");
  std::set<std::string> names = kStandardFolders;
  names.insert({U8(u8"été 中文 😀.bin"), U8(u8"ソフト.bin")});
  EXPECT_EQ(NamesIn(prefix / "drive_c"), names);
}

}  // namespace
