/*
 * Reads and edits INI files by holding the whole file as a list of lines. NativeFileName maps the
 * name, ReadProfile splits the bytes into a Profile, FindSection gives the line range of a
 * section, and KeyOf picks the key lines out of that range. The writers change the list and hand
 * it to WriteProfile, which puts a new file in the place of the old one. Nothing is kept between
 * calls, so a change made by another program is seen by the next call.
 */
#include "base/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Paths.h"
#include "base/Runtime.h"
#include "base/WinError.h"

namespace {

// Text and ending are held apart so that a line nobody touches is written back byte for byte. The
// ending can also be a lone "\r", on the last line only.
struct Line {
  std::string text;
  std::string eol;  // "\r\n", "\n", or "" for a last line without one
};

struct Profile {
  std::vector<Line> lines;
  std::string eol = "\r\n";  // for lines we add
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks are 0x20 and 0x09. Second bytes of code page 932 characters start at 0x40, so trimming
// never cuts a double-byte character in half.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Names compare as _mbsicmp does: ASCII letters without case, double-byte
// characters whole.
bool SameName(const std::string& a, const std::string& b) {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()), reinterpret_cast<const unsigned char*>(b.c_str())) == 0;
}

// A header line "[name]" gives the trimmed name.
bool SectionOf(const std::string& text, std::string* name) {
  std::string t = Trim(text);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']', 1);
  *name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// A key line "key=value" gives the trimmed key and value.
bool KeyOf(const std::string& text, std::string* key, std::string* value) {
  std::string t = Trim(text);
  // Comments and headers must be ruled out before the search, since ";a=b" and "[a=b]" hold a '='
  // too.
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  // The first '=' splits the line: "a=b=c" gives the key "a" and the value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(t.substr(0, eq));
  if (key->empty()) return false;
  if (value) *value = Trim(t.substr(eq + 1));
  return true;
}

// A file name without a folder lives in the Windows folder.
std::string NativeFileName(LPCSTR lpFileName) {
  std::string name = lpFileName;
  // "x.ini" becomes "C:\Windows\x.ini". "C:x.ini" has no separator either, but its drive letter
  // keeps it as it is.
  if (name.find('\\') == std::string::npos && name.find('/') == std::string::npos && !IsWindowsPath(lpFileName))
    name = "C:\\Windows\\" + name;
  return PathToNative(name.c_str());
}

bool ReadProfile(const std::string& native, Profile* p) {
  int fd = native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // With an empty name open was never called and errno means nothing, so ENOENT stands in for
    // it.
    SetLastError(ErrorFromErrno(native.empty() ? ENOENT : errno));
    return false;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  size_t pos = 0;
  bool sawLf = false, sawCrLf = false;
  // A file that ends in LF gets no extra empty line, because pos then equals the size; an empty
  // file gives no lines.
  while (pos < bytes.size()) {
    size_t lf = bytes.find('\n', pos);
    Line line;
    if (lf == std::string::npos) {
      // A bare CR that ends the file ends the last line, as a CR before a LF does.
      line.text = bytes.substr(pos);
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.eol = "\r";
      }
      pos = bytes.size();
    } else {
      size_t end = lf;
      // The test against pos keeps an empty line from looking at a byte that belongs to the line
      // before it, or at none at all when pos is 0.
      if (end > pos && bytes[end - 1] == '\r') {
        --end;
        line.eol = "\r\n";
        sawCrLf = true;
      } else {
        line.eol = "\n";
        sawLf = true;
      }
      line.text = bytes.substr(pos, end - pos);
      pos = lf + 1;
    }
    p->lines.push_back(line);
  }
  // Added lines get a plain LF only when the file has LF endings and no CR LF; a mixed file gets
  // CR LF.
  if (sawLf && !sawCrLf) p->eol = "\n";
  return true;
}

// After a failed read: the file is simply not there yet.
bool IsAbsent() { return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND; }

