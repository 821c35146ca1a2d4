// Runs the built tolvar-host as a user or a batch job does: a script on its
// standard input or in a file, its answers read back line by line.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testkit/ShellQuote.h"
#include "testkit/TempFolder.h"

using json = nlohmann::ordered_json;

struct HostRun {
  std::vector<json> answers;
  std::vector<std::string> lines;  // stdout as printed
  std::string err;                 // stderr
  int exitCode = -1;
};

// args are passed as they are after the program; the script (when not empty)
// goes to standard input.
// shellPrefix runs before the host in the same shell (a ulimit, a variable).
inline HostRun RunHost(const CTempFolder& dir, const std::string& args, const std::string& stdinText = "",
                       const std::string& shellPrefix = "") {
  static int s_n = 0;
  std::string in = dir / ("in" + std::to_string(++s_n) + ".txt");
  std::string errPath = dir / ("err" + std::to_string(s_n) + ".txt");
  WriteNativeFile(in, stdinText);
  // The host speaks the locale's language: English unless a test asks for
  // another (a shellPrefix of "LC_ALL=ja_JP.UTF-8 ").
  std::string cmd = "unset LANGUAGE; export LC_ALL=C.UTF-8; " + shellPrefix + Quoted(TOLVAR_HOST_PATH) + " " + args + " < " + Quoted(in) + " 2> " + Quoted(errPath);
  HostRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadNativeFile(errPath);
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    r.lines.push_back(out.substr(start, end - start));
    r.answers.push_back(json::parse(r.lines.back(), nullptr, false));
    start = end + 1;
  }
  return r;
}

inline HostRun RunScript(const CTempFolder& dir, const std::vector<std::string>& script) {
  std::string text;
  for (const std::string& l : script) text += l + "\n";
  return RunHost(dir, "--script -", text);
}
