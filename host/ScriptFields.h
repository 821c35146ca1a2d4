// What the host's script commands share: the session's error answers and
// typed fields, and the answers of automation errors.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "script/ScriptFields.h"

struct DispAnswer;

namespace script {

// {"ok":false,"scode":…,"description":…,"helpcontext":…}
nlohmann::ordered_json DispError(const DispAnswer& a);

inline constexpr char kNoWindow[] = "the control has no window";

}  // namespace script