bool WriteProfile(const std::string& native, const Profile& p) {
  std::string bytes;
  for (const Line& l : p.lines) bytes += l.text + l.eol;
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // Replace the file the name leads to, keeping its permissions.
  std::string target = native;
  struct stat st;
  mode_t mode = 0666 & ~0022;
  // realpath follows symbolic links, so the rename below replaces the file itself and a link that
  // leads to it stays a link.
  if (::stat(native.c_str(), &st) == 0) {
    char real[PATH_MAX];
    if (::realpath(native.c_str(), real)) target = real;
    mode = st.st_mode & 07777;
  }
  // The temporary file lies in the target's folder because rename works only within one file
  // system. mkstemp writes the final name over the X's in tmp, which the rename and the unlink
  // then use.
  std::string tmp = target + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return false;
  }
  size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 would make the loop run for ever, so it counts as a full disk.
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // mkstemp creates the file with mode 0600, so the wanted mode is set before the file takes its
  // final name.
  if (!err && ::fchmod(fd, mode) != 0) err = errno;
  // close may report a write error that came late, so it is checked before the rename. The first
  // error is the one kept.
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    SetLastError(ErrorFromErrno(err));
    return false;
  }
  return true;
}

// The first section of that name: its header line and the end of its lines.
bool FindSection(const Profile& p, const std::string& name, size_t* header, size_t* end) {
  std::string s;
  for (size_t i = 0; i < p.lines.size(); ++i) {
    if (!SectionOf(p.lines[i].text, &s) || !SameName(s, name)) continue;
    *header = i;
    // The range runs to the next header of whatever name, or to the end of the file, so *end is
    // one past the section's last line.
    size_t j = i + 1;
    while (j < p.lines.size() && !SectionOf(p.lines[j].text, &s)) ++j;
    *end = j;
    return true;
  }
  return false;
}

// Where new lines of a section go: after its last non-blank line.
size_t InsertPoint(const Profile& p, size_t header, size_t end) {
  while (end > header + 1 && Trim(p.lines[end - 1].text).empty()) --end;
  return end;
}

// Before lines are added after it: a last line ended by a bare CR keeps it
// and gets the LF that makes it a line of its own.
void EnsureLastLineEnded(Profile* p) {
  if (p->lines.empty()) return;
  std::string& eol = p->lines.back().eol;
  if (eol.empty()) eol = p->eol;
  else if (eol == "\r") eol = "\r\n";
}

// Only an insert at the very end can follow a line without a full ending; without the repair the
// first new text would run on in that line.
void InsertLines(Profile* p, size_t at, const std::vector<std::string>& texts) {
  if (at == p->lines.size()) EnsureLastLineEnded(p);
  std::vector<Line> add;
  for (const std::string& t : texts) add.push_back(Line{t, p->eol});
  p->lines.insert(p->lines.begin() + static_cast<long>(at), add.begin(), add.end());
}

