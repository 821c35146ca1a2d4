// What the file-system sources share, inside this folder only.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "base/WinTypes.h"

namespace tolvar_fs {

// Closes a descriptor (-1: none) at the end of its scope.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Sets the last error from an errno value; FALSE.
BOOL FailErrno(int err);

// Follows symbolic links of a native path, resolving relative link targets
// against the link's folder. A chain of more than 40 links, as the kernel
// counts, is a loop: false, and *pOut is left alone.
bool FollowLinksChecked(std::string path, std::string* pOut);
// The same, with a loop answered by the path as it was.
std::string FollowLinks(const std::string& path);

// The attribute bits a file's status shows: folder, read-only or archive.
DWORD AttributesOf(const struct stat& st);
// 100-nanosecond steps since 1601-01-01.
FILETIME ToFileTime(const struct timespec& ts);

// Tries names "<prefix><hex>.TMP" (uUnique 0: a fresh number each try) until
// pfnTry answers something other than EEXIST; its errno, or EEXIST when every
// number is taken. *pNumber gets the number of the last try.
int TryTempNames(const std::string& prefix, UINT uUnique, const std::function<int(const std::string&)>& pfnTry,
                 UINT* pNumber);

// A named temporary file of ours, which a kill would leave behind, is locked
// and marked while in use: the returned descriptor (-1 when the lock cannot
// be had, and then there is no mark) holds the lock until it is closed.
int MarkTempInUse(int fd);
// Takes the mark off, before the file gets the name it was made for: a mark
// left on a real file could make it look like a leftover.
void UnmarkTemp(int lockFd);
// Removes the marked temporary files of this machine in the folder dfd whose
// lock nobody holds.
void RemoveStaleTemps(int dfd);
// The same for a native folder (empty: the current one).
void RemoveStaleTemps(const std::string& folder);

}  // namespace tolvar_fs
