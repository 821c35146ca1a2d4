// The opening every registry call shares: a handle, or a handle and a
// subkey path, resolved to a key inside the call's transaction; the table of
// open handles; names compared without case.
#include "base/Registry.h"

#include <map>

#include "base/CodePage.h"
#include "base/Registry_p.h"
#include "base/String.h"

namespace tolvar_reg {

namespace {

// What a handle number stands for. It holds no lock on the database row, so Resolve checks on each
// use that the row is still there.
struct OpenKey {
  sqlite3_int64 id;
  REGSAM sam;
  unsigned generation;  // which database connection the id belongs to
};

// Guarded by g_lock: DropHandle takes it itself, the other functions here rely on the CCall that
// is alive around them.
std::map<ULONG_PTR, OpenKey> g_keys;
// Handles run 0x100, 0x104, 0x108 and so on; a closed number is not handed out again, so using it
// fails instead of reaching another key.
ULONG_PTR g_nextHandle = 0x100;

// False with *err at ERROR_SUCCESS means the key is absent; any other *err means the query failed.
bool KeyExists(sqlite3_int64 id, LONG* err) {
  CStatement st("SELECT 1 FROM keys WHERE id = ?1");
  bool found = st.Bind(1, id).Step();
  *err = st.Error();
  return found;
}

LONG FindChild(sqlite3_int64 parent, const std::string& name, sqlite3_int64* id) {
  CStatement st("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  if (st.Bind(1, parent).Bind(2, Fold(name)).Step()) {
    *id = st.Int(0);
    return ERROR_SUCCESS;
  }
  return st.Error() != ERROR_SUCCESS ? st.Error() : ERROR_FILE_NOT_FOUND;
}

// Stores the name as given, and its folded form for FindChild. The caller has already found that
// no such child exists; UNIQUE(parent, fold) would refuse a second one.
LONG CreateChild(sqlite3_int64 parent, const std::string& name, sqlite3_int64* id) {
  CStatement st("INSERT INTO keys(parent, name, fold) VALUES (?1, ?2, ?3)");
  st.Bind(1, parent).Bind(2, name).Bind(3, Fold(name)).Step();
  if (st.Error() != ERROR_SUCCESS) return st.Error();
  *id = sqlite3_last_insert_rowid(g_db);
  return ERROR_SUCCESS;
}

// The key a handle stands for, inside the caller's transaction. The classes
// root is looked up (and with create made) below the local machine.
LONG Resolve(HKEY hKey, bool create, sqlite3_int64* id, REGSAM* sam) {
  if (sam) *sam = KEY_ALL_ACCESS;
  if (hKey == HKEY_LOCAL_MACHINE) *id = kLocalMachine;
  else if (hKey == HKEY_CURRENT_USER) *id = kCurrentUser;
  else if (hKey == HKEY_USERS) *id = kUsers;
  else if (hKey == HKEY_CLASSES_ROOT) return Walk(kLocalMachine, {"Software", "Classes"}, create, id, nullptr);
  else {
    auto it = g_keys.find(reinterpret_cast<ULONG_PTR>(hKey));
    // When the prefix moves, EnsureDb raises g_generation. Ids from the earlier database could
    // match unrelated rows in the new one, so older handles are refused.
    if (it == g_keys.end() || it->second.generation != g_generation) return ERROR_INVALID_HANDLE;
    LONG err = ERROR_SUCCESS;
    if (!KeyExists(it->second.id, &err)) return err != ERROR_SUCCESS ? err : ERROR_KEY_DELETED;
    *id = it->second.id;
    if (sam) *sam = it->second.sam;
  }
  return ERROR_SUCCESS;
}

}  // namespace

// Gives the form stored in the fold columns. It must keep matching the literals in kSchema
// ('SOFTWARE', 'CLASSES') and the rows already stored, or existing keys are no longer found.
std::string Fold(const std::string& s) {
  CString folded(s);
  folded.MakeUpper();
  return std::string(folded, static_cast<size_t>(folded.GetLength()));
}

// Appends to names, so callers pass an empty vector. Empty parts are dropped: "A\\B\" with a
// doubled middle backslash gives A and B. A null path gives no names and succeeds.
LONG SplitPath(LPCSTR sub, std::vector<std::string>* names) {
  if (!sub) return ERROR_SUCCESS;
  if (sub[0] == '\\') return ERROR_BAD_PATHNAME;
  std::string cur;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sub); *p; ++p) {
    // The second byte of a double-byte character can be 0x5C, the backslash, as in 0x83 0x5C;
    // taking both bytes together keeps it from splitting the name. The test of p[1] keeps a lone
    // lead byte from skipping the terminating zero.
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

// Follows names one level at a time from the key given. With no names the result is that key
// itself. *id is written only on success, and *created turns true if at least one level was made.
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

// The bytes 0x83 0x5C 0x41 count as 2; a lead byte at the very end counts as one character.
size_t CharCount(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i, ++n)
    if (IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
  return n;
}

HKEY NewHandle(sqlite3_int64 id, REGSAM sam) {
  ULONG_PTR h = g_nextHandle;
  g_nextHandle += 4;
  g_keys[h] = OpenKey{id, sam, g_generation};
  return reinterpret_cast<HKEY>(h);
}

// Takes g_lock itself, so it must not be called while the same thread has a CCall alive: the mutex
// is not recursive.
bool DropHandle(HKEY hKey) {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_keys.erase(reinterpret_cast<ULONG_PTR>(hKey)) != 0;
}

// The lock comes first because EnsureDb may replace g_db and g_generation. Each step needs the one
// before it, and the first error ends the opening and stays in m_err.
CCall::CCall(HKEY hKey, bool write, bool create) : m_lock(g_lock) {
  if ((m_err = EnsureDb())) return;
  m_txn.emplace(write);
  if ((m_err = m_txn->Begun())) return;
  m_err = Resolve(hKey, create, &m_id, &m_sam);
}

CCall::CCall(HKEY hKey, LPCSTR lpSubKey, bool write) : CCall(hKey, write, false) {
  LONG split = SplitPath(lpSubKey, &m_names);
  // A malformed path outranks an earlier error: a leading backslash on an invalid handle gives
  // ERROR_BAD_PATHNAME. The walk needs a resolved m_id, so it runs only when both steps succeeded.
  if (split != ERROR_SUCCESS) m_err = split;
  else if (m_err == ERROR_SUCCESS) m_err = Walk(m_id, m_names, false, &m_target, nullptr);
}

}  // namespace tolvar_reg
