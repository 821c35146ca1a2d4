// A program's message boxes speak the user's language throughout, Qt's own
// buttons too, as the window system loads Qt's translation when it starts;
// and a box is as wide as its caption needs, so the title bar never cuts it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testkit/ShellQuote.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

const char kQtJapanese[] = "/usr/share/qt6/translations/qtbase_ja.qm";

struct Seen {
  int captionWidth = 0, width = 0;
  std::vector<std::string> buttons;
};

Seen Probe(const std::string& locale, const std::string& caption, const std::string& text) {
  std::string cmd = "unset LANGUAGE LC_MESSAGES LANG; LC_ALL=" + locale + " " BOXPROBE_PROGRAM " " + Quoted(caption) + " " +
                    Quoted(text) + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  Seen s;
  size_t first = out.find('|');
  s.captionWidth = std::atoi(out.substr(0, first).c_str());
  size_t bar = first == std::string::npos ? first : out.find('|', first + 1);
  s.width = first == std::string::npos ? 0 : std::atoi(out.substr(first + 1, bar - first - 1).c_str());
  while (bar != std::string::npos) {
    size_t next = out.find_first_of("|\n", bar + 1);
    s.buttons.push_back(out.substr(bar + 1, next - bar - 1));
    bar = next != std::string::npos && out[next] == '|' ? next : std::string::npos;
  }
  return s;
}

TEST(MessageBoxLanguage, QtsButtonsComeInTheUsersLanguage) {
  if (access(kQtJapanese, R_OK) != 0)
    GTEST_SKIP() << kQtJapanese << " is missing: install qt6-translations-l10n (scripts/packages.txt)";
  const std::string text = U8(u8"削除したら、元に戻せませんが、よろしいですか？");
  EXPECT_EQ(Probe("ja_JP.UTF-8", "x", text).buttons, (std::vector<std::string>{"OK", U8(u8"キャンセル")}));
  EXPECT_EQ(Probe("C.UTF-8", "x", text).buttons, (std::vector<std::string>{"OK", "Cancel"}));
}

TEST(MessageBoxLanguage, ABoxIsAsWideAsItsCaptionNeeds) {
  // Beside the caption's text a title bar shows its icon and three buttons:
  // at least 100 pixels more, whatever the text needs (up to the widest box
  // Qt makes on the screen).
  const std::string text = U8(u8"Pelmoraを削除しました");
  for (const std::string& caption : {U8(u8"アプリケーション削除"), std::string("x"), std::string(30, 'W')}) {
    SCOPED_TRACE(caption);
    Seen s = Probe("C.UTF-8", caption, text);
    ASSERT_GT(s.captionWidth, 0);
    EXPECT_GE(s.width, s.captionWidth + 100);
  }
}

}  // namespace
