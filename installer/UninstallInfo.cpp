// WriteUninstallInfo: the uninstall key in the system's list of installed
// programs, and the record of what the log holds.
#include <cstdio>
#include <cstring>

#include "InstallLog.h"
#include "base/Profile.h"
#include "base/Registry.h"

namespace {

// One section as the profile call takes it: lines each ended by a zero and
// one more zero after the last, in a block of kSectionBlockSize bytes that
// starts all zero.
class CSectionBlock {
 public:
  // A line that does not fit, with its zero and the block's last zero, is
  // not added: the block never runs over.
  bool Add(LPCSTR lpszKey, LPCSTR lpszValue) {
    char line[kMaxRecordPath + 64];
    int n = std::snprintf(line, sizeof line, "%s=\"%s\"", lpszKey, lpszValue);
    if (n < 0 || static_cast<size_t>(n) >= sizeof line) return false;
    if (m_nUsed + static_cast<size_t>(n) + 2 > sizeof m_block) return false;
    std::memcpy(m_block + m_nUsed, line, static_cast<size_t>(n) + 1);
    m_nUsed += static_cast<size_t>(n) + 1;
    return true;
  }
  LPCSTR Text() const { return m_block; }

 private:
  char m_block[kSectionBlockSize] = {};
  size_t m_nUsed = 0;
};

// The entries in list order, numbered from 0; the section ends where an
// entry no longer fits in its block.
void WriteListSection(LPCSTR lpszSection, LPCSTR lpszKeyFormat, const PATH_LIST& list, LPCSTR lpszRecord) {
  CSectionBlock block;
  for (int i = 0; i < list.nCount; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, lpszKeyFormat, i);
    if (!block.Add(key, list.szPath[i])) break;
  }
  WritePrivateProfileSectionA(lpszSection, block.Text(), lpszRecord);
}

void SetString(HKEY hKey, LPCSTR lpszName, LPCSTR lpszValue) {
  RegSetValueExA(hKey, lpszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                 static_cast<DWORD>(std::strlen(lpszValue) + 1));
}

}  // namespace

void WriteUninstallInfo() {
  char key[sizeof kUninstallKeyRoot + sizeof PackageName];
  std::snprintf(key, sizeof key, "%s\\%s", kUninstallKeyRoot, PackageName);
  HKEY hKey = nullptr;
  DWORD disposition = 0;
  LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &hKey, &disposition);
  AppendPath(&InstallLog.RegKeys, key);
  char uninstaller[MAX_PATH + sizeof kUninstallerFileName];
  std::snprintf(uninstaller, sizeof uninstaller, "%s\\%s", InstallDir, kUninstallerFileName);
  if (rc == ERROR_SUCCESS) {
    SetString(hKey, kDisplayNameValue, PackageName);
    SetString(hKey, kUninstallStringValue, uninstaller);
    RegCloseKey(hKey);
  }

  char record[MAX_PATH + sizeof kRecordFileName];
  std::snprintf(record, sizeof record, "%s\\%s", InstallDir, kRecordFileName);
  CSectionBlock appInfo;
  appInfo.Add(kNameKey, PackageName);
  WritePrivateProfileSectionA(kAppInfoSection, appInfo.Text(), record);
  AppendPath(&InstallLog.Files, record);
  WriteListSection(kFilesSection, kFileKeyFormat, InstallLog.Files, record);
  WriteListSection(kFoldersSection, kFolderKeyFormat, InstallLog.Folders, record);
  WriteListSection(kRegsSection, kRegKeyFormat, InstallLog.RegKeys, record);
}
