// The command line of the package's programs that read theirs without Qt:
// --help and --version answered alike by each, and one line on standard
// error for what a program does not take. (The Qt programs use
// QCommandLineParser to the same effect.)
// Not installed: for the package's own programs.
#pragma once
#include <string>

// The package's version, as the build was given it ("1.1.2.1").
const char* GetPackageVersion();

// When an argument before a "--" is --help or --version: prints the usage on
// standard output, or "NAME VERSION", and returns 0, the program's exit code.
// Otherwise -1, and the program goes on.
int AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* usage);

// True for an argument spelled as an option: "-x" or "--x", not "-" alone.
bool IsOptionArgument(const char* arg);

// Tells why a command line is refused in one line on standard error
// ("NAME: WHY (see NAME --help)") and returns 2, the exit code for it.
int RefuseCommandLine(const char* name, const std::string& why);
