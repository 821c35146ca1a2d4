// Looking files up by a name with wildcards: FindFirstFile, FindNextFile, FindClose.
#include "base/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "base/CodePage.h"
#include "base/FileSystem_p.h"
#include "base/Paths.h"
#include "base/WinError.h"

namespace {

using tolvar_fs::AttributesOf;
using tolvar_fs::ToFileTime;

// The HANDLE a caller holds points to one of these: FindFirstFile allocates it and FindClose
// deletes it. dir stays null for a search without wildcards, so FindNextFile then ends at once.
struct FindState {
  std::string folder;  // native
  std::string pattern;  // code page 932
  DIR* dir = nullptr;
};

// Uses stat, so a symbolic link is described by the file it points to, and a dangling link gives
// false, which makes NextMatch skip it. The name must leave room in cFileName for its terminating
// zero.
bool FillFindData(const std::string& native, const std::string& name, LPWIN32_FIND_DATA d) {
  struct stat st;
  if (::stat(native.c_str(), &st) != 0 || name.size() >= MAX_PATH) return false;
  std::memset(d, 0, sizeof *d);
  d->dwFileAttributes = AttributesOf(st);
  d->ftCreationTime = ToFileTime(st.st_ctim);
  d->ftLastAccessTime = ToFileTime(st.st_atim);
  d->ftLastWriteTime = ToFileTime(st.st_mtim);
  // The size is split into two 32-bit halves: 5 GiB is 0x140000000, giving high 1 and low
  // 0x40000000.
  ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
  d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(d->cFileName, name.c_str(), name.size() + 1);
  return true;
}

char FoldChar(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// Wildcard match by characters of code page 932, without case for ASCII letters.
bool WildMatch(const char* pat, const char* s) {
  if (!*pat) return !*s;
  unsigned char p = static_cast<unsigned char>(*pat);
  if (p == '*') {
    // The star first stands for nothing, then for one more character each round: "*.c" against
    // "ab.c" fails at "ab.c" and "b.c" and matches at ".c".
    for (const char* t = s;; ) {
      if (WildMatch(pat + 1, t)) return true;
      if (!*t) return false;
      t += (IsCp932LeadByte(static_cast<unsigned char>(*t)) && t[1]) ? 2 : 1;
    }
  }
  if (!*s) return false;
  size_t sl = (IsCp932LeadByte(static_cast<unsigned char>(*s)) && s[1]) ? 2 : 1;
  if (p == '?') return WildMatch(pat + 1, s + sl);
  size_t pl = (IsCp932LeadByte(p) && pat[1]) ? 2 : 1;
  if (pl != sl) return false;
  // Two-byte characters must agree exactly. A second byte can have the value of an ASCII letter,
  // so folding it would make different characters equal.
  if (pl == 2 ? (pat[0] != s[0] || pat[1] != s[1]) : FoldChar(p) != FoldChar(static_cast<unsigned char>(*s)))
    return false;
  return WildMatch(pat + pl, s + sl);
}

// The directory stream remembers its place, so each call goes on after the last match, in the
// folder's own unsorted order. The pattern is compared in code page 932, but the file is opened up
// by its native name.
bool NextMatch(FindState* f, LPWIN32_FIND_DATA d) {
  while (struct dirent* e = ::readdir(f->dir)) {
    std::string name = Utf8ToCp932(e->d_name);
    if (!WildMatch(f->pattern.c_str(), name.c_str())) continue;
    if (FillFindData(f->folder + "/" + e->d_name, name, d)) return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path = lpFileName;
  // The name part, found by characters: a second byte may be 0x5C.
  size_t nameAt = IsWindowsPath(lpFileName) ? 2 : 0;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsCp932LeadByte(c) && i + 1 < path.size()) ++i;
    else if (c == '\\' || c == '/') nameAt = i + 1;
  }
  // For "C:\a\*.txt" nameAt is 5, which gives the name "*.txt" and the folder part "C:\a\".
  std::string name = path.substr(nameAt);
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string folderPart = nameAt ? path.substr(0, nameAt) : std::string(".");
  // The trailing separator is dropped except where it is the root itself: "C:\a\" becomes "C:\a",
  // while "/" and "C:\" stay whole.
  if (folderPart.size() > 1 && !(folderPart.size() == 3 && IsWindowsPath(lpFileName)) &&
      (folderPart.back() == '\\' || folderPart.back() == '/'))
    folderPart.pop_back();
  std::string folder = PathToNative(folderPart.c_str());
  struct stat st;
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (name.find_first_of("*?") == std::string::npos) {
    // No wildcard: the entry itself, under the name as asked.
    std::string native = PathToNative(path.c_str());
    if (native.empty() || !FillFindData(native, name, lpFindFileData)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    return new FindState;  // a search with nothing more to find
  }
  auto* f = new FindState;
  f->folder = folder;
  f->pattern = name;
  f->dir = ::opendir(folder.c_str());
  // The first match is delivered here, so a wildcard search yields a handle only when something
  // matched. Otherwise the state is released at once, since the caller gets nothing to close.
  if (!f->dir || !NextMatch(f, lpFindFileData)) {
    if (f->dir) ::closedir(f->dir);
    delete f;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return f;
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
  if (!hFindFile || hFindFile == INVALID_HANDLE_VALUE || !lpFindFileData) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  FindState* f = static_cast<FindState*>(hFindFile);
  // Reaching the end does not release the handle; the caller still owes a FindClose.
  if (!f->dir || !NextMatch(f, lpFindFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!hFindFile || hFindFile == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  FindState* f = static_cast<FindState*>(hFindFile);
  if (f->dir) ::closedir(f->dir);
  delete f;
  return TRUE;
}
