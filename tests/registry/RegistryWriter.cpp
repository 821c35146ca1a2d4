// Writes keys and values into the registry of $TOLVAR_PREFIX and reads each
// back at once: registry_writer TAG COUNT [exit]. Exits 1 on the first
// failure; with "exit", ends through exit() instead of returning from main.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Registry.h"
#include "base/WinError.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "exit")) return 2;
  std::string tag = argv[1];
  int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    std::string path = "Software\\Race\\" + tag + "\\Key" + std::to_string(i);
    HKEY key = nullptr, shared = nullptr;
    DWORD disposition = 0, value = static_cast<DWORD>(i);
    LONG r = RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            &disposition);
    if (r == ERROR_SUCCESS)
      r = RegSetValueEx(key, "N", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    // Both writers also fill one key that they share.
    if (r == ERROR_SUCCESS)
      r = RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Race\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &shared,
                         nullptr);
    std::string name = tag + "_" + std::to_string(i);
    if (r == ERROR_SUCCESS)
      r = RegSetValueEx(shared, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                        static_cast<DWORD>(path.size() + 1));
    char back[256];
    DWORD size = sizeof back, type = 0;
    if (r == ERROR_SUCCESS) r = RegQueryValueEx(shared, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(back), &size);
    if (r == ERROR_SUCCESS && (type != REG_SZ || path != back)) r = ERROR_INVALID_PARAMETER;
    RegCloseKey(key);
    RegCloseKey(shared);
    if (r != ERROR_SUCCESS || disposition != REG_CREATED_NEW_KEY) {
      std::fprintf(stderr, "registry_writer %s: step %d failed (%ld, disposition %lu)\n", tag.c_str(), i,
                   static_cast<long>(r), static_cast<unsigned long>(disposition));
      return 1;
    }
  }
  if (argc == 4) std::exit(0);
  return 0;
}
