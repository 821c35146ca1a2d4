// Modules: shared objects loaded by path whatever their file's extension
// (.ocx, .dll, .exe), their exports by name, and their file names.
//
// A module handle is the address the module's image starts at; the program
// itself is the null handle's module. Failures set GetLastError:
// ERROR_MOD_NOT_FOUND (no such file, or it cannot be loaded),
// ERROR_BAD_EXE_FORMAT (not a module), ERROR_PROC_NOT_FOUND (no such export).
#pragma once
#include "base/WinTypes.h"

// An export of unknown type; callers cast it to the export's own type (the
// compiler accepts that cast from this type without a warning).
typedef void (*FARPROC)();

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

// A path with a folder (Windows form or native) is loaded as it is; a bare
// name is looked for in the program's folder, then in the current folder, then
// where the system keeps its libraries. With LOAD_WITH_ALTERED_SEARCH_PATH the
// libraries the module needs are taken from its own folder first.
HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
HMODULE LoadLibrary(LPCSTR lpLibFileName);
// Only the module's own exports count, not those of the libraries it uses.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Releases one LoadLibrary; the module is unloaded with the last.
BOOL FreeLibrary(HMODULE hModule);
// A loaded module by its file name (without folder: compared without case) or
// by its full path; null is the program.
HMODULE GetModuleHandle(LPCSTR lpModuleName);
// The module's path in Windows form. A buffer that is too small receives the
// path cut to nSize - 1 characters and a zero; the result is then nSize and
// GetLastError ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// Ours: the module whose image holds the address, or null.
HMODULE GetModuleHandleOfAddress(LPCVOID lpAddress);

// Ours: the calling module's own handle (each module has its own copy of this
// function, so it answers for the module that calls it). A module passes it
// where the original passes its instance handle (resources, registration).
TOLVAR_MODULE_LOCAL inline HMODULE GetThisModuleHandle() {
  return GetModuleHandleOfAddress(reinterpret_cast<LPCVOID>(&GetThisModuleHandle));
}

// The code page 932 ("A") names of the original platform.
#define LoadLibraryExA LoadLibraryEx
#define LoadLibraryA LoadLibrary
#define GetModuleHandleA GetModuleHandle
#define GetModuleFileNameA GetModuleFileName
