// What the form file's reader and writer share, inside this folder only.
#pragma once
#include <string>

#include "ole/Variant.h"

namespace tolvar_form {

inline constexpr char kHeader[] = "TolvarForm 1";
// Controls are written at depth 1, their blocks below; the reader counts
// from 0 and refuses blocks nested deeper than kMaxDepth.
constexpr int kMaxDepth = 8;

// A property, class or control name: letters, digits, '_', '.' and bytes
// beyond ASCII.
bool IsName(const std::string& s);
// One value as it stands after "=": a text in quotes, &H… hexadecimal, a
// whole number (VT_I4), a decimal of at most four places that currency holds
// (VT_CY, exactly), or a double; false with *err saying what is wrong.
bool ParseValue(const std::string& text, VARIANT* v, std::string* err);

}  // namespace tolvar_form
