/*
 * Checks how a Windows-style API behaves on top of a Linux file system: path mapping, global
 * memory blocks, file opening and replacing, code page 932 conversion and message box answers.
 * Tests that use drive C: first create a CTempPrefix, and C: paths then land in its drive_c
 * folder. The same file can therefore be written through one side and checked through the other,
 * as C:\target and as prefix / "drive_c/target". Where a test checks the last error, it reads it
 * straight after the failing call, before another call can change it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/CodePage.h"
#include "base/File.h"
#include "base/FileSystem.h"
#include "base/GlobalMem.h"
#include "base/MessageBox.h"
#include "base/Paths.h"
#include "base/WinError.h"
#include "testkit/AllocLimit.h"
#include "testkit/MessageBoxRecorder.h"
#include "testkit/TempFolder.h"

namespace {

// UTF-8 text for the native side (narrow literals are code page 932 here).
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(Paths, WindowsAndNativeRoundTrip) {
  CTempPrefix prefix;
  struct Case {
    const char* windows;
    std::string native;
  };
  // The second case shows the normalising: the lower-case drive letter and forward slashes are
  // accepted, "." is dropped and ".." takes back "b", so c:/a/./b/../c.txt ends as
  // drive_c/a/c.txt.
  const Case cases[] = {
      {"C:\\Program Files\\Pelmora\\Tolvar.ocx", prefix.Path() + "/drive_c/Program Files/Pelmora/Tolvar.ocx"},
      {"c:/a/./b/../c.txt", prefix.Path() + "/drive_c/a/c.txt"},
      {"C:\\..\\..\\etc\\passwd", prefix.Path() + "/drive_c/etc/passwd"},  // never leaves the drive
      {"Z:\\tmp\\x", "/tmp/x"},
      {"C:\\\x83\x5C\x83\x74\x83\x67", prefix.Path() + U8(u8"/drive_c/ソフト")},  // trail byte 0x5C is no separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    EXPECT_EQ(PathToNative(c.windows), c.native);
  }
  // Z: stands for the whole native root, so a path under drive_c could be written with either
  // letter. C: has to win there, and Z: is left for what lies outside, such as /usr/lib.
  EXPECT_EQ(PathToWindows(prefix.Path() + "/drive_c/Program Files/x.dll"), "C:\\Program Files\\x.dll");
  EXPECT_EQ(PathToWindows(prefix.Path() + "/drive_c"), "C:\\");
  EXPECT_EQ(PathToWindows("/usr/lib"), "Z:\\usr\\lib");
  EXPECT_EQ(PathToWindows(prefix.Path() + U8(u8"/drive_c/ソフト")), "C:\\\x83\x5C\x83\x74\x83\x67");
  EXPECT_EQ(PathToNative("Q:\\x"), "");  // unmapped drive
  // A path without a drive passes through unchanged, whereas an unmapped drive gives an empty
  // string, so callers can tell the two apart.
  EXPECT_EQ(PathToNative("relative/name"), "relative/name");
  // Bit 0 is A:, so C: is bit 2 and Z: is bit 25.
  EXPECT_NE(GetMappedDrives() & (1u << 2), 0u);
  EXPECT_NE(GetMappedDrives() & (1u << 25), 0u);
}

// A folder as a user types it, in the Windows form every path is built on.
TEST(Paths, ATypedFolderInWindowsForm) {
  CTempPrefix prefix;
  const struct {
    const char* what;
    std::string typed, windows;
  } cases[] = {
      {"a Windows path as it is", "C:\\Program Files\\Pelmora", "C:\\Program Files\\Pelmora"},
      {"a bare drive", "C:", "C:"},
      {"a drive letter that is no letter", "1:\\x", ""},
      {"a Linux path onto its drive", prefix.Path() + "/drive_c/Linux", "C:\\Linux"},
      {"a Linux path elsewhere", "/srv/pelmora", "Z:\\srv\\pelmora"},
      // ソ and 表 end in 0x5C, the backslash's code, as their second byte.
      {"a Linux name with 0x5C trail bytes", "/srv/\x83\x5C\x83\x74\x83\x67\x95\x5C",
       "Z:\\srv\\\x83\x5C\x83\x74\x83\x67\x95\x5C"},
      {"a Linux name holding a backslash", "/srv/a\\b", ""},
      {"a backslash after a double-byte character", "/srv/\x83\x5C\\b", ""},
      {"nothing", "", ""},
  };
  // An empty result means the text was refused. A Linux name holding a real backslash has no
  // Windows form, because the backslash would read as a separator there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TypedFolderToWindows(c.typed), c.windows);
  }
}

TEST(GlobalMem, LockResizeAndFailure) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(p[15], 0);
  p[0] = 0x5A;
  EXPECT_FALSE(GlobalUnlock(h));  // no longer locked
  // The handle survives the resize but the address may not, so p is stale from here on and the
  // block is locked again to read it.
  ASSERT_EQ(GlobalReAlloc(h, 1 << 20, 0), h);
  EXPECT_EQ(GlobalSize(h), static_cast<size_t>(1 << 20));
  EXPECT_EQ(static_cast<BYTE*>(GlobalLock(h))[0], 0x5A);
  GlobalUnlock(h);
  SetGlobalAllocLimitForTesting(1000);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 2000), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // The limit applies to the requested size, not to the growth: 4000 is far less than the 1 MiB
  // already held, yet it is over 1000 and fails.
  EXPECT_EQ(GlobalReAlloc(h, 4000, 0), nullptr);
  SetGlobalAllocLimitForTesting(0);
  EXPECT_EQ(GlobalSize(h), static_cast<size_t>(1 << 20));  // the failed resize kept the block
  EXPECT_EQ(GlobalFree(h), nullptr);
}

// Large blocks: the contents stay through every growth (from the C heap
// into a mapping, and a mapping moved), and a block made again from the one
// freed before is zero where GMEM_ZEROINIT asks for it.
TEST(GlobalMem, LargeBlocksKeepTheirContentsAndZeroWhenAsked) {
  const size_t mib = size_t{1} << 20;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 1000);
  ASSERT_NE(h, nullptr);
  // Writes one byte at each multiple of 4093 in [from, to), a step just under a 4096-byte page, so
  // that large blocks are sampled quickly and at shifting page offsets. The start is rounded up:
  // from 1000 the first index is 4093, whose value is 4093 * 7 + 1 cut to a byte, 236. Both
  // lambdas lock anew on each call because a resize may have moved the block.
  auto fill = [&](size_t from, size_t to) {
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    for (size_t i = (from + 4092) / 4093 * 4093; i < to; i += 4093) p[i] = static_cast<BYTE>(i * 7 + 1);
    GlobalUnlock(h);
  };
  auto same = [&](size_t to) {
    auto* p = static_cast<const BYTE*>(GlobalLock(h));
    bool ok = true;
    for (size_t i = 0; i < to; i += 4093) ok = ok && p[i] == static_cast<BYTE>(i * 7 + 1);
    GlobalUnlock(h);
    return ok;
  };
  fill(0, 1000);
  for (size_t size : {3 * mib, 31 * mib, 34 * mib, 70 * mib}) {
    SCOPED_TRACE(size);
    const size_t before = GlobalSize(h);
    // Without GMEM_ZEROINIT the added part has no defined contents, so only the first "before"
    // bytes are compared, and the rest is filled afterwards for the next round.
    ASSERT_EQ(GlobalReAlloc(h, size, 0), h);
    EXPECT_EQ(GlobalSize(h), size);
    EXPECT_TRUE(same(before));
    fill(before, size);
  }
  EXPECT_EQ(GlobalFree(h), nullptr);
  // The freed block is what the next one of about its size is made from.
  HGLOBAL z = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 60 * mib);
  ASSERT_NE(z, nullptr);
  auto* p = static_cast<const BYTE*>(GlobalLock(z));
  bool zero = true;
  // The block freed above was 70 MiB full of the pattern, so leftovers in reused memory would show
  // up here.
  for (size_t i = 0; i < 60 * mib; i += 4093) zero = zero && p[i] == 0;
  EXPECT_TRUE(zero);
  GlobalUnlock(z);
  ASSERT_EQ(GlobalReAlloc(z, 61 * mib, GMEM_ZEROINIT), z);
  p = static_cast<const BYTE*>(GlobalLock(z));
  EXPECT_EQ(p[61 * mib - 1], 0);
  GlobalUnlock(z);
  EXPECT_EQ(GlobalFree(z), nullptr);
}

TEST(CFile, OpenReadWriteAndErrors) {
  CTempPrefix prefix;
  CFile f;
  ASSERT_TRUE(f.Open("C:\\new.bin", CFile::modeCreate | CFile::modeWrite));
  f.Write("hello", 5);
  f.Close();
  ASSERT_TRUE(f.Open("C:\\new.bin", CFile::modeRead));
  char buf[10] = {};
  EXPECT_EQ(f.GetLength(), 5u);
  // Asking for 10 bytes of a 5-byte file gives a short read, not an error, and the next read gives
  // 0. The zeroed buffer supplies the terminator for the string comparison.
  EXPECT_EQ(f.Read(buf, 10), 5u);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(f.Read(buf, 10), 0u);
  f.Close();

  CFileException e;
  EXPECT_FALSE(f.Open("C:\\missing.bin", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A missing folder on the way is badPath, while a missing file in an existing folder is
  // fileNotFound.
  EXPECT_FALSE(f.Open("C:\\no\\such\\folder.bin", CFile::modeCreate | CFile::modeWrite, &e));
  EXPECT_EQ(e.m_cause, CFileException::badPath);
  EXPECT_FALSE(f.Open("C:\\", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  // The constructor has no return value to report with, so it throws where Open returns FALSE.
  EXPECT_THROW(CFile("C:\\missing.bin", CFile::modeRead), CFileException);
}

TEST(FileSystem, TempFileAndReplace) {
  CTempPrefix prefix;
  char temp[MAX_PATH];
  UINT n = GetTempFileName("C:\\", "tlvx", 0, temp);
  ASSERT_NE(n, 0u);
  // Finding the text at position 0 makes this a starts-with check.
  EXPECT_EQ(std::string(temp).rfind("C:\\tlv", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(PathToNative(temp)));
  // With 0 as the number the call creates the file it names, so the first file still exists and
  // the second call must pick another number.
  UINT n2 = GetTempFileName("C:\\", "tlv", 0, temp + 0);
  EXPECT_NE(n2, n);
  EXPECT_EQ(GetTempFileName("C:\\missing", "tlv", 0, temp), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  WriteNativeFile(prefix / "drive_c/target", "old");
  WriteNativeFile(prefix / "drive_c/replacement", "new");
  EXPECT_TRUE(ReplaceFile("C:\\target", "C:\\replacement", nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(ReadNativeFile(prefix / "drive_c/target"), "new");
  EXPECT_FALSE(std::filesystem::exists(prefix / "drive_c/replacement"));
  // The target must already exist; replacing does not create it.
  EXPECT_FALSE(ReplaceFile("C:\\absent", "C:\\target", nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetFolderOfPath("C:\\a\\b.bin"), "C:\\a");
  EXPECT_EQ(GetFolderOfPath("C:\\b.bin"), "C:\\");
  EXPECT_EQ(GetFolderOfPath("b.bin"), ".");
  EXPECT_EQ(GetFolderOfPath("/tmp/x"), "/tmp");
}

TEST(CodePage, ConversionsAndFallbacks) {
  EXPECT_EQ(Cp932ToUtf8("\x83\x5C\x81\x5B"), U8(u8"ソー"));
  EXPECT_EQ(std::string("ソー"), "\x83\x5C\x81\x5B");  // literals are code page 932
  EXPECT_EQ(Utf8ToCp932(U8(u8"表示")), "\x95\x5C\x8E\xA6");
  EXPECT_EQ(Cp932ToUtf16("A\x82\xA0"), u"Aあ");
  EXPECT_FALSE(IsValidCp932("\x81"));  // a lone lead byte
  // The three bytes are U+FFFD in UTF-8. The other direction falls back to a single "?" for the
  // whole character, not one for each of its four bytes.
  EXPECT_EQ(Cp932ToUtf8("a\x81"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x98\x80z"), "a?z");
}

TEST(MessageBox, InterceptedAndDefaultAnswers) {
  {
    CMessageBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "t1", "cap", MB_YESNO), IDNO);
    // The single queued answer went to the first box, so this IDNO comes from the default button,
    // the second of Yes and No.
    EXPECT_EQ(MessageBox(nullptr, "t2", "cap", MB_YESNO | MB_DEFBUTTON2), IDNO);
    AfxSetAppName("Tolvar");
    AfxMessageBox("t3", MB_OK | MB_ICONSTOP);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Boxes()[2].caption, "Tolvar");
    // MB_OK is 0, so only the icon flag remains in the type.
    EXPECT_EQ(boxes.Boxes()[2].type, static_cast<UINT>(MB_ICONSTOP));
  }
  EXPECT_EQ(DefaultMessageBoxResult(MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(DefaultMessageBoxResult(MB_ABORTRETRYIGNORE | MB_DEFBUTTON3), IDIGNORE);
}

}  // namespace

TEST(FileSystem, PathIsInsideFolderResolvesDotsAndLinks) {
  CTempPrefix prefix;
  namespace fs = std::filesystem;
  const std::string dir = prefix / "drive_c/App";
  fs::create_directories(dir + "/sub");
  fs::create_directories(prefix / "drive_c/Other");
  WriteNativeFile(prefix / "drive_c/Other/x.ocx", "x");
  fs::create_directory_symlink(prefix / "drive_c/Other", dir + "/out");
  fs::create_symlink(prefix / "drive_c/Other/x.ocx", dir + "/x.ocx");
  // "follow" concerns the last component alone: with FALSE a link there counts as the entry
  // itself, with TRUE as its target. Links in the folders before it are resolved either way, so
  // App\out\a.txt is in Other even with FALSE.
  const struct {
    const char* path;
    BOOL follow, inside;
  } cases[] = {
      {"C:\\App", FALSE, TRUE},                 // the folder itself
      {"C:\\App\\a.txt", FALSE, TRUE},          // need not exist
      {"C:\\App\\sub\\..\\a.txt", FALSE, TRUE},
      {"C:\\App\\..\\Other\\a.txt", FALSE, FALSE},
      {"C:\\Other\\x.ocx", TRUE, FALSE},
      {"C:\\App\\out\\a.txt", FALSE, FALSE},    // through a linked folder
      {"C:\\App\\out", FALSE, TRUE},            // the link itself
      {"C:\\App\\out", TRUE, FALSE},            // where it leads
      {"C:\\App\\x.ocx", FALSE, TRUE},
      {"C:\\App\\x.ocx", TRUE, FALSE},
      {"C:\\App\\none\\a.txt", FALSE, FALSE},   // a folder on the way that does not exist
      {"C:\\Apple\\a.txt", FALSE, FALSE},       // a name that only starts like the folder
      {"C:\\App\\..", FALSE, FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(PathIsInsideFolder(c.path, "C:\\App", c.follow), c.inside) << c.path << " " << c.follow;
  // Native paths and a folder given through a link count the same.
  EXPECT_TRUE(PathIsInsideFolder((dir + "/sub/../a.txt").c_str(), "C:\\App", FALSE));
  // The folder is resolved too: App\out leads to Other, which holds x.ocx.
  EXPECT_TRUE(PathIsInsideFolder("C:\\Other\\x.ocx", "C:\\App\\out", TRUE));
  EXPECT_FALSE(PathIsInsideFolder("C:\\App\\a.txt", "C:\\Missing", FALSE));
}
