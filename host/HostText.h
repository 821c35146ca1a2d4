// The host's own texts speak the user's language: Japanese under a Japanese
// locale, English under any other. The locale is read as the C library reads
// it for messages (LC_ALL, then LC_MESSAGES, then LANG), straight from the
// environment, so no generated system locale is needed. The control's texts
// are the control's and stay Japanese.
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>

inline bool HostSpeaksJapanese() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return std::strncmp(v, "ja", 2) == 0;
  }
  return false;
}

// Both texts UTF-8; the Japanese one as a u8 literal, whatever the source's
// narrow literals are.
inline std::string HostText(const char* en, const char8_t* ja) {
  return HostSpeaksJapanese() ? std::string(reinterpret_cast<const char*>(ja)) : std::string(en);
}
