// The clipboard between processes on a real X display (Xvfb): a host copies
// and, while it is still running, another host pastes; a plain Qt program's
// text pastes into a host; a host that has exited leaves nothing promised.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testkit/TempFolder.h"

namespace {

using json = nlohmann::ordered_json;

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
// Japanese, then é and an emoji, which code page 932 lacks, then A.
const std::string kOutsideText = U8(u8"日本語") + "\xC3\xA9" "\xF0\x9F\x98\x80" "A";

long long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// A program run with pipes on its standard input and output.
class CChild {
 public:
  CChild() = default;
  CChild(const CChild&) = delete;
  CChild& operator=(const CChild&) = delete;
  ~CChild() {
    CloseInput();
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
  }

  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) return false;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], devnull}) close(fd);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    return m_pid > 0;
  }

  void Write(const std::string& line) {
    std::string s = line + "\n";
    if (write(m_in, s.data(), s.size()) != static_cast<ssize_t>(s.size())) ADD_FAILURE() << "write failed";
  }
  void CloseInput() {
    if (m_in >= 0) close(m_in);
    m_in = -1;
  }

  // The next line of output, or "" after the timeout or at its end.
  std::string ReadLine(int timeoutMs = 20000) {
    const long long until = NowMs() + timeoutMs;
    for (;;) {
      size_t nl = m_buf.find('\n');
      if (nl != std::string::npos) {
        std::string line = m_buf.substr(0, nl);
        m_buf.erase(0, nl + 1);
        return line;
      }
      const int left = static_cast<int>(until - NowMs());
      if (left <= 0) return "";
      pollfd p = {m_out, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) return "";
      char buf[4096];
      ssize_t n = read(m_out, buf, sizeof buf);
      if (n <= 0) return "";
      m_buf.append(buf, static_cast<size_t>(n));
    }
  }
  json Answer(const std::string& command) {
    Write(command);
    std::string line = ReadLine();
    json a = json::parse(line, nullptr, false);
    if (a.is_object()) return a;
    ADD_FAILURE() << "no answer to " << command << (line.empty() ? "" : ": " + line);
    return json::object();
  }

  // The exit code, after closing the input.
  int Wait() {
    CloseInput();
    int status = 0;
    if (waitpid(m_pid, &status, 0) != m_pid) return -1;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_in = -1, m_out = -1;
  std::string m_buf;
};

// The program's path through PATH, or "".
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string candidate = p.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

class ClipboardProcesses : public ::testing::Test {
 protected:
  CTempFolder prefix;
  std::unique_ptr<CChild> xvfb;
  std::string display;

  void SetUp() override {
    const std::string server = FindOnPath("Xvfb");
    if (server.empty()) GTEST_SKIP() << "Xvfb is not installed (package xvfb): the real X clipboard is not tested";
    // The displays of this suite are :180 to :189; Xvfb says on the pipe
    // which one it took once it accepts clients, and refuses one in use; it
    // keeps running between hosts (a reset drops the clients connecting).
    for (int d = 180; d < 190 && display.empty(); ++d) {
      xvfb = std::make_unique<CChild>();
      std::string name = ":" + std::to_string(d);
      if (xvfb->Start({server, name, "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"}, {}) &&
          xvfb->ReadLine(10000) == std::to_string(d))
        display = name;
    }
    ASSERT_FALSE(display.empty()) << "no free display among :180 to :189";
  }

  std::vector<std::string> Env() const {
    return {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "TOLVAR_PREFIX=" + prefix.Path(), "ASAN_OPTIONS=detect_leaks=0"};
  }

  // A host in script mode on the display, fed line by line.
  bool StartHost(CChild* host) { return host->Start({TOLVAR_HOST_PATH, "--script", "-"}, Env()); }
};

const char kSetData[] = R"({"op":"invoke","name":"SetData","args":[{"bytes":"0041ff42"},4]})";
const char kSelectAll[] = R"({"op":"invoke","name":"Select","args":[0,3]})";
const char kGetData[] = R"({"op":"invoke","name":"GetData","args":[{"bytes":"000000000000000000000000"},12]})";

std::string Key(char letter) {
  return R"({"op":"key","vk":)" + std::to_string(static_cast<int>(letter)) + R"(,"ctrl":true})";
}

