// The installer, the uninstaller and the help viewer started without a
// display say so in one line and end with 1, as the host does, instead of
// Qt's lines and an abort.
#include <gtest/gtest.h>

#include "NoDisplay.h"

namespace {

TEST(NoDisplay, EveryProgramWithWindowsSaysItNeedsOneAndEndsWithOne) {
  CTempPrefix prefix;
  const struct {
    const char* path;
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
  } cases[] = {
      {GALVERIN_PATH, "Galverin", {}, {}},
      {DORNELZ_PATH, "_Dornelz.exe", {}, {}},
      {WINHLP32_PATH, "Winhlp32", {}, {}},
      {WINHLP32_PATH, "Winhlp32", {"Tolvar.hlp"}, {}},
      // A script asked to run on X11 has no display either.
      {GALVERIN_PATH, "Galverin", {"--script", "-"}, {"QT_QPA_PLATFORM=xcb"}},
      {DORNELZ_PATH, "_Dornelz.exe", {"--script", "-"}, {"QT_QPA_PLATFORM=xcb"}},
  };
  for (const auto& c : cases) ExpectSaysItNeedsADisplay(c.path, c.name, c.args, c.env);
}

}  // namespace
