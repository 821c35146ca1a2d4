// Putting a new file in the place of an old one without ever damaging it:
// ReplaceFile, and the safe writing of WriteFileReplacing.
#include "base/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/CodePage.h"
#include "base/File.h"
#include "base/FileSystem_p.h"
#include "base/Paths.h"
#include "base/WinError.h"
#include "testkit/FileFaults.h"

using tolvar_fs::FailErrno;
using tolvar_fs::FollowLinks;
using tolvar_fs::FollowLinksChecked;
using tolvar_fs::TryTempNames;

BOOL ReplaceFile(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                 DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved) {
  (void)lpExclude;
  (void)lpReserved;
  if (lpBackupFileName) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::string replaced = FollowLinks(PathToNative(lpReplacedFileName));
  std::string replacement = PathToNative(lpReplacementFileName);
  struct stat st;
  if (replaced.empty() || ::stat(replaced.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!S_ISREG(st.st_mode)) {
    SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
    return FALSE;
  }
  int fd = ::open(replacement.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
  }
  ::fchmod(fd, st.st_mode & 07777);
  if (::geteuid() == 0) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* keep our owner */ }
  }
  if (dwReplaceFlags & REPLACEFILE_WRITE_THROUGH) ::fsync(fd);
  ::close(fd);
  if (::rename(replacement.c_str(), replaced.c_str()) != 0) {
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
  }
  if (dwReplaceFlags & REPLACEFILE_WRITE_THROUGH) {
    size_t slash = replaced.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : replaced.substr(0, slash));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return TRUE;
}

