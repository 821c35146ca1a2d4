// Keys: creating, opening, closing and deleting them (one key, or a tree).
#include "base/Registry.h"

#include "base/Registry_p.h"

using namespace tolvar_reg;

namespace {

// The original's limit, in characters (CharCount).
constexpr size_t kMaxKeyName = 255;

// Deletes everything below a key, and the key too with includeSelf. The recursive query collects
// the ids by following parent: for key 10 with child 11 and grandchild 12 it yields 10, 11 and 12,
// and without includeSelf row 10 stays. It runs in the caller's transaction and leaves the commit
// to the caller.
LONG DeleteBelow(sqlite3_int64 id, bool includeSelf) {
  const char* const kSql[] = {
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id)"
      " DELETE FROM vals WHERE key IN sub AND (?2 OR key <> ?1)",
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id)"
      " DELETE FROM keys WHERE id IN sub AND (?2 OR id <> ?1)",
  };
  // Values go first: their query finds the subtree through the rows of keys, which the second
  // statement removes.
  for (const char* sql : kSql) {
    CStatement st(sql);
    st.Bind(1, id).Bind(2, includeSelf ? 1 : 0).Step();
    if (st.Error() != ERROR_SUCCESS) return st.Error();
  }
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                    LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition) {
  (void)Reserved;
  (void)lpClass;
  (void)dwOptions;
  (void)lpSecurityAttributes;
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::vector<std::string> names;
  // Path and name lengths are checked before the call takes the lock and opens a transaction.
  if (LONG r = SplitPath(lpSubKey, &names)) return r;
  for (const std::string& n : names)
    if (CharCount(n) > kMaxKeyName) return ERROR_INVALID_PARAMETER;
  CCall call(hKey, true, true);
  if (LONG r = call.Error()) return r;
  sqlite3_int64 id = 0;
  bool created = false;
  // The first walk only looks, so a handle without KEY_CREATE_SUB_KEY can still open a key that
  // exists. The write transaction keeps other processes from creating the key between the two
  // walks.
  if (LONG r = Walk(call.Key(), names, false, &id, nullptr); r == ERROR_FILE_NOT_FOUND) {
    if (!(call.Access() & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // This may create several levels; if one fails, returning without a commit rolls back those
    // already made.
    if (LONG r2 = Walk(call.Key(), names, true, &id, &created)) return r2;
  } else if (r != ERROR_SUCCESS) {
    return r;
  }
  // The handle is made after the commit, so a failed commit leaves *phkResult null and no entry in
  // the table.
  if (LONG r = call.Commit()) return r;
  *phkResult = NewHandle(id, samDesired);
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  (void)ulOptions;
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  CCall call(hKey, lpSubKey, false);
  if (LONG r = call.Error()) return r;
  if (LONG r = call.Commit()) return r;
  *phkResult = NewHandle(call.Target(), samDesired);
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phkResult,
                        nullptr);
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyEx(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LONG RegCloseKey(HKEY hKey) {
  // The predefined keys are constants with no entry in the handle table, so closing them has
  // nothing to release.
  if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT || hKey == HKEY_USERS)
    return ERROR_SUCCESS;
  return DropHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  CCall call(hKey, lpSubKey, true);
  if (LONG r = call.Error()) return r;
  sqlite3_int64 id = call.Target();
  // An empty subkey means hKey itself. HKEY_CLASSES_ROOT resolves to an ordinary row below the
  // local machine, so it is recognised by its handle.
  if (IsRoot(id) || (call.Names().empty() && hKey == HKEY_CLASSES_ROOT)) return ERROR_ACCESS_DENIED;
  {
    // The write transaction is already open, so no other process can add a subkey between this
    // test and the deletion.
    CStatement st("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
    if (st.Bind(1, id).Step()) return ERROR_ACCESS_DENIED;
    if (st.Error() != ERROR_SUCCESS) return st.Error();
  }
  if (LONG r = DeleteBelow(id, true)) return r;
  return call.Commit();
}

LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey) {
  CCall call(hKey, lpSubKey, true);
  if (LONG r = call.Error()) return r;
  sqlite3_int64 id = call.Target();
  // A null or empty path gives no names; then the target is hKey's own key, which has to stay.
  bool self = !call.Names().empty();
  if (self && IsRoot(id)) return ERROR_ACCESS_DENIED;
  if (LONG r = DeleteBelow(id, self)) return r;
  return call.Commit();
}
