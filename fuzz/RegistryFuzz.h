// The registry text fuzzers' first step: the input parsed as registry text,
// or refused with a reason that names its line.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "RegistryText.h"

// False when the text does not read (the refusal checked).
inline bool ParseFuzzText(const uint8_t* data, size_t size, std::vector<tolvar_regtext::Op>* pOps) {
  std::istringstream in(Text(data, size));
  try {
    *pOps = tolvar_regtext::Parse(in);
  } catch (const tolvar_regtext::TextError& e) {
    FUZZ_CHECK(std::string(e.what()).compare(0, 5, "line ") == 0);
    return false;
  }
  return true;
}
