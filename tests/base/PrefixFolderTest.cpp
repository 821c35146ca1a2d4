// Where the platform keeps its files when no prefix is given: the XDG base
// directories' data folder, else the home folder's ~/.local/share, with the
// home folder from the password database when HOME is unset; never a folder
// that every such user would share.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/Paths.h"
#include "base/Registry.h"
#include "base/WinError.h"
#include "testkit/TempFolder.h"

namespace {

// Sets (or with nullopt unsets) environment variables for its lifetime.
class CEnvironment {
 public:
  CEnvironment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
  }
  ~CEnvironment() {
    for (const auto& [name, value] : m_saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

std::string PasswordHome() {
  passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

TEST(PrefixFolder, FollowsThePrefixTheXdgDataHomeAndTheHomeFolder) {
  const std::nullopt_t unset = std::nullopt;
  struct Case {
    const char* what;
    std::optional<std::string> prefix, dataHome, home;
    std::string expected;
  } cases[] = {
      {"the prefix first", "/p/q/", "/x", "/h", "/p/q"},
      {"the data home", unset, "/x/data/", "/h", "/x/data/tolvar"},
      {"an empty data home is unset", "", "", "/h", "/h/.local/share/tolvar"},
      {"a relative data home is ignored", unset, "rel/data", "/h", "/h/.local/share/tolvar"},
      {"the home folder", unset, unset, "/h/", "/h/.local/share/tolvar"},
      {"no HOME: the password database's", unset, unset, unset, PasswordHome() + "/.local/share/tolvar"},
      {"an empty HOME is unset", unset, unset, "", PasswordHome() + "/.local/share/tolvar"},
  };
  ASSERT_FALSE(PasswordHome().empty()) << "the test's user has no home in the password database";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEnvironment env{{"TOLVAR_PREFIX", c.prefix}, {"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}};
    EXPECT_EQ(GetPrefixFolder(), c.expected);
    EXPECT_EQ(GetDriveFolder('C'), c.expected + "/drive_c");
  }
  CEnvironment env{{"HOME", std::nullopt}};
  EXPECT_EQ(GetHomeFolder(), PasswordHome());
}

// The registry and the C: drive live in the data home's folder.
TEST(PrefixFolder, TheRegistryAndDriveCLiveUnderTheDataHome) {
  CTempFolder dir;
  {
    CEnvironment env{{"TOLVAR_PREFIX", std::nullopt}, {"XDG_DATA_HOME", dir.Path()}};
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tolvar", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(PathToNative("C:\\Program Files"), dir / "tolvar/drive_c/Program Files");
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "tolvar/registry.db"));
  // The next test's prefix is its own again.
  CTempPrefix prefix;
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tolvar", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

}  // namespace