// Ctrl+V in the host, then its data (GetData into 12 bytes).
json PasteAndGetData(CChild& host) {
  if (host.Answer(Key('V')).value("ok", false) != true) ADD_FAILURE() << "Ctrl+V was refused";
  return host.Answer(kGetData);
}

TEST_F(ClipboardProcesses, WhatOneHostCopiesAnotherPastesWhileTheFirstRuns) {
  CChild first;
  ASSERT_TRUE(StartHost(&first));
  ASSERT_EQ(first.Answer(kSetData).value("ok", false), true);
  ASSERT_EQ(first.Answer(kSelectAll).value("ok", false), true);
  ASSERT_EQ(first.Answer(Key('C')).value("ok", false), true);

  CChild second;
  ASSERT_TRUE(StartHost(&second));
  json seen = second.Answer(R"({"op":"clipboard"})");
  EXPECT_EQ(seen.value("private", ""), "030000000041ff");
  EXPECT_FALSE(seen.contains("text"));
  json data = PasteAndGetData(second);
  EXPECT_EQ(data.value("result", -1), 3);
  EXPECT_EQ(data.value("array", ""), "0041ff000000000000000000");

  // A dump copy in the second reaches the first as text, which it pastes
  // as the digits themselves.
  ASSERT_EQ(second.Answer(R"({"op":"invoke","name":"Select","args":[0,2]})").value("ok", false), true);
  ASSERT_EQ(second.Answer(Key('D')).value("ok", false), true);
  json text = first.Answer(R"({"op":"clipboard"})");
  EXPECT_EQ(text.value("text", ""), "0041");
  EXPECT_FALSE(text.contains("private"));
  ASSERT_EQ(first.Answer(R"({"op":"invoke","name":"Select","args":[4,4]})").value("ok", false), true);
  EXPECT_EQ(PasteAndGetData(first).value("array", ""), "0041ff423030343100000000");
  EXPECT_EQ(second.Wait(), 0);

  // Once the host that holds the clipboard has gone, nothing is offered.
  EXPECT_EQ(first.Wait(), 0);
  CChild third;
  ASSERT_TRUE(StartHost(&third));
  json after = third.Answer(R"({"op":"clipboard"})");
  EXPECT_EQ(after.value("formats", json::array()), json::array());
  ASSERT_EQ(third.Answer(kSetData).value("ok", false), true);
  EXPECT_EQ(PasteAndGetData(third).value("result", -1), 4);
  EXPECT_EQ(third.Wait(), 0);
}

TEST_F(ClipboardProcesses, APlainQtProgramsTextPastesAsCodePage932) {
  CChild qt;
  ASSERT_TRUE(qt.Start({TOLVAR_QTCLIP_PATH, kOutsideText}, Env()));
  ASSERT_EQ(qt.ReadLine(), "ready");
  CChild host;
  ASSERT_TRUE(StartHost(&host));
  json seen = host.Answer(R"({"op":"clipboard"})");
  EXPECT_EQ(seen.value("text", ""), kOutsideText);
  EXPECT_EQ(seen.value("textBytes", ""), "93fa967b8cea3f3f41");
  json data = PasteAndGetData(host);
  EXPECT_EQ(data.value("result", -1), 9);
  EXPECT_EQ(data.value("array", "").substr(0, 18), "93fa967b8cea3f3f41");
  EXPECT_EQ(host.Wait(), 0);
  EXPECT_EQ(qt.Wait(), 0);
}

TEST_F(ClipboardProcesses, ABlockSetAsAnotherProgramWouldIsReadByAnotherHost) {
  CChild setter;
  ASSERT_TRUE(StartHost(&setter));
  // A malformed block: its count says 16, it holds 2.
  ASSERT_EQ(setter.Answer(R"({"op":"clipboard","set":{"private":"10000000abcd","text":"ignored"}})").value("ok", false),
            true);
  CChild host;
  ASSERT_TRUE(StartHost(&host));
  json seen = host.Answer(R"({"op":"clipboard"})");
  EXPECT_EQ(seen.value("private", ""), "10000000abcd");
  EXPECT_EQ(seen.value("text", ""), "ignored");
  json data = PasteAndGetData(host);
  EXPECT_EQ(data.value("result", -1), 2);
  EXPECT_EQ(data.value("array", "").substr(0, 4), "abcd");
  EXPECT_EQ(host.Wait(), 0);
  EXPECT_EQ(setter.Wait(), 0);
}

}  // namespace
