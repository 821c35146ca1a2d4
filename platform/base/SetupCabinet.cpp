// Cabinet iteration on libmspack. Each file is unpacked into an unnamed file
// in its target's folder and given the target's name only when libmspack has
// read all of its data with good checksums, so neither a damaged cabinet nor
// a process killed on the way leaves a half-written file or a scratch file
// behind. (Only where the file system has no unnamed files is the scratch
// file named, ".cabXXXXXX", until it is renamed over the target; it is locked
// and marked as the named temporaries of a save are, so that a kill's one is
// removed by the next unpacking into that folder.)
#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/FileSystem_p.h"
#include "base/Paths.h"
#include "base/SetupApi.h"
#include "base/WinError.h"

namespace {

DWORD ErrorOfMspack(int err) {
  switch (err) {
    case MSPACK_ERR_OK:
      return NO_ERROR;
    case MSPACK_ERR_NOMEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    case MSPACK_ERR_CHECKSUM:
      return ERROR_CRC;
    case MSPACK_ERR_OPEN:
      return ERROR_FILE_NOT_FOUND;
    case MSPACK_ERR_WRITE:
      return errno ? ErrorFromErrno(errno) : ERROR_WRITE_FAULT;
    default:  // a short read, a bad signature or format, data that does not unpack
      return ERROR_INVALID_DATA;
  }
}

// A name the cabinet may give: no folder part, no drive, not "." or "..".
bool IsPlainName(const char* name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "\\/:") == nullptr;
}

bool EndsWithExe(const char* name) {
  size_t n = std::strlen(name);
  return n >= 4 && strcasecmp(name + n - 4, ".exe") == 0;
}

// The umask as the kernel reports it: setting it to read it back would, for
// that moment, give files other threads create a mask of 0.
mode_t CurrentUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

mode_t CreationMode(bool executable) {
  return (executable ? 0777 : 0666) & ~CurrentUmask();
}

// Gives the unnamed file open as fd the name native, in place of whatever
// had it (the unpacked file of an earlier installation). A name that is
// taken is freed and the link tried once more; the error or 0.
DWORD NameUnnamed(const char* self, const std::string& native) {
  for (int attempt = 0;; ++attempt) {
    if (linkat(AT_FDCWD, self, AT_FDCWD, native.c_str(), AT_SYMLINK_FOLLOW) == 0) return NO_ERROR;
    if (errno != EEXIST || attempt == 2) return ErrorFromErrno(errno);
    struct stat st;
    if (lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (unlink(native.c_str()) != 0 && errno != ENOENT) return ErrorFromErrno(errno);
  }
}

// Unpacks into an unnamed file of the folder; false when the file system
// has none (then *pError is not set).
bool UnpackUnnamed(mscab_decompressor* cabd, mscabd_file* file, const std::string& folder, const std::string& native,
                   DWORD* pError) {
  mode_t mode = CreationMode(EndsWithExe(file->filename));
  int fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // libmspack opens files by name: the process's own name for the file.
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  errno = 0;
  int err = cabd->extract(cabd, file, self);
  if (err != MSPACK_ERR_OK) {
    *pError = ErrorOfMspack(err);
  } else {
    *pError = fchmod(fd, mode) == 0 ? NameUnnamed(self, native) : ErrorFromErrno(errno);
  }
  close(fd);
  return true;
}

// A named scratch file in the folder, locked and marked: *pLockFd holds the
// lock until the file has its name, past libmspack's own opening by name (-1
// where the file system has no locks). Another unpacking's sweep may take an
// empty unmarked one away before it is locked; then the name no longer leads
// to the file and a fresh one is made.
bool UnpackScratch(const std::string& folder, std::string* pScratch, int* pLockFd, DWORD* pError) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string scratch = (folder.empty() ? std::string("./") : folder) + ".cabXXXXXX";
    int fd = mkstemp(scratch.data());
    if (fd < 0) {
      *pError = ErrorFromErrno(errno);
      return false;
    }
    // Without a lock (a file system without them) it goes on unmarked, as
    // before; what matters is that the name is still this file's.
    int lockFd = tolvar_fs::MarkTempInUse(fd);
    struct stat mine, named;
    bool ours = fstat(fd, &mine) == 0 && lstat(scratch.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
                mine.st_dev == named.st_dev;
    close(fd);
    if (ours) {
      *pScratch = scratch;
      *pLockFd = lockFd;
      return true;
    }
    if (lockFd >= 0) close(lockFd);
  }
  *pError = ERROR_SHARING_VIOLATION;
  return false;
}

