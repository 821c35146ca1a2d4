// What script commands share: error answers and typed fields.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace script {

// {"ok":false,"error":text}
nlohmann::ordered_json Error(const std::string& text);
// A field of the expected type, or false with a message saying what is
// wrong; a missing optional field leaves *pValue null.
bool Field(const nlohmann::ordered_json& cmd, const char* name, nlohmann::ordered_json::value_t type,
           const nlohmann::ordered_json** pValue, std::string* pError, bool optional = false);

}  // namespace script
