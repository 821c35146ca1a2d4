// The states of the editor that decide which commands are enabled, every
// combination of them, and how a failure message names one.
#pragma once
#include <string>
#include <vector>

struct State {
  bool ro, sel, search, undo, redo, noText, clip;
};

inline std::string Describe(const State& s) {
  std::string r = s.ro ? "read-only " : "writable ";
  r += s.sel ? "selection " : "no-selection ";
  r += s.search ? "search " : "no-search ";
  r += s.undo ? "undo " : "";
  r += s.redo ? "redo " : "";
  r += s.noText ? "ENCODE_NONE " : "";
  r += s.clip ? "clipboard-text" : "clipboard-empty";
  return r;
}

inline std::vector<State> AllStates() {
  std::vector<State> v;
  for (int m = 0; m < 128; ++m)
    v.push_back({(m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0, (m & 16) != 0, (m & 32) != 0,
                 (m & 64) != 0});
  return v;
}
