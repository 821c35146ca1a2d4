// Version information of a module file, read from the file by path (the
// module need not be loaded, and none of its code runs).
//
// The version resource (RT_VERSION) is a tree of nodes, each
//   WORD wLength (the node with its children), WORD wValueLength (bytes),
//   WORD wType (1 text, 0 binary), the key zero-terminated, zeros up to a
//   4-byte boundary, the value, zeros up to a 4-byte boundary, the children;
// boundaries count from the start of the root. The root "VS_VERSION_INFO"
// holds a VS_FIXEDFILEINFO; its children are "StringFileInfo" (tables named
// by language and code page, e.g. "041104b0", of texts in code page 932 with
// their terminating zero) and "VarFileInfo" ("Translation": pairs of WORDs,
// language then code page). The resource compiler writes it from a
// VERSIONINFO statement.
#pragma once
#include "base/WinTypes.h"

typedef UINT* PUINT;

#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VS_FFI_FILEFLAGSMASK 0x0000003FL
#define VS_FF_DEBUG 0x00000001L
#define VS_FF_PRERELEASE 0x00000002L
#define VOS__WINDOWS32 0x00000004L
#define VOS_NT_WINDOWS32 0x00040004L
#define VFT_UNKNOWN 0x00000000L
#define VFT_APP 0x00000001L
#define VFT_DLL 0x00000002L

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

// The size of the file's version information, 0 when it has none
// (ERROR_FILE_NOT_FOUND, ERROR_RESOURCE_DATA_NOT_FOUND for a file that is not
// a module, ERROR_RESOURCE_TYPE_NOT_FOUND for a module without it).
DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies the version information into lpData. A buffer smaller than the size
// above is refused (ERROR_INSUFFICIENT_BUFFER) rather than filled with a cut
// tree that the queries could not walk safely.
BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\" gives the VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the pairs of
// language and code page, "\StringFileInfo\041104b0\ProductName" a text (its
// length counts the terminating zero). Keys compare without case.
BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);

// The code page 932 ("A") names of the original platform.
#define GetFileVersionInfoSizeA GetFileVersionInfoSize
#define GetFileVersionInfoA GetFileVersionInfo
#define VerQueryValueA VerQueryValue
