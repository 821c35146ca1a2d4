/*
 * Exercises the Windows-style runtime and file calls on a POSIX system: path splitting, string
 * comparison, low-level writes, threads, file search, folders and drives. Most tests run a table
 * of cases under SCOPED_TRACE, so a failure names its row. Those that touch files hold a
 * CTempPrefix and use PathToNative to reach the real file behind a C: path, which lets them
 * prepare or inspect it without the call under test. Error codes are checked right after the
 * failing call, before another call can replace them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "base/FileSystem.h"
#include "base/Paths.h"
#include "base/Runtime.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace {

// The rows fix the rules for splitting: only the last dot starts the extension, a dot in a folder
// name does not count, and the folder keeps its closing separator. The long name shows that
// cutting 300 characters to 255 still leaves the extension whole.
TEST(Runtime, SplitPath) {
  struct Case {
    std::string path, drive, dir, fname, ext;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Pelmora\\Tolvar.ocx", "C:", "\\Program Files\\Pelmora\\", "Tolvar", ".ocx"},
      {"Tolvar.OCX", "", "", "Tolvar", ".OCX"},
      {"C:\\dir.x\\README", "C:", "\\dir.x\\", "README", ""},
      {"/a/b.tar.gz", "", "/a/", "b.tar", ".gz"},
      {"D:", "D:", "", "", ""},
      {"C:\\表\\ソ.dll", "C:", "\\表\\", "ソ", ".dll"},  // second bytes 0x5C are no separators
      {"C:\\x\\" + std::string(300, 'n') + ".ocx", "C:", "\\x\\", std::string(255, 'n'), ".ocx"},  // cut to fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path.c_str(), drive, dir, fname, ext);
    EXPECT_EQ(drive, c.drive);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(fname, c.fname);
    EXPECT_EQ(ext, c.ext);
    _splitpath(c.path.c_str(), nullptr, nullptr, nullptr, ext);  // any part may be left out
    EXPECT_EQ(ext, c.ext);
  }
}

// Comparison functions promise only the sign of their result, so it is reduced to -1, 0 or 1
// before it is compared with the table.
int Sign(int v) { return (v > 0) - (v < 0); }

// The same pair goes through three comparisons. For 0x83 0x41 against 0x83 0x61, _stricmp folds
// single bytes, turns 0x41 into 0x61 and finds them equal, while both multibyte functions keep the
// characters apart.
TEST(Runtime, Comparisons) {
  struct Case {
    const char *a, *b;
    int stricmp, mbscmp, mbsicmp;
  };
  const Case cases[] = {
      {".OCX", ".ocx", 0, -1, 0},
      {".dll", ".ocx", -1, -1, -1},
      {"abc", "ab", 1, 1, 1},
      {"ア", "ア", 0, 0, 0},
      // 0x83 0x41 and 0x83 0x61 are two characters whose second bytes look like
      // 'A' and 'a': folding must leave them apart.
      {"\x83\x41", "\x83\x61", 0, -1, -1},
      {"Ｚ", "z", 1, 1, 1},  // a double-byte character sorts after single bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(Sign(_stricmp(c.a, c.b)), c.stricmp);
    const auto* ua = reinterpret_cast<const unsigned char*>(c.a);
    const auto* ub = reinterpret_cast<const unsigned char*>(c.b);
    EXPECT_EQ(Sign(_mbscmp(ua, ub)), c.mbscmp);
    EXPECT_EQ(Sign(_mbsicmp(ua, ub)), c.mbsicmp);
  }
}

TEST(Runtime, LowLevelWritesReportErrno) {
  CTempPrefix prefix;
  const char* path = "C:\\$$~tmp$$.cab";
  // The explicit length 8 keeps the zero bytes, at which a plain literal would end.
  const std::string bytes("MSCF\0\0\x01\x02", 8);
  int fd = _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_write(fd, bytes.data(), static_cast<unsigned>(bytes.size())), 8);
  EXPECT_EQ(_close(fd), 0);
  EXPECT_EQ(ReadNativeFile(PathToNative(path)), bytes);
  // Truncated when opened again.
  fd = _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IWRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_close(fd), 0);
  EXPECT_EQ(ReadNativeFile(PathToNative(path)), "");

  // Cleared first, so that ENOENT can only come from the call below. O_CREAT makes a file but not
  // its missing folder.
  errno = 0;
  EXPECT_EQ(_open("C:\\No Folder\\x.cab", _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IWRITE), -1);
  EXPECT_EQ(errno, ENOENT);

  // A file-size limit makes the write fail (root ignores permissions).
  fd = _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IWRITE);
  ASSERT_GE(fd, 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write return -1 with EFBIG.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without privileges.
  small.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  errno = 0;
  int written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
  // Saved before setrlimit can change it. The limit is lifted before the checks, because a failure
  // report written to a file would run into it as well.
  int err = errno;
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(written, -1);
  EXPECT_EQ(err, EFBIG);
  EXPECT_EQ(_close(fd), 0);
}

// Set by the worker while the test polls it, hence atomic: 0 before the thread runs, 7 once the
// argument is read, -1 only if _endthread returned.
std::atomic<int> g_stage{0};

void Worker(void* arg) {
  g_stage = *static_cast<int*>(arg);
  _endthread();
  g_stage = -1;  // never reached
}

TEST(Runtime, BeginThreadRunsTheProcedureWithItsArgument) {
  int arg = 7;
  uintptr_t t = _beginthread(Worker, 0, &arg);
  ASSERT_NE(t, static_cast<uintptr_t>(-1));
  // Waits at most about ten seconds (2000 times 5 ms). Seeing 7 also means that the worker has
  // finished reading arg, which lives on this stack.
  for (int i = 0; i < 2000 && g_stage != 7; ++i) usleep(5000);
  EXPECT_EQ(g_stage, 7);
  // A short extra wait gives a returning _endthread time to store -1 and be noticed.
  usleep(20000);
  EXPECT_EQ(g_stage, 7);
  errno = 0;
  EXPECT_EQ(_beginthread(nullptr, 0, nullptr), static_cast<uintptr_t>(-1));
  EXPECT_EQ(errno, EINVAL);
}

TEST(FileSystemRuntime, FindFirstFileTellsFoldersFromFiles) {
  CTempPrefix prefix;
  std::filesystem::create_directories(PathToNative("C:\\Program Files\\Pelmora"));
  WriteNativeFile(PathToNative("C:\\Program Files\\Pelmora\\Tolvar.ocx"), "12345");
  WriteNativeFile(PathToNative("C:\\Program Files\\Pelmora\\Other.OCX"), "");
  WriteNativeFile(PathToNative("C:\\Program Files\\Pelmora\\Tolvar.hlp"), "");
  struct Case {
    const char* path;
    bool found;
    DWORD attributes;
    DWORD error;
  };
  // The error tells which part is missing: the last name alone gives FILE_NOT_FOUND, a missing
  // parent folder or an unknown drive gives PATH_NOT_FOUND.
  const Case cases[] = {
      {"C:\\Program Files\\Pelmora", true, FILE_ATTRIBUTE_DIRECTORY, 0},
      {"C:\\Program Files\\Pelmora\\Tolvar.ocx", true, FILE_ATTRIBUTE_ARCHIVE, 0},
      {"C:\\Program Files\\Missing", false, 0, ERROR_FILE_NOT_FOUND},
      {"C:\\Missing\\Pelmora", false, 0, ERROR_PATH_NOT_FOUND},
      {"Q:\\Pelmora", false, 0, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WIN32_FIND_DATA d;
    HANDLE h = FindFirstFile(c.path, &d);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.found);
    if (h == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    // Only the directory bit is compared; other attribute bits, the archive bit among them, may
    // differ without failing.
    EXPECT_EQ(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, c.attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(FindNextFile(h, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
  }
  WIN32_FIND_DATA d;
  HANDLE h = FindFirstFile("C:\\Program Files\\Pelmora\\Tolvar.ocx", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(d.cFileName, "Tolvar.ocx");
  EXPECT_EQ(d.nFileSizeLow, 5u);
  FindClose(h);
  // Wildcards, without case.
  std::set<std::string> names;
  h = FindFirstFile("C:\\Program Files\\Pelmora\\*.ocx", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // FindFirstFile has already filled in the first match, so it is stored before the next one is
  // asked for. The set makes the order of results irrelevant.
  do names.insert(d.cFileName);
  while (FindNextFile(h, &d));
  FindClose(h);
  EXPECT_EQ(names, (std::set<std::string>{"Other.OCX", "Tolvar.ocx"}));
}

TEST(FileSystemRuntime, FoldersAreMadeAndRemovedOneLevelAtATime) {
  CTempPrefix prefix;
  struct Step {
    bool create;
    const char* path;
    BOOL result;
    DWORD error;
  };
  WriteNativeFile(PathToNative("C:\\file.txt"), "x");
  // The steps build on each other and must keep their order: Apps has to exist before Pelmora, and
  // cannot be removed until Pelmora is gone. Removing Pelmora twice gives FILE_NOT_FOUND, since
  // its parent still exists.
  const Step steps[] = {
      {true, "C:\\Apps\\Pelmora", FALSE, ERROR_PATH_NOT_FOUND},  // the parent is missing
      {true, "C:\\Apps", TRUE, 0},
      {true, "C:\\Apps\\Pelmora\\", TRUE, 0},
      {true, "C:\\Apps\\Pelmora", FALSE, ERROR_ALREADY_EXISTS},
      {true, "Q:\\x", FALSE, ERROR_PATH_NOT_FOUND},
      {false, "C:\\Apps", FALSE, ERROR_DIR_NOT_EMPTY},
      {false, "C:\\file.txt", FALSE, ERROR_DIRECTORY},
      {false, "C:\\Apps\\Pelmora", TRUE, 0},
      {false, "C:\\Apps\\Pelmora", FALSE, ERROR_FILE_NOT_FOUND},
      {false, "C:\\Apps", TRUE, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.create ? "create " : "remove ") + s.path);
    // Reset, so that a code left by an earlier step cannot pass for this one's.
    SetLastError(0);
    BOOL r = s.create ? CreateDirectory(s.path, nullptr) : RemoveDirectory(s.path);
    EXPECT_EQ(r, s.result);
    if (!r) {
      EXPECT_EQ(GetLastError(), s.error);
    }
  }
}

TEST(FileSystemRuntime, DrivesAndTheSystemFolder) {
  CTempPrefix prefix;
  // Bit 0 is A:, so C: is bit 2, D: bit 3 and Z: bit 25.
  DWORD drives = GetLogicalDrives();
  EXPECT_TRUE(drives & (1u << 2));   // C:
  EXPECT_TRUE(drives & (1u << 25));  // Z:
  EXPECT_FALSE(drives & (1u << 3));
  SetDriveFolder('D', prefix / "drive_d");
  EXPECT_TRUE(GetLogicalDrives() & (1u << 3));
  SetDriveFolder('D', "");
  char sys[MAX_PATH];
  UINT n = GetSystemDirectory(sys, sizeof sys);
  EXPECT_STREQ(sys, "C:\\Windows\\System32");
  // On success the count leaves out the zero: 19 characters. Too small a buffer gives 20, the room
  // the caller must provide.
  EXPECT_EQ(n, 19u);
  char small[4];
  EXPECT_EQ(GetSystemDirectory(small, sizeof small), 20u);  // the size needed, zero included
  // SetErrorMode returns the mode it replaces, so the second call both proves the first took
  // effect and puts 0 back.
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0u);
  EXPECT_EQ(SetErrorMode(0), static_cast<UINT>(SEM_FAILCRITICALERRORS));
}

}  // namespace
