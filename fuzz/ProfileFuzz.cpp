// Profile files: every section, key and value reads within its buffer; a
// write sets what then reads back and leaves every other key's value alone.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Profile.h"
#include "testkit/TempFolder.h"

namespace {

std::vector<std::string> List(const char* section, const char* file) {
  std::vector<char> buf(32768);
  GetPrivateProfileString(section, nullptr, "", buf.data(), static_cast<DWORD>(buf.size()), file);
  std::vector<std::string> out;
  for (const char* p = buf.data(); *p && out.size() < 16; p += std::strlen(p) + 1) out.push_back(p);
  return out;
}

std::string Value(const std::string& section, const std::string& key, const char* file) {
  char buf[512];
  DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), "", buf, sizeof buf, file);
  FUZZ_CHECK(n < sizeof buf && buf[n] == '\0');
  return std::string(buf, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzFolder() + "/fuzz.ini";
  const char* file = path.c_str();
  WriteNativeFile(path, Text(data, size));
  char small[4];
  DWORD n = GetPrivateProfileString(nullptr, nullptr, "", small, sizeof small, file);
  // A list ends in two zeros, also when it is cut.
  FUZZ_CHECK(n < sizeof small && small[n] == '\0' &&
             ((n > 0 && small[n - 1] == '\0') || (n + 1 < sizeof small && small[n + 1] == '\0')));
  std::map<std::pair<std::string, std::string>, std::string> before;
  std::vector<std::string> sections = List(nullptr, file);
  for (const std::string& s : sections) {
    for (const std::string& k : List(s.c_str(), file)) {
      before[{s, k}] = Value(s, k, file);
      GetPrivateProfileInt(s.c_str(), k.c_str(), 7, file);
    }
  }
  std::string section = sections.empty() ? "S" : sections[0];
  // A section the name cannot be written back as is left alone.
  if (section.find_first_of("[]\r\n") != std::string::npos || section.empty()) return 0;
  FUZZ_CHECK(WritePrivateProfileString(section.c_str(), "FuzzKey", "written", file));
  FUZZ_CHECK(Value(section, "FuzzKey", file) == "written");
  for (const auto& [where, value] : before) {
    if (where.second.size() == 7 && strncasecmp(where.second.c_str(), "FuzzKey", 7) == 0) continue;
    FUZZ_CHECK(Value(where.first, where.second, file) == value);
  }
  return 0;
}
