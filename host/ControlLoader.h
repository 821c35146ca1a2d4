// Finding and creating the hosted control: by its ProgID through the
// registry when it is registered, otherwise straight from the package's own
// Tolvar.ocx (the build's bin/, or the installed module folder), so a fresh
// build or installation runs with nothing registered.
#pragma once
#include <string>

#include "ole/Unknown.h"

inline constexpr char kHostProgID[] = "TOLVAR.TolvarCtrl.1";

// A new control object (one reference) and how it was found ("registry" or
// the module path). On failure *pError says why, for the user.
HRESULT CreateHostedControl(IUnknown** ppUnk, std::string* pHow, std::string* pError);
