// The build tree installed as a user installs it, for the tests of test_embed.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EmbedRun.h"

// The tree installed into dir/stage; moved to dir/prefix when asked, since
// nothing in it may name where it was installed. Empty when it failed.
inline std::string Install(const CTempFolder& dir, bool bMove) {
  Ran r = Sh(Quoted(TOLVAR_CMAKE) + " --install " + Quoted(TOLVAR_BUILD_DIR) + " --prefix " + Quoted(dir / "stage"));
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  if (r.code != 0) return "";
  if (!bMove) return dir / "stage";
  std::filesystem::rename(dir / "stage", dir / "prefix");
  return dir / "prefix";
}
