// Script values and automation values: JSON arguments become VARIANTs (a
// number, a string, a boolean, {"bytes":"…"} a byte array by value,
// {"byref_bytes":"…"} one by reference, {"i2array":[…]} 16-bit integers),
// and results come back as JSON ({"bytes":"…"} for byte arrays).
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "ole/Variant.h"

// An argument that owns what it points at: a by-reference array's descriptor
// lives in `ref`, which the VARIANT points to.
struct ScriptArg {
  VARIANT v;
  SAFEARRAY* ref = nullptr;
  ScriptArg() { VariantInit(&v); }
  ~ScriptArg();
  ScriptArg(const ScriptArg&) = delete;
  ScriptArg& operator=(const ScriptArg&) = delete;
  // The byte array this argument carries (by value or by reference), or null.
  SAFEARRAY* ByteArray() const;
};

// FALSE with *pError for a value that is not one of the forms above.
bool JsonToArg(const nlohmann::ordered_json& j, ScriptArg* pArg, std::string* pError);
nlohmann::ordered_json VariantToJson(const VARIANT& v);

// Hex digits, pairs optionally separated by blanks; false for anything else.
bool ParseHexBytes(const std::string& text, std::string* pBytes);
std::string HexOfBytes(const void* p, size_t n);
// A one-dimensional array's elements as hex (the whole data area).
std::string HexOfArray(SAFEARRAY* psa);
