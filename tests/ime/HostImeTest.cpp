// The host on the display with the real input method: a user opens it with
// the 半角/全角 key in the text pane, types romaji, converts and commits,
// undoes and redoes, and finds the input method closed in the hexadecimal
// pane. Keys come from the X server (xdotool); the host's script mode reads
// the editor back.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ImeSession.h"
#include "base/CodePage.h"
#include "testkit/JapaneseText.h"
#include "testkit/TempFolder.h"

using json = nlohmann::ordered_json;

namespace {

// tolvar-host --script - on the display, one command and its answer at a time.
class CHost {
 public:
  explicit CHost(const std::string& errPath) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      close(in[1]);
      close(out[0]);
      execl(TOLVAR_HOST_PATH, TOLVAR_HOST_PATH, "--script", "-", "--size", "720x420", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_in = fdopen(in[1], "w");
    m_out = fdopen(out[0], "r");
  }
  ~CHost() { Finish(); }
  // Ends the script; the host's exit code (-1 when it had to be stopped).
  int Finish() {
    if (m_in) fclose(m_in);
    m_in = nullptr;
    int status = 0, code = -1;
    if (m_pid > 0) {
      // The host ends when its script does; a stuck one is stopped.
      pid_t done = 0;
      for (int i = 0; i < 1000 && (done = waitpid(m_pid, &status, WNOHANG)) == 0; ++i) usleep(10000);
      if (done == 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
      } else if (done == m_pid && WIFEXITED(status)) {
        code = WEXITSTATUS(status);
      }
      m_pid = -1;
    }
    if (m_out) fclose(m_out);
    m_out = nullptr;
    return code;
  }
  bool Started() const { return m_in && m_out; }

  json Send(const json& cmd) {
    std::string line = cmd.dump() + "\n";
    fputs(line.c_str(), m_in);
    fflush(m_in);
    std::string answer;
    char buf[4096];
    while (fgets(buf, sizeof buf, m_out)) {
      answer += buf;
      if (!answer.empty() && answer.back() == '\n') break;
    }
    return json::parse(answer, nullptr, false);
  }
  json State() { return Send({{"op", "state"}}); }
  json Ime() { return Send({{"op", "ime"}}); }
  std::vector<int> Bytes(int from, int count) {
    json a = Send({{"op", "cells"}, {"from", from}, {"count", count}});
    std::vector<int> b;
    for (const json& c : a.value("cells", json::array())) b.push_back(c.get<int>() & 0xFF);
    return b;
  }
  // Asks until the answer satisfies cond; the host runs its messages on
  // every command, so the input method is heard meanwhile.
  template <typename F>
  bool Until(const json& cmd, F cond, int timeoutMs = 5000) {
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
      if (cond(Send(cmd))) return true;
      usleep(20000);
    }
    return false;
  }

 private:
  pid_t m_pid = -1;
  FILE* m_in = nullptr;
  FILE* m_out = nullptr;
};

// An answer of the ime command that shows this composition.
auto Composing(const std::u16string& text) {
  return [utf8 = Utf16ToUtf8(text)](const json& a) { return a["composition"] == utf8; };
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int b = from; b < to; ++b) v.push_back(b);
  return v;
}

}  // namespace

TEST(HostImeTest, JapaneseTypedThroughTheInputMethodIsOneEditOfSixBytesAndOneUndoRecord) {
  REQUIRE_IME_SESSION();
  CTempFolder dir;
  std::string data;
  for (int b = 0x30; b < 0x50; ++b) data += static_cast<char>(b);
  WriteNativeFile(dir / "data.bin", data);
  CHost host(dir / "host.err");
  ASSERT_TRUE(host.Started());
  ASSERT_EQ(host.Send({{"op", "open"}, {"path", dir / "data.bin"}})["ok"], true) << ReadNativeFile(dir / "host.err");
  ASSERT_EQ(host.Send({{"op", "invoke"}, {"name", "Select"}, {"args", {0x13, 0x13}}})["ok"], true);

  // Into the text pane; there the 半角/全角 key opens the input method.
  XKey("ctrl+Tab");
  ASSERT_TRUE(host.Until({{"op", "state"}}, [](const json& s) { return s["pane"] == "text"; }));
  EXPECT_EQ(host.Ime()["open"], false);
  XKey("Zenkaku_Hankaku");
  ASSERT_TRUE(host.Until({{"op", "ime"}}, [](const json& a) { return a["open"] == true; }));

  XType("nihongo");
  ASSERT_TRUE(host.Until({{"op", "ime"}}, Composing(u"にほんご")))
      << host.Ime().dump();
  // Composed at the caret, nothing typed yet.
  json state = host.State();
  json ime = host.Ime();
  EXPECT_EQ(state["dataLength"], 32);
  EXPECT_EQ(ime["rect"]["x"], state["caretPos"]["x"]);
  EXPECT_EQ(ime["rect"]["y"], state["caretPos"]["y"]);
  ScreenShot("host-composing");
  XKey("space");
  ASSERT_TRUE(host.Until({{"op", "ime"}}, Composing(u"日本語")));
  ScreenShot("host-converted");
  XKey("Return");
  ASSERT_TRUE(host.Until({{"op", "state"}}, [](const json& s) { return s["dataLength"] == 38; }));
  EXPECT_EQ(host.Bytes(0x13, 6), (std::vector<int>{0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}));
  EXPECT_EQ(host.Bytes(0x19, 1), (std::vector<int>{0x43}));
  EXPECT_EQ(host.State()["caret"], 0x19);
  EXPECT_EQ(host.Ime()["composition"], "");
  ScreenShot("host-committed");

  // One record: one undo takes all six bytes back, a second finds nothing
  // more (else the redo would bring that back instead), one redo returns them.
  XKey("ctrl+u");
  ASSERT_TRUE(host.Until({{"op", "state"}}, [](const json& s) { return s["dataLength"] == 32; }));
  EXPECT_EQ(host.Bytes(0, 32), Range(0x30, 0x50));
  XKey("ctrl+u ctrl+r");
  ASSERT_TRUE(host.Until({{"op", "state"}}, [](const json& s) { return s["dataLength"] == 38; }));
  EXPECT_EQ(host.Bytes(0x13, 6), (std::vector<int>{0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}));

  // In the hexadecimal pane the input method is closed: the same letters are
  // digits there.
  XKey("ctrl+Tab");
  ASSERT_TRUE(host.Until({{"op", "state"}}, [](const json& s) { return s["pane"] == "hex"; }));
  EXPECT_EQ(host.Ime()["open"], false);
  int caret = host.State()["caret"].get<int>();
  XType("abc");
  ASSERT_TRUE(host.Until({{"op", "state"}}, [](const json& s) { return s["dataLength"] == 40; }));
  EXPECT_EQ(host.Bytes(caret, 2), (std::vector<int>{0xAB, 0xC0}));
  EXPECT_EQ(host.Ime()["composition"], "");
  ScreenShot("host-hexpane");

  // Back in the text pane it is open again, as it was left.
  XKey("ctrl+Tab");
  ASSERT_TRUE(host.Until({{"op", "state"}}, [](const json& s) { return s["pane"] == "text"; }));
  EXPECT_EQ(host.Ime()["open"], true);
  XType("a");
  EXPECT_TRUE(host.Until({{"op", "ime"}}, Composing(u"あ")));
  XKey("Escape");
  EXPECT_TRUE(host.Until({{"op", "ime"}}, Composing(u"")));
  EXPECT_EQ(host.State()["dataLength"], 40);
  EXPECT_EQ(host.Finish(), 0) << ReadNativeFile(dir / "host.err");
}

