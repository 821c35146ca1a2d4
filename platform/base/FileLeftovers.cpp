// Named temporary files that a kill can leave behind: a save's "tlv*.TMP"
// and an unpacked file's ".cabXXXXXX". Each is locked and marked while it is
// in use; a later save or unpacking beside it, or the uninstaller in its
// folder, removes the marked ones whose lock it can take.
#include "base/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <string>

#include "base/FileSystem_p.h"
#include "base/Paths.h"

namespace {

// The attribute names the machine: a file without it (the user's own
// "tlv1.TMP", a file system without extended attributes) or marked by
// another machine sharing the folder is never touched.
constexpr char kMarkAttr[] = "user.tolvar.save";

const std::string& Mark() {
  static const std::string s_mark = [] {
    std::string id;
    std::ifstream("/etc/machine-id") >> id;
    if (id.empty()) {
      char host[256] = {};
      ::gethostname(host, sizeof host - 1);
      id = host;
    }
    return "tolvar save " + id;
  }();
  return s_mark;
}

// "tlv" and one to four hexadecimal digits, ".TMP": the names TryTempNames gives.
bool IsSaveTempName(const char* name) {
  if (std::strncmp(name, "tlv", 3) != 0) return false;
  size_t digits = 0;
  for (name += 3; std::isxdigit(static_cast<unsigned char>(*name)) && !std::islower(static_cast<unsigned char>(*name));
       ++name)
    ++digits;
  return digits >= 1 && digits <= 4 && std::strcmp(name, ".TMP") == 0;
}

// ".cab" and the six letters or digits mkstemp puts for its XXXXXX.
bool IsUnpackTempName(const char* name) {
  if (std::strncmp(name, ".cab", 4) != 0 || std::strlen(name) != 10) return false;
  for (name += 4; *name; ++name)
    if (!std::isalnum(static_cast<unsigned char>(*name))) return false;
  return true;
}

}  // namespace

namespace tolvar_fs {

int MarkTempInUse(int fd) {
  int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lockFd < 0) return -1;
  // The lock before the mark, so a marked file is never found unlocked while
  // it is in use.
  if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd);
    return -1;
  }
  ::fsetxattr(lockFd, kMarkAttr, Mark().data(), Mark().size(), 0);
  return lockFd;
}

void UnmarkTemp(int lockFd) {
  if (lockFd >= 0) ::fremovexattr(lockFd, kMarkAttr);
}

void RemoveStaleTemps(int dfd) {
  int listFd = ::openat(dfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const std::string& mark = Mark();
  while (dirent* e = ::readdir(dir)) {
    if (!IsSaveTempName(e->d_name) && !IsUnpackTempName(e->d_name)) continue;
    int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    FdCloser closer{fd};
    struct stat st, now;
    char value[128];
    ssize_t n = ::fgetxattr(fd, kMarkAttr, value, sizeof value);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool marked = n == static_cast<ssize_t>(mark.size()) && std::memcmp(value, mark.data(), mark.size()) == 0;
    // An unpacking killed between making its scratch file and marking it
    // leaves it empty and unmarked; nothing is lost with an empty one, and an
    // unpacking that made it is not yet past its own check (UnpackScratch).
    if (!marked && !(IsUnpackTempName(e->d_name) && st.st_size == 0)) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;  // still in use
    // Only as long as the name still leads to the file that was checked.
    if (::fstatat(dfd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev)
      ::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(dir);
}

void RemoveStaleTemps(const std::string& folder) {
  int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  RemoveStaleTemps(dfd);
  ::close(dfd);
}

}  // namespace tolvar_fs

void RemoveLeftoverTempFiles(LPCSTR lpFolder) {
  std::string native;
  DWORD err = 0;
  if (lpFolder && NativePathOf(lpFolder, &native, &err)) tolvar_fs::RemoveStaleTemps(native);
}
