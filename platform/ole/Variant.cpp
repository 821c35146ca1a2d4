#include "ole/Variant.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "ole/Dispatch.h"
#include "ole/RadixLiteral_p.h"
#include "ole/SafeArray.h"

// For storage that holds no value yet. It frees nothing, so using it on a variant that owns a
// string or reference leaks that.
void VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  std::memset(pvarg, 0, sizeof *pvarg);
  pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  HRESULT hr = S_OK;
  if (!(pvarg->vt & VT_BYREF)) {
    if (pvarg->vt & VT_ARRAY) {
      // If the array cannot be destroyed, the variant is left as it was and still owns it.
      hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else {
      switch (pvarg->vt) {
        case VT_BSTR:
          SysFreeString(pvarg->bstrVal);
          break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
          if (pvarg->punkVal) pvarg->punkVal->Release();
          break;
        default:
          break;
      }
    }
  }
  std::memset(pvarg, 0, sizeof *pvarg);
  pvarg->vt = VT_EMPTY;
  return hr;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  // The new value is acquired in tmp before the destination is cleared. A failed copy thus leaves
  // the destination alone, and a source kept alive only by the destination is not lost too early.
  // A by-reference value keeps its pointer, so both variants then refer to the same storage.
  VARIANT tmp = *pvargSrc;
  if (!(tmp.vt & VT_BYREF)) {
    if (tmp.vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(pvargSrc->parray, &tmp.parray);
      if (FAILED(hr)) return hr;
    } else if (tmp.vt == VT_BSTR) {
      if (pvargSrc->bstrVal) {
        // Copying by byte length keeps embedded zeros and odd lengths, which a copy up to the
        // terminator would lose.
        tmp.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                            SysStringByteLen(pvargSrc->bstrVal));
        if (!tmp.bstrVal) return E_OUTOFMEMORY;
      }
    } else if (tmp.vt == VT_UNKNOWN || tmp.vt == VT_DISPATCH) {
      if (tmp.punkVal) tmp.punkVal->AddRef();
    }
  }
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VARIANT undo = tmp;
    VariantClear(&undo);
    return hr;
  }
  *pvargDest = tmp;
  return S_OK;
}

namespace {

// A by-reference value as the value it points to (not owned).
bool Deref(const VARIANT* src, VARIANT* out) {
  VariantInit(out);
  if (!(src->vt & VT_BYREF)) {
    *out = *src;
    return true;
  }
  VARTYPE vt = src->vt & ~VT_BYREF;
  if (!src->byref) return false;
  if (vt & VT_ARRAY) {
    out->vt = vt;
    out->parray = *src->pparray;
    return true;
  }
  out->vt = vt;
  switch (vt) {
    case VT_I1: out->cVal = *src->pcVal; break;
    case VT_UI1: out->bVal = *src->pbVal; break;
    case VT_I2: out->iVal = *src->piVal; break;
    case VT_UI2: out->uiVal = *src->puiVal; break;
    case VT_I4: out->lVal = *src->plVal; break;
    case VT_UI4: out->ulVal = *src->pulVal; break;
    case VT_INT: out->intVal = *src->pintVal; break;
    case VT_UINT: out->uintVal = *src->puintVal; break;
    case VT_I8: out->llVal = *src->pllVal; break;
    case VT_UI8: out->ullVal = *src->pullVal; break;
    case VT_R4: out->fltVal = *src->pfltVal; break;
    case VT_R8: out->dblVal = *src->pdblVal; break;
    case VT_CY: out->cyVal = *src->pcyVal; break;
    case VT_BOOL: out->boolVal = *src->pboolVal; break;
    case VT_ERROR: out->scode = *src->pscode; break;
    case VT_BSTR: out->bstrVal = *src->pbstrVal; break;
    case VT_UNKNOWN: out->punkVal = *src->ppunkVal; break;
    case VT_DISPATCH: out->pdispVal = *src->ppdispVal; break;
    case VT_VARIANT:
      if (src->pvarVal->vt & VT_BYREF) return false;
      *out = *src->pvarVal;
      break;
    default:
      return false;
  }
  return true;
}

// A number on its way between types: whole numbers exactly (signed or
// unsigned 64 bits), currency as its exact count of ten-thousandths, the rest
// as a double; a Boolean is -1 or 0, remembered as one.
struct Number {
  enum Kind { kSigned, kUnsigned, kCurrency, kReal } kind = kSigned;
  LONGLONG i = 0;   // kSigned, kCurrency
  ULONGLONG u = 0;  // kUnsigned
  double d = 0;     // kReal
  bool bBool = false;

