/*
 * Calls a member of an automation object by name and gathers the outcome in one DispAnswer.
 * InvokeByName resolves a dotted name by getting the object before the first dot and calling
 * itself on the rest; a plain name becomes a DISPID, the arguments are reversed, and Invoke's
 * result or error is translated back into call order and UTF-8 text. GetLongByName is a property
 * get on top of this with a conversion to a long.
 */
#include "DispCall.h"

#include "base/CodePage.h"
#include "ole/OleVariant.h"

namespace {

HRESULT DispIdOf(IDispatch* pDisp, const std::string& name, DISPID* pId) {
  std::u16string w = Utf8ToUtf16(name);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(reinterpret_cast<LPCOLESTR>(w.c_str()))};
  return pDisp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, pId);
}

// Used for failures found before the member itself is invoked, where no exception details exist
// and both codes are the same.
void Fail(DispAnswer* a, HRESULT hr, const std::string& text) {
  a->hr = hr;
  a->scode = hr;
  a->description = text;
}

}  // namespace

std::string DescribeDispError(HRESULT hr) {
  switch (hr) {
    case DISP_E_UNKNOWNNAME: return "Unknown name.";
    case DISP_E_MEMBERNOTFOUND: return "Member not found.";
    case DISP_E_TYPEMISMATCH: return "Type mismatch.";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters.";
    case DISP_E_PARAMNOTOPTIONAL: return "Parameter not optional.";
    case DISP_E_PARAMNOTFOUND: return "Parameter not found.";
    case DISP_E_OVERFLOW: return "Out of present range.";
    case DISP_E_BADVARTYPE: return "Bad variable type.";
    case DISP_E_NONAMEDARGS: return "Does not support named arguments.";
    case DISP_E_EXCEPTION: return "Exception occurred.";
    case E_NOTIMPL: return "Not implemented.";
    case E_INVALIDARG: return "Invalid argument.";
    case E_OUTOFMEMORY: return "Out of memory.";
    case E_FAIL: return "Unspecified error.";
    default: return "The call failed.";
  }
}

void InvokeByName(IDispatch* pDisp, const std::string& name, DispKind kind, std::vector<VARIANT>& args,
                  DispAnswer* a) {
  if (!pDisp) return Fail(a, E_POINTER, "There is no object to call.");
  // Walk the object properties before the last dot.
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    std::vector<VARIANT> none;
    // obj owns the intermediate object and is cleared on leaving this block, after the nested call
    // below has returned. For "A.B.C" this gets A, then the nested call handles "B.C".
    DispAnswer obj;
    InvokeByName(pDisp, name.substr(0, dot), DispKind::Get, none, &obj);
    if (FAILED(obj.hr)) {
      a->hr = obj.hr;
      a->scode = obj.scode;
      a->description = obj.description;
      a->helpContext = obj.helpContext;
      return;
    }
    if (obj.result.vt != VT_DISPATCH || !obj.result.pdispVal)
      return Fail(a, DISP_E_TYPEMISMATCH, name.substr(0, dot) + " is not an object.");
    return InvokeByName(obj.result.pdispVal, name.substr(dot + 1), kind, args, a);
  }

  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = DispIdOf(pDisp, name, &id);
  if (FAILED(hr)) return Fail(a, hr, DescribeDispError(hr) + " (" + name + ")");

  // Automation passes the arguments last first.
  std::vector<VARIANT> rev(args.rbegin(), args.rend());
  // rev holds plain copies of the VARIANT structures, so both vectors refer to the same strings
  // and arrays. Only one set may be cleared: the one copied back into args, which stays the
  // caller's.
  DISPPARAMS dp = {rev.empty() ? nullptr : rev.data(), nullptr, static_cast<UINT>(rev.size()), 0};
  DISPID putId = DISPID_PROPERTYPUT;
  WORD flags = DISPATCH_METHOD;
  if (kind == DispKind::Get) flags = DISPATCH_PROPERTYGET;
  if (kind == DispKind::Put) {
    flags = DISPATCH_PROPERTYPUT;
    // Named arguments come first in the reversed array, so this name belongs to the last of args.
    // A put therefore needs the new value as its last argument, after any indexes.
    dp.rgdispidNamedArgs = &putId;
    dp.cNamedArgs = 1;
  }
  EXCEPINFO ei{};
  UINT argErr = 0;
  hr = pDisp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, kind == DispKind::Put ? nullptr : &a->result,
                     &ei, &argErr);
  // The callee may have changed the arguments in place (a filled array keeps
  // its descriptor; a reference was written through).
  for (size_t i = 0; i < args.size(); ++i) args[i] = rev[rev.size() - 1 - i];
  a->hr = hr;
  if (hr == DISP_E_EXCEPTION) {
    // A callee may postpone filling in the details, so this has to run before any field of ei is
    // read.
    if (ei.pfnDeferredFillIn) ei.pfnDeferredFillIn(&ei);
    // The full code wins, then the short one wrapped as an error of facility 0x0A: wCode 380
    // becomes 0x800A017C. With neither, the exception's own HRESULT stands.
    a->scode = ei.scode ? ei.scode : (ei.wCode ? MAKE_HRESULT(1, 0x0A, ei.wCode) : hr);
    a->description = ei.bstrDescription ? Utf16ToUtf8(BstrToUtf16(ei.bstrDescription)) : DescribeDispError(hr);
    a->helpContext = ei.dwHelpContext;
    // The description was copied to UTF-8 above, so its BSTR can go now.
    ClearExcepInfo(&ei);
  } else if (FAILED(hr)) {
    a->scode = hr;
    a->description = DescribeDispError(hr);
    if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND) {
      // puArgErr counts from the last argument.
      a->argErr = argErr < args.size() ? static_cast<UINT>(args.size() - 1 - argErr) : 0;
    }
  }
}

BOOL GetLongByName(IDispatch* pDisp, const char* name, LONG* p) {
  if (!pDisp) return FALSE;
  std::vector<VARIANT> none;
  DispAnswer a;
  InvokeByName(pDisp, name, DispKind::Get, none, &a);
  // The conversion accepts any type that can become a long, such as a short; *p is written only
  // once both the get and the conversion have succeeded.
  COleVariant v;
  if (FAILED(a.hr) || FAILED(VariantChangeType(&v, &a.result, 0, VT_I4))) return FALSE;
  *p = v.lVal;
  return TRUE;
}
