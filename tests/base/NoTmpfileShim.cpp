// Preloaded into a program, answers every open with O_TMPFILE as a file
// system without unnamed temporary files does (FUSE, network file systems).
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool Unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

// at: the call has a folder argument.
int Open(const char* real, bool at, int dirfd, const char* path, int flags, mode_t mode) {
  if (Unnamed(flags)) return errno = EOPNOTSUPP, -1;
  if (!at)
    return reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, real))(path, flags, mode);
  return reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, real))(dirfd, path, flags, mode);
}

}  // namespace

// The mode is there only with O_CREAT or O_TMPFILE.
#define TAKE_MODE(flags)                                                       \
  mode_t mode = 0;                                                             \
  if ((flags & O_CREAT) || Unnamed(flags)) {                                   \
    va_list ap;                                                                \
    va_start(ap, flags);                                                       \
    mode = va_arg(ap, mode_t);                                                 \
    va_end(ap);                                                                \
  }

extern "C" {
int open(const char* path, int flags, ...) {
  TAKE_MODE(flags)
  return Open("open", false, 0, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  TAKE_MODE(flags)
  return Open("open64", false, 0, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
  TAKE_MODE(flags)
  return Open("openat", true, dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) {
  TAKE_MODE(flags)
  return Open("openat64", true, dirfd, path, flags, mode);
}
}
