// The installer's log of what it placed, and its settings: the installation
// folder accepted on the first page and the package's display name. The
// wizard appends the folder, the worker the files it unpacks, and
// WriteUninstallInfo the record and the uninstall key.
#pragma once
#include "UninstallRecord.h"

struct INSTALL_LOG {
  PATH_LIST Files;    // full paths of the files placed, in the order placed
  PATH_LIST Folders;  // the installation folder (none for a bare drive)
  PATH_LIST RegKeys;  // key paths below HKEY_LOCAL_MACHINE
};

extern INSTALL_LOG InstallLog;
// Without a trailing backslash; a bare drive is its two characters ("D:").
extern CHAR InstallDir[MAX_PATH];
extern CHAR PackageName[256];

// Empties the three lists (when the wizard closes).
void FreeInstallLog();
// Creates the uninstall key with its two values and writes the record from
// the log, listing the record itself last among the files. Results of the
// registry and profile calls are not reported.
void WriteUninstallInfo();