namespace {

std::atomic<bool> g_unnamedTemps{true};
std::atomic<void (*)()> g_beforeRename{nullptr};

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Gives the unnamed file open as fd a name in the folder dfd; errno or 0.
int LinkUnnamed(int fd, int dfd, const std::string& name) {
  if (::linkat(fd, "", dfd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  // Without the right to link by descriptor, through the process's own view.
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, dfd, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Copies the finished temporary file into the target itself, so that its
// other names see the new contents too. The room is reserved first, so that
// a full disk or a size limit refuses before the target is touched.
BOOL WriteInPlace(int fd, int dfd, const std::string& name, const struct stat& old) {
  int tfd = ::openat(dfd, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (tfd < 0) return FailErrno(errno);
  FdCloser closer{tfd};
  struct stat now;
  if (::fstat(tfd, &now) != 0 || now.st_ino != old.st_ino || now.st_dev != old.st_dev) {
    SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
    return FALSE;
  }
  off_t length = ::lseek(fd, 0, SEEK_END);
  if (length < 0) return FailErrno(errno);
  if (length > now.st_size && ::fallocate(tfd, 0, 0, length) != 0 && errno != EOPNOTSUPP) return FailErrno(errno);
  std::vector<char> buf(1 << 16);
  for (off_t at = 0; at < length;) {
    ssize_t n = ::pread(fd, buf.data(), buf.size(), at);
    if (n <= 0) return FailErrno(n < 0 ? errno : EIO);
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::pwrite(tfd, buf.data() + done, static_cast<size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return FailErrno(w < 0 ? errno : ENOSPC);
      done += w;
    }
    at += n;
  }
  if (::ftruncate(tfd, length) != 0 || ::fsync(tfd) != 0) return FailErrno(errno);
  int fd2 = closer.fd;
  closer.fd = -1;
  return ::close(fd2) == 0 ? TRUE : FailErrno(errno);
}

// A named temporary file of a save carries this attribute, naming the machine,
// while its save runs: a save killed on the way leaves it behind, and a later
// save beside it removes it once no process holds its lock. A file without
// the mark (the user's own "tlv1.TMP", a file system without extended
// attributes) or marked by another machine sharing the folder is never
// touched.
constexpr char kSaveMarkAttr[] = "user.tolvar.save";

const std::string& SaveMark() {
  static const std::string s_mark = [] {
    std::string id;
    std::ifstream("/etc/machine-id") >> id;
    if (id.empty()) {
      char host[256] = {};
      ::gethostname(host, sizeof host - 1);
      id = host;
    }
    return "tolvar save " + id;
  }();
  return s_mark;
}

// "tlv" and one to four hexadecimal digits, ".TMP": the names TryTempNames gives.
bool IsSaveTempName(const char* name) {
  if (std::strncmp(name, "tlv", 3) != 0) return false;
  size_t digits = 0;
  for (name += 3; std::isxdigit(static_cast<unsigned char>(*name)) && !std::islower(static_cast<unsigned char>(*name));
       ++name)
    ++digits;
  return digits >= 1 && digits <= 4 && std::strcmp(name, ".TMP") == 0;
}

// Removes the temporary files that killed saves left in the folder dfd: only
// marked ones whose lock nobody holds, as long as the name still leads to the
// file that was checked.
void RemoveStaleTemps(int dfd) {
  int listFd = ::openat(dfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const std::string& mark = SaveMark();
  while (dirent* e = ::readdir(dir)) {
    if (!IsSaveTempName(e->d_name)) continue;
    int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    FdCloser closer{fd};
    struct stat st, now;
    char value[128];
    ssize_t n = ::fgetxattr(fd, kSaveMarkAttr, value, sizeof value);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || n != static_cast<ssize_t>(mark.size()) ||
        std::memcmp(value, mark.data(), mark.size()) != 0)
      continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;  // its save still runs
    if (::fstatat(dfd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev)
      ::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(dir);
}

// The temporary file a save writes beside its target: unnamed where the file
// system has unnamed files, else named "tlv*.TMP". Until Commit puts it in the
// target's place it is only ever discarded: going out of scope closes it and
// removes any name it was given, so no failure leaves it behind.
class CSaveTemp {
 public:
  explicit CSaveTemp(int dfd) : m_dfd(dfd) {}
  CSaveTemp(const CSaveTemp&) = delete;
  CSaveTemp& operator=(const CSaveTemp&) = delete;
  ~CSaveTemp() {
    m_file.Abort();
    if (!m_bCommitted && !m_name.empty()) ::unlinkat(m_dfd, m_name.c_str(), 0);
    if (m_lockFd >= 0) ::close(m_lockFd);
  }

  // errno or 0.
  int Create(mode_t mode, LPCSTR lpDisplayName) {
    int fd = g_unnamedTemps ? ::openat(m_dfd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode) : -1;
    if (fd < 0) {
      UINT number = 0;
      int err = TryTempNames("tlv", 0, [&](const std::string& n) {
        fd = ::openat(m_dfd, n.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) return errno;
        m_name = n;
        return 0;
      }, &number);
      if (err) return err;
    }
    m_fd = fd;
    m_file.AttachNative(fd, lpDisplayName);
    if (!m_name.empty()) Mark();
    return 0;
  }

  CFile& File() { return m_file; }
  int Fd() const { return m_fd; }

  // Gives an unnamed file a name: a new target's own at once, else one of
  // its own beside the target. errno or 0.
  int Name(const std::string& target, bool bTargetExists) {
    if (!m_name.empty()) return 0;
    int err = bTargetExists ? EEXIST : LinkUnnamed(Fd(), m_dfd, target);
    if (err == 0) {
      m_name = target;
      m_bPlaced = true;
      return 0;
    }
    if (err != EEXIST) return err;
    Mark();
    UINT number = 0;
    return TryTempNames("tlv", 0, [&](const std::string& n) {
      int e = LinkUnnamed(Fd(), m_dfd, n);
      if (e == 0) m_name = n;
      return e;
    }, &number);
  }

  // Closes the file (throwing its CFileException) and puts it in the
  // target's place. errno or 0.
  int Commit(const std::string& target) {
    m_file.Close();
    // The mark goes first: a mark left on the target could make it look like
    // a leftover, a temporary file left unmarked is only a stray.
    if (m_lockFd >= 0) ::fremovexattr(m_lockFd, kSaveMarkAttr);
    if (!m_bPlaced && ::renameat(m_dfd, m_name.c_str(), m_dfd, target.c_str()) != 0) return errno;
    m_bCommitted = true;
    return 0;
  }

 private:
  // Locks the file for as long as this object lives (through a descriptor
  // of its own, past the close that reports write errors, until the file
  // has its place), then marks it as a save's; a later save takes the lock
  // only from a file whose save is gone. The lock comes before the mark, so
  // a marked file is never found unlocked while its save runs.
  void Mark() {
    if (m_lockFd >= 0) return;
    m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_lockFd < 0) return;
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) return;
    const std::string& mark = SaveMark();
    ::fsetxattr(m_lockFd, kSaveMarkAttr, mark.data(), mark.size(), 0);
  }

  int m_dfd;
  int m_lockFd = -1;
  int m_fd = -1;  // m_file's, while it is open
  CFile m_file;
  std::string m_name;
  bool m_bPlaced = false;     // the name is the target's own
  bool m_bCommitted = false;
};

BOOL WriteNativeReplacing(const std::string& requested, LPCSTR lpDisplayName,
                          const std::function<void(CFile&)>& pfnWrite) {
  std::string target;
  if (!FollowLinksChecked(requested, &target)) {
    SetLastError(ERROR_CANT_RESOLVE_FILENAME);
    return FALSE;
  }
  struct stat st;
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return FailErrno(errno == ENOTDIR ? ENOENT : errno);
  if (exists && (S_ISDIR(st.st_mode) || !(st.st_mode & 0222))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A device or a pipe is never replaced by a regular file.
  if (exists && !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  FdCloser dirCloser{dfd};
  RemoveStaleTemps(dfd);

  // An unnamed file vanishes with the process that writes it, so a killed
  // save leaves nothing behind; a named one only where the file system has
  // no unnamed files. A new file gets the usual 0666 less the umask; one that
  // replaces another stays private until it has the old file's mode.
  CSaveTemp temp(dfd);
  if (int err = temp.Create(exists ? 0600 : 0666, lpDisplayName)) return FailErrno(err);
  try {
    pfnWrite(temp.File());
    temp.File().Flush();
  } catch (const CFileException& e) {
    SetLastError(static_cast<DWORD>(e.m_lOsError));
    return FALSE;
  }
  if (exists && st.st_nlink > 1) {
    // Replacing would split the file from its other names.
    BOOL done = WriteInPlace(temp.Fd(), dfd, name, st);
    if (done) SetLastError(ERROR_SUCCESS);
    return done;
  }
  if (exists) {
    // The owner where this process may give it, then the mode (a change of
    // owner may clear the set-id bits).
    if (::fchown(temp.Fd(), st.st_uid, st.st_gid) != 0 &&
        ::fchown(temp.Fd(), static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Not ours to give: the file keeps this process's owner.
    }
    ::fchmod(temp.Fd(), st.st_mode & 07777);
  }
  if (int err = temp.Name(name, exists)) return FailErrno(err);
  if (auto pfn = g_beforeRename.load()) pfn();
  if (int err = temp.Commit(name)) return FailErrno(err);
  ::fsync(dfd);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

template <class Path>
BOOL WritePathReplacing(Path lpFileName, LPCSTR lpDisplayName, const std::function<void(CFile&)>& pfnWrite) {
  std::string native;
  DWORD err = ERROR_SUCCESS;
  if (!NativePathOf(lpFileName, &native, &err)) {
    SetLastError(err);
    return FALSE;
  }
  return WriteNativeReplacing(native, lpDisplayName, pfnWrite);
}

}  // namespace

void UseUnnamedTempFilesForTesting(bool bUse) { g_unnamedTemps = bUse; }

void CallBeforeSaveRenameForTesting(void (*pfn)()) { g_beforeRename = pfn; }

BOOL WriteFileReplacing(LPCSTR lpFileName, const std::function<void(CFile&)>& pfnWrite) {
  return WritePathReplacing(lpFileName, lpFileName, pfnWrite);
}

BOOL WriteFileReplacing(LPCWSTR lpFileName, const std::function<void(CFile&)>& pfnWrite) {
  return WritePathReplacing(lpFileName, lpFileName ? Utf16ToCp932(lpFileName).c_str() : "", pfnWrite);
}
