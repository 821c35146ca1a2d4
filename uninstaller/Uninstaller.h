// _Dornelk, installed as _Dornelz.exe: removes an installation as its
// uninstall record (beside the program's own file) lists it, newest first.
#pragma once
#include "UninstallRecord.h"
#include "ui/WinDlg.h"

// The three lists of the record, filled when the user has confirmed.
extern PATH_LIST g_files;
extern PATH_LIST g_folders;
extern PATH_LIST g_regKeys;
// The package's name as the record gives it, cut to what the dialog shows.
extern CHAR g_szDisplayName[256];

// The record beside the program's own file; FALSE when the program's path
// does not fit the 256 bytes it is read into (a cut path names another folder).
BOOL GetRecordPath(LPSTR lpszPath, DWORD nSize);
// The record's "Name"; empty without a record.
void ReadDisplayName();
// Fills the three lists from the record.
void ReadUninstallRecord();
// The same two for the record at a path of the caller's (null: none).
void ReadDisplayNameFrom(LPCSTR lpszRecord);
void ReadRecordFile(LPCSTR lpszRecord);
// Unregisters one COM server file (its DllUnregisterServer), saying so when
// it cannot be loaded or reports failure.
void UnregisterModule(LPCSTR lpszPath);
// Dialog 102: the question, the confirmation and the removal.
INT_PTR UninstallDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The program: reads the name, runs the dialog; 0 whatever happened.
int DornelkMain(HINSTANCE hInstance);
