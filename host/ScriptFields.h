// What the script commands share: error answers and typed fields.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

struct DispAnswer;

namespace script {

// {"ok":false,"error":text}
nlohmann::ordered_json Error(const std::string& text);
// {"ok":false,"scode":…,"description":…,"helpcontext":…}
nlohmann::ordered_json DispError(const DispAnswer& a);
// A field of the expected type, or FALSE with a message saying what is
// wrong; a missing optional field leaves *pValue null.
bool Field(const nlohmann::ordered_json& cmd, const char* name, nlohmann::ordered_json::value_t type,
           const nlohmann::ordered_json** pValue, std::string* pError, bool optional = false);

inline constexpr char kNoWindow[] = "the control has no window";

}  // namespace script
