#include "base/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/CodePage.h"
#include "base/File.h"
#include "base/Paths.h"
#include "base/WinError.h"
#include "testkit/FileFaults.h"

namespace {

BOOL FailErrno(int err) {
  SetLastError(ErrorFromErrno(err));
  return FALSE;
}

// Follows symbolic links of a native path, resolving relative link targets
// against the link's folder. A chain of more than 40 links, as the kernel
// counts, is a loop: FALSE, and the path is left as it was.
bool FollowLinksChecked(std::string path, std::string* pOut) {
  int hops = 0;
  for (;; ++hops) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) break;
    if (hops == 40) return false;
    std::string target(buf, static_cast<size_t>(n));
    if (!target.empty() && target[0] == '/') {
      path = target;
    } else {
      size_t slash = path.rfind('/');
      path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
  }
  // The folders along the way may be links too.
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    char real[PATH_MAX];
    std::string dir = path.substr(0, slash);
    if (::realpath(dir.c_str(), real)) path = std::string(real) + path.substr(slash);
    else if (errno == ELOOP) return false;
  }
  *pOut = path;
  return true;
}

std::string FollowLinks(const std::string& path) {
  std::string out;
  return FollowLinksChecked(path, &out) ? out : path;
}

// Tries names "<prefix><hex>.TMP" (uUnique 0: a fresh number each try) until
// pfnTry answers something other than EEXIST; its errno, or EEXIST when every
// number is taken. *pNumber gets the number of the last try.
int TryTempNames(const std::string& prefix, UINT uUnique, const std::function<int(const std::string&)>& pfnTry,
                 UINT* pNumber) {
  static std::atomic<unsigned> s_counter{0};
  unsigned start = uUnique ? uUnique : ((static_cast<unsigned>(::getpid()) * 2654435761u) ^ ++s_counter);
  for (unsigned tries = 0; tries < 65535; ++tries) {
    unsigned number = uUnique ? uUnique : ((start + tries) & 0xFFFF);
    if (number == 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "%X.TMP", number);
    *pNumber = number;
    int err = pfnTry(prefix + name);
    if (err != EEXIST || uUnique) return err;
  }
  return EEXIST;
}

}  // namespace

DWORD GetFileAttributes(LPCSTR lpFileName) {
  std::string native = PathToNative(lpFileName);
  struct stat st;
  if (native.empty() || ::stat(native.c_str(), &st) != 0) {
    SetLastError(native.empty() ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return (st.st_mode & 0222) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_READONLY;
}

BOOL DeleteFile(LPCSTR lpFileName) {
  std::string native = PathToNative(lpFileName);
  if (native.empty()) return FailErrno(ENOENT);
  struct stat st;
  if (::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(native.c_str()) != 0) return FailErrno(errno);
  return TRUE;
}

BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  std::string from = PathToNative(lpExistingFileName), to = PathToNative(lpNewFileName);
  if (from.empty() || to.empty()) return FailErrno(ENOENT);
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return FailErrno(errno);
  return TRUE;
}

UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  std::string folder = lpPathName ? lpPathName : ".";
  if (folder.empty()) folder = ".";
  char sep = IsWindowsPath(folder.c_str()) ? '\\' : '/';
  if (folder.back() != '\\' && folder.back() != '/') folder += sep;
  std::string prefix = folder + (lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string());
  DWORD failure = ERROR_SUCCESS;
  UINT number = 0;
  int err = TryTempNames(prefix, uUnique, [&](const std::string& path) {
    if (path.size() >= MAX_PATH) {
      failure = ERROR_FILENAME_EXCED_RANGE;
      return 0;
    }
    std::memcpy(lpTempFileName, path.c_str(), path.size() + 1);
    if (uUnique) return 0;  // named only, never created
    std::string native = PathToNative(path.c_str());
    if (native.empty()) {
      failure = ERROR_PATH_NOT_FOUND;
      return 0;
    }
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
  }, &number);
  if (failure == ERROR_SUCCESS && err != 0)
    failure = err == EEXIST ? ERROR_FILE_EXISTS : err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err);
  if (failure != ERROR_SUCCESS) {
    SetLastError(failure);
    return 0;
  }
  return number;
}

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

std::string ResolveFileLinks(LPCSTR lpFileName) {
  if (!lpFileName) return std::string();
  std::string native = PathToNative(lpFileName);
  if (native.empty()) return lpFileName;
  std::string resolved = FollowLinks(native);
  if (resolved == native) return lpFileName;
  return IsWindowsPath(lpFileName) ? PathToWindows(resolved) : Utf8ToCp932(resolved);
}

