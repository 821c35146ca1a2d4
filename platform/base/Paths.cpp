/*
 * Translates between Windows-form and native paths in both directions, and decides where the
 * prefix, the home folder and each drive lie. Towards native, both NativePathOf forms look up the
 * drive, cut the rest into names, convert each one strictly and join them beneath the drive's
 * folder. PathToWindows goes back by picking the mapped folder that covers most of the path. Both
 * directions ask GetDriveFolder each time, so a SetDriveFolder call or a changed environment
 * counts from the next lookup on. The drive maps belong to the whole process and share one lock.
 */
#include "base/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <mutex>
#include <set>
#include <vector>

#include "base/CodePage.h"
#include "base/WinError.h"

namespace {

// Guards both maps below. It is not recursive, so code that holds it must not call GetDriveFolder
// or SetDriveFolder.
std::mutex g_driveLock;
// Explicit mappings; C: and Z: have defaults that follow the prefix.
std::map<char, std::string> g_drives;
// Letters unmapped on purpose, which hides the defaults of C: and Z:. Only the presence of a
// letter counts, and SetDriveFolder keeps a letter out of both maps at once.
std::map<char, bool> g_removed;

// The root "/" keeps its slash, since the loop stops at one character.
std::string StripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The names of a native path with "." and ".." resolved.
std::vector<std::string> SplitNormalised(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  // Ends the current name. Empty names from doubled slashes vanish, and ".." at the root stays at
  // the root. This works on the text alone; symbolic links are not followed.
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
  // The last name has no slash after it to end it.
  flush();
  return parts;
}

}  // namespace

std::string GetHomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return StripTrailingSlashes(home);
  // Each user their own: a shared fallback would be another user's folder.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  // A user without an entry gives result 0 with found null, so both are tested. The strings of pw
  // lie in buf, and the return below copies the folder out before buf goes.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] != '/')
    return std::string();
  return StripTrailingSlashes(found->pw_dir);
}

std::string GetPrefixFolder() {
  const char* p = std::getenv("TOLVAR_PREFIX");
  if (p && *p) return StripTrailingSlashes(p);
  // A relative XDG_DATA_HOME is to be ignored, as the base directories say.
  const char* data = std::getenv("XDG_DATA_HOME");
  // Testing the first character also passes over an empty value.
  if (data && data[0] == '/') return StripTrailingSlashes(data) + "/tolvar";
  std::string home = GetHomeFolder();
  return home.empty() ? std::string() : home + "/.local/share/tolvar";
}

bool IsWindowsPath(LPCSTR path) {
  // The order matters: for an empty string the letter test fails first, so nothing is read beyond
  // its terminating zero.
  return path && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string GetDriveFolder(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::lock_guard<std::mutex> lock(g_driveLock);
  auto it = g_drives.find(letter);
  // An explicit mapping wins over the defaults, even for C: and Z:.
  if (it != g_drives.end()) return it->second;
  if (g_removed.count(letter)) return std::string();
  if (letter == 'C') {
    std::string prefix = GetPrefixFolder();
    return prefix.empty() ? std::string() : prefix + "/drive_c";
  }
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
    // Stored without trailing slashes because callers append "/" and a name.
    g_drives[letter] = StripTrailingSlashes(nativeFolder);
    g_removed.erase(letter);
  }
}

DWORD GetMappedDrives() {
  DWORD mask = 0;
  for (char c = 'A'; c <= 'Z'; ++c) {
    // With the defaults alone and a prefix known, C: sets bit 2 and Z: bit 25, giving 0x02000004.
    // The lock is taken anew for each letter, so this is no snapshot if another thread remaps
    // drives meanwhile.
    if (!GetDriveFolder(c).empty()) mask |= 1u << (c - 'A');
  }
  return mask;
}