// Unpacks one file to the target (Windows form or native); the error or 0.
DWORD Unpack(mscab_decompressor* cabd, mscabd_file* file, LPCSTR target) {
  std::string native;
  DWORD error = NO_ERROR;
  if (!*target || !NativePathOf(target, &native, &error)) return error ? error : ERROR_INVALID_NAME;
  std::string folder = native.substr(0, native.find_last_of('/') + 1);
  // What killed unpackings (and saves) left in the folder, on a file system
  // without unnamed files.
  tolvar_fs::RemoveStaleTemps(folder);
  if (UnpackUnnamed(cabd, file, folder, native, &error)) return error;
  std::string scratch;
  int lockFd = -1;
  if (!UnpackScratch(folder, &scratch, &lockFd, &error)) return error;
  errno = 0;
  int err = cabd->extract(cabd, file, scratch.c_str());
  if (err != MSPACK_ERR_OK) {
    error = ErrorOfMspack(err);
  } else if (chmod(scratch.c_str(), CreationMode(EndsWithExe(file->filename))) != 0) {
    error = ErrorFromErrno(errno);
  } else {
    tolvar_fs::UnmarkTemp(lockFd);
    if (rename(scratch.c_str(), native.c_str()) != 0) error = ErrorFromErrno(errno);
  }
  if (error != NO_ERROR) unlink(scratch.c_str());
  if (lockFd >= 0) close(lockFd);
  return error;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL SetupIterateCabinetA(LPCSTR CabinetFile, DWORD, PSP_FILE_CALLBACK_A MsgHandler, LPVOID Context) {
  if (!CabinetFile || !MsgHandler) return Fail(ERROR_INVALID_PARAMETER);
  std::string native;
  DWORD error = NO_ERROR;
  if (!NativePathOf(CabinetFile, &native, &error)) return Fail(error);
  mscab_decompressor* cabd = mspack_create_cab_decompressor(nullptr);
  if (!cabd) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  mscabd_cabinet* cab = cabd->open(cabd, native.c_str());
  if (!cab) {
    error = ErrorOfMspack(cabd->last_error(cabd));
    mspack_destroy_cab_decompressor(cabd);
    return Fail(error);
  }

  const char* slash = std::strrchr(CabinetFile, '\\');
  if (!slash) slash = std::strrchr(CabinetFile, '/');
  std::string cabPath = slash ? std::string(CabinetFile, slash + 1) : std::string();
  CABINET_INFO_A info = {cabPath.c_str(), slash ? slash + 1 : CabinetFile, "", static_cast<USHORT>(cab->set_id),
                         static_cast<USHORT>(cab->set_index)};
  error = MsgHandler(Context, SPFILENOTIFY_CABINETINFO, reinterpret_cast<UINT_PTR>(&info), 0);

  for (mscabd_file* file = cab->files; error == NO_ERROR && file; file = file->next) {
    if (!IsPlainName(file->filename)) {
      error = ERROR_INVALID_NAME;
      break;
    }
    FILE_IN_CABINET_INFO_A in = {};
    in.NameInCabinet = file->filename;
    in.FileSize = file->length;
    in.DosDate = static_cast<WORD>(((file->date_y - 1980) << 9) | (file->date_m << 5) | file->date_d);
    in.DosTime = static_cast<WORD>((file->time_h << 11) | (file->time_m << 5) | (file->time_s / 2));
    in.DosAttribs = static_cast<WORD>(file->attribs & 0x3f);
    UINT op = MsgHandler(Context, SPFILENOTIFY_FILEINCABINET, reinterpret_cast<UINT_PTR>(&in),
                         reinterpret_cast<UINT_PTR>(CabinetFile));
    if (op == FILEOP_SKIP) continue;
    if (op != FILEOP_DOIT) {
      error = in.Win32Error ? in.Win32Error : ERROR_OPERATION_ABORTED;
      break;
    }
    in.FullTargetName[MAX_PATH - 1] = '\0';
    FILEPATHS_A paths = {in.FullTargetName, CabinetFile, static_cast<UINT>(Unpack(cabd, file, in.FullTargetName)), 0};
    error = MsgHandler(Context, SPFILENOTIFY_FILEEXTRACTED, reinterpret_cast<UINT_PTR>(&paths), 0);
  }
  cabd->close(cabd, cab);
  mspack_destroy_cab_decompressor(cabd);
  if (error != NO_ERROR) return Fail(error);
  SetLastError(NO_ERROR);
  return TRUE;
}