  static Number Signed(LONGLONG v) { return Number{kSigned, v, 0, 0, false}; }
  static Number Unsigned(ULONGLONG v) { return Number{kUnsigned, 0, v, 0, false}; }
  static Number Real(double v) { return Number{kReal, 0, 0, v, false}; }
  double AsDouble() const {
    switch (kind) {
      case kSigned: return static_cast<double>(i);
      case kUnsigned: return static_cast<double>(u);
      case kCurrency: return static_cast<double>(i) / 10000.0;
      case kReal: return d;
    }
    return d;
  }
  bool IsZero() const { return kind == kUnsigned ? u == 0 : kind == kReal ? d == 0 : i == 0; }
};

bool NumberOf(const VARIANT& v, Number* n) {
  switch (v.vt) {
    case VT_EMPTY: *n = Number::Signed(0); return true;
    case VT_I1: *n = Number::Signed(v.cVal); return true;
    case VT_UI1: *n = Number::Signed(v.bVal); return true;
    case VT_I2: *n = Number::Signed(v.iVal); return true;
    case VT_UI2: *n = Number::Signed(v.uiVal); return true;
    case VT_I4: *n = Number::Signed(v.lVal); return true;
    case VT_UI4: *n = Number::Signed(v.ulVal); return true;
    case VT_INT: *n = Number::Signed(v.intVal); return true;
    case VT_UINT: *n = Number::Signed(v.uintVal); return true;
    case VT_I8: *n = Number::Signed(v.llVal); return true;
    case VT_UI8: *n = Number::Unsigned(v.ullVal); return true;
    case VT_R4: *n = Number::Real(v.fltVal); return true;
    case VT_R8: *n = Number::Real(v.dblVal); return true;
    case VT_CY: *n = Number{Number::kCurrency, v.cyVal.int64, 0, 0, false}; return true;
    case VT_BOOL:
      *n = Number::Signed(v.boolVal ? -1 : 0);
      n->bBool = true;
      return true;
    default: return false;
  }
}

bool IsAsciiSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Parses a numeric string: decimal with sign, fraction and exponent, or
// "&H"/"&O" hexadecimal or octal as automation strings may hold them.
HRESULT ParseNumber(BSTR b, Number* pn) {
  std::u16string s = BstrToUtf16(b);
  size_t i = 0, e = s.size();
  while (i < e && IsAsciiSpace(s[i])) ++i;
  while (e > i && IsAsciiSpace(s[e - 1])) --e;
  std::string a;
  for (size_t k = i; k < e; ++k) {
    if (s[k] > 0x7F) return DISP_E_TYPEMISMATCH;
    a += static_cast<char>(s[k]);
  }
  if (a.empty()) return DISP_E_TYPEMISMATCH;
  DWORD bits = 0;
  switch (tolvar_ole::ScanRadixLiteral(a, true, &bits)) {
    case tolvar_ole::RadixScan::kBad:
      return DISP_E_TYPEMISMATCH;
    case tolvar_ole::RadixScan::kOk:
      // The literal is a 32-bit pattern, as in the languages that write them.
      *pn = Number::Signed(static_cast<LONG>(bits));
      return S_OK;
    case tolvar_ole::RadixScan::kNone:
      break;
  }
  for (char c : a)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
      return DISP_E_TYPEMISMATCH;
  char* end = nullptr;
  // A whole number is taken exactly where 64 bits hold it.
  if (a.find_first_of(".eE") == std::string::npos) {
    errno = 0;
    if (a[0] == '-') {
      long long v = std::strtoll(a.c_str(), &end, 10);
      if (!*end && errno == 0) return *pn = Number::Signed(v), S_OK;
    } else {
      unsigned long long v = std::strtoull(a.c_str(), &end, 10);
      if (!*end && errno == 0) return *pn = Number::Unsigned(v), S_OK;
    }
  }
  errno = 0;
  double d = std::strtod(a.c_str(), &end);
  if (*end) return DISP_E_TYPEMISMATCH;
  if (errno == ERANGE || !std::isfinite(d)) return DISP_E_OVERFLOW;
  *pn = Number::Real(d);
  return S_OK;
}

// Only s is folded, and only its ASCII letters, so word must be given in lower case.
bool EqualsNoCase(const std::u16string& s, const char* word) {
  size_t n = std::strlen(word);
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
    if (c != static_cast<char16_t>(word[i])) return false;
  }
  return true;
}

