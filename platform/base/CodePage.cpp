#include "base/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/CodePage_p.h"

namespace {

// iconv descriptors are not thread-safe; one set guarded by a lock is enough
// for the short strings that cross the system's edges.
std::mutex g_iconvLock;

std::string Convert(const char* to, const char* from, const std::string& in, const std::string& replacement,
                    size_t inUnit) {
  std::lock_guard<std::mutex> lock(g_iconvLock);
  // Opening a descriptor costs far more than a short conversion: keep one per
  // direction for the life of the process (never destroyed, so that a
  // conversion during the process's exit still finds it).
  static auto* s_open = new std::map<std::pair<std::string, std::string>, iconv_t>;
  iconv_t& cd = (*s_open)[{to, from}];
  if (!cd) cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return in;
  std::string out;
  out.reserve(in.size() * 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[1024];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // Invalid or incomplete sequence: emit the replacement and skip one unit.
      out += replacement;
      size_t unit = inUnit;
      if (std::strcmp(from, "UTF-8") == 0) {
        // Skip the whole character that has no counterpart, not just its first byte.
        unsigned char c = static_cast<unsigned char>(*src);
        unit = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        for (size_t i = 1; i < unit && i < srcLeft; ++i) {
          if ((static_cast<unsigned char>(src[i]) & 0xC0) != 0x80) {
            unit = i;
            break;
          }
        }
      }
      size_t skip = srcLeft < unit ? srcLeft : unit;
      src += skip;
      srcLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return out;
}

}  // namespace

namespace tolvar_cp {

std::u16string SystemCp932ToUtf16(const std::string& s) {
  return Utf8ToUtf16(Convert("UTF-8", "CP932", s, "\xEF\xBF\xBD", 1));
}

}  // namespace tolvar_cp

std::string Utf8ToCp932(const std::string& s) {
  // The system's conversion for the runs between the characters that only
  // the platform's table holds.
  std::string out;
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    for (const tolvar_cp::SingleByteExtra& e : tolvar_cp::kSingleByteExtras) {
      size_t n = std::strlen(e.utf8);
      if (s.compare(i, n, e.utf8) != 0) continue;
      out += Convert("CP932", "UTF-8", s.substr(run, i - run), "?", 1);
      out += static_cast<char>(e.byte);
      i += n - 1;
      run = i + 1;
      break;
    }
  }
  out += Convert("CP932", "UTF-8", s.substr(run), "?", 1);
  return out;
}

std::string Utf16ToCp932(const std::u16string& s) { return Utf8ToCp932(Utf16ToUtf8(s)); }

std::u16string Utf8ToUtf16(const std::string& s) {
  std::string raw = Convert("UTF-16LE", "UTF-8", s, std::string("\xFD\xFF", 2), 1);
  std::u16string out(raw.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                   (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& s) {
  std::string raw(s.size() * 2, '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    raw[2 * i] = static_cast<char>(s[i] & 0xFF);
    raw[2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
  return Convert("UTF-8", "UTF-16LE", raw, "\xEF\xBF\xBD", 2);
}

Cp932PathMarks FindCp932PathMarks(const std::string& s) {
  Cp932PathMarks m{std::string::npos, std::string::npos};
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsCp932LeadByte(c) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/')
      m.lastSep = i;
    else if (c == '.')
      m.lastDot = i;
  }
  return m;
}
