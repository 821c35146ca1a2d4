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
  VARIANT tmp = *pvargSrc;
  if (!(tmp.vt & VT_BYREF)) {
    if (tmp.vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(pvargSrc->parray, &tmp.parray);
      if (FAILED(hr)) return hr;
    } else if (tmp.vt == VT_BSTR) {
      if (pvargSrc->bstrVal) {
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
    case VT_UI1: out->bVal = *src->pbVal; break;
    case VT_I2: out->iVal = *src->piVal; break;
    case VT_I4: out->lVal = *src->plVal; break;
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

// Numbers pass through a double; currency through its exact 64-bit count.
bool NumberOf(const VARIANT& v, double* pd) {
  switch (v.vt) {
    case VT_EMPTY: *pd = 0; return true;
    case VT_UI1: *pd = v.bVal; return true;
    case VT_I2: *pd = v.iVal; return true;
    case VT_I4: *pd = v.lVal; return true;
    case VT_R8: *pd = v.dblVal; return true;
    case VT_CY: *pd = static_cast<double>(v.cyVal.int64) / 10000.0; return true;
    case VT_BOOL: *pd = v.boolVal ? -1 : 0; return true;
    default: return false;
  }
}

bool IsAsciiSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Parses a numeric string: decimal with sign, fraction and exponent, or
// "&H"/"&O" hexadecimal or octal as automation strings may hold them.
HRESULT ParseNumber(BSTR b, double* pd) {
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
      *pd = static_cast<double>(static_cast<LONG>(bits));
      return S_OK;
    case tolvar_ole::RadixScan::kNone:
      break;
  }
  for (char c : a)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
      return DISP_E_TYPEMISMATCH;
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(a.c_str(), &end);
  if (*end) return DISP_E_TYPEMISMATCH;
  if (errno == ERANGE || !std::isfinite(d)) return DISP_E_OVERFLOW;
  *pd = d;
  return S_OK;
}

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
  double d;
  HRESULT hr = ParseNumber(b, &d);
  if (FAILED(hr)) return hr;
  *pb = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Rounds half to even, as automation's conversions do.
double RoundEven(double d) {
  std::fenv_t env;
  std::feholdexcept(&env);
  std::fesetround(FE_TONEAREST);
  double r = std::nearbyint(d);
  std::fesetenv(&env);
  return r;
}

HRESULT ToInteger(double d, double lo, double hi, LONGLONG* pv) {
  if (!std::isfinite(d)) return DISP_E_OVERFLOW;
  double r = RoundEven(d);
  if (r < lo || r > hi) return DISP_E_OVERFLOW;
  *pv = static_cast<LONGLONG>(r);
  return S_OK;
}

std::string FormatNumber(double d) {
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return buf;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

std::string FormatCurrency(LONGLONG v) {
  bool neg = v < 0;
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
        default: {
          double d;
          if (!NumberOf(src, &d)) return DISP_E_TYPEMISMATCH;
          return MakeString(FormatNumber(d), out);
        }
      }
    }
    default:
      break;
  }

  if (src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  if (vt == VT_BOOL) {
    if (src.vt == VT_BSTR) {
      HRESULT hr = BoolFromString(src.bstrVal, &out->boolVal);
      if (FAILED(hr)) return hr;
    } else if (src.vt == VT_CY) {
      out->boolVal = src.cyVal.int64 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
      double d;
      if (!NumberOf(src, &d)) return DISP_E_TYPEMISMATCH;
      out->boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    }
    out->vt = VT_BOOL;
    return S_OK;
  }

  double d;
  if (src.vt == VT_BSTR) {
    HRESULT hr = ParseNumber(src.bstrVal, &d);
    if (FAILED(hr)) return hr;
  } else if (!NumberOf(src, &d)) {
    return DISP_E_TYPEMISMATCH;
  }
  LONGLONG v = 0;
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_UI1:
      hr = ToInteger(d, 0, 255, &v);
      out->bVal = static_cast<BYTE>(v);
      break;
    case VT_I2:
      hr = ToInteger(d, -32768, 32767, &v);
      out->iVal = static_cast<SHORT>(v);
      break;
    case VT_I4:
      hr = ToInteger(d, -2147483648.0, 2147483647.0, &v);
      out->lVal = static_cast<LONG>(v);
      break;
    case VT_R8:
      out->dblVal = d;
      break;
    case VT_CY:
      if (src.vt != VT_BSTR && src.vt != VT_R8) {
        out->cyVal.int64 = static_cast<LONGLONG>(d) * 10000;
      } else {
        double scaled = RoundEven(d * 10000.0);
        if (!(scaled >= -9.2e18 && scaled <= 9.2e18)) return DISP_E_OVERFLOW;
        out->cyVal.int64 = static_cast<LONGLONG>(scaled);
      }
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  if (FAILED(hr)) return hr;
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

void ClearExcepInfo(EXCEPINFO* p) {
  if (!p) return;
  SysFreeString(p->bstrSource);
  SysFreeString(p->bstrDescription);
  SysFreeString(p->bstrHelpFile);
  std::memset(p, 0, sizeof *p);
}
