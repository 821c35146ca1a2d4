/*
 * Converts between JSON and VARIANTs in both directions, with byte arrays written as hex text.
 * JsonToArg builds an argument inside a ScriptArg, which owns the string or array and frees it in
 * its destructor. VariantToJson only reads its VARIANT and leaves freeing to the caller. The hex
 * helpers serve both directions and can be used on their own.
 */
#include "ScriptValue.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/CodePage.h"
#include "ole/Dispatch.h"
#include "ole/SafeArray.h"
#include "ole/TypeLib.h"

using json = nlohmann::ordered_json;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

SAFEARRAY* BytesArray(const std::string& bytes) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  // An empty string still gives a valid array of length zero; the copy is skipped as there may be
  // no data area to point to.
  if (psa && !bytes.empty()) std::memcpy(psa->pvData, bytes.data(), bytes.size());
  return psa;
}

// Multiplies the lengths of all dimensions, which the API numbers from 1. Bounds are inclusive, so
// 0 to 4 counts 5 and an empty dimension, 0 to -1, counts 0. The subtraction is done in 64 bits
// because the distance between two LONGs can exceed 32.
size_t ElementCount(SAFEARRAY* psa) {
  UINT dims = SafeArrayGetDim(psa);
  if (!dims) return 0;
  size_t n = 1;
  for (UINT d = 1; d <= dims; ++d) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(psa, d, &lo);
    SafeArrayGetUBound(psa, d, &hi);
    n *= static_cast<size_t>(static_cast<LONGLONG>(hi) - lo + 1);
  }
  return n;
}

// The type name of an object's interface, for a result that is an object.
std::string TypeNameOf(IDispatch* p) {
  ITypeInfo* ti = nullptr;
  if (!p || FAILED(p->GetTypeInfo(0, LOCALE_USER_DEFAULT, &ti)) || !ti) return "IDispatch";
  BSTR name = nullptr;
  std::string s = "IDispatch";
  if (SUCCEEDED(ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr)) && name)
    s = Utf16ToUtf8(BstrToUtf16(name));
  SysFreeString(name);
  ti->Release();
  return s;
}

}  // namespace

// VariantClear frees a string or by-value array but leaves by-reference data alone, so the array
// in ref is destroyed separately. For a by-value array ref stays null and nothing is freed twice.
ScriptArg::~ScriptArg() {
  VariantClear(&v);
  if (ref) SafeArrayDestroy(ref);
}

// The array still belongs to the argument. Arrays of other element types, such as i2array, give
// null.
SAFEARRAY* ScriptArg::ByteArray() const {
  if (v.vt == (VT_ARRAY | VT_UI1)) return v.parray;
  if (v.vt == (VT_BYREF | VT_ARRAY | VT_UI1)) return v.pparray ? *v.pparray : nullptr;
  return nullptr;
}

// high holds the first digit of a pair, or -1 between pairs. For "4A 6f" the first byte is 4 * 16
// + 10 = 74. Blanks may stand only between pairs, so "4 A" fails, as does an odd digit at the end;
// an empty text succeeds with no bytes. After a failure pBytes may hold the pairs read so far.
bool ParseHexBytes(const std::string& text, std::string* pBytes) {
  pBytes->clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (high >= 0) return false;  // a lone digit
      continue;
    }
    int d = HexDigit(c);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
    } else {
      pBytes->push_back(static_cast<char>(high * 16 + d));
      high = -1;
    }
  }
  return high < 0;
}

std::string HexOfBytes(const void* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  // The bytes are read as unsigned, since a negative char shifted right would give an index
  // outside the digits.
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    s.push_back(digits[b[i] >> 4]);
    s.push_back(digits[b[i] & 15]);
  }
  return s;
}

std::string HexOfArray(SAFEARRAY* psa) {
  if (!psa || !psa->pvData) return "";
  return HexOfBytes(psa->pvData, ElementCount(psa) * SafeArrayGetElemsize(psa));
}