HRESULT BoolFromString(BSTR b, VARIANT_BOOL* pb) {
  std::u16string s = BstrToUtf16(b);
  size_t i = 0, e = s.size();
  while (i < e && IsAsciiSpace(s[i])) ++i;
  while (e > i && IsAsciiSpace(s[e - 1])) --e;
  std::u16string t = s.substr(i, e - i);
  if (EqualsNoCase(t, "true") || EqualsNoCase(t, "#true#")) return *pb = VARIANT_TRUE, S_OK;
  if (EqualsNoCase(t, "false") || EqualsNoCase(t, "#false#")) return *pb = VARIANT_FALSE, S_OK;
  Number n;
  HRESULT hr = ParseNumber(b, &n);
  if (FAILED(hr)) return hr;
  *pb = n.IsZero() ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}

// Rounds half to even, as automation's conversions do.
double RoundEven(double d) {
  std::fenv_t env;
  // Saves the caller's rounding mode and exception flags, which fesetenv restores below. To
  // nearest, 2.5 becomes 2 and 3.5 becomes 4.
  std::feholdexcept(&env);
  std::fesetround(FE_TONEAREST);
  double r = std::nearbyint(d);
  std::fesetenv(&env);
  return r;
}

// A currency count of ten-thousandths rounded to a whole number, half to even.
LONGLONG RoundCurrency(LONGLONG count) {
  LONGLONG q = count / 10000, r = count % 10000;
  if (r > 5000 || (r == 5000 && (q & 1))) ++q;
  else if (r < -5000 || (r == -5000 && (q & 1))) --q;
  return q;
}

// The number as a whole number in [lo, hi] (hi for unsigned targets up to
// 2^64 - 1): a Boolean's -1 gives all of an unsigned target's bits.
HRESULT ToInteger(const Number& n, LONGLONG lo, ULONGLONG hi, ULONGLONG* pBits) {
  bool negative = false;
  ULONGLONG magnitude = 0;
  switch (n.kind) {
    case Number::kSigned:
    case Number::kCurrency: {
      LONGLONG v = n.kind == Number::kSigned ? n.i : RoundCurrency(n.i);
      if (n.bBool && lo == 0 && v == -1) return *pBits = hi, S_OK;
      negative = v < 0;
      magnitude = negative ? 0 - static_cast<ULONGLONG>(v) : static_cast<ULONGLONG>(v);
      break;
    }
    case Number::kUnsigned:
      magnitude = n.u;
      break;
    case Number::kReal: {
      if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
      double r = RoundEven(n.d);
      if (r >= 18446744073709551616.0 || r < -9223372036854775808.0) return DISP_E_OVERFLOW;
      negative = r < 0;
      magnitude = static_cast<ULONGLONG>(negative ? -r : r);
      break;
    }
  }
  if (negative) {
    ULONGLONG limit = lo < 0 ? 0 - static_cast<ULONGLONG>(lo) : 0;
    if (magnitude > limit) return DISP_E_OVERFLOW;
    *pBits = 0 - magnitude;
  } else {
    if (magnitude > hi) return DISP_E_OVERFLOW;
    *pBits = magnitude;
  }
  return S_OK;
}

