// Registry text (what tolvarreg imports): whatever reads is written again,
// key by key and value by value, into text that reads back the same.
#include <sstream>

#include "FuzzSupport.h"
#include "RegistryFuzz.h"
#include "RegistryText.h"

using namespace tolvar_regtext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Op> ops;
  if (!ParseFuzzText(data, size, &ops)) return 0;
  for (const Op& op : ops) {
    if (op.kind != Op::SetValue) continue;
    std::string key, line, why;
    FUZZ_CHECK(FormatKeyName(op.sub, &key, &why));  // it came from text
    if (!FormatValue(op.value, &line, &why)) continue;
    const char* root = op.root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE"
                       : op.root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER"
                       : op.root == HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT"
                                                      : "HKEY_USERS";
    std::istringstream again("REGEDIT4\n[" + std::string(root) + (key.empty() ? "" : "\\" + key) + "]\n" + line + "\n");
    std::vector<Op> back = Parse(again);
    FUZZ_CHECK(back.size() == 2 && back[1].kind == Op::SetValue);
    FUZZ_CHECK(back[1].root == op.root && back[1].sub == op.sub);
    FUZZ_CHECK(back[1].value.name == op.value.name && back[1].value.type == op.value.type &&
               back[1].value.data == op.value.data);
  }
  return 0;
}
