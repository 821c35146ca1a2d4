/*
 * Keeps the registry in an SQLite database, registry.db, in the prefix folder. Keys are rows that
 * point to their parent row, and values are rows that point to their key. Calls that touch the
 * database build a CCall, which takes g_lock, opens the database through EnsureDb, begins a
 * transaction and turns the handle into a row id; the work is then done with CStatement and kept
 * by Commit. Handles are numbers in g_keys, private to the process. The lock is not recursive, so
 * a function that holds a CCall must not call another public function.
 */
#include "base/Registry.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Paths.h"
#include "base/WinError.h"

namespace {

// Fixed ids of the roots; HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes.
constexpr sqlite3_int64 kLocalMachine = 1;
// These ids must match the rows that kSchema inserts; Resolve and IsRoot rely on them without a
// lookup.
constexpr sqlite3_int64 kCurrentUser = 2;
constexpr sqlite3_int64 kUsers = 3;

// Runs at each opening, so every statement must do no harm when repeated. UNIQUE(parent, fold)
// makes OR IGNORE skip rows that are there and bars two sibling names that differ only in ASCII
// case. The fold texts written here must equal what Fold makes of the names. The roots have parent
// 0, which is no key's id.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
    " name BLOB NOT NULL, fold BLOB NOT NULL, UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals(key INTEGER NOT NULL, name BLOB NOT NULL, fold BLOB NOT NULL,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, fold));"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES"
    " (1, 0, CAST('HKEY_LOCAL_MACHINE' AS BLOB), CAST('HKEY_LOCAL_MACHINE' AS BLOB)),"
    " (2, 0, CAST('HKEY_CURRENT_USER' AS BLOB), CAST('HKEY_CURRENT_USER' AS BLOB)),"
    " (3, 0, CAST('HKEY_USERS' AS BLOB), CAST('HKEY_USERS' AS BLOB));"
    // The classes root always exists, as on the original. Names are blobs:
    // a text never equals a blob in SQLite.
    "INSERT OR IGNORE INTO keys(parent, name, fold) VALUES (1, CAST('Software' AS BLOB), CAST('SOFTWARE' AS BLOB));"
    "INSERT OR IGNORE INTO keys(parent, name, fold)"
    " SELECT id, CAST('Classes' AS BLOB), CAST('CLASSES' AS BLOB) FROM keys WHERE parent = 1 AND fold = CAST('SOFTWARE' AS BLOB);";

// What a handle stands for. The access rights are stored when the handle is made and tested by the
// later calls that change something.
struct OpenKey {
  sqlite3_int64 id;
  REGSAM sam;
  unsigned generation;  // which database connection the id belongs to
};

// Guards all the globals below. CStatement and CTransaction use g_db directly, so they may only be
// made while it is held and the database is open.
std::mutex g_lock;
sqlite3* g_db = nullptr;
std::string g_dbPath;
unsigned g_generation = 0;
std::map<ULONG_PTR, OpenKey> g_keys;
ULONG_PTR g_nextHandle = 0x100;

LONG ErrorFromSqlite(int rc) {
  // The low byte is the primary result code; extended codes add detail above it.
  // SQLITE_BUSY_SNAPSHOT, 517, is 0x205 and comes out as SQLITE_BUSY, 5.
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return ERROR_SUCCESS;
    case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ERROR_REGISTRY_CORRUPT;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_LOCK_VIOLATION;
    case SQLITE_READONLY:
    case SQLITE_PERM: return ERROR_ACCESS_DENIED;
    default: return ERROR_REGISTRY_IO_FAILED;
  }
}

bool MakeFolders(const std::string& path) {
  // Starting at 1 skips the leading slash: "/a/b" makes "/a" and then "/a/b".
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  // mkdir reports EEXIST for a plain file too, so only this check tells whether the path is a
  // folder.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CloseDb() {
  if (g_db) sqlite3_close_v2(g_db);
  g_db = nullptr;
  g_dbPath.clear();
}

