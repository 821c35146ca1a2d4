// The uninstall record that the installer leaves and the uninstaller reads:
// a profile file "_Dornelk.dat" in the installation folder, and the entry in
// the system's list of installed programs. What both sides must agree on is
// here: names, limits and the lists of paths both keep.
#pragma once
#include "base/WinTypes.h"

#define kRecordFileName "_Dornelk.dat"
#define kUninstallerFileName "_Dornelz.exe"
// The installer's temporary cabinet in the folder; a killed installation
// leaves it, and the next installation or the uninstaller removes it.
#define kTempCabinetName "$$~tmp$$.cab"
// Below HKEY_LOCAL_MACHINE; the package's key is this + "\" + its name.
#define kUninstallKeyRoot "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
#define kDisplayNameValue "DisplayName"
#define kUninstallStringValue "UninstallString"

#define kAppInfoSection "APP_INFO"
#define kNameKey "Name"
#define kFilesSection "FILES"
#define kFoldersSection "FOLDERS"
#define kRegsSection "REGS"
#define kFileKeyFormat "File%d"
#define kFolderKeyFormat "Folder%d"
#define kRegKeyFormat "Reg%d"

// At most this many entries of each kind, each at most kMaxRecordPath
// characters; a section as written fits in kSectionBlockSize bytes.
#define kMaxRecordEntries 64
#define kMaxRecordPath 259
#define kSectionBlockSize 4096

// An ordered list of paths (code page 932), appended to and never shortened.
struct PATH_LIST {
  BYTE nCount;  // 8-bit, as the record's readers count
  CHAR szPath[kMaxRecordEntries][kMaxRecordPath + 1];
};

// Appends a path; FALSE, with nothing appended, when the list is full or the
// path is empty, longer than kMaxRecordPath or holds a control character (a
// line break would make lines of its own in the record).
BOOL AppendPath(PATH_LIST* pList, LPCSTR lpszPath);
void ClearPathList(PATH_LIST* pList);
