// _Dornelk, installed as _Dornelz.exe: removes an installation as its
// uninstall record (beside the program's own file) lists it, newest first.
#pragma once
#include "UninstallRecord.h"
#include "ui/WinDlg.h"

// The three lists of the record, filled when the user has confirmed, the
// files and folders it named outside its own folder and the keys that are no
// package's entry in the list of installed programs, which are left alone.
extern PATH_LIST g_files;
extern PATH_LIST g_folders;
extern PATH_LIST g_regKeys;
extern PATH_LIST g_skipped;
extern PATH_LIST g_skippedKeys;
// The package's name as the record gives it, cut to what the dialog shows.
extern CHAR g_szDisplayName[256];

// The record beside the program's own file; FALSE when the program's path
// does not fit the 256 bytes it is read into (a cut path names another folder).
BOOL GetRecordPath(LPSTR lpszPath, DWORD nSize);
// The record's "Name"; empty without a record.
void ReadDisplayName();
// Fills the three lists from the record, keeping only the files and
// folders inside the record's folder and the keys of KeepOwnKeys.
void ReadUninstallRecord();
// The same two for the record at a path of the caller's (null: none).
void ReadDisplayNameFrom(LPCSTR lpszRecord);
void ReadRecordFile(LPCSTR lpszRecord);
// Moves the files and folders that do not lie inside the folder (after ".."
// and symbolic links; a module where its links lead) to g_skipped.
void KeepEntriesInside(LPCSTR lpszFolder);
// Whether the key path (below HKEY_LOCAL_MACHINE) names one package's entry in
// the list of installed programs: one name right below the Uninstall key,
// without regard to case, that is neither empty nor "." or "..".
BOOL IsUninstallEntryKey(LPCSTR lpszKey);
// Moves the keys that are not such an entry to g_skippedKeys.
void KeepOwnKeys();
// Whether there is a record to read: a text file that opens.
BOOL IsRecordReadable(LPCSTR lpszRecord);
// A COM server by its extension: .dll or .ocx, without regard to case.
BOOL IsServerFile(LPCSTR lpszPath);
// Unregisters one COM server file (its DllUnregisterServer), saying so when
// it cannot be loaded or reports failure.
void UnregisterModule(LPCSTR lpszPath);
// Dialog 102: the question, the confirmation and the removal.
INT_PTR UninstallDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The program: reads the name, runs the dialog; 0, or kNoRecordExit (after
// saying so) when there is no record to read.
int DornelkMain(HINSTANCE hInstance);
#define kNoRecordExit 3
