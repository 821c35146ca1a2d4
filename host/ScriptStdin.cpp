/*
 * Supplies standard input as a stream whose buffer, when empty, is refilled only after a wait
 * inside the window system.
 */
#include "ScriptStdin.h"

#include <unistd.h>

#include <cerrno>
#include <streambuf>

#include "ui/TestHooks.h"

namespace {

class CServingStdin : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    UiWaitForInput(STDIN_FILENO);
    ssize_t n;
    do {
      n = read(STDIN_FILENO, m_buf, sizeof m_buf);
    } while (n < 0 && errno == EINTR);
    // End of input and a read error both end the stream. A short read is passed on at once, so a
    // single line need not fill the buffer.
    if (n <= 0) return traits_type::eof();
    setg(m_buf, m_buf, m_buf + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  char m_buf[4096];
};

}  // namespace

std::istream& ScriptStdin() {
  static CServingStdin s_buf;
  static std::istream s_in(&s_buf);
  return s_in;
}
