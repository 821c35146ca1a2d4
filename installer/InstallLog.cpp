/*
 * Holds the installer's shared log and settings, and empties the log's lists.
 */
#include "InstallLog.h"

INSTALL_LOG InstallLog;
CHAR InstallDir[MAX_PATH];
CHAR PackageName[256];

void FreeInstallLog() {
  ClearPathList(&InstallLog.Files);
  ClearPathList(&InstallLog.Folders);
  ClearPathList(&InstallLog.RegKeys);
}
