// A file's attributes and times as the original platform gives them.
#include "base/FileSystem.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/FileSystem_p.h"
#include "base/Paths.h"
#include "base/WinError.h"

namespace tolvar_fs {

DWORD AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // One write bit is enough, whoever holds it: 0644 gives ARCHIVE, 0444 gives READONLY.
  return (st.st_mode & 0222) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_READONLY;
}

FILETIME ToFileTime(const struct timespec& ts) {
  // FILETIME counts 100-nanosecond units from 1601, and 11644473600 seconds lie between that and
  // 1970. One second after the 1970 epoch gives 116444736010000000.
  ULONGLONG t = (static_cast<ULONGLONG>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                static_cast<ULONGLONG>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

}  // namespace tolvar_fs

DWORD GetFileAttributes(LPCSTR lpFileName) {
  std::string native = PathToNative(lpFileName);
  struct stat st;
  // stat follows links, so a link shows its target's attributes.
  if (native.empty() || ::stat(native.c_str(), &st) != 0) {
    SetLastError(native.empty() ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return tolvar_fs::AttributesOf(st);
}
