// Names: following a path's symbolic links, and a path's folder part.
#include "base/FileSystem.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/CodePage.h"
#include "base/FileSystem_p.h"
#include "base/Paths.h"

namespace tolvar_fs {

// The loop ends when readlink fails, be it because the path is no link or because it does not
// exist; that is how a missing last name is accepted.
bool FollowLinksChecked(std::string path, std::string* pOut) {
  int hops = 0;
  for (;; ++hops) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) break;
    // hops counts the links already followed, so 40 pass and the 41st is refused.
    if (hops == 40) return false;
    std::string target(buf, static_cast<size_t>(n));
    if (!target.empty() && target[0] == '/') {
      path = target;
    } else {
      // A relative target replaces only the last name: "/a/link" pointing to "b/c" becomes
      // "/a/b/c".
      size_t slash = path.rfind('/');
      path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
  }
  // The folders along the way may be links too.
  size_t slash = path.rfind('/');
  // Only the folder goes through realpath, which would fail on a last name that does not exist
  // yet.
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

std::string ResolveFileLinks(LPCSTR lpFileName) {
  if (!lpFileName) return std::string();
  std::string native = PathToNative(lpFileName);
  if (native.empty()) return lpFileName;
  std::string resolved = tolvar_fs::FollowLinks(native);
  // With no link followed, the caller gets its own spelling back, not one converted there and
  // back.
  if (resolved == native) return lpFileName;
  return IsWindowsPath(lpFileName) ? PathToWindows(resolved) : Utf8ToCp932(resolved);
}

std::string GetFolderOfPath(LPCSTR lpFileName) {
  std::string s = lpFileName ? lpFileName : "";
  size_t lastSep = FindCp932PathMarks(s).lastSep;
  if (lastSep == std::string::npos) return IsWindowsPath(s.c_str()) ? s.substr(0, 2) + "\\" : ".";
  // A root keeps its separator: "/x" gives "/" and "C:\x" gives "C:\".
  if (lastSep == 0) return s.substr(0, 1);
  if (lastSep == 2 && IsWindowsPath(s.c_str())) return s.substr(0, 3);
  return s.substr(0, lastSep);
}
