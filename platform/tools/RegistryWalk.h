// What tolvarreg does with the registry itself: walking a subtree to list or
// export it, and applying the changes an import reads. The fuzz target of
// the import and export round trip runs the same code.
#pragma once
#include <ostream>
#include <string>

#include "RegistryText.h"

namespace tolvar_regtext {

// A registry error as the tool says it.
std::string ErrorText(LONG r);

// Why a walk over the registry stopped: the key's path and the reason.
struct WalkError {
  std::string path, why;
};

// Visits one key (its path as the text names it); false with *err to stop.
using Visit = bool (*)(HKEY, const std::string&, std::ostream&, WalkError*);
// The key's values, as `list` shows them.
bool ListKey(HKEY key, const std::string& path, std::ostream& out, WalkError* err);
// The key's "[...]" line and values, as `export` writes them.
bool ExportKey(HKEY key, const std::string& path, std::ostream& out, WalkError* err);

// Runs the visit over the key named and its subtree, the key first (without
// a key, over every root but the classes view, which is a part of
// HKEY_LOCAL_MACHINE). 0; 1 with *err when a key failed; 2 when keyArg does
// not start with a root.
int WalkKeys(const std::string& keyArg, Visit visit, std::ostream& out, WalkError* err);

// Makes one change an import read; ERROR_SUCCESS or the registry's error.
LONG Apply(const Op& op);

}  // namespace tolvar_regtext
