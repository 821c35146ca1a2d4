// The control's help, as a container finds it: the help file its type
// library names, in the folder of the control's module (the type library's
// help folder when the module is registered), shown by the help viewer.
#pragma once
#include <string>

#include "ole/Dispatch.h"

// The help file's path in Windows form (as the viewer takes it); empty with
// the reason, for the user, when there is none to show.
std::string ControlHelpFile(IDispatch* pControl, std::string* pError);
// Starts the help viewer on it; FALSE with the reason.
bool ShowControlHelp(IDispatch* pControl, std::string* pError);
