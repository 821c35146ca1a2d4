// Files and folders by name. Names are code page 932 bytes, Windows form or native.
#pragma once
#include <string>

#include "base/WinTypes.h"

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
