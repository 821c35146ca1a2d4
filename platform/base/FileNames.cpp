// Names: following a path's symbolic links, a path's folder part, and
// whether a path lies inside a folder.
#include "base/FileSystem.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/CodePage.h"
#include "base/FileSystem_p.h"
#include "base/Paths.h"

namespace tolvar_fs {

// Follows the last name link by link as text, so the final target need not exist: readlink fails
// on a missing name or a plain file, which ends the loop. A 41st link, or a loop among the
// folders, gives false and leaves *pOut untouched.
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
      // A relative target counts from the link's own folder: /a/b leading to c/d becomes /a/c/d.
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

}  // namespace tolvar_fs

// A path that no link changes comes back exactly as the caller spelled it.
std::string ResolveFileLinks(LPCSTR lpFileName) {
  if (!lpFileName) return std::string();
  std::string native = PathToNative(lpFileName);
  if (native.empty()) return lpFileName;
  std::string resolved = tolvar_fs::FollowLinks(native);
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

BOOL PathIsInsideFolder(LPCSTR lpPath, LPCSTR lpFolder, BOOL bFollowLast) {
  std::string path, folder;
  if (!lpPath || !lpFolder || !NativePathOf(lpPath, &path) || !NativePathOf(lpFolder, &folder)) return FALSE;
  char real[PATH_MAX];
  if (!::realpath(folder.c_str(), real)) return FALSE;
  std::string base = real;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string resolved;
  if (bFollowLast || last.empty() || last == "." || last == "..") {
    if (::realpath(path.c_str(), real)) resolved = real;
  }
  // The last name is missing or must not be followed, so only its parent is resolved and the name
  // appended; a link is then judged by where it lies. Dot names cannot be appended, as they would
  // stay unresolved.
  if (resolved.empty()) {
    if (last == "." || last == "..") return FALSE;
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (!::realpath(parent.c_str(), real)) return FALSE;
    resolved = std::string(real) == "/" ? "/" + last : std::string(real) + "/" + last;
  }
  if (resolved == base) return TRUE;
  // The separator check keeps /a/bc out of /a/b. The index is in range: a match of the whole base
  // that is not equal to it must be longer.
  return resolved.compare(0, base.size(), base) == 0 && (base == "/" || resolved[base.size()] == '/');
}