namespace {

// Strict conversions for names: anything that is not a character fails
// instead of becoming a replacement character.
bool Utf16ToUtf8Strict(const char16_t* p, size_t n, std::string* out) {
  for (size_t i = 0; i < n; ++i) {
    char32_t c = p[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= n || p[i + 1] < 0xDC00 || p[i + 1] > 0xDFFF) return false;
      // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (p[++i] - 0xDC00);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c < 0x80) {
      *out += static_cast<char>(c);
    } else if (c < 0x800) {
      *out += static_cast<char>(0xC0 | (c >> 6));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out += static_cast<char>(0xE0 | (c >> 12));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (c >> 18));
      *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

bool Utf8ToUtf16Strict(const std::string& s, std::u16string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = p[i];
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // Refuses a stray continuation byte or an impossible first byte (length 0), and a sequence cut
    // off by the end of the string.
    if (!len || i + len > n) return false;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (p[i + k] & 0x3F);
    }
    // The least character each length may encode, indexed by length. It refuses overlong forms: C0
    // 80 decodes to 0, below 0x80, so two names of different bytes cannot become the same wide
    // name.
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      *out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      *out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return true;
}

BOOL Refuse(DWORD err, DWORD* pError) {
  if (pError) *pError = err;
  return FALSE;
}

// The names of a Windows-form path after its drive, already native, joined
// onto the drive's folder with "." and ".." resolved inside the drive.
std::string JoinOnDrive(const std::string& folder, const std::vector<std::string>& raw) {
  // Names "a", "..", "..", "b" leave only "b": a ".." with nothing before it is dropped, which
  // keeps the result beneath the drive's folder.
  std::vector<std::string> names;
  for (const std::string& n : raw) {
    if (n.empty() || n == ".") continue;
    if (n == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(n);
  }
  // For a drive mapped to "/" the names supply the slash themselves; starting from "/" would
  // double it.
  std::string out = folder == "/" ? std::string() : folder;
  for (const std::string& n : names) out += "/" + n;
  return out.empty() ? "/" : out;
}

// A fresh prefix gets, on the first use of its drive C:, the folders the
// platform's own paths name there: the programs folder (where an installer
// goes by default) and the Windows and system folders (GetWindowsDirectory,
// GetSystemDirectory). Once per prefix and process; what cannot be made is
// left to the call that needs it to report.
void MakeStandardFolders(const std::string& driveC) {
  static std::mutex s_lock;
  static std::set<std::string> s_done;
  {
    std::lock_guard<std::mutex> lock(s_lock);
    if (!s_done.insert(driveC).second) return;
  }
  // Makes each parent in turn, as mkdir creates one level only: "/a/b" gives "/a", then "/a/b".
  // Folders that exist already just make the call fail, which is ignored.
  for (size_t i = 1; i <= driveC.size(); ++i)
    if (i == driveC.size() || driveC[i] == '/') ::mkdir(driveC.substr(0, i).c_str(), 0777);
  // "/Windows" has to come before the folder inside it.
  for (const char* sub : {"/Program Files", "/Windows", "/Windows/System32"}) ::mkdir((driveC + sub).c_str(), 0777);
}

// The folder behind the drive of a Windows-form path, the standard folders
// made when it is the prefix's own drive C:.
std::string FolderOfDrive(char letter) {
  std::string folder = GetDriveFolder(letter);
  // A C: that SetDriveFolder pointed elsewhere is left without these folders.
  if ((letter == 'C' || letter == 'c') && !folder.empty() && folder == GetPrefixFolder() + "/drive_c")
    MakeStandardFolders(folder);
  return folder;
}

bool Cp932NameToNative(const std::string& name, std::string* out) {
  if (!IsValidCp932(name)) return false;
  *out = Cp932ToUtf8(name);
  return true;
}

}  // namespace

BOOL NativePathOf(LPCSTR path, std::string* pNative, DWORD* pError) {
  // Cleared first, so that every refusal leaves an empty path; *pError is written only on a
  // refusal.
  pNative->clear();
  if (!path) return Refuse(ERROR_INVALID_NAME, pError);
  if (!IsWindowsPath(path)) return Cp932NameToNative(path, pNative) ? TRUE : Refuse(ERROR_INVALID_NAME, pError);
  std::string folder = FolderOfDrive(path[0]);
  if (folder.empty()) return Refuse(ERROR_PATH_NOT_FOUND, pError);
  // Split on both separators before converting: a trail byte of a double-byte
  // character may equal '\' (0x5C) and must not split a name.
  std::vector<std::string> names;
  std::string cur;
  auto flush = [&] {
    std::string native;
    if (!Cp932NameToNative(cur, &native)) return false;
    names.push_back(native);
    cur.clear();
    return true;
  };
  // Starts after the colon, so "C:x" and "C:\x" lead to the same file.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path + 2); *p; ++p) {
    // A lead byte just before the terminating zero is not paired with it, or the loop would run
    // past the end of the string.
    if (IsCp932LeadByte(*p) && p[1]) {
      cur += static_cast<char>(p[0]);
      cur += static_cast<char>(p[1]);
      ++p;
    } else if (*p == '\\' || *p == '/') {
      if (!flush()) return Refuse(ERROR_INVALID_NAME, pError);
    } else {
      cur += static_cast<char>(*p);
    }
  }
  if (!flush()) return Refuse(ERROR_INVALID_NAME, pError);
  *pNative = JoinOnDrive(folder, names);
  return TRUE;
}

