// Dispatch maps: the members a control offers through IDispatch, each with
// its dispatch id, kind, type and the C++ members that carry it out. A
// control class lists them in a table (DispProperty, DispFunction ...) and
// returns it from GetDispatchMap; Invoke coerces scalar arguments to the
// listed types before the member runs.
#pragma once
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/String.h"
#include "ole/Dispatch.h"

class COleControl;

struct AFX_DISPMAP_ENTRY {
  enum Kind { property, method };
  LPCSTR lpszName;
  DISPID lDispID;
  Kind kind;
  VARTYPE vt;                   // the property's type, or the method's result (VT_EMPTY: none)
  std::vector<VARTYPE> params;  // a method's parameters; VT_VARIANT passes the argument as given
  // Reads the property or runs the method: args in call order, already coerced.
  std::function<void(COleControl*, VARIANT* args, VARIANT* pResult)> pfnGet;
  // Sets the property (null: the property cannot be set).
  std::function<void(COleControl*, const VARIANT& value)> pfnSet;
  BOOL bStock = FALSE;
};
typedef std::vector<AFX_DISPMAP_ENTRY> AFX_DISPMAP;

namespace dispmap {

// A coerced argument as the C++ parameter type wants it.
template <class T>
struct Arg {
  static T Get(const VARIANT& v) {
    static_assert(std::is_arithmetic_v<T>, "unsupported parameter type");
    switch (v.vt) {
      case VT_I2: return static_cast<T>(v.iVal);
      case VT_I4: return static_cast<T>(v.lVal);
      case VT_UI1: return static_cast<T>(v.bVal);
      case VT_BOOL: return static_cast<T>(v.boolVal ? 1 : 0);
      default: return T();
    }
  }
};
template <>
struct Arg<const VARIANT&> {
  static const VARIANT& Get(const VARIANT& v) { return v; }
};
// Strings arrive in the ANSI code page, as in the class library's ANSI build.
template <>
struct Arg<LPCSTR> {
  static CString Get(const VARIANT& v) { return BstrToAnsi(v.vt == VT_BSTR ? v.bstrVal : nullptr); }
};
// A wide parameter takes the automation string as it came, for texts that
// must not pass through the code page (file names).
template <>
struct Arg<LPCWSTR> {
  static LPCWSTR Get(const VARIANT& v) { return v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : u""; }
};
template <>
struct Arg<LPDISPATCH> {
  static LPDISPATCH Get(const VARIANT& v) { return v.vt == VT_DISPATCH ? v.pdispVal : nullptr; }
};

// A C++ result stored as the listed automation type.
template <class R>
void Result(VARIANT* out, VARTYPE vt, R value) {
  VariantInit(out);
  if constexpr (std::is_same_v<R, LPDISPATCH>) {
    out->vt = VT_DISPATCH;
    out->pdispVal = value;  // the getter's reference passes to the caller
  } else if constexpr (std::is_same_v<R, BSTR>) {
    out->vt = VT_BSTR;
    out->bstrVal = value;
  } else if constexpr (std::is_same_v<R, CString>) {
    out->vt = VT_BSTR;
    out->bstrVal = AnsiToBstr(value);
  } else {
    static_assert(std::is_arithmetic_v<R>, "unsupported result type");
    out->vt = vt;
    switch (vt) {
      case VT_I2: out->iVal = static_cast<SHORT>(value); break;
      case VT_I4: out->lVal = static_cast<LONG>(value); break;
      case VT_UI1: out->bVal = static_cast<BYTE>(value); break;
      case VT_BOOL: out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; break;
      default: out->vt = VT_EMPTY; break;
    }
  }
}

template <class C, class R, class... A, size_t... I>
void Call(C* p, R (C::*pfn)(A...), VARIANT* args, VARIANT* pResult, VARTYPE vt, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (p->*pfn)(Arg<A>::Get(args[I])...);
    VariantInit(pResult);
  } else {
    Result<R>(pResult, vt, (p->*pfn)(Arg<A>::Get(args[I])...));
  }
}

template <class>
struct SetterArg;
template <class B, class T>
struct SetterArg<void (B::*)(T)> {
  using type = T;
};

}  // namespace dispmap

// A method: R C::method(A...), its result type and its parameter types.
template <class C, class R, class... A>
AFX_DISPMAP_ENTRY DispFunction(LPCSTR lpszName, DISPID id, R (C::*pfn)(A...), VARTYPE vtResult,
                               std::vector<VARTYPE> params) {
  AFX_DISPMAP_ENTRY e{lpszName, id, AFX_DISPMAP_ENTRY::method, vtResult, std::move(params), nullptr, nullptr};
  e.pfnGet = [pfn, vtResult](COleControl* p, VARIANT* args, VARIANT* pResult) {
    dispmap::Call(static_cast<C*>(p), pfn, args, pResult, vtResult, std::index_sequence_for<A...>{});
  };
  return e;
}

// A property with a getter and a setter; the setter may be a member without
// arguments (SetNotSupported) for a property that cannot be set.
template <class C, class R, class S>
AFX_DISPMAP_ENTRY DispProperty(LPCSTR lpszName, DISPID id, R (C::*pfnGet)(), S pfnSet, VARTYPE vt) {
  AFX_DISPMAP_ENTRY e{lpszName, id, AFX_DISPMAP_ENTRY::property, vt, {}, nullptr, nullptr};
  e.pfnGet = [pfnGet, vt](COleControl* p, VARIANT*, VARIANT* pResult) {
    dispmap::Result<R>(pResult, vt, (static_cast<C*>(p)->*pfnGet)());
  };
  if constexpr (std::is_invocable_v<S, C*>) {
    e.pfnSet = [pfnSet](COleControl* p, const VARIANT&) { (static_cast<C*>(p)->*pfnSet)(); };
  } else {
    using T = typename dispmap::SetterArg<S>::type;
    e.pfnSet = [pfnSet](COleControl* p, const VARIANT& v) { (static_cast<C*>(p)->*pfnSet)(dispmap::Arg<T>::Get(v)); };
  }
  return e;
}
