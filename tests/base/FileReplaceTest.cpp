// The safe file replacement: the modes and owners it gives, hard links,
// loops of symbolic links, devices and pipes as targets, and saves killed on
// the way, with the unnamed temporary file and with the named one that file
// systems without unnamed files get.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/File.h"
#include "base/FileSystem.h"
#include "base/WinError.h"
#include "testkit/FileFaults.h"
#include "testkit/TempFolder.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Every entry of the folder counts, links and subfolders included, so a temporary file left behind
// shows up. A set is returned because directory order is unspecified.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Hands the bytes over in a single Write and returns what WriteFileReplacing answers, so callers
// can read GetLastError right after a refusal.
BOOL Save(const std::string& path, const std::string& bytes) {
  return WriteFileReplacing(path.c_str(), [&](CFile& f) { f.Write(bytes.data(), static_cast<UINT>(bytes.size())); });
}

// Follows symbolic links. If stat fails, the test is marked failed but runs on with a zeroed
// struct, so the comparisons after it work on defined values.
struct stat StatOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// The umask belongs to the whole process, and umask() can only be read by setting it. The
// constructor therefore sets and saves in one call, and the destructor restores the old mask even
// when an ASSERT leaves the test early.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t m) : m_old(::umask(m)) {}
  ~ScopedUmask() { ::umask(m_old); }

 private:
  mode_t m_old;
};

// Each case runs with the unnamed temporary file and with the named one.
class FileReplace : public ::testing::TestWithParam<bool> {
 protected:
  // The switch outlives the test object, so TearDown sets it back to unnamed files, which
  // AKilledSaveLeavesTheOldFileAndNothingElse relies on without setting it.
  void SetUp() override { UseUnnamedTempFilesForTesting(GetParam()); }
  void TearDown() override { UseUnnamedTempFilesForTesting(true); }
  CTempFolder dir;
};

INSTANTIATE_TEST_SUITE_P(Temp, FileReplace, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

// A new file should get 0666 less the umask: 0666 with 027 taken away is 0640. The old file has
// 0751, whose execute bits no umask can produce from 0666, so finding them afterwards shows that
// the mode was carried over.
TEST_P(FileReplace, NewFilesTakeTheUmaskAndOldOnesKeepModeAndOwner) {
  const struct {
    mode_t umask, expected;
  } cases[] = {{022, 0644}, {077, 0600}, {0, 0666}, {027, 0640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask);
    ScopedUmask mask(c.umask);
    // The umask goes into the name in decimal (022 gives new18, 027 gives new23), so each round
    // creates a file that did not exist.
    std::string path = dir / ("new" + std::to_string(c.umask));
    ASSERT_TRUE(Save(path, "data"));
    EXPECT_EQ(StatOf(path).st_mode & 07777, c.expected);
  }
  std::string old = dir / "old.bin";
  WriteNativeFile(old, "old");
  ASSERT_EQ(::chmod(old.c_str(), 0751), 0);
  // Only root may give a file to an arbitrary owner, so the owner is checked only then; other
  // users still check mode and contents.
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(old.c_str(), 1234, 5678), 0);
  }
  ASSERT_TRUE(Save(old, "new contents"));
  struct stat st = StatOf(old);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_EQ(ReadNativeFile(old), "new contents");
  EXPECT_EQ(Names(dir.Path()).size(), std::size(cases) + 1);  // nothing else left
}

