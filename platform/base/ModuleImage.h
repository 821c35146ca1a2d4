// Inside the platform: what the module, resource and version functions need
// to know about module files (ELF) and about the modules mapped in the process.
// Not installed: the platform's own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/WinTypes.h"

namespace tolvar_mod {

// A section of an ELF file, located through the file's section headers.
struct SectionPlace {
  uint64_t offset = 0;  // in the file
  uint64_t address = 0;  // in the image, before the load bias
  uint64_t size = 0;
  bool allocated = false;
};

// True for a file that starts like an ELF object.
bool IsElfFile(const std::string& nativePath);
bool FindSection(const std::string& nativePath, const char* name, SectionPlace* out);
// Reads a section's bytes from the file.
bool ReadSection(const std::string& nativePath, const char* name, std::string* bytes);
// The names of the libraries a module needs (its DT_NEEDED entries).
std::vector<std::string> NeededLibraries(const std::string& nativePath);

// A module mapped in this process.
struct LoadedModule {
  HMODULE handle = nullptr;  // where its image starts
  std::string nativePath;    // absolute when the loader knows it
  uintptr_t bias = 0;        // added to the file's addresses
};

// The module whose image holds the address (a module handle is one).
bool FindModuleOfAddress(const void* address, LoadedModule* out);
// The program itself.
LoadedModule ProgramModule();
// Every mapped module, the program first.
std::vector<LoadedModule> AllModules();

}  // namespace tolvar_mod
