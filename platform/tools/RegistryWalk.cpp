/*
 * Walks registry subtrees and applies imported changes, between the HKEY calls and the text side's
 * values. WalkKeys turns its argument into an opened key, or goes over the roots, and Walk then
 * calls the visit on a key before descending into its subkeys. A visit reads a key's values
 * completely before it appends to the stream. The first failure fills the WalkError and unwinds
 * the recursion as false, leaving in the stream what earlier keys wrote. Key and value names stay
 * in code page 932 for registry calls, while paths are built in UTF-8. Apply works alone, one
 * change per call.
 */
#include "RegistryWalk.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/CodePage.h"
#include "base/WinError.h"

namespace tolvar_regtext {

namespace {

// Walk opens keys by names gathered earlier, so either code just means that the key was deleted in
// between.
bool Gone(LONG r) { return r == ERROR_FILE_NOT_FOUND || r == ERROR_KEY_DELETED; }

bool SubKeys(HKEY key, const std::string& path, std::vector<std::string>* out, WalkError* err) {
  std::vector<char> name(256);
  for (DWORD i = 0;;) {
    // The call overwrites n with the name's length, so the full capacity is set again on every
    // pass.
    DWORD n = static_cast<DWORD>(name.size());
    LONG r = RegEnumKeyEx(key, i, name.data(), &n, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_MORE_DATA) {
      // The index stays put, so the same subkey is asked for again with twice the room.
      name.resize(name.size() * 2);
      continue;
    }
    if (r == ERROR_NO_MORE_ITEMS) return true;
    if (r != ERROR_SUCCESS) return *err = {path, ErrorText(r)}, false;
    out->emplace_back(name.data(), n);
    ++i;
  }
}

// Each value takes two calls at the same index: one without a data buffer to learn the size, one
// to fetch the data.
bool Values(HKEY key, const std::string& path, std::vector<Value>* out, WalkError* err) {
  std::vector<char> name(256);
  for (DWORD i = 0;;) {
    DWORD n = static_cast<DWORD>(name.size()), type = 0, size = 0;
    LONG r = RegEnumValue(key, i, name.data(), &n, nullptr, &type, nullptr, &size);
    if (r == ERROR_MORE_DATA) {
      name.resize(name.size() * 2);
      continue;
    }
    if (r == ERROR_NO_MORE_ITEMS) return true;
    if (r != ERROR_SUCCESS) return *err = {path, ErrorText(r)}, false;
    Value v;
    v.data.resize(size);
    // The first call left the name's length here, without its terminator; passed on as a capacity
    // it would be too small.
    n = static_cast<DWORD>(name.size());
    r = RegEnumValue(key, i, name.data(), &n, nullptr, &type, reinterpret_cast<LPBYTE>(v.data.data()), &size);
    if (r == ERROR_MORE_DATA) continue;  // it grew in the meantime: ask again
    if (r != ERROR_SUCCESS) return *err = {path, ErrorText(r)}, false;
    v.name.assign(name.data(), n);
    v.type = type;
    // The second call may report fewer bytes than the first, so the data is cut to what was really
    // delivered.
    v.data.resize(size);
    out->push_back(v);
    ++i;
  }
}

std::string TypeName(DWORD t) {
  switch (t) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: return "type " + std::to_string(t);
  }
}

// A subkey that went away meanwhile is passed over, any other failure ends
// the walk.
bool Walk(HKEY key, const std::string& path, Visit visit, std::ostream& out, WalkError* err) {
  if (!visit(key, path, out, err)) return false;
  // The names are collected before any descent, so no enumeration index is held while visits run.
  std::vector<std::string> subs;
  if (!SubKeys(key, path, &subs, err)) return false;
  for (const std::string& sub : subs) {
    std::string name;
    // A name that cannot be written has no path of its own, so the parent's path is reported with
    // FormatKeyName's reason.
    if (!FormatKeyName(sub, &name, &err->why)) return err->path = path, false;
    HKEY h = nullptr;
    LONG r = RegOpenKeyEx(key, sub.c_str(), 0, KEY_READ, &h);
    if (Gone(r)) continue;
    if (r != ERROR_SUCCESS) return *err = {path + "\\" + name, ErrorText(r)}, false;
    bool ok = Walk(h, path + "\\" + name, visit, out, err);
    // Closed before the result is tested, so that a failure deeper down leaks no handle.
    RegCloseKey(h);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string ErrorText(LONG r) {
  switch (r) {
    case ERROR_FILE_NOT_FOUND: return "no such key or value";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_BAD_PATHNAME: return "bad key name";
    case ERROR_INVALID_PARAMETER: return "a name longer than the registry holds (255 characters for a key, 16,383 for a value)";
    case ERROR_REGISTRY_CORRUPT: return "the registry database is damaged";
    case ERROR_REGISTRY_IO_FAILED: return "the registry database cannot be opened";
    default: return "error " + std::to_string(r);
  }
}

bool ListKey(HKEY key, const std::string& path, std::ostream& out, WalkError* err) {
  std::vector<Value> values;
  if (!Values(key, path, &values, err)) return false;
  out << "\n" << path << "\n";
  for (const Value& v : values) {
    out << "    " << (v.name.empty() ? "(default)" : Cp932ToUtf8(v.name)) << "    " << TypeName(v.type) << "    ";
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !v.data.empty()) {
      // c_str() stops at the first zero byte, which drops the stored terminator: the three bytes
      // "ab\0" show as ab.
      out << Cp932ToUtf8(std::string(v.data.c_str()));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
      // Only a four-byte value gets here; the bytes 10 00 00 00 show as 0x10, and other sizes fall
      // to the hex bytes below.
      char b[16];
      DWORD d = 0;
      std::memcpy(&d, v.data.data(), 4);  // little-endian, as stored
      std::snprintf(b, sizeof b, "0x%x", d);
      out << b;
    } else {
      char b[4];
      for (size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(v.data[i]));
        out << (i ? " " : "") << b;
      }
    }
    out << "\n";
  }
  return true;
}

bool ExportKey(HKEY key, const std::string& path, std::ostream& out, WalkError* err) {
  std::vector<Value> values;
  if (!Values(key, path, &values, err)) return false;
  out << "\n[" << path << "]\n";
  for (const Value& v : values) {
    std::string line;
    if (!FormatValue(v, &line, &err->why)) return err->path = path, false;
    out << line << "\n";
  }
  return true;
}

int WalkKeys(const std::string& keyArg, Visit visit, std::ostream& out, WalkError* err) {
  if (keyArg.empty()) {
    for (const Root& r : kRoots) {
      if (r.key == HKEY_CLASSES_ROOT) continue;
      if (!Walk(r.key, r.name, visit, out, err)) return 1;
    }
    return 0;
  }
  HKEY root = nullptr, key = nullptr;
  std::string sub, rootName;
  // err stays untouched for a bad root; the result 2 alone tells the caller.
  if (!SplitKey(keyArg, &root, &sub, &rootName)) return 2;
  LONG r = RegOpenKeyEx(root, sub.c_str(), 0, KEY_READ, &key);
  if (r != ERROR_SUCCESS) return *err = {keyArg, ErrorText(r)}, 1;
  // The path starts with the root's long name even if the argument used the short one.
  bool ok = Walk(key, sub.empty() ? rootName : rootName + "\\" + Cp932ToUtf8(sub), visit, out, err);
  RegCloseKey(key);
  return ok ? 0 : 1;
}

LONG Apply(const Op& op) {
  if (op.kind == Op::DeleteKey) {
    LONG r = RegDeleteTree(op.root, op.sub.c_str());
    // A key already absent counts as deleted, so the same text can be imported twice.
    return r == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : r;
  }
  HKEY h = nullptr;
  // This creates a missing key and opens an existing one, for DeleteValue too; an Op::Key needs
  // nothing more.
  LONG r = RegCreateKeyEx(op.root, op.sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  if (r != ERROR_SUCCESS) return r;
  if (op.kind == Op::SetValue)
    r = RegSetValueEx(h, op.value.name.c_str(), 0, op.value.type,
                      reinterpret_cast<const BYTE*>(op.value.data.data()), static_cast<DWORD>(op.value.data.size()));
  else if (op.kind == Op::DeleteValue) {
    r = RegDeleteValue(h, op.value.name.c_str());
    if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;
  }
  RegCloseKey(h);
  return r;
}

}  // namespace tolvar_regtext
