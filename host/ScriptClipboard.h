// The script command that reads and sets the desktop's clipboard.
#pragma once
#include <nlohmann/json.hpp>

// {"op":"clipboard"}: the formats on the clipboard with their contents;
// {"op":"clipboard","set":{…}}: puts exactly that there, as another program
// would.
nlohmann::ordered_json ClipboardCommand(const nlohmann::ordered_json& cmd);