// Opens the database of the current prefix (a test may have moved the prefix
// since the last call). Caller holds g_lock.
LONG EnsureDb() {
  std::string folder = GetPrefixFolder();
  std::string path = folder + "/registry.db";
  if (g_db && g_dbPath == path) return ERROR_SUCCESS;
  CloseDb();
  // Row ids mean nothing in another database, so handles from before the switch must stop working.
  // The count goes up even when the opening below fails.
  ++g_generation;
  if (!MakeFolders(folder)) return ERROR_REGISTRY_IO_FAILED;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when the opening fails, and it has to be closed.
    sqlite3_close_v2(db);
    return ERROR_REGISTRY_IO_FAILED;
  }
  sqlite3_busy_timeout(db, 60000);
  // Readers in WAL mode never wait for a writer of another process. Two
  // processes that meet a new database at once may see it locked while the
  // other one sets it up, beyond what the busy timeout covers: try again.
  for (int attempt = 0;; ++attempt) {
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // Takes the write lock at once, so that only one process at a time sets up the tables.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
      // A failure of the schema is kept in rc; the result of the closing statement counts only
      // when the schema went through.
      int end = sqlite3_exec(db, rc == SQLITE_OK ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = end;
    }
    if ((rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) break;
    if (attempt >= 1000) break;
    sqlite3_sleep(10);
  }
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return ErrorFromSqlite(rc);
  }
  // The globals are set only after the setup has succeeded, so a failed call leaves g_db null and
  // the next call tries again.
  g_db = db;
  g_dbPath = path;
  return ERROR_SUCCESS;
}