std::string FormatNumber(double d) {
  // Whole numbers below 1e15 are written without an exponent; 1e15 itself takes the other path and
  // becomes 1e+15.
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

// A single-precision value with the seven digits it holds.
std::string FormatSingle(float f) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
  return buf;
}

std::string FormatCurrency(LONGLONG v) {
  bool neg = v < 0;
  // Negating as unsigned also works for the lowest LONGLONG, whose magnitude a signed value cannot
  // hold. For -12500, u is 12500, giving "1", then ".2500" trimmed to ".25", and so "-1.25".
  unsigned long long u = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string s = std::to_string(u / 10000);
  unsigned frac = static_cast<unsigned>(u % 10000);
  if (frac) {
    char buf[8];
    std::snprintf(buf, sizeof buf, ".%04u", frac);
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    s += f;
  }
  return neg ? "-" + s : s;
}

// Widens byte by byte, which is right only for ASCII. The type is set last, so a failed allocation
// leaves out empty.
HRESULT MakeString(const std::string& ascii, VARIANT* out) {
  std::u16string w(ascii.begin(), ascii.end());
  out->bstrVal = Utf16ToBstr(w);
  if (!out->bstrVal) return E_OUTOFMEMORY;
  out->vt = VT_BSTR;
  return S_OK;
}

