/*
 * Runs two instances of the REGISTRY_WRITER program at the same time, waits for both, then reads
 * the shared key and each writer's own keys to check that all of their registry writes arrived.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "base/Registry.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

extern char** environ;

namespace {

// The child gets this process's environment, so a TOLVAR_PREFIX set here leads it to the same
// database.
pid_t StartWriter(const char* tag, const char* count) {
  const char* argv[] = {REGISTRY_WRITER, tag, count, nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, REGISTRY_WRITER, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  return pid;
}

// Folds the outcome into one number: the exit code, 128 plus the signal number after a signal, or
// -1 if waiting failed. Zero therefore means a normal, successful exit.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Two processes write into the same database at once: every call of both
// succeeds and nothing either of them wrote is lost.
TEST(RegistryProcesses, TwoWritersLoseNothing) {
  CTempPrefix prefix;
  const int kCount = 120;
  // Both are started before either is waited for, so that their writes can overlap. The text "120"
  // must agree with kCount.
  pid_t a = StartWriter("A", "120");
  pid_t b = StartWriter("B", "120");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(Wait(a), 0);
  EXPECT_EQ(Wait(b), 0);

  HKEY shared = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Race\\Shared", 0, KEY_READ, &shared), ERROR_SUCCESS);
  int values = 0;
  for (DWORD i = 0;; ++i) {
    char name[64];
    DWORD n = sizeof name;
    if (RegEnumValue(shared, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ++values;
  }
  // Both writers put their values under this one key, 120 each, so a lost update would show as
  // fewer than 240.
  EXPECT_EQ(values, 2 * kCount);
  RegCloseKey(shared);
  for (const char* tag : {"A", "B"}) {
    for (int i = 0; i < kCount; ++i) {
      std::string path = std::string("Software\\Race\\") + tag + "\\Key" + std::to_string(i);
      HKEY key = nullptr;
      ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << path;
      DWORD v = 0, size = sizeof v;
      EXPECT_EQ(RegQueryValueEx(key, "N", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
      // Key number i must hold the number i, which catches mixed-up data as well as missing keys.
      EXPECT_EQ(v, static_cast<DWORD>(i));
      RegCloseKey(key);
    }
  }
}

}  // namespace
