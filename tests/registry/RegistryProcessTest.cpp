/*
 * Starts other programs that write to the registry database of a temporary prefix, waits for them
 * to end, then reads back through the registry calls what they left. The programs are given this
 * process's environment and no folder argument, so the prefix has to exist before they start. One
 * test runs two writers at once; the other copies the database file alone into a second prefix and
 * looks there for the last key written.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Registry.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

// POSIX leaves this declaration to the program.
extern char** environ;

namespace {

// A failed spawn is recorded but the function still returns, so callers check for a pid above 0
// before waiting; waitpid with 0 would wait for any child in the process group.
pid_t StartWriter(const char* tag, const char* count) {
  const char* argv[] = {REGISTRY_WRITER, tag, count, nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, REGISTRY_WRITER, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  return pid;
}

// The first argument must be the program's path, since posix_spawn does not search PATH. The
// pointers borrow the strings in args, which outlive the call.
pid_t Start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

// Gives 0 only for a normal exit with status 0. A death by signal becomes 128 plus its number, as
// in a shell: signal 11 gives 139.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Two processes write into the same database at once: every call of both
// succeeds and nothing either of them wrote is lost.
TEST(RegistryProcesses, TwoWritersLoseNothing) {
  CTempPrefix prefix;
  // Must match the count passed to both writers as text.
  const int kCount = 120;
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
    // Reset on each turn, because the call replaces it with the length of the name found.
    DWORD n = sizeof name;
    if (RegEnumValue(shared, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ++values;
  }
  // Both writers add to this one key, so 240 values show that neither undid the other's.
  EXPECT_EQ(values, 2 * kCount);
  RegCloseKey(shared);
  for (const char* tag : {"A", "B"}) {
    for (int i = 0; i < kCount; ++i) {
      std::string path = std::string("Software\\Race\\") + tag + "\\Key" + std::to_string(i);
      HKEY key = nullptr;
      ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << path;
      DWORD v = 0, size = sizeof v;
      EXPECT_EQ(RegQueryValueEx(key, "N", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
      EXPECT_EQ(v, static_cast<DWORD>(i));
      RegCloseKey(key);
    }
  }
}

// However a program of ours ends, the database file alone is the registry:
// a copy of registry.db (a backup, a move to another machine) holds what the
// program wrote, also while another program has the store open.
TEST(RegistryProcesses, TheDatabaseFileAloneHoldsWhatEndedProgramsWrote) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* key;  // under HKEY_LOCAL_MACHINE
  } cases[] = {
      {"returns from main", {REGISTRY_WRITER, "A", "40"}, "Software\\Race\\A\\Key39"},
      {"ends through exit()", {REGISTRY_WRITER, "B", "40", "exit"}, "Software\\Race\\B\\Key39"},
      {"registers the control from its module and unloads it",
       {TOLVAR_REGSVR_PATH, "/s", TOLVAR_OCX_PATH},
       "Software\\Classes\\TOLVAR.TolvarCtrl.1\\CLSID"},
  };
  for (bool otherOpen : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (otherOpen ? ", this process has the store open" : ""));
      // A new prefix for each case, so a key left by an earlier one cannot satisfy the check.
      CTempPrefix prefix;
      HKEY root = nullptr;
      if (otherOpen) {
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &root), ERROR_SUCCESS);
      }
      pid_t pid = Start(c.args);
      ASSERT_GT(pid, 0);
      ASSERT_EQ(Wait(pid), 0);
      // The last program out folds the log away.
      if (!otherOpen) {
        // Checked only when this process has no key open, since an open store here would keep the
        // child from being the last one out.
        EXPECT_FALSE(std::filesystem::exists(prefix / "registry.db-wal"));
      }
      CTempPrefix copy;
      // Only the main file goes along, so anything still held just in the log would be missing
      // from the copy.
      std::filesystem::copy_file(prefix / "registry.db", copy / "registry.db");
      HKEY key = nullptr;
      EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, c.key, 0, KEY_READ, &key), ERROR_SUCCESS);
      RegCloseKey(key);
      // Held until after the copy and the lookup, so the store stays open throughout.
      if (root) RegCloseKey(root);
    }
  }
}

}  // namespace
