// Late-bound calls by member name, as a script host makes them: the name
// through GetIDsOfNames, the arguments last first, a property put with its
// named argument. "DispFont.Size" reaches a member of an object property.
#pragma once
#include <string>
#include <vector>

#include "ole/Dispatch.h"

enum class DispKind { Get, Put, Method };

struct DispAnswer {
  HRESULT hr = S_OK;
  VARIANT result;         // VT_EMPTY unless the call answered a value
  SCODE scode = S_OK;     // the error's code: the exception's, or hr
  std::string description;  // UTF-8
  DWORD helpContext = 0;
  UINT argErr = 0;        // the argument at fault (first = 0), for type errors
  DispAnswer() { VariantInit(&result); }
  ~DispAnswer() { VariantClear(&result); }
  DispAnswer(const DispAnswer&) = delete;
  DispAnswer& operator=(const DispAnswer&) = delete;
};

// args in call order (first argument first); they may be changed by the
// callee (arrays filled, references written).
void InvokeByName(IDispatch* pDisp, const std::string& name, DispKind kind, std::vector<VARIANT>& args,
                  DispAnswer* pAnswer);

// A property read as a long; FALSE (and *p as it was) without a control,
// when the get fails or its value is no number.
BOOL GetLongByName(IDispatch* pDisp, const char* name, LONG* p);

// The platform's text for an HRESULT of a call that raised no exception.
std::string DescribeDispError(HRESULT hr);
