// The payload the build makes: the sample archive as lha reads it (level-2
// headers, the archive's CRCs), archives from lzhpack whose header size is a
// multiple of 256, and the help's key table, which is the editor's command
// table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "base/CodePage.h"
#include "commands/CommandTable.h"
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

// The manual's key table is the command table's keys with their wording, in
// its order, and the two keys the template adds; every shortcut the context
// menu shows is among them.
TEST(HelpKeyTable, IsTheCommandTable) {
  const std::string help = ReadNativeFile(PAYLOAD_DIR "/Tolvar.hlp");
  const size_t from = help.find("<a name=\"keys\">");
  ASSERT_NE(from, std::string::npos);
  const size_t to = help.find("</table>", from);
  ASSERT_NE(to, std::string::npos);
  const std::string keys = help.substr(from, to - from);
  std::vector<std::pair<std::string, std::string>> rows;
  const std::regex row(R"re(<tr><td>([^<]*)</td><td>([^<]*)</td></tr>)re");
  for (std::sregex_iterator m(keys.begin(), keys.end(), row), e; m != e; ++m) rows.emplace_back((*m)[1], (*m)[2]);

  std::vector<std::pair<std::string, std::string>> want;
  for (const EditorCommand& c : EditorCommands()) {
    if (!c.key.vk) continue;
    ASSERT_NE(c.pszHelp, nullptr) << KeyText(c.key) << " has no wording in the manual";
    want.emplace_back(Cp932ToUtf8(KeyText(c.key)), Cp932ToUtf8(c.pszHelp));
  }
  want.emplace_back("Insert", Cp932ToUtf8("挿入モードと上書きモードを切り替えます"));
  want.emplace_back("Backspace", Cp932ToUtf8("カーソルの前の 1 文字、または選択範囲を削除します"));
  EXPECT_EQ(rows, want);
  EXPECT_GT(rows.size(), 20u);

  int menuKeys = 0;
  for (const EditorCommand& c : EditorCommands()) {
    if (!c.pszMenu) continue;
    const std::string item = MenuItemText(c);
    const size_t tab = item.find('\t');
    ASSERT_NE(tab, std::string::npos) << c.pszMenu << " shows no key";
    EXPECT_NE(keys.find("<tr><td>" + Cp932ToUtf8(item.substr(tab + 1)) + "</td>"), std::string::npos) << item;
    ++menuKeys;
  }
  EXPECT_EQ(menuKeys, 16);
  EXPECT_EQ(help.find("UNDESCRIBED"), std::string::npos);
}

}  // namespace
