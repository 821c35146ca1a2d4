// The registry tool's import and export through the registry itself: what an
// import puts in, export writes as text that, imported into an empty
// registry, exports to the same text again; nothing that reads fails to
// import there.
#include <sstream>

#include "FuzzSupport.h"
#include "RegistryFuzz.h"
#include "RegistryWalk.h"

using namespace tolvar_regtext;

namespace {

void Empty() {
  for (const Root& r : kRoots)
    if (r.key != HKEY_CLASSES_ROOT) FUZZ_CHECK(RegDeleteTree(r.key, nullptr) == ERROR_SUCCESS);
}

// The whole registry as `tolvarreg export` writes it, or false when a key or
// value cannot be written as text.
bool Export(std::string* text) {
  std::ostringstream out;
  out << "REGEDIT4\n";
  WalkError err;
  int rc = WalkKeys("", ExportKey, out, &err);
  FUZZ_CHECK(rc == 0 || (rc == 1 && !err.why.empty()));
  *text = out.str();
  return rc == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder();  // the registry of a private prefix
  Empty();
  std::vector<Op> ops;
  if (!ParseFuzzText(data, size, &ops)) return 0;
  // As the tool does: the changes up to the first the registry refuses.
  for (const Op& op : ops)
    if (Apply(op) != ERROR_SUCCESS) break;
  std::string first;
  if (!Export(&first)) return 0;
  Empty();
  std::istringstream again(first);
  for (const Op& op : Parse(again)) FUZZ_CHECK(Apply(op) == ERROR_SUCCESS);
  std::string second;
  FUZZ_CHECK(Export(&second));
  FUZZ_CHECK(second == first);
  return 0;
}
