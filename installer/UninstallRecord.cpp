/*
 * Keeps path lists in fixed slots, where nCount alone marks what is in use.
 */
#include "UninstallRecord.h"

#include <cstring>

BOOL AppendPath(PATH_LIST* pList, LPCSTR lpszPath) {
  if (!pList || !lpszPath || pList->nCount >= kMaxRecordEntries) return FALSE;
  size_t n = std::strlen(lpszPath);
  if (n == 0 || n > kMaxRecordPath) return FALSE;
  // Compared as unsigned, or double-byte characters' bytes from 0x80 would count as controls.
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(lpszPath[i]) < 0x20) return FALSE;
  std::memcpy(pList->szPath[pList->nCount], lpszPath, n + 1);
  ++pList->nCount;
  return TRUE;
}

void ClearPathList(PATH_LIST* pList) {
  if (pList) pList->nCount = 0;
}
