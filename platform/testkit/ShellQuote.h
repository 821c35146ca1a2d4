// A word for a shell command line that a test builds: any path or text,
// quoted so that the shell passes it on unchanged.
#pragma once
#include <string>

inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
