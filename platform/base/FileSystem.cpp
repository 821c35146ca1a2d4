// Files and folders by name: deleting and moving files, making and removing
// folders, the system's folders and drives, and the error mode.
#include "base/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/FileSystem_p.h"
#include "base/Paths.h"
#include "base/WinError.h"

using tolvar_fs::FailErrno;

namespace tolvar_fs {

// The constant FALSE lets callers set the error and leave in one return statement.
BOOL FailErrno(int err) {
  SetLastError(ErrorFromErrno(err));
  return FALSE;
}

}  // namespace tolvar_fs

namespace {

std::atomic<UINT> g_errorMode{0};

// The buffer must also hold the terminating zero. "C:\Windows" has 10 characters: a size of 11
// gets the copy and the answer 10, a size of 10 gets nothing and the answer 11.
UINT CopyFixedPath(const char* path, LPSTR lpBuffer, UINT uSize) {
  UINT len = static_cast<UINT>(std::strlen(path));
  if (!lpBuffer || uSize <= len) return len + 1;
  std::memcpy(lpBuffer, path, len + 1);
  return len;
}

}  // namespace

BOOL DeleteFile(LPCSTR lpFileName) {
  std::string native = PathToNative(lpFileName);
  if (native.empty()) return FailErrno(ENOENT);
  struct stat st;
  // lstat looks at the name itself, so a link to a folder is removed as a link and not refused as
  // a folder. If lstat fails, unlink runs anyway and supplies the error.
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
  // With lstat even a dangling link counts as an existing target. A folder is refused as target
  // even when replacing is allowed.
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

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  (void)lpSecurityAttributes;
  std::string native = PathToNative(lpPathName);
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (::mkdir(native.c_str(), 0777) != 0) {
    // For mkdir, ENOENT means a missing parent and ENOTDIR a parent that is no folder; both are
    // reported as a bad path.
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
    // POSIX lets rmdir report a folder that is not empty by either ENOTEMPTY or EEXIST, so both
    // are accepted.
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

// The exchange stores the new mode and returns the previous one in a single atomic step; the first
// call gets 0.
UINT SetErrorMode(UINT uMode) { return g_errorMode.exchange(uMode); }
