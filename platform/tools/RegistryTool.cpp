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
// "name"=- (delete the value).
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Registry.h"
#include "base/WinError.h"

namespace {

struct Root {
  const char* name;
  const char* shortName;
  HKEY key;
};
const Root kRoots[] = {
    {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
    {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
    {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
    {"HKEY_USERS", "HKU", HKEY_USERS},
};

struct Value {
  std::string name;
  DWORD type = 0;
  std::string data;
};

// "HKLM\Software\X" -> the root, "Software\X" (code page 932) and the root's long name.
bool SplitKey(const std::string& utf8, HKEY* root, std::string* sub, std::string* rootName) {
  size_t slash = utf8.find('\\');
  std::string first = utf8.substr(0, slash);
  for (const Root& r : kRoots) {
    if (strcasecmp(first.c_str(), r.name) == 0 || strcasecmp(first.c_str(), r.shortName) == 0) {
      *root = r.key;
      *rootName = r.name;
      *sub = slash == std::string::npos ? std::string() : Utf8ToCp932(utf8.substr(slash + 1));
      while (!sub->empty() && sub->back() == '\\') sub->pop_back();
      return true;
    }
  }
  return false;
}

std::string ErrorText(LONG r) {
  switch (r) {
    case ERROR_FILE_NOT_FOUND: return "no such key or value";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_BAD_PATHNAME: return "bad key name";
    case ERROR_REGISTRY_CORRUPT: return "the registry database is damaged";
    case ERROR_REGISTRY_IO_FAILED: return "the registry database cannot be opened";
    default: return "error " + std::to_string(r);
  }
}

std::vector<std::string> SubKeys(HKEY key) {
  std::vector<std::string> out;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    DWORD n = sizeof name;
    if (RegEnumKeyEx(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.emplace_back(name, n);
  }
  return out;
}

std::vector<Value> Values(HKEY key) {
  std::vector<Value> out;
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD n = sizeof name, type = 0, size = 0;
    if (RegEnumValue(key, i, name, &n, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    Value v;
    v.name.assign(name, n);
    v.type = type;
    v.data.resize(size);
    n = sizeof name;
    if (RegEnumValue(key, i, name, &n, nullptr, &type, reinterpret_cast<LPBYTE>(v.data.data()), &size) !=
        ERROR_SUCCESS)
      break;
    v.data.resize(size);
    out.push_back(v);
  }
  return out;
}

// A text value that reads back the same from a quoted string.
bool IsPlainText(const Value& v) {
  if (v.type != REG_SZ || v.data.empty() || v.data.back() != '\0') return false;
  std::string s = v.data.substr(0, v.data.size() - 1);
  return s.find('\0') == std::string::npos && IsValidCp932(s) && s.find_first_of("\r\n") == std::string::npos;
}

std::string Quote(const std::string& cp932) {
  std::string out = "\"";
  for (char c : Cp932ToUtf8(cp932)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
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

std::string Hex(const std::string& data, const char* sep) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(data[i]));
    if (i) out += sep;
    out += b;
  }
  return out;
}

DWORD Dword(const std::string& d) {
  return static_cast<unsigned char>(d[0]) | (static_cast<unsigned char>(d[1]) << 8) |
         (static_cast<unsigned char>(d[2]) << 16) | (static_cast<DWORD>(static_cast<unsigned char>(d[3])) << 24);
}

void List(HKEY key, const std::string& path, std::ostream& out) {
  out << path << "\n";
  for (const Value& v : Values(key)) {
    out << "    " << (v.name.empty() ? "(default)" : Cp932ToUtf8(v.name)) << "    " << TypeName(v.type) << "    ";
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !v.data.empty())
      out << Cp932ToUtf8(std::string(v.data.c_str()));
    else if (v.type == REG_DWORD && v.data.size() == 4) {
      char b[16];
      std::snprintf(b, sizeof b, "0x%x", Dword(v.data));
      out << b;
    } else
      out << Hex(v.data, " ");
    out << "\n";
  }
  for (const std::string& sub : SubKeys(key)) {
    HKEY h = nullptr;
    if (RegOpenKeyEx(key, sub.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) continue;
    out << "\n";
    List(h, path + "\\" + Cp932ToUtf8(sub), out);
    RegCloseKey(h);
  }
}

void Export(HKEY key, const std::string& path, std::ostream& out) {
  out << "\n[" << path << "]\n";
  for (const Value& v : Values(key)) {
    out << (v.name.empty() ? std::string("@") : Quote(v.name)) << "=";
    if (IsPlainText(v)) out << Quote(v.data.substr(0, v.data.size() - 1));
    else if (v.type == REG_DWORD && v.data.size() == 4) {
      char b[16];
      std::snprintf(b, sizeof b, "dword:%08x", Dword(v.data));
      out << b;
    } else if (v.type == REG_BINARY) out << "hex:" << Hex(v.data, ",");
    else out << "hex(" << std::hex << v.type << std::dec << "):" << Hex(v.data, ",");
    out << "\n";
  }
  for (const std::string& sub : SubKeys(key)) {
    HKEY h = nullptr;
    if (RegOpenKeyEx(key, sub.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) continue;
    Export(h, path + "\\" + Cp932ToUtf8(sub), out);
    RegCloseKey(h);
  }
}

// Runs fn on the key named (or on every root but the classes view).
int ForKeys(const std::string& keyArg, void (*fn)(HKEY, const std::string&, std::ostream&), std::ostream& out) {
  if (keyArg.empty()) {
    for (const Root& r : kRoots)
      if (r.key != HKEY_CLASSES_ROOT) fn(r.key, r.name, out);
    return 0;
  }
  HKEY root = nullptr, key = nullptr;
  std::string sub, rootName;
  if (!SplitKey(keyArg, &root, &sub, &rootName)) {
    std::fprintf(stderr, "tolvarreg: %s does not start with a root key\n", keyArg.c_str());
    return 2;
  }
  LONG r = RegOpenKeyEx(root, sub.c_str(), 0, KEY_READ, &key);
  if (r != ERROR_SUCCESS) {
    std::fprintf(stderr, "tolvarreg: %s: %s\n", keyArg.c_str(), ErrorText(r).c_str());
    return 1;
  }
  fn(key, sub.empty() ? rootName : rootName + "\\" + Cp932ToUtf8(sub), out);
  RegCloseKey(key);
  return 0;
}

// ---- import ----

struct Op {
  enum Kind { Key, DeleteKey, SetValue, DeleteValue } kind;
  HKEY root;
  std::string sub;  // code page 932
  Value value;
};

[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

std::string ToCp932(const std::string& utf8, int line) {
  std::string s = Utf8ToCp932(utf8);
  if (Cp932ToUtf8(s) != utf8) Fail(line, "text that code page 932 cannot hold");
  return s;
}

// A quoted string at pos; pos moves past it.
std::string ReadQuoted(const std::string& s, size_t* pos, int line) {
  if (*pos >= s.size() || s[*pos] != '"') Fail(line, "quoted text expected");
  std::string out;
  for (size_t i = *pos + 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      out += s[++i];
    } else if (s[i] == '"') {
      *pos = i + 1;
      return ToCp932(out, line);
    } else {
      out += s[i];
    }
  }
  Fail(line, "unterminated text");
}

std::string ReadHexBytes(const std::string& s, int line) {
  std::string out;
  std::string cur;
  for (char c : s + ",") {
    if (c == ',') {
      if (cur.empty()) continue;
      if (cur.size() > 2) Fail(line, "bad byte " + cur);
      out += static_cast<char>(std::stoi(cur, nullptr, 16));
      cur.clear();
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      cur += c;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      Fail(line, "bad character in hexadecimal data");
    }
  }
  return out;
}

std::vector<Op> Parse(std::istream& in) {
  std::vector<Op> ops;
  std::string line;
  int number = 0;
  bool sawHeader = false, haveKey = false;
  HKEY root = nullptr;
  std::string sub;
  while (std::getline(in, line)) {
    ++number;
    int first = number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Long hexadecimal data continues on the next line after a backslash.
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos) {
      std::string more;
      if (!std::getline(in, more)) break;
      ++number;
      if (!more.empty() && more.back() == '\r') more.pop_back();
      line.pop_back();
      line += more;
    }
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == ';') continue;
    line = line.substr(b);
    if (!sawHeader) {
      if (line != "REGEDIT4" && line != "Windows Registry Editor Version 5.00") Fail(first, "REGEDIT4 expected");
      sawHeader = true;
      continue;
    }
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      if (close == std::string::npos) Fail(first, "] expected");
      bool del = line[1] == '-';
      std::string name = line.substr(del ? 2 : 1, close - (del ? 2 : 1)), rootName;
      ToCp932(name, first);  // refuses names the registry cannot hold
      if (!SplitKey(name, &root, &sub, &rootName)) Fail(first, name + " does not start with a root key");
      if (del && sub.empty()) Fail(first, "a root cannot be deleted");
      ops.push_back(Op{del ? Op::DeleteKey : Op::Key, root, sub, Value()});
      haveKey = !del;
      continue;
    }
    if (!haveKey) Fail(first, "value outside a key");
    Value v;
    size_t pos = 0;
    if (line[0] == '@') pos = 1;
    else v.name = ReadQuoted(line, &pos, first);
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size() || line[pos] != '=') Fail(first, "= expected");
    std::string data = line.substr(pos + 1);
    size_t db = data.find_first_not_of(" \t");
    data = db == std::string::npos ? std::string() : data.substr(db);
    if (data == "-") {
      ops.push_back(Op{Op::DeleteValue, root, sub, v});
      continue;
    }
    if (!data.empty() && data[0] == '"') {
      size_t p = 0;
      v.type = REG_SZ;
      v.data = ReadQuoted(data, &p, first) + '\0';
    } else if (data.compare(0, 6, "dword:") == 0) {
      std::string digits = data.substr(6);
      if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Fail(first, "bad dword");
      DWORD d = static_cast<DWORD>(std::stoul(digits, nullptr, 16));
      v.type = REG_DWORD;
      for (int i = 0; i < 4; ++i) v.data += static_cast<char>((d >> (8 * i)) & 0xFF);
    } else if (data.compare(0, 4, "hex:") == 0) {
      v.type = REG_BINARY;
      v.data = ReadHexBytes(data.substr(4), first);
    } else if (data.compare(0, 4, "hex(") == 0) {
      size_t close = data.find("):");
      if (close == std::string::npos) Fail(first, "bad hex(type)");
      v.type = static_cast<DWORD>(std::stoul(data.substr(4, close - 4), nullptr, 16));
      v.data = ReadHexBytes(data.substr(close + 2), first);
    } else {
      Fail(first, "bad value");
    }
    ops.push_back(Op{Op::SetValue, root, sub, v});
  }
  if (!sawHeader) Fail(number, "REGEDIT4 expected");
  return ops;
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
  if (cmd == "list" && argc <= 3) return ForKeys(key, List, std::cout);
  if (cmd == "export" && argc <= 4) {
    std::ostringstream text;
    text << "REGEDIT4\n";
    int rc = ForKeys(key, Export, text);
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
        ops = Parse(f);
      } else {
        ops = Parse(std::cin);
      }
      for (const Op& op : ops) {
        if (LONG r = Apply(op)) {
          std::fprintf(stderr, "tolvarreg: %s\n", ErrorText(r).c_str());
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
