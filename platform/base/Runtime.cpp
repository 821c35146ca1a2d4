/*
 * Carries C runtime calls of the original platform over to POSIX: threads, descriptor-based file
 * access, path splitting and string comparison. File names are converted to native form before
 * opening, and the descriptors are the system's own, so reading, writing and closing pass them
 * straight on. Failures of the thread and file calls are reported through errno. The double-byte
 * comparisons share one loop that reads whole characters.
 */
#include "base/Runtime.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "base/CodePage.h"
#include "base/Paths.h"

namespace {

// Allocated by _beginthread and owned by the new thread once it has been created.
struct ThreadStart {
  void (*fn)(void*);
  void* arg;
};

void* RunThread(void* p) {
  // The start data is copied and freed before the call, because fn may leave through _endthread
  // and never come back here.
  ThreadStart start = *static_cast<ThreadStart*>(p);
  delete static_cast<ThreadStart*>(p);
  start.fn(start.arg);
  return nullptr;
}

// room counts the terminator and must be at least 1, or room - 1 would wrap.
void CopyPart(char* out, size_t room, const std::string& part) {
  if (!out) return;
  size_t n = part.size() < room - 1 ? part.size() : room - 1;
  std::memcpy(out, part.data(), n);
  out[n] = '\0';
}

// The next character's code: a double-byte character as lead * 256 + trail.
unsigned NextChar(const unsigned char*& p, bool fold) {
  unsigned c = *p++;
  if (IsCp932LeadByte(static_cast<unsigned char>(c)) && *p) return (c << 8) | *p++;
  if (fold && c >= 'A' && c <= 'Z') c += 'a' - 'A';
  return c;
}

// Text that ends first sorts first. A double-byte character counts as one number, 0x83 0x41 as
// 0x8341, and so sorts after every single byte. A lead byte right before the terminator is taken
// alone, so the end is not stepped over.
int CompareMb(const unsigned char* a, const unsigned char* b, bool fold) {
  for (;;) {
    if (!*a || !*b) return (*a ? 1 : 0) - (*b ? 1 : 0);
    unsigned x = NextChar(a, fold), y = NextChar(b, fold);
    if (x != y) return x < y ? -1 : 1;
  }
}

}  // namespace

uintptr_t _beginthread(void (*start_address)(void*), unsigned stack_size, void* arglist) {
  if (!start_address) {
    errno = EINVAL;
    return static_cast<uintptr_t>(-1);
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Nobody joins the thread, so it is detached and its resources are released when it ends.
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // Sizes below the system's minimum would be rejected, so they are raised to it.
  if (stack_size) pthread_attr_setstacksize(&attr, stack_size < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : stack_size);
  auto* start = new ThreadStart{start_address, arglist};
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, RunThread, start);
  pthread_attr_destroy(&attr);
  // Without a thread RunThread never frees the start data, so it is freed here. pthread_create
  // returns its error instead of setting errno.
  if (rc != 0) {
    delete start;
    errno = rc;
    return static_cast<uintptr_t>(-1);
  }
  return static_cast<uintptr_t>(thread);
}

void _endthread() { pthread_exit(nullptr); }

int _open(const char* filename, int oflag, int pmode) {
  std::string native = filename ? PathToNative(filename) : std::string();
  if (native.empty()) {
    errno = ENOENT;
    return -1;
  }
  int flags = O_CLOEXEC;
  switch (oflag & 3) {
    case _O_WRONLY: flags |= O_WRONLY; break;
    case _O_RDWR: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (oflag & _O_APPEND) flags |= O_APPEND;
  if (oflag & _O_CREAT) flags |= O_CREAT;
  if (oflag & _O_TRUNC) flags |= O_TRUNC;
  if (oflag & _O_EXCL) flags |= O_EXCL;
  // This matters only when the file is created, and the process's umask still applies. Without
  // _S_IWRITE a new file is read-only, yet this descriptor can write to it if opened for writing.
  mode_t mode = (pmode & _S_IWRITE) ? 0666 : 0444;
  return ::open(native.c_str(), flags, mode);
}

int _write(int fd, const void* buffer, unsigned int count) {
  // A larger count could not be returned as an int.
  if (count > INT_MAX) {
    errno = EINVAL;
    return -1;
  }
  unsigned int done = 0;
  // A single write may take only part of the data, so the rest is offered again, and an
  // interrupted call is repeated. After a failure part of the data may already be in the file.
  while (done < count) {
    ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // No progress is treated as a full disk; otherwise the loop could run forever.
    if (n == 0) {
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<unsigned int>(n);
  }
  return static_cast<int>(done);
}

int _read(int fd, void* buffer, unsigned int count) {
  // Unlike _write, this shortens an oversized request, since a read may return less than asked
  // anyway.
  if (count > INT_MAX) count = INT_MAX;
  for (;;) {
    ssize_t n = ::read(fd, buffer, count);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<int>(n);
  }
}

int _close(int fd) { return ::close(fd); }

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string s = path ? path : "";
  std::string d;
  if (s.size() >= 2 && s[1] == ':') {
    d = s.substr(0, 2);
    s.erase(0, 2);
  }
  auto [lastSep, lastDot] = FindCp932PathMarks(s);
  size_t nameAt = lastSep == std::string::npos ? 0 : lastSep + 1;
  // A dot in a folder name starts no extension: "\a.b\c" gives the name "c" and an empty
  // extension.
  if (lastDot != std::string::npos && lastDot < nameAt) lastDot = std::string::npos;
  CopyPart(drive, _MAX_DRIVE, d);
  CopyPart(dir, _MAX_DIR, s.substr(0, nameAt));
  CopyPart(fname, _MAX_FNAME, s.substr(nameAt, (lastDot == std::string::npos ? s.size() : lastDot) - nameAt));
  CopyPart(ext, _MAX_EXT, lastDot == std::string::npos ? std::string() : s.substr(lastDot));
}

// Works byte by byte, so unlike _mbsicmp it also folds the second byte of a double-byte character:
// 0x83 0x41 equals 0x83 0x61 here. Folding to lower case puts "_" before the letters.
int _stricmp(const char* string1, const char* string2) {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(string1);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(string2);
  for (;; ++a, ++b) {
    int x = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
    int y = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
    if (x != y || !x) return x - y;
  }
}

int _mbscmp(const unsigned char* string1, const unsigned char* string2) { return CompareMb(string1, string2, false); }

int _mbsicmp(const unsigned char* string1, const unsigned char* string2) { return CompareMb(string1, string2, true); }