HRESULT Convert(const VARIANT& src, USHORT wFlags, VARTYPE vt, VARIANT* out) {
  VariantInit(out);
  if (src.vt & VT_ARRAY) {
    if (vt != src.vt) return DISP_E_TYPEMISMATCH;
    out->vt = vt;
    return SafeArrayCopy(src.parray, &out->parray);
  }
  if (vt == VT_EMPTY) return S_OK;
  if (src.vt == vt) return VariantCopy(out, &src);
  if (src.vt == VT_NULL || src.vt == VT_ERROR) return DISP_E_TYPEMISMATCH;

  switch (vt) {
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      if (src.vt != VT_UNKNOWN && src.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
      if (!src.punkVal) {
        out->vt = vt;
        return S_OK;
      }
      void* p = nullptr;
      HRESULT hr = src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
      if (FAILED(hr)) return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
      out->vt = vt;
      out->punkVal = static_cast<IUnknown*>(p);
      return S_OK;
    }
    case VT_BSTR: {
      switch (src.vt) {
        case VT_EMPTY:
          return MakeString("", out);
        case VT_BOOL:
          if (wFlags & VARIANT_ALPHABOOL) return MakeString(src.boolVal ? "True" : "False", out);
          return MakeString(src.boolVal ? "-1" : "0", out);
        case VT_CY:
          return MakeString(FormatCurrency(src.cyVal.int64), out);
        case VT_R4:
          return MakeString(FormatSingle(src.fltVal), out);
        case VT_R8:
          return MakeString(FormatNumber(src.dblVal), out);
        default: {
          Number n;
          if (!NumberOf(src, &n)) return DISP_E_TYPEMISMATCH;
          return MakeString(n.kind == Number::kUnsigned ? std::to_string(n.u) : std::to_string(n.i), out);
        }
      }
    }
    default:
      break;
  }

  if (src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  if (vt == VT_BOOL && src.vt == VT_BSTR) {
    HRESULT hr = BoolFromString(src.bstrVal, &out->boolVal);
    if (FAILED(hr)) return hr;
    out->vt = VT_BOOL;
    return S_OK;
  }

  Number n;
  if (src.vt == VT_BSTR) {
    HRESULT hr = ParseNumber(src.bstrVal, &n);
    if (FAILED(hr)) return hr;
  } else if (!NumberOf(src, &n)) {
    return DISP_E_TYPEMISMATCH;
  }
  // The whole-number targets: their range, and where the value goes.
  struct IntegerType {
    VARTYPE vt;
    LONGLONG lo;
    ULONGLONG hi;
  };
  static constexpr IntegerType kIntegers[] = {
      {VT_I1, -128, 127},
      {VT_UI1, 0, 255},
      {VT_I2, -32768, 32767},
      {VT_UI2, 0, 65535},
      {VT_I4, -2147483647LL - 1, 2147483647},
      {VT_INT, -2147483647LL - 1, 2147483647},
      {VT_UI4, 0, 4294967295u},
      {VT_UINT, 0, 4294967295u},
      {VT_I8, std::numeric_limits<LONGLONG>::min(), static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max())},
      {VT_UI8, 0, std::numeric_limits<ULONGLONG>::max()},
  };
  for (const IntegerType& t : kIntegers) {
    if (t.vt != vt) continue;
    ULONGLONG bits = 0;
    HRESULT hr = ToInteger(n, t.lo, t.hi, &bits);
    if (FAILED(hr)) return hr;
    out->ullVal = 0;
    switch (vt) {
      case VT_I1: out->cVal = static_cast<CHAR>(bits); break;
      case VT_UI1: out->bVal = static_cast<BYTE>(bits); break;
      case VT_I2: out->iVal = static_cast<SHORT>(bits); break;
      case VT_UI2: out->uiVal = static_cast<USHORT>(bits); break;
      case VT_I4: out->lVal = static_cast<LONG>(bits); break;
      case VT_INT: out->intVal = static_cast<INT>(bits); break;
      case VT_UI4: out->ulVal = static_cast<ULONG>(bits); break;
      case VT_UINT: out->uintVal = static_cast<UINT>(bits); break;
      case VT_I8: out->llVal = static_cast<LONGLONG>(bits); break;
      default: out->ullVal = bits; break;
    }
    out->vt = vt;
    return S_OK;
  }
  switch (vt) {
    case VT_BOOL:
      out->boolVal = n.IsZero() ? VARIANT_FALSE : VARIANT_TRUE;
      break;
    case VT_R4: {
      double d = n.AsDouble();
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out->fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8:
      out->dblVal = n.AsDouble();
      break;
    case VT_CY: {
      const LONGLONG kMaxUnits = std::numeric_limits<LONGLONG>::max() / 10000;
      if (n.kind == Number::kCurrency) {
        out->cyVal.int64 = n.i;
      } else if (n.kind == Number::kSigned) {
        if (n.i > kMaxUnits || n.i < -kMaxUnits) return DISP_E_OVERFLOW;
        out->cyVal.int64 = n.i * 10000;
      } else if (n.kind == Number::kUnsigned) {
        if (n.u > static_cast<ULONGLONG>(kMaxUnits)) return DISP_E_OVERFLOW;
        out->cyVal.int64 = static_cast<LONGLONG>(n.u) * 10000;
      } else {
        double scaled = RoundEven(n.d * 10000.0);
        if (!(scaled >= -9.2e18 && scaled <= 9.2e18)) return DISP_E_OVERFLOW;
        out->cyVal.int64 = static_cast<LONGLONG>(scaled);
      }
      break;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
  out->vt = vt;
  return S_OK;
}

}  // namespace

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  VARIANT v;
  if (!Deref(pvargSrc, &v)) return DISP_E_BADVARTYPE;
  return VariantCopy(pvarDest, &v);
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (vt & VT_BYREF) return DISP_E_BADVARTYPE;
  VARIANT src;
  if (!Deref(pvarSrc, &src)) return DISP_E_BADVARTYPE;
  VARIANT out;
  // src may still point at a string or object owned by pvargDest, so the conversion has to finish
  // before the destination is cleared.
  HRESULT hr = Convert(src, wFlags, vt, &out);
  if (FAILED(hr)) return hr;
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&out);
    return hr;
  }
  *pvargDest = out;
  return S_OK;
}

// The strings must be null or owned by the structure. Zeroing it afterwards lets a second call
// find nothing to free.
void ClearExcepInfo(EXCEPINFO* p) {
  if (!p) return;
  SysFreeString(p->bstrSource);
  SysFreeString(p->bstrDescription);
  SysFreeString(p->bstrHelpFile);
  std::memset(p, 0, sizeof *p);
}