// The same input method with the text pane in EUC-JP and in UTF-8: what is
// committed, converted or not, arrives as the bytes iconv gives in the code
// page, one edit, with the caret behind them.
TEST(HostImeTest, CommitsInEucJpAndUtf8AreTheBytesIconvGives) {
  REQUIRE_IME_SESSION();
  const struct {
    const char* encoding;
    const char* iconvName;
  } cases[] = {{"EUC-JP", "EUC-JP-MS"}, {"UTF-8", "UTF-8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    CTempFolder dir;
    WriteNativeFile(dir / "data.bin", "0123");
    CHost host(dir / "host.err");
    ASSERT_TRUE(host.Started());
    ASSERT_EQ(host.Send({{"op", "open"}, {"path", dir / "data.bin"}})["ok"], true) << ReadNativeFile(dir / "host.err");
    ASSERT_EQ(host.Send({{"op", "viewmenu"}, {"encoding", c.encoding}})["encoding"], c.encoding);
    ASSERT_EQ(host.Send({{"op", "invoke"}, {"name", "Select"}, {"args", {2, 2}}})["ok"], true);
    XKey("ctrl+Tab");
    ASSERT_TRUE(host.Until({{"op", "state"}}, [](const json& s) { return s["pane"] == "text"; }));
    XKey("Zenkaku_Hankaku");
    ASSERT_TRUE(host.Until({{"op", "ime"}}, [](const json& a) { return a["open"] == true; }));

    // Converted: 日本語.
    XType("nihongo");
    ASSERT_TRUE(host.Until({{"op", "ime"}}, Composing(u"にほんご"))) << host.Ime().dump();
    XKey("space");
    ASSERT_TRUE(host.Until({{"op", "ime"}}, Composing(u"日本語")));
    XKey("Return");
    const std::string kanji = IconvFromUtf8(c.iconvName, U8(u8"日本語"));
    ASSERT_EQ(kanji.size(), std::string(c.encoding) == "UTF-8" ? 9u : 6u);
    const int after = 4 + static_cast<int>(kanji.size());
    ASSERT_TRUE(host.Until({{"op", "state"}}, [&](const json& s) { return s["dataLength"] == after; }))
        << host.State().dump();
    std::vector<int> want(kanji.begin(), kanji.end());
    for (int& b : want) b &= 0xFF;
    EXPECT_EQ(host.Bytes(2, static_cast<int>(kanji.size())), want);
    EXPECT_EQ(host.State()["caret"], 2 + static_cast<int>(kanji.size()));
    ScreenShot(std::string("host-committed-") + c.encoding);

    // Unconverted kana, committed as they are.
    XType("kana");
    ASSERT_TRUE(host.Until({{"op", "ime"}}, Composing(u"かな")));
    XKey("Return");
    const std::string kana = IconvFromUtf8(c.iconvName, U8(u8"かな"));
    ASSERT_TRUE(host.Until({{"op", "state"}},
                           [&](const json& s) { return s["dataLength"] == after + static_cast<int>(kana.size()); }));
    std::vector<int> wantKana(kana.begin(), kana.end());
    for (int& b : wantKana) b &= 0xFF;
    EXPECT_EQ(host.Bytes(after - 2, static_cast<int>(kana.size())), wantKana);
    // One undo takes one commit back.
    XKey("ctrl+u");
    ASSERT_TRUE(host.Until({{"op", "state"}}, [&](const json& s) { return s["dataLength"] == after; }));
    EXPECT_EQ(host.Finish(), 0) << ReadNativeFile(dir / "host.err");
  }
}