TEST_P(FileReplace, AHardLinkedFileIsWrittenInPlaceAndStaysLinked) {
  std::string a = dir / "a.bin", b = dir / "b.bin";
  // Longer than the "new" written next, so an overwrite in place that did not shorten the file
  // would leave a tail of this text.
  WriteNativeFile(a, "the old contents, longer than the new");
  ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
  // Renaming a new file over a.bin would give it another inode and leave b.bin with the old
  // contents. An unchanged inode, a link count of 2 and the new text read through b.bin rule that
  // out.
  ino_t inode = StatOf(a).st_ino;
  ASSERT_TRUE(Save(a, "new"));
  EXPECT_EQ(ReadNativeFile(b), "new");
  EXPECT_EQ(StatOf(a).st_ino, inode);
  EXPECT_EQ(StatOf(a).st_nlink, 2u);
  std::string longer(300000, 'x');
  ASSERT_TRUE(Save(b, longer));
  EXPECT_EQ(ReadNativeFile(a), longer);
  {
    // Past a file-size limit nothing is touched.
    rlimit old;
    // The soft limit of 400000 lies between the 300000 bytes in the file and the 500000 to be
    // written. SIGXFSZ must be ignored, since by default it ends the process instead of letting
    // the write fail. Both settings are process-wide; the checks between are EXPECTs, so the lines
    // restoring them run even after a failure.
    getrlimit(RLIMIT_FSIZE, &old);
    sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit low = old;
    low.rlim_cur = 400000;
    setrlimit(RLIMIT_FSIZE, &low);
    EXPECT_FALSE(Save(a, std::string(500000, 'y')));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
  EXPECT_EQ(ReadNativeFile(b), longer);
  EXPECT_EQ((Names(dir.Path())), (std::set<std::string>{"a.bin", "b.bin"}));
}

TEST_P(FileReplace, LoopsDevicesAndPipesAreRefusedAndLeftAsTheyAre) {
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  fs::create_symlink("self", dir / "self");
  fs::create_directory(dir / "d");
  // Read from inside d, "../d/.." is the top folder and loopdir leads back to d, so d/x ends at
  // itself by way of a second link.
  fs::create_symlink("../d/../loopdir/x", dir / "d/x");
  fs::create_symlink("d", dir / "loopdir");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  const struct {
    const char* name;
    DWORD error;
  } cases[] = {{"loop1", ERROR_CANT_RESOLVE_FILENAME},
               {"self", ERROR_CANT_RESOLVE_FILENAME},
               {"d/x", ERROR_CANT_RESOLVE_FILENAME},
               {"fifo", ERROR_INVALID_FUNCTION},
               {"d", ERROR_ACCESS_DENIED},
               {"missing/x.bin", ERROR_PATH_NOT_FOUND}};
  // Compared again after all refusals, so a temporary file or a newly made "missing" folder would
  // be noticed. Nobody reads the fifo, so a blocking open for writing would hang the test.
  std::set<std::string> before = Names(dir.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Save(dir / c.name, "data"));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(Names(dir.Path()), before);
  EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
  EXPECT_TRUE(fs::is_symlink(dir / "self"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

// A child process saves through a writer that stops half-way and tells the
// parent, which kills it there.
void KillMidSave(const std::string& target) {
  // The pipe fixes the order: the parent kills only after the child reports that its first 8 MiB
  // are written and flushed. The writer then pauses forever, so WriteFileReplacing cannot reach
  // its end.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipeFds[0]);
    WriteFileReplacing(target.c_str(), [&](CFile& f) {
      std::string half(8 << 20, 'n');
      f.Write(half.data(), static_cast<UINT>(half.size()));
      f.Flush();
      // An exit code of 3, or the 4 below, means the child was not killed by the signal and fails
      // the WIFSIGNALED check. _exit also keeps the forked copy from running the test program's
      // own cleanup.
      if (::write(pipeFds[1], "w", 1) != 1) ::_exit(3);
      for (;;) ::pause();
    });
    ::_exit(4);  // never reached while the parent waits
  }
  ::close(pipeFds[1]);
  char c = 0;
  // With the parent's write end closed, a child that dies early makes read return 0, so the
  // assertion fails instead of waiting forever.
  ASSERT_EQ(::read(pipeFds[0], &c, 1), 1);
  ::close(pipeFds[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  // Waiting also makes sure the child is gone, with its descriptors closed, before the caller
  // looks at the folder.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// An unnamed file disappears with its last descriptor, so a kill leaves no trace of it. The second
// save has no old file to fall back on, and new.bin must not appear at all.
TEST(FileReplaceKilled, AKilledSaveLeavesTheOldFileAndNothingElse) {
  CTempFolder dir;
  std::string existing = dir / "kept.bin";
  WriteNativeFile(existing, "old contents");
  KillMidSave(existing);
  KillMidSave(dir / "new.bin");
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"kept.bin"});
  EXPECT_EQ(ReadNativeFile(existing), "old contents");
}

TEST(FileReplaceKilled, WithoutUnnamedFilesAKilledSaveStillKeepsTheOldFile) {
  CTempFolder dir;
  // Set before the fork in KillMidSave, so the child inherits it.
  UseUnnamedTempFilesForTesting(false);
  std::string existing = dir / "kept.bin";
  WriteNativeFile(existing, "old contents");
  KillMidSave(existing);
  UseUnnamedTempFilesForTesting(true);
  EXPECT_EQ(ReadNativeFile(existing), "old contents");
  // Here the named temporary file is what remains, as it did before.
  std::set<std::string> names = Names(dir.Path());
  EXPECT_EQ(names.size(), 2u);
  // rfind with position 0 matches only at the start, which makes it a prefix test.
  for (const std::string& n : names) EXPECT_TRUE(n == "kept.bin" || n.rfind("tlv", 0) == 0) << n;
}

// Temporary files left by killed saves: a later save beside them removes
// them, and nothing else.
std::set<std::string> Leftovers(const std::string& folder) {
  std::set<std::string> names;
  for (const std::string& n : Names(folder))
    if (n.rfind("tlv", 0) == 0) names.insert(n);
  return names;
}

// The marks that say a file is a save's need user extended attributes.
bool HasUserAttributes(const std::string& folder) {
  std::string probe = folder + "/probe";
  WriteNativeFile(probe, "");
  bool ok = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  ::unlink(probe.c_str());
  return ok;
}

// A child process saves and is killed after the temporary file got its own
// name and before it took the target's.
void KillBetweenLinkAndRename(const std::string& target) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    CallBeforeSaveRenameForTesting([] { ::raise(SIGKILL); });
    Save(target, "new contents");
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// The saving program, on a file system without unnamed files (the shim);
// with hold it stops half-way and the caller gets its standard output.
pid_t StartSaver(const std::string& target, bool hold, int* pOut) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> env = {"LD_PRELOAD=" NO_TMPFILE_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string size = "4000000";
  std::vector<char*> argv = {const_cast<char*>(SAVE_HELPER), const_cast<char*>(target.c_str()), size.data()};
  std::string holdArg = "hold";
  if (hold) argv.push_back(holdArg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, SAVE_HELPER, &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  *pOut = fds[0];
  return pid;
}

int RunSaver(const std::string& target) {
  int out = -1;
  pid_t pid = StartSaver(target, false, &out);
  ::close(out);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A saver that holds half-way, so that its temporary file is in use.
struct HeldSaver {
  pid_t pid = -1;
  explicit HeldSaver(const std::string& target) {
    int out = -1;
    pid = StartSaver(target, true, &out);
    char c = 0;
    EXPECT_EQ(::read(out, &c, 1), 1);
    ::close(out);
  }
  void Kill() {
    if (pid < 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~HeldSaver() { Kill(); }
};

class FileReplaceLeftovers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasUserAttributes(dir.Path())) GTEST_SKIP() << "no user extended attributes where the test's folder is";
    WriteNativeFile(kept, "old contents");
  }
  CTempFolder dir;
  std::string kept = dir / "kept.bin";
};

TEST_F(FileReplaceLeftovers, ALaterSaveRemovesWhatKilledSavesLeft) {
  // Named from the start where unnamed files are missing, killed while writing.
  UseUnnamedTempFilesForTesting(false);
  KillMidSave(kept);
  UseUnnamedTempFilesForTesting(true);
  std::set<std::string> first = Leftovers(dir.Path());
  ASSERT_EQ(first.size(), 1u);
  // Unnamed, killed in the step between its own name and the target's; the
  // save it began removed the first one's file.
  KillBetweenLinkAndRename(kept);
  std::set<std::string> second = Leftovers(dir.Path());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second, first);
  EXPECT_EQ(ReadNativeFile(kept), "old contents");
  ASSERT_TRUE(Save(dir / "other.bin", "x"));
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"kept.bin", "other.bin"}));
}

TEST_F(FileReplaceLeftovers, OnAFileSystemWithoutUnnamedFilesTheNextSaveRemovesThem) {
  {
    HeldSaver killed(kept);
    killed.Kill();
  }
  std::set<std::string> left = Leftovers(dir.Path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(fs::file_size(dir / *left.begin()), 2000000u);
  EXPECT_EQ(RunSaver(dir / "second.bin"), 0);
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"kept.bin", "second.bin"}));
  EXPECT_EQ(fs::file_size(dir / "second.bin"), 4000000u);
  // The saved file keeps no mark of its temporary days.
  char mark[256];
  EXPECT_LT(::getxattr((dir / "second.bin").c_str(), "user.tolvar.save", mark, sizeof mark), 0);
}