// Expects a freshly made ScriptArg, because v is overwritten without being cleared. On failure v
// is still empty, so the argument can be destroyed as usual.
bool JsonToArg(const json& j, ScriptArg* a, std::string* pError) {
  VARIANT& v = a->v;
  if (j.is_boolean()) {
    v.vt = VT_BOOL;
    v.boolVal = j.get<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (j.is_number_integer() || j.is_number_unsigned()) {
    // Integers that fit a LONG become VT_I4 and larger ones VT_R8: 2147483647 stays an integer,
    // 2147483648 becomes a double. Unsigned values are tested separately so that a huge one is not
    // first turned into a negative number.
    if (j.is_number_unsigned() ? j.get<unsigned long long>() <= 0x7FFFFFFFull
                               : (j.get<long long>() >= std::numeric_limits<LONG>::min() &&
                                  j.get<long long>() <= std::numeric_limits<LONG>::max())) {
      v.vt = VT_I4;
      v.lVal = static_cast<LONG>(j.get<long long>());
    } else {
      v.vt = VT_R8;
      v.dblVal = j.get<double>();
    }
  } else if (j.is_number_float()) {
    v.vt = VT_R8;
    v.dblVal = j.get<double>();
  } else if (j.is_string()) {
    v.vt = VT_BSTR;
    v.bstrVal = Utf16ToBstr(Utf8ToUtf16(j.get<std::string>()));
  } else if (j.is_null()) {
    // Left empty: an argument with nothing in it.
  } else if (j.is_object() && j.size() == 1 && (j.contains("bytes") || j.contains("byref_bytes"))) {
    bool byRef = j.contains("byref_bytes");
    const json& hex = byRef ? j["byref_bytes"] : j["bytes"];
    std::string bytes;
    if (!hex.is_string() || !ParseHexBytes(hex.get<std::string>(), &bytes)) {
      *pError = std::string(byRef ? "byref_bytes" : "bytes") + " wants a string of hex digit pairs";
      return false;
    }
    SAFEARRAY* psa = BytesArray(bytes);
    if (!psa) {
      *pError = "no memory for the array";
      return false;
    }
    if (byRef) {
      // v points at the ref member and not at the local psa, so that the callee can reach the
      // descriptor through a pointer that outlives this function.
      a->ref = psa;
      v.vt = VT_BYREF | VT_ARRAY | VT_UI1;
      v.pparray = &a->ref;
    } else {
      v.vt = VT_ARRAY | VT_UI1;
      v.parray = psa;
    }
  } else if (j.is_object() && j.size() == 1 && j.contains("i2array")) {
    const json& list = j["i2array"];
    if (!list.is_array()) {
      *pError = "i2array wants a list of integers";
      return false;
    }
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(list.size()));
    if (!psa) {
      *pError = "no memory for the array";
      return false;
    }
    auto* p = static_cast<SHORT*>(psa->pvData);
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i].is_number_integer() || list[i].get<long long>() < -32768 || list[i].get<long long>() > 32767) {
        // The array is not in v yet, so the argument's destructor would not free it.
        SafeArrayDestroy(psa);
        *pError = "i2array wants integers from -32768 to 32767";
        return false;
      }
      p[i] = static_cast<SHORT>(list[i].get<long long>());
    }
    v.vt = VT_ARRAY | VT_I2;
    v.parray = psa;
  } else {
    *pError = "an argument is a number, a string, a boolean, {\"bytes\":…}, {\"byref_bytes\":…} or {\"i2array\":[…]}";
    return false;
  }
  return true;
}

json VariantToJson(const VARIANT& in) {
  const VARIANT* pv = &in;
  // One level of reference is followed. A null reference is left as it is and ends in the default
  // case.
  if (in.vt == (VT_BYREF | VT_VARIANT) && in.pvarVal) pv = in.pvarVal;
  const VARIANT& v = *pv;
  switch (v.vt) {
    case VT_EMPTY:
    // Both become JSON null, which JsonToArg in turn accepts as an empty argument.
    case VT_NULL: return nullptr;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_INT: return v.intVal;
    case VT_UI2: return v.uiVal;
    case VT_UI4: return v.ulVal;
    case VT_UINT: return v.uintVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_CY:
      // Whole currency values stay integers; others are decimals.
      if (v.cyVal.int64 % 10000 == 0) return v.cyVal.int64 / 10000;
      return static_cast<double>(v.cyVal.int64) / 10000.0;
    case VT_BOOL: return v.boolVal != VARIANT_FALSE;
    case VT_ERROR: return json{{"scode", v.scode}};
    case VT_BSTR: return Utf16ToUtf8(BstrToUtf16(v.bstrVal));
    case VT_DISPATCH: return json{{"object", TypeNameOf(v.pdispVal)}};
    case VT_UNKNOWN: return json{{"object", "IUnknown"}};
    case VT_ARRAY | VT_UI1: return json{{"bytes", HexOfArray(v.parray)}};
    case VT_BYREF | VT_ARRAY | VT_UI1: return json{{"bytes", HexOfArray(v.pparray ? *v.pparray : nullptr)}};
    case VT_ARRAY | VT_I2: {
      json list = json::array();
      // A missing array gives an empty list, not an error.
      if (v.parray && v.parray->pvData) {
        const auto* p = static_cast<const SHORT*>(v.parray->pvData);
        for (size_t i = 0, n = ElementCount(v.parray); i < n; ++i) list.push_back(p[i]);
      }
      return json{{"i2array", list}};
    }
    // A type without a JSON form is answered with its type number, so the script can still see
    // what came back.
    default: return json{{"vt", v.vt}};
  }
}
