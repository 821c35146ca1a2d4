/*
 * Writes registry values as lines of REGEDIT4 text and parses such text into a list of operations,
 * without touching the registry. The Format functions return false and a reason when a name cannot
 * be written; Parse throws TextError with a line number at the first thing it refuses. Registry
 * strings are code page 932 and the text is UTF-8, so both directions convert and check that
 * nothing is lost.
 */
#include "RegistryText.h"

#include <strings.h>

#include <cctype>
#include <cstdio>

#include "base/CodePage.h"

namespace tolvar_regtext {

const Root kRoots[4] = {
    {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
    {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
    {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
    {"HKEY_USERS", "HKU", HKEY_USERS},
};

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

namespace {

// ---- writing ----

// A text the quoted form holds: valid code page 932 without a line break.
bool Quotable(const std::string& cp932) {
  return IsValidCp932(cp932) && cp932.find_first_of("\r\n") == std::string::npos &&
         cp932.find('\0') == std::string::npos;
}

std::string Quote(const std::string& cp932) {
  std::string out = "\"";
  // Escaping is done on the UTF-8 form because the second byte of a code page 932 character can
  // equal a backslash, which must not be doubled. In UTF-8 such a byte is a real backslash.
  for (char c : Cp932ToUtf8(cp932)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Hex(const std::string& data) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < data.size(); ++i) {
    // Without the cast to unsigned char, a byte such as ff could be sign-extended and print as
    // ffffffff.
    std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(data[i]));
    if (i) out += ',';
    out += b;
  }
  return out;
}

// Reads four bytes, lowest first: 2a 00 00 00 gives 0x2a. The caller must have checked the size.
// The top byte is widened to DWORD before the shift so that it cannot overflow a signed int.
DWORD Dword(const std::string& d) {
  return static_cast<unsigned char>(d[0]) | (static_cast<unsigned char>(d[1]) << 8) |
         (static_cast<unsigned char>(d[2]) << 16) | (static_cast<DWORD>(static_cast<unsigned char>(d[3])) << 24);
}

// ---- reading ----

[[noreturn]] void Fail(int line, const std::string& what) {
  throw TextError("line " + std::to_string(line) + ": " + what);
}

std::string ToCp932(const std::string& utf8, int line) {
  std::string s = Utf8ToCp932(utf8);
  // Converting back and comparing catches characters that were replaced or dropped on the way.
  if (Cp932ToUtf8(s) != utf8) Fail(line, "text that code page 932 cannot hold");
  return s;
}

// A quoted string at pos; pos moves past it.
std::string ReadQuoted(const std::string& s, size_t* pos, int line) {
  if (*pos >= s.size() || s[*pos] != '"') Fail(line, "quoted text expected");
  std::string out;
  for (size_t i = *pos + 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      // The byte after a backslash is taken as it is, so \" gives a quote and \n gives the letter
      // n, not a line break.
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

// Up to eight hexadecimal digits, as a number.
bool HexNumber(const std::string& digits, DWORD* v) {
  // Eight digits at most keep the number within 32 bits. The digit check matters because stoul
  // itself would accept leading spaces, a sign or 0x.
  if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  *v = static_cast<DWORD>(std::stoul(digits, nullptr, 16));
  return true;
}

std::string ReadHexBytes(const std::string& s, int line) {
  std::string out;
  std::string cur;
  // The added comma ends the last byte, so it needs no code of its own: 1,ff becomes 01 ff. Empty
  // entries and white space are skipped.
  for (char c : s + ",") {
    if (c == ',') {
      if (cur.empty()) continue;
      DWORD b = 0;
      if (cur.size() > 2 || !HexNumber(cur, &b)) Fail(line, "bad byte " + cur);
      out += static_cast<char>(b);
      cur.clear();
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      cur += c;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      Fail(line, "bad character in hexadecimal data");
    }
  }
  return out;
}

}  // namespace

// Picks the most readable form that reads back to the same type and bytes, and falls back to
// hex(type). A REG_SZ without its final zero, or a REG_DWORD that is not four bytes long,
// therefore goes out as hexadecimal data. An empty name is written as @.
bool FormatValue(const Value& v, std::string* line, std::string* why) {
  if (!v.name.empty() && !Quotable(v.name)) {
    *why = "a value name that the text cannot hold (a line break, a zero or bytes outside code page 932)";
    return false;
  }
  std::string out = v.name.empty() ? std::string("@") : Quote(v.name);
  out += "=";
  // Drops the last byte, which for a well-formed string is its ending zero. The test for empty
  // data keeps size() - 1 from wrapping around.
  std::string text = v.data.empty() ? std::string() : v.data.substr(0, v.data.size() - 1);
  char b[24];
  if (v.type == REG_SZ && !v.data.empty() && v.data.back() == '\0' && Quotable(text)) {
    out += Quote(text);
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    std::snprintf(b, sizeof b, "dword:%08x", Dword(v.data));
    out += b;
  } else if (v.type == REG_BINARY) {
    out += "hex:" + Hex(v.data);
  } else {
    std::snprintf(b, sizeof b, "hex(%x):", v.type);
    out += b + Hex(v.data);
  }
  *line = out;
  return true;
}

// Unlike value names, key names are neither quoted nor escaped, since Parse takes the text between
// the brackets literally.
bool FormatKeyName(const std::string& cp932Name, std::string* utf8, std::string* why) {
  if (!Quotable(cp932Name)) {
    *why = "a key name that the text cannot hold (a line break, a zero or bytes outside code page 932)";
    return false;
  }
  *utf8 = Cp932ToUtf8(cp932Name);
  return true;
}

// Reads line by line, remembering the current key, and returns the operations in the order of the
// text. As an error throws, the caller never gets a partial list.
std::vector<Op> Parse(std::istream& in) {
  std::vector<Op> ops;
  std::string line;
  int number = 0;
  bool sawHeader = false, haveKey = false;
  HKEY root = nullptr;
  std::string sub;
  while (std::getline(in, line)) {
    ++number;
    // Errors and operations name the line where an entry starts, even when its data continues over
    // several lines.
    int first = number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Long hexadecimal data continues on the next line after a backslash.
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos) {
      std::string more;
      // If the input ends after a backslash, the backslash stays in the data and ReadHexBytes
      // refuses it.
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
      // Searching from the end lets a key name contain a closing bracket itself.
      size_t close = line.rfind(']');
      if (close == std::string::npos) Fail(first, "] expected");
      // A bracket was found after the opening one, so line[1] exists. In [-HKCU\Demo] the name
      // starts at index 2, past the minus sign.
      bool del = line[1] == '-';
      size_t from = del ? 2 : 1;
      std::string name = line.substr(from, close - from), rootName;
      ToCp932(name, first);  // refuses names the registry cannot hold
      if (name.find_first_of(std::string("\r\0", 2)) != std::string::npos)
        Fail(first, "a key name with a zero byte or a line break");
      if (!SplitKey(name, &root, &sub, &rootName)) Fail(first, name + " does not start with a root key");
      if (del && sub.empty()) Fail(first, "a root cannot be deleted");
      ops.push_back(Op{del ? Op::DeleteKey : Op::Key, root, sub, Value(), first});
      // After a deleted key there is no current key, so a value line is refused until another key
      // is opened.
      haveKey = !del;
      continue;
    }
    if (!haveKey) Fail(first, "value outside a key");
    Value v;
    size_t pos = 0;
    // @ stands for the key's default value, whose name stays empty.
    if (line[0] == '@') pos = 1;
    else v.name = ReadQuoted(line, &pos, first);
    // The registry's names end at a zero; one inside would cut the name.
    if (v.name.find_first_of(std::string("\r\0", 2)) != std::string::npos)
      Fail(first, "a value name with a zero byte or a line break");
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size() || line[pos] != '=') Fail(first, "= expected");
    std::string data = line.substr(pos + 1);
    size_t db = data.find_first_not_of(" \t");
    data = db == std::string::npos ? std::string() : data.substr(db);
    // A bare minus sign deletes the value; "-" in quotes is ordinary text.
    if (data == "-") {
      ops.push_back(Op{Op::DeleteValue, root, sub, v, first});
      continue;
    }
    if (!data.empty() && data[0] == '"') {
      size_t p = 0;
      v.type = REG_SZ;
      // The registry counts the ending zero as part of a string's data, so it is added here;
      // FormatValue takes it off again.
      v.data = ReadQuoted(data, &p, first) + '\0';
    } else if (data.compare(0, 6, "dword:") == 0) {
      DWORD d = 0;
      if (!HexNumber(data.substr(6), &d)) Fail(first, "bad dword");
      v.type = REG_DWORD;
      // Stores the lowest byte first, matching Dword: dword:0000002a becomes 2a 00 00 00.
      for (int i = 0; i < 4; ++i) v.data += static_cast<char>((d >> (8 * i)) & 0xFF);
    } else if (data.compare(0, 4, "hex:") == 0) {
      v.type = REG_BINARY;
      v.data = ReadHexBytes(data.substr(4), first);
    } else if (data.compare(0, 4, "hex(") == 0) {
      size_t close = data.find("):");
      // The type is hexadecimal too: in hex(2):41,00 the closing mark is at index 5, leaving the
      // one digit 2.
      if (close == std::string::npos || !HexNumber(data.substr(4, close - 4), &v.type))
        Fail(first, "bad hex(type): the type is up to eight hexadecimal digits");
      v.data = ReadHexBytes(data.substr(close + 2), first);
    } else {
      Fail(first, "bad value");
    }
    ops.push_back(Op{Op::SetValue, root, sub, v, first});
  }
  // Empty input, or input of blank lines and comments alone, is refused rather than read as an
  // empty list.
  if (!sawHeader) Fail(number, "REGEDIT4 expected");
  return ops;
}

}  // namespace tolvar_regtext
