// Putting a new file in the place of an old one without ever damaging it:
// ReplaceFile, and the safe writing of WriteFileReplacing.
#include "base/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/CodePage.h"
#include "base/File.h"
#include "base/FileSystem_p.h"
#include "base/Paths.h"
#include "base/WinError.h"
#include "testkit/FileFaults.h"

using tolvar_fs::FailErrno;
using tolvar_fs::FdCloser;
using tolvar_fs::FollowLinks;
using tolvar_fs::FollowLinksChecked;
using tolvar_fs::MarkTempInUse;
using tolvar_fs::RemoveStaleTemps;
using tolvar_fs::TryTempNames;
using tolvar_fs::UnmarkTemp;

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
    UnmarkTemp(m_lockFd);
    if (!m_bPlaced && ::renameat(m_dfd, m_name.c_str(), m_dfd, target.c_str()) != 0) return errno;
    m_bCommitted = true;
    return 0;
  }

 private:
  // Locks and marks the file for as long as this object lives (through a
  // descriptor of its own, past the close that reports write errors, until
  // the file has its place); a later save takes the lock only from a file
  // whose save is gone.
  void Mark() {
    if (m_lockFd < 0) m_lockFd = MarkTempInUse(m_fd);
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