// A prepared statement that remembers its first error. After a failure in prepare or Bind the
// later steps do nothing, so a caller can chain Bind and Step and ask Error once at the end. Int
// and Blob may be read only after Step has returned true.
class CStatement {
 public:
  CStatement(const char* sql) { m_rc = sqlite3_prepare_v2(g_db, sql, -1, &m_stmt, nullptr); }
  ~CStatement() { sqlite3_finalize(m_stmt); }
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  CStatement& Bind(int i, sqlite3_int64 v) {
    if (m_rc == SQLITE_OK) m_rc = sqlite3_bind_int64(m_stmt, i, v);
    return *this;
  }
  CStatement& Bind(int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary such as the result of Fold
    // may be bound.
    if (m_rc == SQLITE_OK) m_rc = sqlite3_bind_blob(m_stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  CStatement& Bind(int i, const void* p, size_t n) {
    // A null pointer would bind SQL NULL, which the NOT NULL data column refuses; "" with length 0
    // binds an empty blob.
    if (m_rc == SQLITE_OK) m_rc = sqlite3_bind_blob(m_stmt, i, n ? p : "", static_cast<int>(n), SQLITE_TRANSIENT);
    return *this;
  }
  // True with a row; false at the end or on error (see Error).
  bool Step() {
    if (m_rc != SQLITE_OK && m_rc != SQLITE_ROW) return false;
    m_rc = sqlite3_step(m_stmt);
    return m_rc == SQLITE_ROW;
  }
  LONG Error() const { return m_rc == SQLITE_DONE || m_rc == SQLITE_ROW ? ERROR_SUCCESS : ErrorFromSqlite(m_rc); }
  sqlite3_int64 Int(int col) { return sqlite3_column_int64(m_stmt, col); }
  std::string Blob(int col) {
    // SQLite returns a null pointer for a blob of length zero, which becomes an empty string here.
    const void* p = sqlite3_column_blob(m_stmt, col);
    int n = sqlite3_column_bytes(m_stmt, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
  int m_rc;
};

// One transaction per call; rolled back unless committed.
class CTransaction {
 public:
  explicit CTransaction(bool write) {
    // A writer takes the write lock at the start. Otherwise a call that reads first and writes
    // later could find, at its first write, that another process had changed the database in
    // between.
    m_rc = sqlite3_exec(g_db, write ? "BEGIN IMMEDIATE;" : "BEGIN;", nullptr, nullptr, nullptr);
  }
  ~CTransaction() {
    if (m_rc == SQLITE_OK && !m_done) sqlite3_exec(g_db, "ROLLBACK;", nullptr, nullptr, nullptr);
  }
  LONG Begun() const { return ErrorFromSqlite(m_rc); }
  LONG Commit() {
    // Set before the COMMIT because a failed one is rolled back right here, and the destructor
    // must not do it a second time.
    m_done = true;
    int rc = sqlite3_exec(g_db, "COMMIT;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sqlite3_exec(g_db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return ErrorFromSqlite(rc);
  }

 private:
  int m_rc;
  bool m_done = false;
};

// Upper-cases ASCII letters, leaving the second bytes of double-byte characters alone.
std::string Fold(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    // A lead byte that ends the string has no partner and is treated as a single byte.
    if (IsCp932LeadByte(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Splits "a\b\c" into names; a leading backslash is refused as on the original.
LONG SplitPath(LPCSTR sub, std::vector<std::string>* names) {
  if (!sub) return ERROR_SUCCESS;
  // Empty parts elsewhere are dropped: "a\\b\" gives "a" and "b". A null or empty path gives no
  // names, which stands for the key itself.
  if (sub[0] == '\\') return ERROR_BAD_PATHNAME;
  std::string cur;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sub); *p; ++p) {
    // The second byte of a double-byte character can be 0x5C, the backslash, as in 0x95 0x5C, so
    // pairs are copied whole. Testing p[1] keeps the loop from stepping over the terminating zero.
    if (IsCp932LeadByte(*p) && p[1]) {
      cur += static_cast<char>(p[0]);
      cur += static_cast<char>(p[1]);
      ++p;
    } else if (*p == '\\') {
      if (!cur.empty()) names->push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(*p);
    }
  }
  if (!cur.empty()) names->push_back(cur);
  return ERROR_SUCCESS;
}

bool KeyExists(sqlite3_int64 id, LONG* err) {
  CStatement st("SELECT 1 FROM keys WHERE id = ?1");
  bool found = st.Bind(1, id).Step();
  *err = st.Error();
  return found;
}

// Compares the folded names, so "software" finds "Software". ERROR_FILE_NOT_FOUND means that there
// is no such child, and Walk relies on it being kept apart from database errors.
LONG FindChild(sqlite3_int64 parent, const std::string& name, sqlite3_int64* id) {
  CStatement st("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  if (st.Bind(1, parent).Bind(2, Fold(name)).Step()) {
    *id = st.Int(0);
    return ERROR_SUCCESS;
  }
  return st.Error() != ERROR_SUCCESS ? st.Error() : ERROR_FILE_NOT_FOUND;
}

// The name is stored as given for the enumeration and folded for the search. The id column is the
// table's rowid, so the last insert rowid is the new key's id.
LONG CreateChild(sqlite3_int64 parent, const std::string& name, sqlite3_int64* id) {
  CStatement st("INSERT INTO keys(parent, name, fold) VALUES (?1, ?2, ?3)");
  st.Bind(1, parent).Bind(2, name).Bind(3, Fold(name)).Step();
  if (st.Error() != ERROR_SUCCESS) return st.Error();
  *id = sqlite3_last_insert_rowid(g_db);
  return ERROR_SUCCESS;
}

// Walks from a key down the names; with create, makes the missing levels.
LONG Walk(sqlite3_int64 from, const std::vector<std::string>& names, bool create, sqlite3_int64* id, bool* created) {
  sqlite3_int64 cur = from;
  if (created) *created = false;
  for (const std::string& n : names) {
    sqlite3_int64 next = 0;
    LONG r = FindChild(cur, n, &next);
    if (r == ERROR_FILE_NOT_FOUND && create) {
      r = CreateChild(cur, n, &next);
      if (r == ERROR_SUCCESS && created) *created = true;
    }
    if (r != ERROR_SUCCESS) return r;
    cur = next;
  }
  *id = cur;
  return ERROR_SUCCESS;
}

// The key a handle stands for, inside the caller's transaction. The classes
// root is looked up (and with create made) below the local machine.
LONG Resolve(HKEY hKey, bool create, sqlite3_int64* id, REGSAM* sam) {
  // The predefined roots carry full access; an opened handle carries the rights it was opened
  // with.
  if (sam) *sam = KEY_ALL_ACCESS;
  if (hKey == HKEY_LOCAL_MACHINE) *id = kLocalMachine;
  else if (hKey == HKEY_CURRENT_USER) *id = kCurrentUser;
  else if (hKey == HKEY_USERS) *id = kUsers;
  else if (hKey == HKEY_CLASSES_ROOT) return Walk(kLocalMachine, {"Software", "Classes"}, create, id, nullptr);
  else {
    auto it = g_keys.find(reinterpret_cast<ULONG_PTR>(hKey));
    // A handle made before the database was switched is refused here, since its id belongs to
    // other rows.
    if (it == g_keys.end() || it->second.generation != g_generation) return ERROR_INVALID_HANDLE;
    LONG err = ERROR_SUCCESS;
    if (!KeyExists(it->second.id, &err)) return err != ERROR_SUCCESS ? err : ERROR_KEY_DELETED;
    *id = it->second.id;
    if (sam) *sam = it->second.sam;
  }
  return ERROR_SUCCESS;
}

// What every call begins with: the lock, the database of the current prefix,
// one transaction, and the key the handle stands for (with create, the
// classes root is made when missing). Rolled back unless committed.
class CCall {
 public:
  CCall(HKEY hKey, bool write, bool create) : m_lock(g_lock) {
    // After an early return m_txn may be empty, so Commit may be called only when Error gave
    // ERROR_SUCCESS.
    if ((m_err = EnsureDb())) return;
    m_txn.emplace(write);
    if ((m_err = m_txn->Begun())) return;
    m_err = Resolve(hKey, create, &m_id, &m_sam);
  }
  // With a subkey path as well: the key it leads to, which must exist.
  CCall(HKEY hKey, LPCSTR lpSubKey, bool write) : CCall(hKey, write, false) {
    // The path is checked even when the handle has failed, and a malformed path is the error that
    // is reported.
    LONG split = SplitPath(lpSubKey, &m_names);
    if (split != ERROR_SUCCESS) m_err = split;
    else if (m_err == ERROR_SUCCESS) m_err = Walk(m_id, m_names, false, &m_target, nullptr);
  }
  LONG Error() const { return m_err; }
  sqlite3_int64 Key() const { return m_id; }
  REGSAM Access() const { return m_sam; }
  sqlite3_int64 Target() const { return m_target; }
  const std::vector<std::string>& Names() const { return m_names; }
  LONG Commit() { return m_txn->Commit(); }

 private:
  // Members are destroyed in reverse order, so the transaction is rolled back while the lock is
  // still held. The lock must stay declared before m_txn.
  std::lock_guard<std::mutex> m_lock;
  LONG m_err = ERROR_SUCCESS;
  std::optional<CTransaction> m_txn;
  sqlite3_int64 m_id = 0, m_target = 0;
  REGSAM m_sam = 0;
  std::vector<std::string> m_names;
};

// Names longer than the original's limits are refused, counted in
// characters: a double-byte character is one.
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;

// The bytes 0x83 0x41 count as one character, so a key name of 255 double-byte characters, 510
// bytes, is still accepted.
size_t CharCount(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i, ++n)
    if (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
  return n;
}

// The caller holds g_lock. The counter only goes up, 0x100, 0x104 and so on, so the number of a
// closed handle is not given out again.
HKEY NewHandle(sqlite3_int64 id, REGSAM sam) {
  ULONG_PTR h = g_nextHandle;
  g_nextHandle += 4;
  g_keys[h] = OpenKey{id, sam, g_generation};
  return reinterpret_cast<HKEY>(h);
}

// A null name means the key's default value, which is stored under the empty name.
std::string ValueName(LPCSTR name) { return name ? name : ""; }

LONG ReadValue(sqlite3_int64 key, const std::string& name, DWORD* type, std::string* data) {
  CStatement st("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
  if (st.Bind(1, key).Bind(2, Fold(name)).Step()) {
    *type = static_cast<DWORD>(st.Int(0));
    *data = st.Blob(1);
    return ERROR_SUCCESS;
  }
  return st.Error() != ERROR_SUCCESS ? st.Error() : ERROR_FILE_NOT_FOUND;
}

LONG WriteValue(sqlite3_int64 key, const std::string& name, DWORD type, const void* data, size_t size) {
  // An existing value keeps its name's case and its place in the enumeration.
  CStatement st(
      "INSERT INTO vals(key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  st.Bind(1, key).Bind(2, name).Bind(3, Fold(name)).Bind(4, static_cast<sqlite3_int64>(type)).Bind(5, data, size).Step();
  return st.Error();
}

// Copies data to a caller's buffer by the rules of the value queries.
LONG CopyOut(const std::string& data, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  if (!lpcbData) return ERROR_SUCCESS;
  // The caller's room is saved before the full size overwrites it, so that ERROR_MORE_DATA also
  // tells how much is needed. With lpData null this is a plain size query that succeeds.
  DWORD room = *lpcbData;
  *lpcbData = static_cast<DWORD>(data.size());
  if (!lpData) return ERROR_SUCCESS;
  if (room < data.size()) return ERROR_MORE_DATA;
  if (!data.empty()) std::memcpy(lpData, data.data(), data.size());
  return ERROR_SUCCESS;
}

LONG CopyName(const std::string& name, LPSTR buf, LPDWORD lpcch) {
  if (!buf || !lpcch) return ERROR_INVALID_PARAMETER;
  // The count going in includes the terminating zero and the count coming out does not: "Run"
  // needs 4 and gives back 3. When the room is too small the caller's count stays as it was,
  // unlike in CopyOut.
  if (*lpcch < name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(buf, name.c_str(), name.size() + 1);
  *lpcch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Both statements collect the subtree by following parent links down from id. The values must go
// first: once the key rows are gone, the second walk could no longer find the keys below. Without
// includeSelf the key and its own values stay.
LONG DeleteBelow(sqlite3_int64 id, bool includeSelf) {
  const char* const kSql[] = {
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id)"
      " DELETE FROM vals WHERE key IN sub AND (?2 OR key <> ?1)",
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id)"
      " DELETE FROM keys WHERE id IN sub AND (?2 OR id <> ?1)",
  };
  for (const char* sql : kSql) {
    CStatement st(sql);
    st.Bind(1, id).Bind(2, includeSelf ? 1 : 0).Step();
    if (st.Error() != ERROR_SUCCESS) return st.Error();
  }
  return ERROR_SUCCESS;
}

bool IsRoot(sqlite3_int64 id) { return id == kLocalMachine || id == kCurrentUser || id == kUsers; }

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
  if (LONG r = SplitPath(lpSubKey, &names)) return r;
  // Names are checked before CCall, so a refused name costs neither the lock nor a transaction.
  for (const std::string& n : names)
    if (CharCount(n) > kMaxKeyName) return ERROR_INVALID_PARAMETER;
  CCall call(hKey, true, true);
  if (LONG r = call.Error()) return r;
  sqlite3_int64 id = 0;
  bool created = false;
  // Looks first without creating, because the right to create subkeys is needed only when a level
  // is missing. An existing key opens without it.
  if (LONG r = Walk(call.Key(), names, false, &id, nullptr); r == ERROR_FILE_NOT_FOUND) {
    if (!(call.Access() & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    if (LONG r2 = Walk(call.Key(), names, true, &id, &created)) return r2;
  } else if (r != ERROR_SUCCESS) {
    return r;
  }
  // The handle is made only after the commit, so none can stand for a key that was rolled back.
  // call still holds the lock that NewHandle needs.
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
  // The predefined roots have no entry in g_keys; closing them does nothing and succeeds.
  if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER || hKey == HKEY_CLASSES_ROOT || hKey == HKEY_USERS)
    return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_lock);
  // The generation is not looked at, so a handle from before a change of prefix can still be
  // closed.
  return g_keys.erase(reinterpret_cast<ULONG_PTR>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  (void)Reserved;
  if (!lpData && cbData) return ERROR_NOACCESS;
  std::string name = ValueName(lpValueName);
  if (CharCount(name) > kMaxValueName) return ERROR_INVALID_PARAMETER;
  // The create flag matters only for HKEY_CLASSES_ROOT, which is made again if it has been
  // deleted.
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
    // The block ends the transaction and frees the lock before anything is copied to the caller.
    CCall call(hKey, false, false);
    if (LONG r = call.Error()) return r;
    if (LONG r = ReadValue(call.Key(), ValueName(lpValueName), &type, &data)) return r;
    call.Commit();
  }
  if (lpType) *lpType = type;
  return CopyOut(data, lpData, lpcbData);
}

LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData) {
  (void)cbData;  // the length of the text is what counts, as on the original
  if (dwType != REG_SZ || !lpData) return ERROR_INVALID_PARAMETER;
  HKEY sub = nullptr;
  // Each of these calls is a transaction of its own. A null or empty lpSubKey gives a second
  // handle to hKey's own key, so its default value is the one set.
  LONG r = RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &sub, nullptr);
  if (r != ERROR_SUCCESS) return r;
  // The terminating zero is stored as well: "abc" takes 4 bytes.
  r = RegSetValueEx(sub, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                    static_cast<DWORD>(std::strlen(lpData) + 1));
  RegCloseKey(sub);
  return r;
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  HKEY sub = nullptr;
  LONG r = RegOpenKeyEx(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &sub);
  // A missing subkey ends here with ERROR_FILE_NOT_FOUND; the same code further down can only mean
  // a key without a default value.
  if (r != ERROR_SUCCESS) return r;
  DWORD type = 0, size = 0;
  std::string text;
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
  // CopyOut works on a DWORD, so the caller's LONG goes in and comes out through cb. A key without
  // a default value gives one zero byte and the size 1.
  DWORD cb = lpcbData ? static_cast<DWORD>(*lpcbData) : 0;
  r = CopyOut(text, reinterpret_cast<LPBYTE>(lpData), lpcbData ? &cb : nullptr);
  if (lpcbData) *lpcbData = static_cast<LONG>(cb);
  return r;
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                  LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  (void)lpReserved;
  CCall call(hKey, false, false);
  if (LONG r = call.Error()) return r;
  // Keys come in the byte order of their folded names. Every call counts from the start again, so
  // a subkey added or deleted between two calls shifts the indexes after it.
  CStatement st("SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
  if (!st.Bind(1, call.Key()).Bind(2, static_cast<sqlite3_int64>(dwIndex)).Step())
    return st.Error() != ERROR_SUCCESS ? st.Error() : ERROR_NO_MORE_ITEMS;
  std::string name = st.Blob(0);
  if (LONG r = CopyName(name, lpName, lpcchName)) return r;
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = '\0';
  if (lpcchClass) *lpcchClass = 0;
  // No write times are stored, so the time is zero.
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  (void)lpReserved;
  CCall call(hKey, false, false);
  if (LONG r = call.Error()) return r;
  // A new value gets a rowid above the existing ones and an overwritten one keeps its own, so the
  // order is that in which the values were first set.
  CStatement st("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2");
  if (!st.Bind(1, call.Key()).Bind(2, static_cast<sqlite3_int64>(dwIndex)).Step())
    return st.Error() != ERROR_SUCCESS ? st.Error() : ERROR_NO_MORE_ITEMS;
  if (LONG r = CopyName(st.Blob(0), lpValueName, lpcchValueName)) return r;
  if (lpType) *lpType = static_cast<DWORD>(st.Int(1));
  return CopyOut(st.Blob(2), lpData, lpcbData);
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
  CCall call(hKey, true, false);
  if (LONG r = call.Error()) return r;
  if (!(call.Access() & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  CStatement st("DELETE FROM vals WHERE key = ?1 AND fold = ?2");
  st.Bind(1, call.Key()).Bind(2, Fold(ValueName(lpValueName))).Step();
  if (st.Error() != ERROR_SUCCESS) return st.Error();
  // The DELETE succeeds even when no row matches, so the number of changed rows tells whether the
  // value was there.
  if (sqlite3_changes(g_db) == 0) return ERROR_FILE_NOT_FOUND;
  return call.Commit();
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  CCall call(hKey, lpSubKey, true);
  if (LONG r = call.Error()) return r;
  sqlite3_int64 id = call.Target();
  // HKEY_CLASSES_ROOT has no fixed id, so IsRoot does not know it; an empty path on that handle is
  // tested separately.
  if (IsRoot(id) || (call.Names().empty() && hKey == HKEY_CLASSES_ROOT)) return ERROR_ACCESS_DENIED;
  {
    CStatement st("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
    // A key that still has subkeys is refused; RegDeleteTree takes them along.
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
  // With a subkey path the key it names goes too. Without one, only the keys below the handle's
  // key and their values are deleted.
  bool self = !call.Names().empty();
  if (self && IsRoot(id)) return ERROR_ACCESS_DENIED;
  if (LONG r = DeleteBelow(id, self)) return r;
  return call.Commit();
}
