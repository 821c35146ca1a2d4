// A self-registering module whose unregistration fails, leaving an error
// code behind as a broken server would. Loaded where TOLVAR_LOADED_MARK is
// set, it leaves that file behind, so a test sees that it ran.
#include <cstdio>
#include <cstdlib>

#include "base/WinError.h"

__attribute__((constructor)) static void Loaded() {
  if (const char* mark = std::getenv("TOLVAR_LOADED_MARK"))
    if (FILE* f = std::fopen(mark, "w")) std::fclose(f);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  SetLastError(ERROR_ACCESS_DENIED);
  return E_FAIL;
}
