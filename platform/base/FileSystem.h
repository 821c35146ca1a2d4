// Files and folders by name. Names are code page 932 bytes, Windows form or native.
#pragma once
#include <functional>
#include <string>

#include "base/WinTypes.h"

class CFile;

#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define REPLACEFILE_WRITE_THROUGH 0x00000001
#define REPLACEFILE_IGNORE_MERGE_ERRORS 0x00000002

DWORD GetFileAttributes(LPCSTR lpFileName);
BOOL DeleteFile(LPCSTR lpFileName);
BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
// Creates a unique empty file "<path>\<first three bytes of prefix><hex>.TMP"
// (uUnique 0) and returns the number used, or 0 with GetLastError on failure.
// lpTempFileName receives at least MAX_PATH bytes.
UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
// Puts the replacement file in the place of the replaced one in one step:
// the replaced file keeps its permissions, and when it is a symbolic link the
// file the link points to is the one replaced. No backup is supported.
BOOL ReplaceFile(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                 DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved);

// Ours: the path with every symbolic link along it followed (the last name
// need not exist). Same form as the input: Windows form stays Windows form.
std::string ResolveFileLinks(LPCSTR lpFileName);
// Ours: the folder part of a path ("C:\a\b.bin" -> "C:\a", "b.bin" -> ".").
std::string GetFolderOfPath(LPCSTR lpFileName);
// Ours: whether the path is the folder or lies inside it once ".", ".." and
// the symbolic links of both are resolved as the file system finds them.
// With bFollowLast FALSE a link that is the path's last name counts where the
// link is (deleting it removes the link), with TRUE where it leads. A last
// name that does not exist counts where it would be; a folder on the way that
// does not exist, or a folder that does not exist, is never inside.
BOOL PathIsInsideFolder(LPCSTR lpPath, LPCSTR lpFolder, BOOL bFollowLast);
// Ours: removes from the folder the named temporary files that killed saves
// and cabinet unpackings left (only on file systems without unnamed files are
// there any): those marked as ours on this machine that no process uses.
void RemoveLeftoverTempFiles(LPCSTR lpFolder);

// Looking files up: the name part may hold the wildcards * and ? (compared
// without case); without them the path itself is looked up. FindNextFile ends
// with ERROR_NO_MORE_FILES. Names come back in code page 932.
typedef struct _WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATA, *PWIN32_FIND_DATA, *LPWIN32_FIND_DATA;

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// Creates the last level only: ERROR_PATH_NOT_FOUND when the parent is
// missing, ERROR_ALREADY_EXISTS when the name is taken.
BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// Removes an empty folder only (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectory(LPCSTR lpPathName);

// Bit 0 = A:, bit 25 = Z:, for every drive that is mapped.
DWORD GetLogicalDrives();
// "C:\Windows\System32" and "C:\Windows". The result is the length; a buffer
// that is too small gets nothing and the result is the size needed, zero included.
UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize);
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004
#define SEM_NOOPENFILEERRORBOX 0x8000
// Kept and answered; no system box exists here to be suppressed.
UINT SetErrorMode(UINT uMode);

// The code page 932 ("A") names of the original platform.
#define WIN32_FIND_DATAA WIN32_FIND_DATA
#define GetFileAttributesA GetFileAttributes
#define DeleteFileA DeleteFile
#define MoveFileExA MoveFileEx
#define FindFirstFileA FindFirstFile
#define FindNextFileA FindNextFile
#define CreateDirectoryA CreateDirectory
#define RemoveDirectoryA RemoveDirectory
#define GetSystemDirectoryA GetSystemDirectory
#define GetWindowsDirectoryA GetWindowsDirectory

// Ours: writes a file so that a failure never damages the one it replaces.
// The contents go to a temporary file beside the target (after following
// symbolic links; a loop of links is refused with
// ERROR_CANT_RESOLVE_FILENAME), written by pfnWrite (which throws
// CFileException on a failing write) and flushed; only then is it put in the
// target's place. The temporary file has no name while it is written, so a
// process killed on the way leaves nothing behind (a named "tlv*.TMP" only on
// a file system without unnamed files, or when killed between naming it and
// renaming it; a later save in the same folder removes such a file once it is
// marked as a save's of this machine and no process holds it). A new file
// gets 0666 less the umask; a replaced one keeps its mode and, where the
// process may set it, its owner.
// A file with other hard links is not split from them: once the new contents
// are complete they are copied into the file itself, after room for them is
// reserved. FALSE with GetLastError, and nothing changed, when the target is
// a folder, a device or a pipe, read-only, or anything fails; a failing close
// throws its CFileException after the temporary file is removed.
BOOL WriteFileReplacing(LPCSTR lpFileName, const std::function<void(CFile&)>& pfnWrite);
BOOL WriteFileReplacing(LPCWSTR lpFileName, const std::function<void(CFile&)>& pfnWrite);
