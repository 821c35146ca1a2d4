// tolvar-host in script mode with a modal window open: the about box opened
// by automation answers at once, is read and closed by the script, and the
// script goes on; a script that ends with it open still ends.
#include <gtest/gtest.h>

#include "HostRun.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(HostModal, TheAboutBoxAnswersOpenedAndTheScriptClosesIt) {
  CTempPrefix prefix;
  CTempFolder dir;
  const char* closers[] = {R"({"op":"dialog","key":27})", R"({"op":"dialog","id":1,"click":true})"};
  for (const char* closer : closers) {
    HostRun r = RunHost(dir, "--script -",
                        std::string(R"({"op":"invoke","name":"AboutBox"})") + "\n" + R"({"op":"dialog"})" + "\n" +
                            closer + "\n" + R"({"op":"dialog"})" + "\n" +
                            R"({"op":"invoke","name":"DataLength","kind":"get"})" + "\n");
    ASSERT_EQ(r.answers.size(), 5u) << r.err;
    const std::string caption = U8(u8"Tolvar ﾊﾞｲﾅﾘ ｴﾃﾞｨﾀのﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_EQ(r.answers[0], (json{{"ok", true}, {"opened", "dialog"}, {"caption", caption}, {"template", 100}}));
    EXPECT_EQ(r.answers[1]["caption"], caption);
    bool sawVersion = false;
    for (const json& c : r.answers[1]["controls"])
      sawVersion |= c["text"].get<std::string>().find("(Ver.1, 1, 2, 1)") != std::string::npos;
    EXPECT_TRUE(sawVersion) << r.lines[1];
    EXPECT_EQ(r.answers[2], (json{{"ok", true}, {"closed", "dialog"}})) << closer;
    EXPECT_EQ(r.answers[3], (json{{"ok", false}, {"error", "no dialog"}}));
    EXPECT_EQ(r.answers[4], (json{{"ok", true}, {"result", 0}}));
    EXPECT_EQ(r.exitCode, 1);  // the "no dialog" answer
  }
  // Ending with the box open closes it as its close box would.
  HostRun r = RunHost(dir, "--script -", R"({"op":"invoke","name":"AboutBox"})" "\n");
  ASSERT_EQ(r.answers.size(), 1u) << r.err;
  EXPECT_EQ(r.answers[0]["opened"], "dialog");
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
