// The parsed form of a type library description, shared by the reader and
// the registration functions.
// Not installed: the platform's own.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ole/TypeLib.h"

namespace typelib {

// A type as written: a built-in automation type or a named reference,
// possibly behind one pointer.
struct TypeRef {
  VARTYPE vt = VT_EMPTY;  // VT_USERDEFINED for a named type
  std::string name;       // the named type
  HREFTYPE href = 0;      // resolved reference
  bool pointer = false;
};

struct Param {
  TypeRef type;
  std::string name;
};

struct Member {
  DISPID id = 0;
  std::string name;
  TypeRef type;
  std::vector<Param> params;
  WORD flags = 0;  // VARFLAG_ or FUNCFLAG_ values
  std::u16string helpString;
  DWORD helpContext = 0;
  LONG constValue = 0;
};

struct ImplType {
  std::string name;
  HREFTYPE href = 0;
  INT flags = 0;
};

struct TypeData {
  std::string name;
  GUID guid = GUID_NULL;
  TYPEKIND kind = TKIND_ENUM;
  WORD flags = 0;
  std::u16string helpString;
  DWORD helpContext = 0;
  std::vector<Member> vars;   // enumeration constants, dispatch properties
  std::vector<Member> funcs;  // dispatch methods
  std::vector<ImplType> impls;
  TypeRef alias;
};

struct LibraryData {
  std::string name;
  GUID guid = GUID_NULL;
  WORD major = 0, minor = 0;
  LCID lcid = 0;
  WORD flags = 0;
  std::u16string helpString;
  std::u16string helpFile;
  DWORD helpContext = 0;
  std::vector<TypeData> types;
};

// References into the standard library carry this bit.
constexpr HREFTYPE kStdRef = 0x10000;

bool Parse(const std::string& text, LibraryData* pLib, std::string* pError);

}  // namespace typelib