BOOL NativePathOf(LPCWSTR path, std::string* pNative, DWORD* pError) {
  pNative->clear();
  if (!path) return Refuse(ERROR_INVALID_NAME, pError);
  size_t n = std::char_traits<char16_t>::length(path);
  // The test against 0x80 comes before the narrowing cast, which would turn U+0143 into 0x43, the
  // letter C.
  bool windows = n >= 2 && path[1] == u':' && path[0] < 0x80 && std::isalpha(static_cast<unsigned char>(path[0]));
  if (!windows) {
    if (Utf16ToUtf8Strict(path, n, pNative)) return TRUE;
    // The conversion appends as it goes, so a failure can leave the first part of the path behind.
    pNative->clear();
    return Refuse(ERROR_INVALID_NAME, pError);
  }
  std::string folder = FolderOfDrive(static_cast<char>(path[0]));
  if (folder.empty()) return Refuse(ERROR_PATH_NOT_FOUND, pError);
  std::vector<std::string> names(1);
  // Runs to i == n so that the end of the string closes the last name. For "C:\a\b" the names are
  // "", "a", "b" and a final unused ""; JoinOnDrive skips the empty ones.
  for (size_t i = 2, start = 2; i <= n; ++i) {
    if (i < n && path[i] != u'\\' && path[i] != u'/') continue;
    if (!Utf16ToUtf8Strict(path + start, i - start, &names.back())) return Refuse(ERROR_INVALID_NAME, pError);
    names.emplace_back();
    start = i + 1;
  }
  *pNative = JoinOnDrive(folder, names);
  return TRUE;
}

std::string PathToNative(LPCSTR path) {
  std::string native;
  // On a refusal native stays empty and the reason is dropped; callers that need it use
  // NativePathOf.
  NativePathOf(path, &native);
  return native;
}

BOOL WidePathOfNative(const std::string& native, std::u16string* pWide) {
  pWide->clear();
  if (Utf8ToUtf16Strict(native, pWide)) return TRUE;
  pWide->clear();
  return FALSE;
}

std::string PathToWindows(const std::string& nativePath) {
  std::string abs = nativePath;
  if (abs.empty() || abs[0] != '/') {
    char buf[4096];
    std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
    abs = cwd + "/" + abs;
  }
  // Both sides are compared as lists of names, so "/data/ab" does not count as lying in "/data/a".
  std::vector<std::string> parts = SplitNormalised(abs);
  // The drive with the deepest folder that holds the path; Z: (/) holds all.
  char best = 'Z';
  long bestDepth = -1;
  for (char c = 'A'; c <= 'Z'; ++c) {
    std::string f = GetDriveFolder(c);
    if (f.empty()) continue;
    std::vector<std::string> fp = SplitNormalised(f);
    bool holds = fp.size() <= parts.size() && std::equal(fp.begin(), fp.end(), parts.begin());
    // Strictly deeper, so of two drives on the same folder the earlier letter wins. A file in
    // <prefix>/drive_c goes to C: rather than Z:, whose "/" has depth 0.
    if (holds && static_cast<long>(fp.size()) > bestDepth) {
      best = c;
      bestDepth = static_cast<long>(fp.size());
    }
  }
  // Still -1 when no mapped folder holds the path, as can happen once Z: is removed; the whole
  // path is then written under Z:.
  size_t depth = bestDepth < 0 ? 0 : static_cast<size_t>(bestDepth);
  std::string out(1, best);
  out += ":";
  for (size_t i = depth; i < parts.size(); ++i) out += "\\" + Utf8ToCp932(parts[i]);
  // The path is the drive's folder itself: "C:" becomes "C:\".
  if (out.size() == 2) out += "\\";
  return out;
}

std::string TypedFolderToWindows(const std::string& typed) {
  // A colon in second place means a drive was intended, so "1:x" is refused rather than taken for
  // a native name.
  if (typed.size() >= 2 && typed[1] == ':') return IsWindowsPath(typed.c_str()) ? typed : std::string();
  if (typed.empty()) return std::string();
  for (size_t i = 0; i < typed.size(); ++i) {
    // Steps over the trail byte, so the pair 0x83 0x5C is not mistaken for a backslash.
    if (IsCp932LeadByte(static_cast<unsigned char>(typed[i])) && i + 1 < typed.size()) ++i;
    else if (typed[i] == '\\') return std::string();
  }
  return PathToWindows(Cp932ToUtf8(typed));
}
