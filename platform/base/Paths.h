// The emulated system root (the prefix) and the mapping between Windows-form
// paths ("C:\Program Files\x") and native paths.
//
// Paths on our side are code page 932 bytes or, for the wide forms, UTF-16;
// native paths are UTF-8.
#pragma once
#include <string>

#include "base/WinTypes.h"

// $TOLVAR_PREFIX; without it $XDG_DATA_HOME/tolvar (an absolute
// XDG_DATA_HOME), else ~/.local/share/tolvar of the home folder. Read afresh
// on every call so that a test can point a process at a fresh prefix. Empty
// when there is no home folder to take it from.
std::string GetPrefixFolder();

// Ours: the user's home folder, $HOME, or when that is unset or empty the one
// the password database gives the user; empty when neither has one.
std::string GetHomeFolder();

// Ours: the folders of the package's own files, found from where the platform
// library is: its programs (the help viewer, the registration tool) and its
// modules (Tolvar.ocx). In an installation they are the install folders the
// build was configured with; in the build tree, its bin/. Native, UTF-8;
// empty when the library cannot tell where it is.
std::string GetPackageProgramFolder();
std::string GetPackageModuleFolder();

// True for "X:..." with a drive letter.
bool IsWindowsPath(LPCSTR path);

// The native folder behind a drive letter ('C' is <prefix>/drive_c, 'Z' is /),
// or an empty string when the letter is not mapped.
std::string GetDriveFolder(char letter);
// Maps a drive to a native folder (an empty folder removes the mapping).
void SetDriveFolder(char letter, const std::string& nativeFolder);
// Bit 0 = A:, bit 25 = Z:, for every mapped drive.
DWORD GetMappedDrives();

// A Windows-form path becomes the native path it stands for; "." and ".." are
// resolved without leaving the drive. Any other path is converted to UTF-8 and
// used as it is. An unmapped drive, or a name that has no native form, gives
// an empty string.
std::string PathToNative(LPCSTR path);
// Ours: the same with the reason for a refusal: ERROR_PATH_NOT_FOUND for an
// unmapped drive, ERROR_INVALID_NAME for a name that does not convert (bytes
// that are not code page 932; a lone surrogate of a wide path). A wide path
// reaches the file system character for character; nothing is substituted.
BOOL NativePathOf(LPCSTR path, std::string* pNative, DWORD* pError = nullptr);
BOOL NativePathOf(LPCWSTR path, std::string* pNative, DWORD* pError = nullptr);
// Ours: the wide path that stands for a native one; FALSE when the native
// name is not UTF-8 (it then has no wide form).
BOOL WidePathOfNative(const std::string& native, std::u16string* pWide);
// A native path (absolute or relative to the current folder) in Windows form,
// on the drive whose folder holds it (Z: for anything else).
std::string PathToWindows(const std::string& nativePath);
// Ours: a folder as a user types it (code page 932), in Windows form:
// "X:..." as it is, a native path (a Linux one) as PathToWindows gives it.
// Empty when it names no folder a path could lead to: a drive letter that is
// no letter, or a native name holding a backslash character, which every
// path built from the folder with "\\" and a name would split. (A trail byte
// 0x5C is part of its character, no backslash.)
std::string TypedFolderToWindows(const std::string& typed);
