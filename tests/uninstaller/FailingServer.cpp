// A self-registering module whose unregistration fails, leaving an error
// code behind as a broken server would.
#include "base/WinError.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  SetLastError(ERROR_ACCESS_DENIED);
  return E_FAIL;
}