TEST_F(FileReplaceLeftovers, OnlyMarkedFilesOfThisMachineThatNoSaveUsesGo) {
  // A leftover's mark, to copy onto look-alikes.
  KillBetweenLinkAndRename(kept);
  ASSERT_EQ(Leftovers(dir.Path()).size(), 1u);
  std::string leftover = dir / *Leftovers(dir.Path()).begin();
  char mark[256];
  ssize_t n = ::getxattr(leftover.c_str(), "user.tolvar.save", mark, sizeof mark);
  ASSERT_GT(n, 0);
  std::string own(mark, static_cast<size_t>(n));
  ASSERT_EQ(::unlink(leftover.c_str()), 0);

  auto marked = [&](const std::string& name, const std::string& value) {
    WriteNativeFile(dir / name, "look-alike");
    if (!value.empty()) {
      ASSERT_EQ(::setxattr((dir / name).c_str(), "user.tolvar.save", value.data(), value.size(), 0), 0);
    }
  };
  marked("tlv1.TMP", "");                  // the user's own file of that name
  marked("tlv2.TMP", own + "-elsewhere");  // another machine's save in a shared folder
  marked("tlv12345.TMP", own);             // not a name a save gives
  marked("tmp3.TMP", own);
  HeldSaver running(dir / "running.bin");  // a save under way in another program
  std::set<std::string> before = Names(dir.Path());
  ASSERT_EQ(Leftovers(dir.Path()).size(), 4u);

  ASSERT_TRUE(Save(dir / "other.bin", "x"));
  before.insert("other.bin");
  EXPECT_EQ(Names(dir.Path()), before);
  // Once its program is gone, its file is a leftover too.
  running.Kill();
  ASSERT_TRUE(Save(dir / "other.bin", "y"));
  EXPECT_EQ(Leftovers(dir.Path()), (std::set<std::string>{"tlv1.TMP", "tlv12345.TMP", "tlv2.TMP"}));
  EXPECT_EQ(ReadNativeFile(dir / "tlv1.TMP"), "look-alike");
}

TEST_F(FileReplaceLeftovers, AnUnpackingKilledBeforeItsMarkLeavesAnEmptyFileThatGoesToo) {
  // Between mkstemp and the mark a kill leaves the scratch file empty and
  // unmarked. Such an empty file goes; one with data, one in use or a save's
  // name stays, since only a mark tells those apart from the user's own.
  WriteNativeFile(dir / ".cabAbC123", "");
  WriteNativeFile(dir / ".cabXyZ789", "user data");
  WriteNativeFile(dir / ".cabQwE456", "");
  WriteNativeFile(dir / ".cabshort", "");
  WriteNativeFile(dir / "tlv1.TMP", "");
  int held = ::open((dir / ".cabQwE456").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // an unpacking that is about to mark it
  RemoveLeftoverTempFiles(dir.Path().c_str());
  EXPECT_EQ(Names(dir.Path()),
            (std::set<std::string>{"kept.bin", ".cabXyZ789", ".cabQwE456", ".cabshort", "tlv1.TMP"}));
  ::close(held);
  RemoveLeftoverTempFiles(dir.Path().c_str());
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"kept.bin", ".cabXyZ789", ".cabshort", "tlv1.TMP"}));
}

}  // namespace
