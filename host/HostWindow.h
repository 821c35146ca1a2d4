// The desktop window: menus around the form (open, save, the property
// dialog, design and run mode, the form file, the about box), the title with
// the file name and the modified state.
#pragma once
#include <string>

// Runs the window until it is closed (or, when quitAfterMs is not 0, until
// that much time has passed: for demonstrations and smoke tests); the exit code.
int RunHostWindow(int argc, char** argv, const std::string& dataFile, const std::string& formFile, int quitAfterMs);
