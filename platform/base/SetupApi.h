// Iterating a Microsoft Cabinet file, with the original platform's names and
// values: the callback hears the cabinet, then each file in cabinet order,
// names the target and decides whether the file is unpacked.
#pragma once
#include "base/WinTypes.h"

#define SPFILENOTIFY_CABINETINFO 0x00000010
#define SPFILENOTIFY_FILEINCABINET 0x00000011
#define SPFILENOTIFY_NEEDNEWCABINET 0x00000012
#define SPFILENOTIFY_FILEEXTRACTED 0x00000013

#define FILEOP_ABORT 0
#define FILEOP_DOIT 1
#define FILEOP_SKIP 2

typedef UINT (*PSP_FILE_CALLBACK_A)(LPVOID Context, UINT Notification, UINT_PTR Param1, UINT_PTR Param2);

typedef struct _CABINET_INFO_A {
  LPCSTR CabinetPath;
  LPCSTR CabinetFile;
  LPCSTR DiskName;
  USHORT SetId;
  USHORT CabinetNumber;
} CABINET_INFO_A, *PCABINET_INFO_A;

// SPFILENOTIFY_FILEINCABINET: the callback writes FullTargetName; with
// FILEOP_ABORT it may set Win32Error, which the iteration then fails with.
typedef struct _FILE_IN_CABINET_INFO_A {
  LPCSTR NameInCabinet;
  DWORD FileSize;
  DWORD Win32Error;
  WORD DosDate;
  WORD DosTime;
  WORD DosAttribs;
  CHAR FullTargetName[MAX_PATH];
} FILE_IN_CABINET_INFO_A, *PFILE_IN_CABINET_INFO_A;

// SPFILENOTIFY_FILEEXTRACTED: Win32Error is the unpacking's error, 0 when the
// file reached its target.
typedef struct _FILEPATHS_A {
  LPCSTR Target;
  LPCSTR Source;
  UINT Win32Error;
  DWORD Flags;
} FILEPATHS_A, *PFILEPATHS_A;

// Calls MsgHandler for the cabinet (Param1 a CABINET_INFO_A), for each file
// (Param1 a FILE_IN_CABINET_INFO_A, Param2 the cabinet's path) and, for a file
// unpacked, once it is on disk (Param1 a FILEPATHS_A). A nonzero answer to
// the cabinet or to an extracted file, or FILEOP_ABORT, ends the iteration:
// FALSE with that error as the last error; FALSE too for a cabinet that cannot
// be read. A file's data is checked before its target is touched: a
// truncated block or a bad checksum leaves no file, and a name in the cabinet
// that is not a plain file name (a folder part, "..", a drive) is refused with
// ERROR_INVALID_NAME before the callback names a target. A file whose name
// ends in ".exe" is made executable.
BOOL SetupIterateCabinetA(LPCSTR CabinetFile, DWORD Reserved, PSP_FILE_CALLBACK_A MsgHandler, LPVOID Context);
#define SetupIterateCabinet SetupIterateCabinetA
