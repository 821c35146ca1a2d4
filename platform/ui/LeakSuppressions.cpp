// Leak reports that belong to system libraries, not to us: fontconfig, which
// the window system's fonts bring in, keeps its configuration for the life
// of the process. The sanitizer asks every program for these at start; every
// program loads this library, tests or not.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
