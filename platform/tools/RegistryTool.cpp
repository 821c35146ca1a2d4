// tolvarreg: shows, exports and imports the registry of the prefix
// ($TOLVAR_PREFIX), so that a user can see what the installer and the
// control registered, keep it, and put it back.
//
//   tolvarreg list [KEY]            the key's subtree with its values
//   tolvarreg export [KEY] [FILE]   the subtree as REGEDIT4 text (to FILE or stdout)
//   tolvarreg import [FILE]         such text (from FILE or stdin)
//
// KEY starts with a root: HKEY_LOCAL_MACHINE (HKLM), HKEY_CURRENT_USER (HKCU),
// HKEY_CLASSES_ROOT (HKCR) or HKEY_USERS (HKU); without KEY, every root. The
// text is UTF-8; the registry holds code page 932. Besides keys and values,
// import understands "[-KEY]" (delete the key with its subtree) and
// "name"=- (delete the value). Export writes everything or nothing: a key or
// value it cannot read or write as text ends it with the reason (exit 1).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "RegistryText.h"
#include "base/CodePage.h"
#include "base/WinError.h"

namespace {

using tolvar_regtext::Op;
using tolvar_regtext::Value;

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

// Why a walk over the registry stopped: the key's path and the reason.
struct WalkError {
  std::string path, why;
};

bool Gone(LONG r) { return r == ERROR_FILE_NOT_FOUND || r == ERROR_KEY_DELETED; }

bool SubKeys(HKEY key, const std::string& path, std::vector<std::string>* out, WalkError* err) {
  std::vector<char> name(256);
  for (DWORD i = 0;;) {
    DWORD n = static_cast<DWORD>(name.size());
    LONG r = RegEnumKeyEx(key, i, name.data(), &n, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_MORE_DATA) {
      name.resize(name.size() * 2);
      continue;
    }
    if (r == ERROR_NO_MORE_ITEMS) return true;
    if (r != ERROR_SUCCESS) return *err = {path, ErrorText(r)}, false;
    out->emplace_back(name.data(), n);
    ++i;
  }
}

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
    n = static_cast<DWORD>(name.size());
    r = RegEnumValue(key, i, name.data(), &n, nullptr, &type, reinterpret_cast<LPBYTE>(v.data.data()), &size);
    if (r == ERROR_MORE_DATA) continue;  // it grew in the meantime: ask again
    if (r != ERROR_SUCCESS) return *err = {path, ErrorText(r)}, false;
    v.name.assign(name.data(), n);
    v.type = type;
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

// Visits a key and its subtree, the key first; a subkey that went away
// meanwhile is passed over, any other failure ends the walk.
using Visit = bool (*)(HKEY, const std::string&, std::ostream&, WalkError*);

bool Walk(HKEY key, const std::string& path, Visit visit, std::ostream& out, WalkError* err) {
  if (!visit(key, path, out, err)) return false;
  std::vector<std::string> subs;
  if (!SubKeys(key, path, &subs, err)) return false;
  for (const std::string& sub : subs) {
    std::string name;
    if (!tolvar_regtext::FormatKeyName(sub, &name, &err->why)) return err->path = path, false;
    HKEY h = nullptr;
    LONG r = RegOpenKeyEx(key, sub.c_str(), 0, KEY_READ, &h);
    if (Gone(r)) continue;
    if (r != ERROR_SUCCESS) return *err = {path + "\\" + name, ErrorText(r)}, false;
    bool ok = Walk(h, path + "\\" + name, visit, out, err);
    RegCloseKey(h);
    if (!ok) return false;
  }
  return true;
}

bool ListKey(HKEY key, const std::string& path, std::ostream& out, WalkError* err) {
  std::vector<Value> values;
  if (!Values(key, path, &values, err)) return false;
  out << "\n" << path << "\n";
  for (const Value& v : values) {
    out << "    " << (v.name.empty() ? "(default)" : Cp932ToUtf8(v.name)) << "    " << TypeName(v.type) << "    ";
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !v.data.empty()) {
      out << Cp932ToUtf8(std::string(v.data.c_str()));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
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
    if (!tolvar_regtext::FormatValue(v, &line, &err->why)) return err->path = path, false;
    out << line << "\n";
  }
  return true;
}

// Runs the visit over the key named (or over every root but the classes view).
int ForKeys(const std::string& keyArg, Visit visit, std::ostream& out) {
  WalkError err;
  if (keyArg.empty()) {
    for (const tolvar_regtext::Root& r : tolvar_regtext::kRoots) {
      if (r.key == HKEY_CLASSES_ROOT) continue;
      if (!Walk(r.key, r.name, visit, out, &err)) {
        std::fprintf(stderr, "tolvarreg: %s: %s\n", err.path.c_str(), err.why.c_str());
        return 1;
      }
    }
    return 0;
  }
  HKEY root = nullptr, key = nullptr;
  std::string sub, rootName;
  if (!tolvar_regtext::SplitKey(keyArg, &root, &sub, &rootName)) {
    std::fprintf(stderr, "tolvarreg: %s does not start with a root key\n", keyArg.c_str());
    return 2;
  }
  LONG r = RegOpenKeyEx(root, sub.c_str(), 0, KEY_READ, &key);
  if (r != ERROR_SUCCESS) {
    std::fprintf(stderr, "tolvarreg: %s: %s\n", keyArg.c_str(), ErrorText(r).c_str());
    return 1;
  }
  bool ok = Walk(key, sub.empty() ? rootName : rootName + "\\" + Cp932ToUtf8(sub), visit, out, &err);
  RegCloseKey(key);
  if (!ok) {
    std::fprintf(stderr, "tolvarreg: %s: %s\n", err.path.c_str(), err.why.c_str());
    return 1;
  }
  return 0;
}

LONG Apply(const Op& op) {
  if (op.kind == Op::DeleteKey) {
    LONG r = RegDeleteTree(op.root, op.sub.c_str());
    return r == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : r;
  }
  HKEY h = nullptr;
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

int Usage() {
  std::fprintf(stderr,
               "usage: tolvarreg list [KEY]\n"
               "       tolvarreg export [KEY] [FILE]\n"
               "       tolvarreg import [FILE]\n"
               "KEY: HKEY_LOCAL_MACHINE\\..., HKEY_CURRENT_USER\\..., HKEY_CLASSES_ROOT\\... (or HKLM, HKCU, HKCR)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  std::string key = argc > 2 ? argv[2] : "";
  if (cmd == "list" && argc <= 3) {
    std::ostringstream text;
    int rc = ForKeys(key, ListKey, text);
    // Keys are parted by blank lines; the first needs none.
    std::cout << text.str().substr(text.str().empty() ? 0 : 1);
    return rc;
  }
  if (cmd == "export" && argc <= 4) {
    std::ostringstream text;
    text << "REGEDIT4\n";
    int rc = ForKeys(key, ExportKey, text);
    if (rc != 0) return rc;
    if (argc == 4) {
      std::ofstream f(argv[3], std::ios::binary | std::ios::trunc);
      f << text.str();
      if (!f) {
        std::fprintf(stderr, "tolvarreg: cannot write %s\n", argv[3]);
        return 1;
      }
    } else {
      std::cout << text.str();
    }
    return 0;
  }
  if (cmd == "import" && argc <= 3) {
    try {
      std::vector<Op> ops;
      if (argc == 3 && std::string(argv[2]) != "-") {
        std::ifstream f(argv[2], std::ios::binary);
        if (!f) {
          std::fprintf(stderr, "tolvarreg: cannot read %s\n", argv[2]);
          return 1;
        }
        ops = tolvar_regtext::Parse(f);
      } else {
        ops = tolvar_regtext::Parse(std::cin);
      }
      for (const Op& op : ops) {
        if (LONG r = Apply(op)) {
          std::fprintf(stderr, "tolvarreg: line %d: %s\n", op.line, ErrorText(r).c_str());
          return 1;
        }
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tolvarreg: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  return Usage();
}
