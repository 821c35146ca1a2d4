#include "base/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "base/CodePage.h"

namespace {

std::mutex g_driveLock;
// Explicit mappings; C: and Z: have defaults that follow the prefix.
std::map<char, std::string> g_drives;
std::map<char, bool> g_removed;

std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The names of a native path with "." and ".." resolved.
std::vector<std::string> SplitNormalised(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&] {
    if (cur.empty() || cur == ".") {
    } else if (cur == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(cur);
    }
    cur.clear();
  };
  for (char c : s) {
    if (c == '/') flush();
    else cur += c;
  }
  flush();
  return parts;
}

}  // namespace

std::string GetPrefixFolder() {
  const char* p = std::getenv("TOLVAR_PREFIX");
  if (p && *p) return StripTrailingSlashes(p);
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/tolvar";
}

bool IsWindowsPath(LPCSTR path) {
  return path && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string GetDriveFolder(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::lock_guard<std::mutex> lock(g_driveLock);
  auto it = g_drives.find(letter);
  if (it != g_drives.end()) return it->second;
  if (g_removed.count(letter)) return std::string();
  if (letter == 'C') return GetPrefixFolder() + "/drive_c";
  if (letter == 'Z') return "/";
  return std::string();
}

void SetDriveFolder(char letter, const std::string& nativeFolder) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::lock_guard<std::mutex> lock(g_driveLock);
  if (nativeFolder.empty()) {
    g_drives.erase(letter);
    g_removed[letter] = true;
  } else {
    g_drives[letter] = StripTrailingSlashes(nativeFolder);
    g_removed.erase(letter);
  }
}

DWORD GetMappedDrives() {
  DWORD mask = 0;
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (!GetDriveFolder(c).empty()) mask |= 1u << (c - 'A');
  }
  return mask;
}

std::string PathToNative(LPCSTR path) {
  if (!path) return std::string();
  if (!IsWindowsPath(path)) return Cp932ToUtf8(path);
  std::string folder = GetDriveFolder(path[0]);
  if (folder.empty()) return std::string();
  // Split on both separators before converting: a trail byte of a double-byte
  // character may equal '\' (0x5C) and must not split a name.
  std::vector<std::string> names;
  {
    std::string cur;
    std::vector<std::string> raw;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(path + 2);
    while (*p) {
      if (IsCp932LeadByte(*p) && p[1]) {
        cur += static_cast<char>(p[0]);
        cur += static_cast<char>(p[1]);
        p += 2;
        continue;
      }
      if (*p == '\\' || *p == '/') {
        raw.push_back(cur);
        cur.clear();
      } else {
        cur += static_cast<char>(*p);
      }
      ++p;
    }
    raw.push_back(cur);
    for (const std::string& n : raw) {
      if (n.empty() || n == ".") continue;
      if (n == "..") {
        if (!names.empty()) names.pop_back();
        continue;
      }
      names.push_back(Cp932ToUtf8(n));
    }
  }
  std::string out = folder == "/" ? std::string() : folder;
  for (const std::string& n : names) out += "/" + n;
  return out.empty() ? "/" : out;
}

std::string PathToWindows(const std::string& nativePath) {
  std::string abs = nativePath;
  if (abs.empty() || abs[0] != '/') {
    char buf[4096];
    std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
    abs = cwd + "/" + abs;
  }
  std::vector<std::string> parts = SplitNormalised(abs);
  // The drive with the deepest folder that holds the path; Z: (/) holds all.
  char best = 'Z';
  long bestDepth = -1;
  for (char c = 'A'; c <= 'Z'; ++c) {
    std::string f = GetDriveFolder(c);
    if (f.empty()) continue;
    std::vector<std::string> fp = SplitNormalised(f);
    bool holds = fp.size() <= parts.size() && std::equal(fp.begin(), fp.end(), parts.begin());
    if (holds && static_cast<long>(fp.size()) > bestDepth) {
      best = c;
      bestDepth = static_cast<long>(fp.size());
    }
  }
  size_t depth = bestDepth < 0 ? 0 : static_cast<size_t>(bestDepth);
  std::string out(1, best);
  out += ":";
  for (size_t i = depth; i < parts.size(); ++i) out += "\\" + Utf8ToCp932(parts[i]);
  if (out.size() == 2) out += "\\";
  return out;
}
