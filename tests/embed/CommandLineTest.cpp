// Every installed program's command line as a user meets it: --help (the
// usage on standard output), --version (its name and the package's
// version) and an option it lacks (one line on standard error, exit code 2),
// all with no display at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "EmbedRun.h"

namespace fs = std::filesystem;

namespace {

TEST(CommandLine, EveryInstalledProgramAnswersHelpVersionAndABadOption) {
  CTempPrefix dir;
  std::string prefix = Install(dir, true);
  ASSERT_FALSE(prefix.empty());
  std::vector<std::string> programs;
  for (const auto& e : fs::directory_iterator(prefix + "/bin")) programs.push_back(e.path().filename().string());
  std::sort(programs.begin(), programs.end());
  EXPECT_EQ(programs, (std::vector<std::string>{"Galverin", "Winhlp32", "_Dornelz.exe", "tolvar-host", "tolvarrc",
                                                "tolvarreg", "tolvarregsvr"}));
  const std::string headless = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  for (const std::string& name : programs) {
    std::string program = headless + Quoted(prefix + "/bin/" + name);
    Ran help = Sh(program + " --help");
    EXPECT_EQ(help.code, 0) << name << ": " << help.err;
    EXPECT_NE(help.out.find(name), std::string::npos) << name << ": " << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << name << ": " << help.out;
    EXPECT_EQ(help.err, "") << name;

    Ran version = Sh(program + " --version");
    EXPECT_EQ(version.code, 0) << name << ": " << version.err;
    EXPECT_EQ(version.out, name + " " TOLVAR_VERSION "\n") << name;

    Ran bad = Sh(program + " --no-such-option");
    EXPECT_EQ(bad.code, 2) << name << ": " << bad.out << bad.err;
    EXPECT_EQ(bad.out, "") << name;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << name << ": " << bad.err;
    EXPECT_NE(bad.err.find("no-such-option"), std::string::npos) << name << ": " << bad.err;
    EXPECT_EQ(bad.err.rfind(name + ": ", 0), 0u) << name << ": " << bad.err;
  }
}

}  // namespace
