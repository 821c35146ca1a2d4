// Running programs as a user's shell does: a command line, its exit code,
// its standard output and its standard error.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testkit/ShellQuote.h"
#include "testkit/TempFolder.h"

struct Ran {
  int code = -1;
  std::string out, err;
};

// Headless: the programs run on Qt's offscreen platform.
inline Ran Sh(const std::string& cmd) {
  static int s_n = 0;
  std::string errPath = "/tmp/embed-test-" + std::to_string(getpid()) + "-" + std::to_string(++s_n) + ".err";
  Ran r;
  FILE* p = popen(("QT_QPA_PLATFORM=offscreen " + cmd + " 2>" + Quoted(errPath)).c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadNativeFile(errPath);
  std::remove(errPath.c_str());
  return r;
}

inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The tree installed into dir/stage; moved to dir/prefix when asked.
inline std::string Install(const CTempFolder& dir, bool bMove) {
  Ran r = Sh(Quoted(TOLVAR_CMAKE) + " --install " + Quoted(TOLVAR_BUILD_DIR) + " --prefix " + Quoted(dir / "stage"));
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  if (r.code != 0) return "";
  if (!bMove) return dir / "stage";
  std::filesystem::rename(dir / "stage", dir / "prefix");
  return dir / "prefix";
}

// An example of examples/ configured and built as a project of its own
// against the installed package; empty on failure (with the reason).
inline std::string BuildExample(const CTempFolder& dir, const std::string& example, const std::string& prefix) {
  std::string build = dir / example;
  Ran conf = Sh(Quoted(TOLVAR_CMAKE) + " -S " + Quoted(TOLVAR_TEST_SOURCE_DIR "/examples/" + example) + " -B " +
                Quoted(build) + " -DCMAKE_PREFIX_PATH=" + Quoted(prefix) + " -DCMAKE_CXX_COMPILER=" +
                Quoted(TOLVAR_CXX) + " -DCMAKE_BUILD_TYPE=" + TOLVAR_BUILD_TYPE);
  EXPECT_EQ(conf.code, 0) << conf.out << conf.err;
  if (conf.code != 0) return "";
  Ran make = Sh(Quoted(TOLVAR_CMAKE) + " --build " + Quoted(build));
  EXPECT_EQ(make.code, 0) << make.out << make.err;
  return make.code == 0 ? build : "";
}