// nSize must be at least 1, or nSize - 1 wraps round. With nSize 4, "hello" is cut to "hel" and
// the result is 3.
DWORD CopyText(const std::string& s, LPSTR out, DWORD nSize) {
  size_t n = s.size() < nSize - 1 ? s.size() : nSize - 1;
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

// The names "a" and "bc" make 5 bytes with their zeros and need nSize 6. With nSize 5 the first 3
// bytes are copied, two zeros follow, and the result is 3.
DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD nSize) {
  std::string all;
  for (const std::string& n : names) {
    all += n;
    all += '\0';
  }
  if (all.size() + 1 <= nSize) {
    std::memcpy(out, all.data(), all.size());
    out[all.size()] = '\0';
    if (all.empty() && nSize > 1) out[1] = '\0';
    return static_cast<DWORD>(all.size());
  }
  if (nSize < 2) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, all.data(), nSize - 2);
  out[nSize - 2] = '\0';
  out[nSize - 1] = '\0';
  return nSize - 2;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  Profile p;
  // A file that cannot be read leaves p empty, so the lists come out empty and a key gets its
  // default.
  bool read = lpFileName && ReadProfile(NativeFileName(lpFileName), &p);
  if (!lpAppName) {
    std::vector<std::string> names;
    std::string s;
    for (const Line& l : p.lines)
      if (SectionOf(l.text, &s)) names.push_back(s);
    return CopyList(names, lpReturnedString, nSize);
  }
  size_t header = 0, end = 0;
  bool found = read && FindSection(p, lpAppName, &header, &end);
  std::string key, value;
  if (!lpKeyName) {
    std::vector<std::string> keys;
    for (size_t i = header + 1; found && i < end; ++i)
      if (KeyOf(p.lines[i].text, &key, nullptr)) keys.push_back(key);
    return CopyList(keys, lpReturnedString, nSize);
  }
  for (size_t i = header + 1; found && i < end; ++i) {
    if (KeyOf(p.lines[i].text, &key, &value) && SameName(key, lpKeyName)) {
      // The size test keeps a value that is one single quote from being taken for a pair.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return CopyText(value, lpReturnedString, nSize);
    }
  }
  std::string def = lpDefault ? lpDefault : "";
  while (!def.empty() && IsBlank(def.back())) def.pop_back();
  return CopyText(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  // A marker that no profile value can hold tells an absent key from "".
  static const char kAbsent[] = "\x01\x02";
  char buf[256];
  GetPrivateProfileString(lpAppName, lpKeyName, kAbsent, buf, sizeof buf, lpFileName);
  if (std::strcmp(buf, kAbsent) == 0) return static_cast<UINT>(nDefault);
  const char* p = buf;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int base = 10;
  // A value may also be hexadecimal: "0x1F" gives 31. The sign is taken off first, so "-0x10"
  // works as well.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  unsigned long long v = 0;
  for (; *p; ++p) {
    int d = *p >= '0' && *p <= '9' ? *p - '0'
            : base == 16 && *p >= 'a' && *p <= 'f' ? *p - 'a' + 10
            : base == 16 && *p >= 'A' && *p <= 'F' ? *p - 'A' + 10
                                                   : -1;
    if (d < 0) break;
    // The mask keeps the value modulo 2^32, so "4294967297" gives 1 however many digits follow in
    // the buffer.
    v = (v * static_cast<unsigned>(base) + static_cast<unsigned>(d)) & 0xFFFFFFFFull;
  }
  UINT u = static_cast<UINT>(v);
  // Negation wraps in unsigned arithmetic: "-5" gives 0xFFFFFFFB, which is -5 again when read as
  // an INT.
  return negative ? 0u - u : u;
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpFileName || !lpAppName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string native = NativeFileName(lpFileName);
  Profile p;
  bool existed = ReadProfile(native, &p);
  if (!existed && !IsAbsent()) return FALSE;  // never overwrite what could not be read
  if (!existed && (!lpKeyName || !lpString)) return TRUE;  // nothing to delete
  size_t header = 0, end = 0;
  bool found = FindSection(p, lpAppName, &header, &end);
  if (!lpKeyName) {
    if (!found) return TRUE;
    // The range takes in the header, the comments and the blank lines up to the next header.
    p.lines.erase(p.lines.begin() + static_cast<long>(header), p.lines.begin() + static_cast<long>(end));
    return WriteProfile(native, p);
  }
  std::string line = std::string(lpKeyName) + "=" + (lpString ? lpString : "");
  std::string key;
  if (found) {
    for (size_t i = header + 1; i < end; ++i) {
      if (!KeyOf(p.lines[i].text, &key, nullptr) || !SameName(key, lpKeyName)) continue;
      // Only the text changes, so the line keeps its own ending. The return below must follow at
      // once, since an erase makes i and end stale.
      if (lpString) p.lines[i].text = line;
      else p.lines.erase(p.lines.begin() + static_cast<long>(i));
      return WriteProfile(native, p);
    }
    if (!lpString) return TRUE;
    InsertLines(&p, InsertPoint(p, header, end), {line});
  } else {
    if (!lpString) return TRUE;
    InsertLines(&p, p.lines.size(), {"[" + std::string(lpAppName) + "]", line});
  }
  return WriteProfile(native, p);
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (!lpFileName || !lpAppName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!lpString) return WritePrivateProfileString(lpAppName, nullptr, nullptr, lpFileName);
  std::vector<std::string> texts;
  // "a=1\0b=2\0\0" gives two lines. An lpString that starts with a zero gives none, which leaves
  // the section with its header alone.
  for (const char* s = lpString; *s; s += std::strlen(s) + 1) texts.push_back(s);
  std::string native = NativeFileName(lpFileName);
  Profile p;
  if (!ReadProfile(native, &p) && !IsAbsent()) return FALSE;
  size_t header = 0, end = 0;
  if (FindSection(p, lpAppName, &header, &end)) {
    // Blank lines that part this section from the next one stay.
    size_t stop = InsertPoint(p, header, end);
    // The header line itself stays. When the section was the last one, the header may now be the
    // last line, and InsertLines completes its ending.
    p.lines.erase(p.lines.begin() + static_cast<long>(header + 1), p.lines.begin() + static_cast<long>(stop));
    InsertLines(&p, header + 1, texts);
  } else {
    texts.insert(texts.begin(), "[" + std::string(lpAppName) + "]");
    InsertLines(&p, p.lines.size(), texts);
  }
  return WriteProfile(native, p);
}
