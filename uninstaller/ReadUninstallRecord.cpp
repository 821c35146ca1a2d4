// Reading the uninstall record. It is a file a person can edit, so every
// entry is taken only when it is one the record can hold: at most 64 of a
// kind, each at most 259 characters, files and folders as full paths.
// Anything else is passed over, and a file that is not text is no record.
// Before anything is removed, files and folders must lie inside the record's
// own folder, and keys must be an entry in the list of installed programs
// (the one key the installer makes): whoever can write the record must not
// make the uninstaller delete other files or keys, or load and run a module
// from elsewhere.
#include <cstring>
#include <string>
#include <vector>

#include "Uninstaller.h"
#include "base/CodePage.h"
#include "base/FileSystem.h"
#include "base/Module.h"
#include "base/Profile.h"
#include "base/Runtime.h"

PATH_LIST g_files;
PATH_LIST g_folders;
PATH_LIST g_regKeys;
PATH_LIST g_skipped;
PATH_LIST g_skippedKeys;
CHAR g_szDisplayName[256];

namespace {

// What the dialog's text leaves for the name: 255 bytes less its 62.
constexpr size_t kMaxShownName = 193;

// A record of ours is text: a zero byte (a binary file, UTF-16) says it is not.
bool IsTextFile(LPCSTR lpszPath) {
  int fd = _open(lpszPath, _O_RDONLY | _O_BINARY);
  if (fd < 0) return false;
  char buf[4096];
  bool text = true;
  for (int n; text && (n = _read(fd, buf, sizeof buf)) > 0;) text = std::memchr(buf, 0, static_cast<size_t>(n)) == nullptr;
  _close(fd);
  return text;
}

// "X:\name..." or a native "/name...": a relative path would depend on the
// folder the program happens to start in, and a bare root is no folder of ours.
bool IsFullPath(LPCSTR p) {
  if (p[0] == '/') return p[1] != '\0' && p[1] != '/';
  bool letter = (p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z');
  return letter && p[1] == ':' && p[2] == '\\' && p[3] != '\0' && p[3] != '\\';
}

// Cuts a code page 932 text to at most nMax bytes, never inside a character.
void CutTo(LPSTR s, size_t nMax) {
  size_t i = 0;
  while (s[i] && i < nMax) {
    size_t step = IsCp932LeadByte(static_cast<unsigned char>(s[i])) && s[i + 1] ? 2 : 1;
    if (i + step > nMax) break;
    i += step;
  }
  s[i] = '\0';
}

void ReadSection(LPCSTR lpszRecord, LPCSTR lpszSection, PATH_LIST* pList, bool bPaths) {
  ClearPathList(pList);
  std::vector<char> names(32768);
  GetPrivateProfileStringA(lpszSection, nullptr, "", names.data(), static_cast<DWORD>(names.size()), lpszRecord);
  // Only the order of the lines counts, not the numbers in their keys.
  for (const char* key = names.data(); *key && pList->nCount < kMaxRecordEntries; key += std::strlen(key) + 1) {
    // One byte more than an entry may hold tells a longer value from one that fits.
    char value[kMaxRecordPath + 2];
    DWORD n = GetPrivateProfileStringA(lpszSection, key, "", value, sizeof value, lpszRecord);
    if (n > kMaxRecordPath) continue;
    if (bPaths && !IsFullPath(value)) continue;
    AppendPath(pList, value);
  }
}

}  // namespace

BOOL GetRecordPath(LPSTR lpszPath, DWORD nSize) {
  char self[256];
  DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  if (n == 0 || n >= sizeof self) return FALSE;
  char* slash = std::strrchr(self, '\\');
  if (!slash) return FALSE;
  slash[1] = '\0';
  size_t folder = std::strlen(self);
  if (folder + sizeof kRecordFileName > nSize) return FALSE;
  std::memcpy(lpszPath, self, folder);
  std::memcpy(lpszPath + folder, kRecordFileName, sizeof kRecordFileName);
  return TRUE;
}

void ReadDisplayNameFrom(LPCSTR lpszRecord) {
  g_szDisplayName[0] = '\0';
  if (lpszRecord && IsTextFile(lpszRecord))
    GetPrivateProfileStringA(kAppInfoSection, kNameKey, "", g_szDisplayName, sizeof g_szDisplayName, lpszRecord);
  CutTo(g_szDisplayName, kMaxShownName);
}

void ReadRecordFile(LPCSTR lpszRecord) {
  ClearPathList(&g_files);
  ClearPathList(&g_folders);
  ClearPathList(&g_regKeys);
  if (!lpszRecord || !IsTextFile(lpszRecord)) return;
  ReadSection(lpszRecord, kFilesSection, &g_files, true);
  ReadSection(lpszRecord, kFoldersSection, &g_folders, true);
  ReadSection(lpszRecord, kRegsSection, &g_regKeys, false);
}

BOOL IsServerFile(LPCSTR lpszPath) {
  char ext[_MAX_EXT];
  _splitpath(lpszPath, nullptr, nullptr, nullptr, ext);
  return _stricmp(ext, ".dll") == 0 || _stricmp(ext, ".ocx") == 0;
}

BOOL IsRecordReadable(LPCSTR lpszRecord) { return lpszRecord && IsTextFile(lpszRecord); }

namespace {

// Moves the entries of the list that do not lie inside the folder to the
// skipped ones. A module counts where its links lead, since loading it runs
// that file; another file where its name is, since deleting it removes the
// name (a link inside the folder, not what it leads to).
void KeepInside(PATH_LIST* pList, LPCSTR lpszFolder, bool bFolders) {
  PATH_LIST kept{};
  for (int i = 0; i < pList->nCount; ++i) {
    LPCSTR entry = pList->szPath[i];
    BOOL follow = bFolders || IsServerFile(entry);
    AppendPath(PathIsInsideFolder(entry, lpszFolder, follow) ? &kept : &g_skipped, entry);
  }
  *pList = kept;
}

}  // namespace

void KeepEntriesInside(LPCSTR lpszFolder) {
  ClearPathList(&g_skipped);
  KeepInside(&g_files, lpszFolder, false);
  KeepInside(&g_folders, lpszFolder, true);
}

BOOL IsUninstallEntryKey(LPCSTR lpszKey) {
  static const char kRoot[] = kUninstallKeyRoot "\\";
  const size_t n = sizeof kRoot - 1;
  if (!lpszKey || std::strlen(lpszKey) < n) return FALSE;
  // The root is plain ASCII, so a match byte for byte (case folded) cannot
  // end inside a double-byte character.
  if (_stricmp(std::string(lpszKey, n).c_str(), kRoot) != 0) return FALSE;
  const unsigned char* name = reinterpret_cast<const unsigned char*>(lpszKey + n);
  if (!*name || std::strcmp(lpszKey + n, ".") == 0 || std::strcmp(lpszKey + n, "..") == 0) return FALSE;
  // A further backslash (a deeper key, or an empty name that the registry
  // skips) is one as a character, not as the second byte of one.
  for (const unsigned char* p = name; *p; ++p) {
    if (IsCp932LeadByte(*p) && p[1]) ++p;
    else if (*p == '\\') return FALSE;
  }
  return TRUE;
}

void KeepOwnKeys() {
  ClearPathList(&g_skippedKeys);
  PATH_LIST kept{};
  for (int i = 0; i < g_regKeys.nCount; ++i)
    AppendPath(IsUninstallEntryKey(g_regKeys.szPath[i]) ? &kept : &g_skippedKeys, g_regKeys.szPath[i]);
  g_regKeys = kept;
}

void ReadDisplayName() {
  char record[MAX_PATH];
  ReadDisplayNameFrom(GetRecordPath(record, sizeof record) ? record : nullptr);
}

void ReadUninstallRecord() {
  char record[MAX_PATH];
  bool found = GetRecordPath(record, sizeof record);
  ReadRecordFile(found ? record : nullptr);
  KeepEntriesInside(found ? GetFolderOfPath(record).c_str() : "");
  KeepOwnKeys();
}
