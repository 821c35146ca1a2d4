// Leak reports that belong to system libraries, not to us: fontconfig keeps
// its configuration for the life of the process. The sanitizer asks every
// program for these at start.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
