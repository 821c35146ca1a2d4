// Running programs as a user's shell does: a command line, its exit code,
// its standard output and its standard error.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "testkit/TempFolder.h"

struct Ran {
  int code = -1;
  std::string out, err;
};

inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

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
