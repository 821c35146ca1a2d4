// Temporary files: unique names "<prefix><hex>.TMP" and GetTempFileName.
#include "base/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/FileSystem_p.h"
#include "base/Paths.h"
#include "base/WinError.h"

namespace tolvar_fs {

int TryTempNames(const std::string& prefix, UINT uUnique, const std::function<int(const std::string&)>& pfnTry,
                 UINT* pNumber) {
  static std::atomic<unsigned> s_counter{0};
  // The process id and a counter shared by all calls vary the starting number, so callers seldom
  // compete for the same names.
  unsigned start = uUnique ? uUnique : ((static_cast<unsigned>(::getpid()) * 2654435761u) ^ ++s_counter);
  for (unsigned tries = 0; tries < 65535; ++tries) {
    // Numbers wrap within 16 bits: after 0xFFFF comes 0, which is skipped because GetTempFileName
    // returns 0 for failure, and then 1.
    unsigned number = uUnique ? uUnique : ((start + tries) & 0xFFFF);
    if (number == 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "%X.TMP", number);
    *pNumber = number;
    int err = pfnTry(prefix + name);
    // A number given by the caller gets a single try, so EEXIST is handed straight back.
    if (err != EEXIST || uUnique) return err;
  }
  return EEXIST;
}

}  // namespace tolvar_fs

UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  std::string folder = lpPathName ? lpPathName : ".";
  if (folder.empty()) folder = ".";
  char sep = IsWindowsPath(folder.c_str()) ? '\\' : '/';
  if (folder.back() != '\\' && folder.back() != '/') folder += sep;
  std::string prefix = folder + (lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string());
  // Carries errors that have no errno out of the callback. The callback then returns 0 to stop the
  // search, so failure must be checked even when err is 0.
  DWORD failure = ERROR_SUCCESS;
  UINT number = 0;
  int err = tolvar_fs::TryTempNames(prefix, uUnique, [&](const std::string& path) {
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
    // O_EXCL makes creation itself the test for a free name: EEXIST sends TryTempNames on to the
    // next number, with no gap between checking and creating.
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
