// What the property dialog shows: every property of the control's default
// dispatch interface as its type library describes it (name, dispatch id,
// type, the constants of an enumeration, help string), read and written by
// name through IDispatch.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "ole/Dispatch.h"

enum class PropKind { Color, Font, Bool, Enum, Integer, Text, Handle, Other };

struct PropertyInfo {
  std::string name;     // UTF-8
  DISPID id = 0;
  std::string typeName;  // as the library spells it: "OLE_COLOR", "short", "TypTextEncode", "IFontDisp*"
  PropKind kind = PropKind::Other;
  std::vector<std::pair<std::string, LONG>> constants;  // of an enumeration
  std::string help;
  bool readOnlyFlag = false;  // marked read-only in the library
};

// The properties in the library's order; FALSE with *pError when the control
// has no type information.
BOOL ReadProperties(IDispatch* pDisp, std::vector<PropertyInfo>* pProps, std::string* pError);

const char* PropKindName(PropKind k);
