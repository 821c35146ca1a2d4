#include "base/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/CodePage.h"
#include "base/Paths.h"
#include "base/WinError.h"

namespace {

BOOL FailErrno(int err) {
  SetLastError(ErrorFromErrno(err));
  return FALSE;
}

// Follows symbolic links of a native path, resolving relative link targets
// against the link's folder; stops after 40 links as the kernel does.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) break;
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
  }
  return path;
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
  std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
  static std::atomic<unsigned> s_counter{0};
  unsigned start = uUnique ? uUnique : ((static_cast<unsigned>(::getpid()) * 2654435761u) ^ ++s_counter);
  for (unsigned tries = 0; tries < 65535; ++tries) {
    unsigned number = uUnique ? uUnique : ((start + tries) & 0xFFFF);
    if (number == 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "%X.TMP", number);
    std::string path = folder + prefix + name;
    if (path.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    if (uUnique) {
      std::memcpy(lpTempFileName, path.c_str(), path.size() + 1);
      return uUnique;
    }
    std::string native = PathToNative(path.c_str());
    if (native.empty()) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return 0;
    }
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(lpTempFileName, path.c_str(), path.size() + 1);
      return number;
    }
    if (errno != EEXIST) {
      SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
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
  // Scan by characters: a trail byte may be 0x5C.
  size_t lastSep = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') lastSep = i;
  }
  if (lastSep == std::string::npos) return IsWindowsPath(s.c_str()) ? s.substr(0, 2) + "\\" : ".";
  if (lastSep == 0) return s.substr(0, 1);
  if (lastSep == 2 && IsWindowsPath(s.c_str())) return s.substr(0, 3);
  return s.substr(0, lastSep);
}
