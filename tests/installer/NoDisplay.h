// A program with windows started where there is no display: one line on
// standard error naming it and saying it needs a display, exit code 1, and
// no abort (no signal, no core file in its folder).
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/TempFolder.h"

// extraEnv adds variables (QT_QPA_PLATFORM=xcb); DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM are taken away first. args follow the program; its
// standard input is empty.
inline void ExpectSaysItNeedsADisplay(const std::string& path, const std::string& name,
                                      const std::vector<std::string>& args = {},
                                      const std::vector<std::string>& extraEnv = {}) {
  SCOPED_TRACE(path);
  CTempFolder cwd;
  const std::string errPath = cwd / "stderr";
  pid_t pid = fork();
  if (pid == 0) {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(v);
    for (const std::string& e : extraEnv) putenv(const_cast<char*>(e.c_str()));
    if (chdir(cwd.Path().c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY), err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::string err = ReadNativeFile(errPath);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << ": " << err;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind(name + ": ", 0), 0u) << err;
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  for (const auto& e : std::filesystem::directory_iterator(cwd.Path()))
    EXPECT_EQ(e.path().filename().string().rfind("core", 0), std::string::npos) << e.path();
}
