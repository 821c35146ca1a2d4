// What the registry's sources share, inside this folder only: the database,
// its statements and transactions, and the opening every call begins with.
#pragma once
#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Registry.h"

namespace tolvar_reg {

// Fixed ids of the roots; HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes.
constexpr sqlite3_int64 kLocalMachine = 1;
constexpr sqlite3_int64 kCurrentUser = 2;
constexpr sqlite3_int64 kUsers = 3;

inline bool IsRoot(sqlite3_int64 id) { return id == kLocalMachine || id == kCurrentUser || id == kUsers; }

// The connection of the current prefix, guarded by g_lock; g_generation
// counts the connections, so that a handle of an earlier one is refused.
extern std::mutex g_lock;
extern sqlite3* g_db;
extern unsigned g_generation;

LONG ErrorFromSqlite(int rc);
// Opens the database of the current prefix (a test may have moved the prefix
// since the last call). Caller holds g_lock.
LONG EnsureDb();
// Once the end of the program has closed the store, a late call (an exit
// handler, a thread still running) opens it for itself and closes it again
// here. Caller holds g_lock.
void CloseIfEnded();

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
    if (m_rc == SQLITE_OK) m_rc = sqlite3_bind_blob(m_stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  CStatement& Bind(int i, const void* p, size_t n) {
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
  explicit CTransaction(bool write);
  ~CTransaction();
  LONG Begun() const { return ErrorFromSqlite(m_rc); }
  LONG Commit();

 private:
  int m_rc;
  bool m_done = false;
};

// Upper-cases ASCII letters, leaving the second bytes of double-byte characters alone.
std::string Fold(const std::string& s);
// Splits "a\b\c" into names; a leading backslash is refused as on the original.
LONG SplitPath(LPCSTR sub, std::vector<std::string>* names);
// Walks from a key down the names; with create, makes the missing levels.
LONG Walk(sqlite3_int64 from, const std::vector<std::string>& names, bool create, sqlite3_int64* id, bool* created);
// Names longer than the original's limits are refused, counted in
// characters: a double-byte character is one.
size_t CharCount(const std::string& s);

// The handles of open keys. Caller holds g_lock for NewHandle.
HKEY NewHandle(sqlite3_int64 id, REGSAM sam);
// Takes g_lock itself; false for a handle that is not open.
bool DropHandle(HKEY hKey);

// What every call begins with: the lock, the database of the current prefix,
// one transaction, and the key the handle stands for (with create, the
// classes root is made when missing). Rolled back unless committed.
class CCall {
 public:
  CCall(HKEY hKey, bool write, bool create);
  // With a subkey path as well: the key it leads to, which must exist.
  CCall(HKEY hKey, LPCSTR lpSubKey, bool write);
  LONG Error() const { return m_err; }
  sqlite3_int64 Key() const { return m_id; }
  REGSAM Access() const { return m_sam; }
  sqlite3_int64 Target() const { return m_target; }
  const std::vector<std::string>& Names() const { return m_names; }
  LONG Commit() { return m_txn->Commit(); }
  ~CCall() {
    m_txn.reset();
    CloseIfEnded();
  }

 private:
  std::lock_guard<std::mutex> m_lock;
  LONG m_err = ERROR_SUCCESS;
  std::optional<CTransaction> m_txn;
  sqlite3_int64 m_id = 0, m_target = 0;
  REGSAM m_sam = 0;
  std::vector<std::string> m_names;
};

// Copies data to a caller's buffer by the rules of the value queries.
LONG CopyOut(const std::string& data, LPBYTE lpData, LPDWORD lpcbData);

}  // namespace tolvar_reg
