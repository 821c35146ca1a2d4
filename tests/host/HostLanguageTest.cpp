// One language: the host's own texts follow the locale (Japanese under a
// Japanese one, English otherwise, LC_ALL before LC_MESSAGES before LANG),
// Qt's own texts come in the same language, and the control's texts stay
// Japanese whatever the locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "HostRun.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Looked at only to decide whether the test of Qt's texts can run; the host is not told this path.
const char kQtJapanese[] = "/usr/share/qt6/translations/qtbase_ja.qm";

// What one run of the host said, gathered from its answers. Fields stay empty when an answer is
// missing, so the comparisons in the tests fail instead of reading past the end.
struct Said {
  std::string hostError, controlError, notice, title, readOnly;
  json buttons;
};

// The locale is shell text placed right before the program, after RunHost's own export of
// LC_ALL=C.UTF-8. It must therefore end in a space, and an empty one means C.UTF-8.
Said RunIn(const CTempPrefix& prefix, const std::string& locale) {
  std::string big = prefix / "big.bin";
  if (!std::filesystem::exists(big)) {
    WriteNativeFile(big, "");
    // 16 << 20 is 16777216 bytes, and one more just passes the 16MB limit that the notice names.
    // The file is made once per prefix and used again by later runs.
    std::filesystem::resize_file(big, (16u << 20) + 1);
  }
  // The / binds tighter than +, so the path is joined first and the text around it is added
  // afterwards. none.bin is never made: the host's open and the control's LoadFrom each have to
  // report it in their own words.
  std::string script = R"({"op":"open","path":")" + prefix / "none.bin" + "\"}\n" +
                       R"({"op":"invoke","name":"LoadFrom","args":[")" + prefix / "none.bin" + "\"]}\n" +
                       R"({"op":"open","path":")" + big + "\"}\n" + R"({"op":"boxes"})" + "\n" +
                       R"({"op":"propdialog"})" + "\n";
  HostRun r = RunHost(prefix, "--script -", script, locale);
  Said s;
  EXPECT_EQ(r.answers.size(), 5u) << locale << r.err;
  // ASSERT_EQ works only in functions returning void, so the count is checked with EXPECT_EQ and
  // the early return keeps the indexing below within range.
  if (r.answers.size() != 5) return s;
  s.hostError = r.answers[0]["error"];
  s.controlError = r.answers[1]["description"];
  if (!r.answers[3]["boxes"].empty()) s.notice = r.answers[3]["boxes"][0]["text"];
  s.title = r.answers[4]["title"];
  s.buttons = r.answers[4]["buttons"];
  for (const json& row : r.answers[4]["rows"])
    if (row["name"] == "DataLength") s.readOnly = row["note"];
  return s;
}

TEST(HostLanguage, TheHostsTextsFollowTheLocaleAndTheControlsStayJapanese) {
  CTempPrefix prefix;
  const std::string notice = U8(u8"最大編集量[16MB]を超えたため、データを切り捨てました");
  const std::string cannotOpen = U8(u8"ファイルオープンできません。。");
  // Cases about LANG or LC_MESSAGES unset LC_ALL first, since the exported one would win over
  // them. The fourth sets LC_ALL against a Japanese LANG, and the last leaves RunHost's default.
  const struct {
    const char* locale;
    bool japanese;
  } cases[] = {{"LC_ALL=ja_JP.UTF-8 ", true},
               {"unset LC_ALL; LANG=ja_JP.UTF-8 ", true},
               {"unset LC_ALL; LANG=C.UTF-8 LC_MESSAGES=ja_JP.UTF-8 ", true},
               {"LC_ALL=C.UTF-8 LANG=ja_JP.UTF-8 ", false},
               {"unset LC_ALL; LANG=en_US.UTF-8 ", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    Said s = RunIn(prefix, c.locale);
    EXPECT_NE(s.hostError.find(c.japanese ? U8(u8"ファイルがありません") : "no such file"), std::string::npos)
        << s.hostError;
    EXPECT_EQ(s.title, c.japanese ? U8(u8"プロパティ") : "Properties");
    EXPECT_EQ(s.readOnly, c.japanese ? U8(u8"読み取り専用") : "read-only");
    // The control's error and its notice are compared with the same Japanese text in every case,
    // with no choice by locale.
    EXPECT_EQ(s.controlError, cannotOpen);
    EXPECT_EQ(s.notice, notice);
  }
}

TEST(HostLanguage, QtsOwnTextsComeInTheSameLanguage) {
  if (access(kQtJapanese, R_OK) != 0)
    GTEST_SKIP() << kQtJapanese << " is missing: install qt6-translations-l10n (scripts/packages.txt)";
  CTempPrefix prefix;
  json japanese = RunIn(prefix, "LC_ALL=ja_JP.UTF-8 ").buttons, english = RunIn(prefix, "").buttons;
  EXPECT_EQ(japanese, (json{"OK", U8(u8"キャンセル"), U8(u8"適用")}));
  EXPECT_EQ(english, (json{"OK", "Cancel", "Apply"}));
}

}  // namespace
