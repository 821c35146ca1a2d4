// The payload the build makes: the sample archive as lha reads it (level-2
// headers, the archive's CRCs), archives from lzhpack whose header size is a
// multiple of 256, and the help's key table listing every shortcut the
// control's context menu shows.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "testkit/TempFolder.h"

namespace fs = std::filesystem;

namespace {

bool LhaTests(const std::string& archive) {
  std::string cmd = "'" LHA_PATH "' tq '" + archive + "' > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

class PayloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(LHA_PATH)) GTEST_SKIP() << "lha is not installed (lhasa in scripts/packages.txt)";
  }
  CTempFolder work;
};

TEST_F(PayloadTest, TheSampleArchiveIsLevelTwoAndReadsBackWhole) {
  std::string archive = PAYLOAD_DIR "/Sample.Lzh";
  ASSERT_TRUE(LhaTests(archive));
  std::string bytes = ReadNativeFile(archive);
  ASSERT_GT(bytes.size(), 21u);
  EXPECT_EQ(bytes.substr(2, 5), "-lh0-");
  EXPECT_EQ(bytes[20], 2);  // header level
  std::string cmd = "cd '" + work.Path() + "' && '" LHA_PATH "' xq '" + archive + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadNativeFile(work / "Sample.frm"), ReadNativeFile(SAMPLE_DIR "/Sample.frm"));
  EXPECT_EQ(ReadNativeFile(work / "Sample.bin"), ReadNativeFile(SAMPLE_DIR "/Sample.bin"));
}

TEST_F(PayloadTest, HeadersOfEveryLengthRead) {
  WriteNativeFile(work / "data", "some data");
  // 222 characters make a header of exactly 256 bytes; its neighbours too.
  for (size_t n : {1u, 221u, 222u, 223u, 255u}) {
    SCOPED_TRACE(n);
    std::string out = work / "t.lzh";
    std::string cmd = "'" LZHPACK_PATH "' '" + out + "' " + std::string(n, 'n') + "='" + work / "data" + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(LhaTests(out));
  }
  EXPECT_NE(std::system(("'" LZHPACK_PATH "' '" + work / "u.lzh" + "' a/b='" + work / "data" + "' 2>/dev/null").c_str()), 0);
}

TEST_F(PayloadTest, TheHelpListsEveryShortcutOfTheContextMenu) {
  // Compared without case: the menu writes "Ctrl+TAB", the help "Ctrl+Tab".
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  std::string help = lower(ReadNativeFile(PAYLOAD_DIR "/Tolvar.hlp"));
  std::string menu = ReadNativeFile(CONTROL_RESOURCES);
  std::regex shortcut(R"re(\\t((?:Ctrl\+|Shift\+)?[A-Z0-9]+)")re");
  int n = 0;
  for (std::sregex_iterator m(menu.begin(), menu.end(), shortcut), e; m != e; ++m, ++n) {
    std::string key = (*m)[1];
    if (key.rfind("Shift+", 0) == 0) key = key.substr(6);  // the Shift form is described with the key
    EXPECT_NE(help.find("<td>" + lower(key) + "</td>"), std::string::npos) << key;
  }
  EXPECT_GT(n, 10);
  // Every key the editor takes has its wording in the manual.
  EXPECT_EQ(help.find("undescribed"), std::string::npos);
}

}  // namespace
