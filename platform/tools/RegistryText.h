// The registry tool's text: REGEDIT4 files (UTF-8 here; the registry holds
// code page 932), read into the changes they describe and written from
// values, so that what export writes, import reads back the same.
#pragma once
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Registry.h"

namespace tolvar_regtext {

struct Value {
  std::string name;  // code page 932; empty for the default value
  DWORD type = 0;
  std::string data;
};

struct Op {
  enum Kind { Key, DeleteKey, SetValue, DeleteValue } kind;
  HKEY root;
  std::string sub;  // code page 932
  Value value;
  int line = 0;  // where the text said it
};

// Every failure of reading says "line N: what".
struct TextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Root {
  const char* name;
  const char* shortName;
  HKEY key;
};
extern const Root kRoots[4];

// "HKLM\Software\X" -> the root, "Software\X" (code page 932) and the root's long name.
bool SplitKey(const std::string& utf8, HKEY* root, std::string* sub, std::string* rootName);

// The changes a text describes, in order; throws TextError.
std::vector<Op> Parse(std::istream& in);

// The line "name"=data of a value, or false with the reason when the text
// cannot hold it so that it reads back the same.
bool FormatValue(const Value& v, std::string* line, std::string* why);
// The "[...]" line of a key, given as a UTF-8 path, or false with the reason.
bool FormatKeyName(const std::string& cp932Name, std::string* utf8, std::string* why);

}  // namespace tolvar_regtext