std::string GetFolderOfPath(LPCSTR lpFileName) {
  std::string s = lpFileName ? lpFileName : "";
  size_t lastSep = FindCp932PathMarks(s).lastSep;
  if (lastSep == std::string::npos) return IsWindowsPath(s.c_str()) ? s.substr(0, 2) + "\\" : ".";
  if (lastSep == 0) return s.substr(0, 1);
  if (lastSep == 2 && IsWindowsPath(s.c_str())) return s.substr(0, 3);
  return s.substr(0, lastSep);
}

namespace {

struct FindState {
  std::string folder;  // native
  std::string pattern;  // code page 932
  DIR* dir = nullptr;
};

FILETIME ToFileTime(const struct timespec& ts) {
  // 100-nanosecond steps since 1601-01-01.
  ULONGLONG t = (static_cast<ULONGLONG>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                static_cast<ULONGLONG>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

bool FillFindData(const std::string& native, const std::string& name, LPWIN32_FIND_DATA d) {
  struct stat st;
  if (::stat(native.c_str(), &st) != 0 || name.size() >= MAX_PATH) return false;
  std::memset(d, 0, sizeof *d);
  d->dwFileAttributes = S_ISDIR(st.st_mode)      ? FILE_ATTRIBUTE_DIRECTORY
                        : (st.st_mode & 0222) ? FILE_ATTRIBUTE_ARCHIVE
                                              : FILE_ATTRIBUTE_READONLY;
  d->ftCreationTime = ToFileTime(st.st_ctim);
  d->ftLastAccessTime = ToFileTime(st.st_atim);
  d->ftLastWriteTime = ToFileTime(st.st_mtim);
  ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
  d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(d->cFileName, name.c_str(), name.size() + 1);
  return true;
}

char FoldChar(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// Wildcard match by characters of code page 932, without case for ASCII letters.
bool WildMatch(const char* pat, const char* s) {
  if (!*pat) return !*s;
  unsigned char p = static_cast<unsigned char>(*pat);
  if (p == '*') {
    for (const char* t = s;; ) {
      if (WildMatch(pat + 1, t)) return true;
      if (!*t) return false;
      t += (IsCp932LeadByte(static_cast<unsigned char>(*t)) && t[1]) ? 2 : 1;
    }
  }
  if (!*s) return false;
  size_t sl = (IsCp932LeadByte(static_cast<unsigned char>(*s)) && s[1]) ? 2 : 1;
  if (p == '?') return WildMatch(pat + 1, s + sl);
  size_t pl = (IsCp932LeadByte(p) && pat[1]) ? 2 : 1;
  if (pl != sl) return false;
  if (pl == 2 ? (pat[0] != s[0] || pat[1] != s[1]) : FoldChar(p) != FoldChar(static_cast<unsigned char>(*s)))
    return false;
  return WildMatch(pat + pl, s + sl);
}

bool NextMatch(FindState* f, LPWIN32_FIND_DATA d) {
  while (struct dirent* e = ::readdir(f->dir)) {
    std::string name = Utf8ToCp932(e->d_name);
    if (!WildMatch(f->pattern.c_str(), name.c_str())) continue;
    if (FillFindData(f->folder + "/" + e->d_name, name, d)) return true;
  }
  return false;
}

std::atomic<UINT> g_errorMode{0};

UINT CopyFixedPath(const char* path, LPSTR lpBuffer, UINT uSize) {
  UINT len = static_cast<UINT>(std::strlen(path));
  if (!lpBuffer || uSize <= len) return len + 1;
  std::memcpy(lpBuffer, path, len + 1);
  return len;
}

}  // namespace

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path = lpFileName;
  // The name part, found by characters: a second byte may be 0x5C.
  size_t nameAt = IsWindowsPath(lpFileName) ? 2 : 0;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsCp932LeadByte(c) && i + 1 < path.size()) ++i;
    else if (c == '\\' || c == '/') nameAt = i + 1;
  }
  std::string name = path.substr(nameAt);
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string folderPart = path.substr(0, nameAt);
  if (folderPart.empty()) folderPart = ".";
  else if (folderPart.size() > 1 && !(folderPart.size() == 3 && IsWindowsPath(lpFileName)) &&
           (folderPart.back() == '\\' || folderPart.back() == '/'))
    folderPart.pop_back();
  std::string folder = PathToNative(folderPart.c_str());
  struct stat st;
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (name.find_first_of("*?") == std::string::npos) {
    // No wildcard: the entry itself, under the name as asked.
    std::string native = PathToNative(path.c_str());
    if (native.empty() || !FillFindData(native, name, lpFindFileData)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    return new FindState;  // a search with nothing more to find
  }
  auto* f = new FindState;
  f->folder = folder;
  f->pattern = name;
  f->dir = ::opendir(folder.c_str());
  if (!f->dir || !NextMatch(f, lpFindFileData)) {
    if (f->dir) ::closedir(f->dir);
    delete f;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return f;
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
  if (!hFindFile || hFindFile == INVALID_HANDLE_VALUE || !lpFindFileData) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  FindState* f = static_cast<FindState*>(hFindFile);
  if (!f->dir || !NextMatch(f, lpFindFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!hFindFile || hFindFile == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  FindState* f = static_cast<FindState*>(hFindFile);
  if (f->dir) ::closedir(f->dir);
  delete f;
  return TRUE;
}

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  (void)lpSecurityAttributes;
  std::string native = PathToNative(lpPathName);
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (::mkdir(native.c_str(), 0777) != 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
  std::string native = PathToNative(lpPathName);
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (::rmdir(native.c_str()) != 0) {
    int err = errno;
    SetLastError(err == ENOTEMPTY || err == EEXIST ? ERROR_DIR_NOT_EMPTY
                 : err == ENOTDIR                  ? ERROR_DIRECTORY
                                                   : ErrorFromErrno(err));
    return FALSE;
  }
  return TRUE;
}

DWORD GetLogicalDrives() { return GetMappedDrives(); }

UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize) { return CopyFixedPath("C:\\Windows\\System32", lpBuffer, uSize); }

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) { return CopyFixedPath("C:\\Windows", lpBuffer, uSize); }

UINT SetErrorMode(UINT uMode) { return g_errorMode.exchange(uMode); }

namespace {

std::atomic<bool> g_unnamedTemps{true};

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

  // An unnamed file vanishes with the process that writes it, so a killed
  // save leaves nothing behind; a named one only where the file system has
  // no unnamed files. A new file gets the usual 0666 less the umask; one that
  // replaces another stays private until it has the old file's mode.
  mode_t mode = exists ? 0600 : 0666;
  std::string tempName;
  int fd = g_unnamedTemps ? ::openat(dfd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode) : -1;
  if (fd < 0) {
    UINT number = 0;
    int err = TryTempNames("tlv", 0, [&](const std::string& n) {
      fd = ::openat(dfd, n.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd < 0) return errno;
      tempName = n;
      return 0;
    }, &number);
    if (err) return FailErrno(err);
  }
  CFile file;
  file.AttachNative(fd, lpDisplayName);
  auto discard = [&] {
    file.Abort();
    if (!tempName.empty()) ::unlinkat(dfd, tempName.c_str(), 0);
  };
  try {
    pfnWrite(file);
    file.Flush();
  } catch (const CFileException& e) {
    discard();
    SetLastError(static_cast<DWORD>(e.m_lOsError));
    return FALSE;
  }
  if (exists && st.st_nlink > 1) {
    // Replacing would split the file from its other names.
    BOOL done = WriteInPlace(fd, dfd, name, st);
    DWORD err = GetLastError();
    discard();
    SetLastError(done ? ERROR_SUCCESS : err);
    return done;
  }
  if (exists) {
    // The owner where this process may give it, then the mode (a change of
    // owner may clear the set-id bits).
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Not ours to give: the file keeps this process's owner.
    }
    ::fchmod(fd, st.st_mode & 07777);
  }
  bool placed = false;
  if (tempName.empty()) {
    // A new file takes its name at once; one that replaces another first
    // needs a name of its own beside it.
    int err = exists ? EEXIST : LinkUnnamed(fd, dfd, name);
    if (err == 0) {
      placed = true;
      tempName = name;
    } else if (err != EEXIST) {
      discard();
      return FailErrno(err);
    } else {
      UINT number = 0;
      err = TryTempNames("tlv", 0, [&](const std::string& n) {
        int e = LinkUnnamed(fd, dfd, n);
        if (e == 0) tempName = n;
        return e;
      }, &number);
      if (err) {
        discard();
        return FailErrno(err);
      }
    }
  }
  try {
    file.Close();
  } catch (const CFileException&) {
    ::unlinkat(dfd, tempName.c_str(), 0);
    throw;
  }
  if (!placed && ::renameat(dfd, tempName.c_str(), dfd, name.c_str()) != 0) {
    int err = errno;
    ::unlinkat(dfd, tempName.c_str(), 0);
    return FailErrno(err);
  }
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

BOOL WriteFileReplacing(LPCSTR lpFileName, const std::function<void(CFile&)>& pfnWrite) {
  return WritePathReplacing(lpFileName, lpFileName, pfnWrite);
}

BOOL WriteFileReplacing(LPCWSTR lpFileName, const std::function<void(CFile&)>& pfnWrite) {
  return WritePathReplacing(lpFileName, lpFileName ? Utf16ToCp932(lpFileName).c_str() : "", pfnWrite);
}
