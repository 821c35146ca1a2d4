// Enumeration: a key's subkeys by index in the order of their upper-cased
// names, its values by index in the order they were created.
#include "base/Registry.h"

#include <cstring>

#include "base/Registry_p.h"

using namespace tolvar_reg;

namespace {

// The count is rewritten only on success; a buffer that is too small leaves it and the buffer as
// they were. "Run" needs a count of at least 4 and gets 3 back.
LONG CopyName(const std::string& name, LPSTR buf, LPDWORD lpcch) {
  if (!buf || !lpcch) return ERROR_INVALID_PARAMETER;
  if (*lpcch < name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(buf, name.c_str(), name.size() + 1);
  *lpcch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                  LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  (void)lpReserved;
  CCall call(hKey, false, false);
  if (LONG r = call.Error()) return r;
  // The offset is counted afresh in each call: once subkey 0 is deleted, the former subkey 1
  // answers to index 0. Past the end there is neither a row nor an error, hence
  // ERROR_NO_MORE_ITEMS.
  CStatement st("SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
  if (!st.Bind(1, call.Key()).Bind(2, static_cast<sqlite3_int64>(dwIndex)).Step())
    return st.Error() != ERROR_SUCCESS ? st.Error() : ERROR_NO_MORE_ITEMS;
  std::string name = st.Blob(0);
  if (LONG r = CopyName(name, lpName, lpcchName)) return r;
  // The keys table holds no class and no write time, so they are answered as empty and zero.
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = '\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  (void)lpReserved;
  CCall call(hKey, false, false);
  if (LONG r = call.Error()) return r;
  // SQLite numbers new rows upward from the largest rowid, which gives the order of creation.
  CStatement st("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2");
  if (!st.Bind(1, call.Key()).Bind(2, static_cast<sqlite3_int64>(dwIndex)).Step())
    return st.Error() != ERROR_SUCCESS ? st.Error() : ERROR_NO_MORE_ITEMS;
  // Name and type are already written when CopyOut judges the data buffer.
  if (LONG r = CopyName(st.Blob(0), lpValueName, lpcchValueName)) return r;
  if (lpType) *lpType = static_cast<DWORD>(st.Int(1));
  return CopyOut(st.Blob(2), lpData, lpcbData);
}
