// Resources of a module, found by type and id in the module's own file.
//
// A type or an id is either a number (MAKEINTRESOURCE(n), or the text "#n") or
// a name, compared without case ("INSTALL_RESOURCE", "TYPELIB"). The null
// module handle is the program. Whatever is missing gives null (or 0) with
// GetLastError set, never a crash.
//
// A module declares its resources as source data next to it, in a resource
// script, and the build embeds them in its file:
//
//   tolvar_add_resources(Tolvar SCRIPT res/Tolvar.trc)                  # CMake
//   tolvar_add_resources(Galverin SCRIPT Galverin.trc
//                        RAW INSTALL_RESOURCE 131 ${CMAKE_CURRENT_BINARY_DIR}/payload.cab
//                        DEPENDS make_payload)
//
// The script is a small subset of the original platform's resource scripts
// (UTF-8 text; texts become code page 932), see platform/tools/ResourceCompiler.cpp:
//
//   #include "resource.h"            // only its #define NAME number lines count
//   STRINGTABLE
//   BEGIN
//     1   "Tolvar Control"
//     103 "Pelmora"
//   END
//   1 TYPELIB "Tolvar.tlb"            // a file's bytes, as they are
//   131 INSTALL_RESOURCE "a.cab"
//   IDB_TOOLBOX BITMAP "toolbox.bmp"
//   1 VERSIONINFO ... (FILEVERSION, BLOCK "StringFileInfo", VALUE ...)
//   141 MENU BEGIN POPUP "" BEGIN MENUITEM "text", 100 ... END END
//   129 DIALOG 0, 0, 265, 138 STYLE ... CAPTION "..." FONT 8, "..." BEGIN ... END
//
// File names are relative to the script's folder. MENU and DIALOG statements
// compile to the original platform's menu and dialog templates (texts in
// UTF-16), which LoadMenu and the dialog functions read; a BITMAP from a .bmp
// file is kept without the file's 14-byte header, as on the original.
#pragma once
#include "base/GlobalMem.h"
#include "base/WinTypes.h"

struct HRSRC__;
typedef HRSRC__* HRSRC;

#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)

HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
// The first resource of that type and id in the language asked, else in any.
HRSRC FindResourceEx(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
// The resource's bytes stay where they are, in the module's image, for as
// long as the module is loaded; LockResource gives their address.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
BOOL FreeResource(HGLOBAL hResData);

// Copies string uID (code page 932 bytes) into lpBuffer, cut to
// cchBufferMax - 1 bytes and terminated; the result is the number of bytes
// copied. 0 when there is no such string.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

// The code page 932 ("A") names of the original platform.
#define FindResourceA FindResource
#define FindResourceExA FindResourceEx
#define LoadStringA LoadString
