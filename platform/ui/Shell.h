// Shell helpers: choosing a folder and starting a program, with the original
// platform's names and values.
//
// ShellExecute starts a program directly, never through a shell: the
// parameters reach the program as one argument, exactly as given (spaces and
// quotes included), or as no argument when empty. The program is a path
// (Windows form or native), or a name looked up beside the calling program and
// in the system folder of the prefix's drive C:. "Winhlp32" is the platform's
// help viewer, which shows a help file (HTML) named by the parameters.
#pragma once
#include "ui/WinUser.h"

typedef struct _SHITEMID {
  USHORT cb;
  BYTE abID[1];
} SHITEMID;
typedef struct _ITEMIDLIST {
  SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

typedef int (*BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

typedef struct _browseinfoA {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPSTR pszDisplayName;  // MAX_PATH bytes: the chosen folder's name
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOA, BROWSEINFO, *LPBROWSEINFOA;

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_NEWDIALOGSTYLE 0x00000040

// Messages of the folder browser: the callback hears BFFM_INITIALIZED when
// the dialog has opened, and may send it BFFM_SETSELECTIONA (wParam TRUE:
// lParam is a path; FALSE: an item list) and BFFM_ENABLEOK (lParam 0 greys OK).
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)
#define BFFM_SETSELECTION BFFM_SETSELECTIONA

// Ours: the folder browser's controls, a dialog of the window system: the
// folder field (a path in Windows form, or a native one, which is taken in
// its Windows form), the list of the folder above and the folders in it
// (picking one puts it in the field), OK and Cancel.
#define kFolderField 14148
#define kFolderList 14149

// Shows the folder browser modally, in the user's language; null for
// Cancel. The chosen folder need not exist yet. The result is freed with
// ILFree.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi);
#define SHBrowseForFolder SHBrowseForFolderA
// The folder's path in Windows form into a buffer of MAX_PATH bytes.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath);
#define SHGetPathFromIDList SHGetPathFromIDListA
void ILFree(PIDLIST_ABSOLUTE pidl);

// Results of ShellExecute: above 32 on success.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);
#define ShellExecute ShellExecuteA
