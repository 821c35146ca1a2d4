// What the fuzz targets share: a property that must hold (else the run stops
// as a finding), a private prefix for the files they touch, and a module file
// made around a run of resources.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken promise is a finding, like a crash: say which and stop.
#define FUZZ_CHECK(cond)                                                              \
  do {                                                                                \
    if (!(cond)) {                                                                    \
      std::fprintf(stderr, "%s:%d: fuzz property broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

// A folder of this process, made at the first call and removed at its end;
// it is the prefix (TOLVAR_PREFIX) too, and the window system runs headless.
const std::string& FuzzFolder();

// A module file (ELF) whose section ".tolvar_resources" holds the bytes.
std::string ModuleWithResources(const std::string& run);
// One entry of a resource run (see base/ResourceFormat.h).
std::string ResourceEntry(uint16_t typeId, uint16_t nameId, const std::string& data);

// The input as text.
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
