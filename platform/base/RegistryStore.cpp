// The registry's store: one SQLite database in the prefix, opened again when
// the prefix moves, and the transaction each call runs in.
#include "base/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/Paths.h"
#include "base/Registry_p.h"

namespace tolvar_reg {

std::mutex g_lock;
sqlite3* g_db = nullptr;
unsigned g_generation = 0;

namespace {

// Never destroyed: a late call at the end of the program still finds it.
std::string& DbPath() {
  static std::string* s_path = new std::string;
  return *s_path;
}

// Set once the program's end has closed the store.
bool g_ended = false;
// The process that opened g_db: a child of fork() must leave its parent's
// connection alone.
pid_t g_opener = 0;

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

bool MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folds what the write-ahead log holds back into the database as far as no
// reader of another process needs it, without waiting for one; the last
// connection's close then folds the rest and removes the log, so that the
// database file alone is the registry whenever no program runs.
void CloseDb() {
  if (!g_db) return;
  sqlite3_wal_checkpoint_v2(g_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  sqlite3_close_v2(g_db);
  g_db = nullptr;
}

// Every program of ours loads this library once; its end (exit(), a return
// from main, or the library unloaded) closes the store here, whichever module
// opened it and whatever module is gone by then.
struct CStoreCloser {
  ~CStoreCloser() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_db && g_opener != ::getpid()) return;
    g_ended = true;
    CloseDb();
  }
} g_closer;

}  // namespace

void CloseIfEnded() {
  if (g_ended) CloseDb();
}

LONG ErrorFromSqlite(int rc) {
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

LONG EnsureDb() {
  std::string folder = GetPrefixFolder();
  if (folder.empty()) return ERROR_PATH_NOT_FOUND;  // no prefix and no home to put one in
  std::string path = folder + "/registry.db";
  if (g_db && DbPath() == path) return ERROR_SUCCESS;
  CloseDb();
  // Handles outlive a close at the end of the program, not a move of the prefix.
  if (DbPath() != path) ++g_generation;
  DbPath().clear();
  if (!MakeFolders(folder)) return ERROR_REGISTRY_IO_FAILED;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    return ERROR_REGISTRY_IO_FAILED;
  }
  sqlite3_busy_timeout(db, 60000);
  // Readers in WAL mode never wait for a writer of another process. Two
  // processes that meet a new database at once may see it locked while the
  // other one sets it up, beyond what the busy timeout covers: try again.
  for (int attempt = 0;; ++attempt) {
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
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
  g_db = db;
  g_opener = ::getpid();
  DbPath() = path;
  return ERROR_SUCCESS;
}

CTransaction::CTransaction(bool write) {
  m_rc = sqlite3_exec(g_db, write ? "BEGIN IMMEDIATE;" : "BEGIN;", nullptr, nullptr, nullptr);
}

CTransaction::~CTransaction() {
  if (m_rc == SQLITE_OK && !m_done) sqlite3_exec(g_db, "ROLLBACK;", nullptr, nullptr, nullptr);
}

LONG CTransaction::Commit() {
  m_done = true;
  int rc = sqlite3_exec(g_db, "COMMIT;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlite3_exec(g_db, "ROLLBACK;", nullptr, nullptr, nullptr);
  return ErrorFromSqlite(rc);
}

}  // namespace tolvar_reg
