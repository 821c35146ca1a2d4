/*
 * Wraps one POSIX descriptor in the class library's file interface. Both Open forms drop the file
 * held before, map the name to a native path and meet in OpenNative, which checks that the target
 * is a regular file and only then stores the descriptor. m_fd is -1 while nothing is open, and the
 * stored name serves the error messages. Failures become a system error code first and a
 * CFileException cause second, so an exception carries both.
 */
#include "base/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/CodePage.h"
#include "base/Paths.h"
#include "base/WinError.h"
#include "testkit/FileFaults.h"

namespace {

// Per thread: -1 means no fault is armed, 0 makes the next Read throw, and a larger number drops
// by one per Read. Armed with 2, two reads pass, the third throws and the counter is back at -1.
thread_local int t_readsBeforeFault = -1;

[[noreturn]] void ThrowErrno(int err, const CString& name) {
  CFileException::ThrowOsError(static_cast<LONG>(ErrorFromErrno(err)), name);
}

}  // namespace

void FailFileReadsAfterForTesting(int nSuccessfulReads) { t_readsBeforeFault = nSuccessfulReads; }

// Many codes share one cause, so the mapping can't be reversed; the exception keeps the exact code
// beside it.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return accessDenied;
    // Read and Write on a closed file therefore report fileNotFound.
    case ERROR_INVALID_HANDLE: return fileNotFound;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_SEEK: return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_INVALID_FUNCTION: return invalidFile;
    default: return genericException;
  }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName) {
  throw CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

CFile::CFile(LPCWSTR lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

// Inside a destructor this virtual call reaches CFile's own Abort, never an override in a derived
// class.
CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // The earlier file is closed even when the new open then fails.
  Abort();
  m_strFileName = lpszFileName;
  std::string native;
  DWORD err = ERROR_SUCCESS;
  NativePathOf(lpszFileName, &native, &err);
  return OpenNative(native, err, nOpenFlags, pError);
}

BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  Abort();
  // This copy is only for messages. The path to open comes from the wide name, so a character that
  // turns into '?' here does no harm.
  m_strFileName = CString(lpszFileName ? Utf16ToCp932(lpszFileName) : std::string());
  std::string native;
  DWORD err = ERROR_SUCCESS;
  NativePathOf(lpszFileName, &native, &err);
  return OpenNative(native, err, nOpenFlags, pError);
}

void CFile::AttachNative(int fd, LPCSTR lpszFileName) {
  Abort();
  m_fd = fd;
  m_strFileName = lpszFileName;
}

BOOL CFile::OpenNative(const std::string& native, DWORD dwPathError, UINT nOpenFlags, CFileException* pError) {
  LPCSTR lpszFileName = m_strFileName;
  // Failures leave through here, so GetLastError and *pError agree. m_fd is still -1, since both
  // Open forms abort first.
  auto fail = [&](DWORD err) {
    SetLastError(err);
    if (pError) *pError = CFileException(CFileException::OsErrorToException(static_cast<LONG>(err)),
                                         static_cast<LONG>(err), lpszFileName);
    return FALSE;
  };
  // An empty native path means the name could not be mapped; causes other than these two are
  // reported as a missing file.
  if (native.empty()) {
    if (dwPathError == ERROR_PATH_NOT_FOUND || dwPathError == ERROR_INVALID_NAME) return fail(dwPathError);
    return fail(ERROR_FILE_NOT_FOUND);
  }
  // O_NONBLOCK keeps the open from waiting on a pipe that takes the file's place after the stat
  // below.
  int flags = O_CLOEXEC | O_NONBLOCK;
  // The low two bits hold the access mode: modeCreate | modeWrite is 0x1001, masked to 1, so
  // O_WRONLY, with O_CREAT and O_TRUNC added below.
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
  }
  if (nOpenFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  // Check the kind of file before truncating anything.
  struct stat st;
  // A failing stat is no error yet: the file may be about to be created, and otherwise open
  // reports the cause.
  if (::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return fail(S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : ERROR_INVALID_FUNCTION);
  }
  int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT && !(nOpenFlags & modeCreate)) return fail(ERROR_FILE_NOT_FOUND);
    // With modeCreate a missing file would have been made, so ENOENT here means that a folder on
    // the way is missing.
    if (err == ENOENT || err == ENOTDIR) return fail(ERROR_PATH_NOT_FOUND);
    return fail(ErrorFromErrno(err));
  }
  // Asks the descriptor itself, because the name may have come to mean something else since the
  // stat.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(ERROR_INVALID_FUNCTION);
  }
  // Regular files never block; drop the flag that guarded the open.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  m_fd = fd;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  if (t_readsBeforeFault == 0) {
    t_readsBeforeFault = -1;
    CFileException::ThrowOsError(ERROR_READ_FAULT, m_strFileName);
  }
  if (t_readsBeforeFault > 0) --t_readsBeforeFault;
  size_t done = 0;
  char* p = static_cast<char*>(lpBuf);
  // The system may deliver fewer bytes than asked, so this goes on until the count is met or the
  // file ends; a result below nCount means end of file.
  while (done < nCount) {
    ssize_t n = ::read(m_fd, p + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, m_strFileName);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<UINT>(done);
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_fd < 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  size_t done = 0;
  const char* p = static_cast<const char*>(lpBuf);
  // When a later round fails, the bytes of earlier rounds stay in the file and the position has
  // moved past them.
  while (done < nCount) {
    ssize_t n = ::write(m_fd, p + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, m_strFileName);
    }
    if (n == 0) CFileException::ThrowOsError(ERROR_DISK_FULL, m_strFileName);
    done += static_cast<size_t>(n);
  }
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
  return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CFile::GetPosition() const {
  off_t pos = m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
  if (pos < 0) CFileException::ThrowOsError(ERROR_SEEK, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  // An unknown origin counts as begin.
  int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
  off_t pos = m_fd < 0 ? -1 : ::lseek(m_fd, static_cast<off_t>(lOff), whence);
  if (pos < 0) CFileException::ThrowOsError(ERROR_SEEK, m_strFileName);
  return static_cast<ULONGLONG>(pos);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (m_fd < 0 || ::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno, m_strFileName);
}

void CFile::Flush() {
  if (m_fd < 0) return;
  // EINVAL means the descriptor does not support syncing, which is not treated as a failure.
  if (::fsync(m_fd) != 0 && errno != EINVAL) ThrowErrno(errno, m_strFileName);
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  // Cleared before the close, so that a throw below leaves the object closed and the destructor
  // can't close a number that may already belong to another file.
  m_fd = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, m_strFileName);
}

void CFile::Abort() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
}

void CFile::Remove(LPCSTR lpszFileName) {
  std::string native = PathToNative(lpszFileName);
  if (native.empty() || ::unlink(native.c_str()) != 0) ThrowErrno(native.empty() ? ENOENT : errno, lpszFileName);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  std::string from = PathToNative(lpszOldName), to = PathToNative(lpszNewName);
  // The original refuses to replace an existing file here.
  struct stat st;
  // lstat, not stat, so that a link whose target is gone still counts as an existing name.
  if (!to.empty() && ::lstat(to.c_str(), &st) == 0) CFileException::ThrowOsError(ERROR_ALREADY_EXISTS, lpszOldName);
  if (from.empty() || to.empty() || ::rename(from.c_str(), to.c_str()) != 0)
    ThrowErrno(from.empty() || to.empty() ? ENOENT : errno, lpszOldName);
}
