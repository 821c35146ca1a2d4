// Values: setting, querying and deleting them, and the short forms that
// work on a subkey's default value.
#include "base/Registry.h"

#include <cstring>

#include "base/Registry_p.h"

using namespace tolvar_reg;

namespace tolvar_reg {

// The capacity in *lpcbData is replaced by the full size before the room is checked, so a caller
// with too small a buffer learns what to bring. With 5 bytes of data and room for 3, the result is
// ERROR_MORE_DATA, *lpcbData is 5 and nothing is copied. A null lpData asks for the size alone.
LONG CopyOut(const std::string& data, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  if (!lpcbData) return ERROR_SUCCESS;
  DWORD room = *lpcbData;
  *lpcbData = static_cast<DWORD>(data.size());
  if (!lpData) return ERROR_SUCCESS;
  if (room < data.size()) return ERROR_MORE_DATA;
  if (!data.empty()) std::memcpy(lpData, data.data(), data.size());
  return ERROR_SUCCESS;
}

}  // namespace tolvar_reg

namespace {

// The original's limit, in characters (CharCount).
constexpr size_t kMaxValueName = 16383;

std::string ValueName(LPCSTR name) { return name ? name : ""; }

// Rows are found by folded name, so ASCII case does not matter; the empty name is the default
// value. *type and *data are written only when a row is found.
LONG ReadValue(sqlite3_int64 key, const std::string& name, DWORD* type, std::string* data) {
  CStatement st("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
  if (st.Bind(1, key).Bind(2, Fold(name)).Step()) {
    *type = static_cast<DWORD>(st.Int(0));
    *data = st.Blob(1);
    return ERROR_SUCCESS;
  }
  // No row and no database error means the value does not exist; a real failure keeps its own
  // code.
  return st.Error() != ERROR_SUCCESS ? st.Error() : ERROR_FILE_NOT_FOUND;
}

LONG WriteValue(sqlite3_int64 key, const std::string& name, DWORD type, const void* data, size_t size) {
  // An existing value keeps its name's case and its place in the enumeration.
  CStatement st(
      "INSERT INTO vals(key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  // Step returns false for a finished INSERT too, so the outcome is taken from Error, which also
  // covers a failed prepare or bind.
  st.Bind(1, key).Bind(2, name).Bind(3, Fold(name)).Bind(4, static_cast<sqlite3_int64>(type)).Bind(5, data, size).Step();
  return st.Error();
}

}  // namespace

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  (void)Reserved;
  // A null pointer with a count of 0 passes and stores an empty value.
  if (!lpData && cbData) return ERROR_NOACCESS;
  std::string name = ValueName(lpValueName);
  if (CharCount(name) > kMaxValueName) return ERROR_INVALID_PARAMETER;
  // From here the lock is held and a transaction is open; a return before Commit rolls it back.
  CCall call(hKey, true, true);
  if (LONG r = call.Error()) return r;
  if (!(call.Access() & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (LONG r = WriteValue(call.Key(), name, dwType, lpData, cbData)) return r;
  return call.Commit();
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData) {
  (void)lpReserved;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  DWORD type = 0;
  std::string data;
  {
    // The inner block releases the lock and ends the transaction before the caller's memory is
    // written.
    CCall call(hKey, false, false);
    if (LONG r = call.Error()) return r;
    if (LONG r = ReadValue(call.Key(), ValueName(lpValueName), &type, &data)) return r;
    call.Commit();
  }
  // The type is reported even when CopyOut then finds the buffer too small.
  if (lpType) *lpType = type;
  return CopyOut(data, lpData, lpcbData);
}

LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData) {
  (void)cbData;  // the length of the text is what counts, as on the original
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  HKEY sub = nullptr;
  LONG r = RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &sub, nullptr);
  if (r != ERROR_SUCCESS) return r;
  // The terminator is stored as well, so "abc" becomes 4 bytes.
  r = RegSetValueEx(sub, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                    static_cast<DWORD>(std::strlen(lpData) + 1));
  RegCloseKey(sub);
  return r;
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  HKEY sub = nullptr;
  LONG r = RegOpenKeyEx(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &sub);
  if (r != ERROR_SUCCESS) return r;
  DWORD type = 0, size = 0;
  std::string text;
  // The size is asked for first, then the data. Each query takes g_lock itself and the mutex is
  // not recursive, so it must not be held here.
  r = RegQueryValueEx(sub, nullptr, nullptr, &type, nullptr, &size);
  if (r == ERROR_SUCCESS) {
    text.resize(size);
    r = RegQueryValueEx(sub, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size);
    text.resize(size);
  }
  RegCloseKey(sub);
  if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;  // no default: an empty text
  if (r != ERROR_SUCCESS) return r;
  // The short form always hands back a terminated text.
  if (text.empty() || text.back() != '\0') text += '\0';
  // CopyOut counts in a DWORD, so the LONG travels through cb and back, also on ERROR_MORE_DATA. A
  // stored "abc" without its terminator is 4 bytes by now: room for 3 fails and reports 4.
  DWORD cb = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
  r = CopyOut(text, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &cb : nullptr);
  if (lpcbData) *lpcbData = static_cast<LONG>(cb);
  return r;
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
  CCall call(hKey, true, false);
  if (LONG r = call.Error()) return r;
  if (!(call.Access() & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  CStatement st("DELETE FROM vals WHERE key = ?1 AND fold = ?2");
  st.Bind(1, call.Key()).Bind(2, Fold(ValueName(lpValueName))).Step();
  if (st.Error() != ERROR_SUCCESS) return st.Error();
  // The count is that of the connection's latest change, so it is read under this call's lock,
  // before another statement runs. Zero means there was no such value.
  if (sqlite3_changes(g_db) == 0) return ERROR_FILE_NOT_FOUND;
  return call.Commit();
}
