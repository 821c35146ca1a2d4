// Finding and creating the hosted control: by its ProgID through the
// registry when it is registered, otherwise straight from the Tolvar.ocx that
// was built beside this program, so a fresh build runs with nothing installed.
#pragma once
#include <string>

#include "ole/Unknown.h"

inline constexpr char kHostProgID[] = "TOLVAR.TolvarCtrl.1";

// The folder of the running program (native path).
std::string HostProgramFolder();

// A new control object (one reference) and how it was found ("registry" or
// the module path). On failure *pError says why, for the user.
HRESULT CreateHostedControl(IUnknown** ppUnk, std::string* pHow, std::string* pError);
