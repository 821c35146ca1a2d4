// Standard input for a script that arrives as it is written (a pipe, a
// terminal): while the next line has not come, the window system keeps
// running, so the desktop's requests are answered meanwhile — another
// program pasting what this host put on the clipboard.
#pragma once
#include <istream>

std::istream& ScriptStdin();
