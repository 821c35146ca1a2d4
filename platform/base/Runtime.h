// The C runtime functions of the original platform that the installer and the
// uninstaller call: threads, low-level file writes, path splitting and
// comparisons (also for code page 932 text).
#pragma once
#include <cstdint>

#include "base/WinTypes.h"

// Starts start_address(arglist) on a new thread (stack_size 0: the default).
// Returns a nonzero value, or (uintptr_t)-1 with errno set.
uintptr_t _beginthread(void (*start_address)(void*), unsigned stack_size, void* arglist);
// Ends the calling thread, which must have been started by _beginthread.
[[noreturn]] void _endthread();

#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080

// Opens a file (Windows form or native name); -1 with errno on failure. Files
// are always written as they are: _O_TEXT does no line-end translation.
// pmode with _S_IWRITE makes a created file writable, else read-only.
int _open(const char* filename, int oflag, int pmode = _S_IREAD | _S_IWRITE);
// Writes everything or fails: the count written, or -1 with errno.
int _write(int fd, const void* buffer, unsigned int count);
int _read(int fd, void* buffer, unsigned int count);
int _close(int fd);

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// "C:\a\b.ocx" -> "C:", "\a\", "b", ".ocx"; any output may be null. Parts
// longer than their buffer's size (_MAX_DRIVE, ...) are cut to fit.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Compares without case for ASCII letters.
int _stricmp(const char* string1, const char* string2);
// Code page 932 comparisons by character; _mbsicmp ignores the case of
// single-byte letters and never touches the second byte of a character.
int _mbscmp(const unsigned char* string1, const unsigned char* string2);
int _mbsicmp(const unsigned char* string1, const unsigned char* string2);
