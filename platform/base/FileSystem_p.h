// What the file-system sources share, inside this folder only.
#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>

#include "base/WinTypes.h"

namespace tolvar_fs {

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

}  // namespace tolvar_fs
