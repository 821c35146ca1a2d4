// CString: a byte string; texts on our side are code page 932 bytes.
#pragma once
#include <cstdarg>
#include <string>

#include "base/WinTypes.h"

// Wraps one std::string, so the length is stored and zero bytes may sit inside the text. GetLength
// counts them, while code that reads through the LPCSTR conversion as a C string stops at the
// first.
class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(LPCSTR psz) : m_str(psz ? psz : "") {}
  // Copies exactly nLength bytes, zeros included, so pch must have that many readable; a null pch
  // or a length below 1 gives an empty string.
  CString(LPCSTR pch, int nLength) : m_str(pch ? std::string(pch, nLength > 0 ? nLength : 0) : std::string()) {}
  // CString('-', 3) gives three dashes; a count of zero or less gives an empty string.
  CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
  explicit CString(const std::string& s) : m_str(s) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCSTR psz) {
    m_str = psz ? psz : "";
    return *this;
  }
  CString& operator=(char ch) {
    m_str.assign(1, ch);
    return *this;
  }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  // at() throws std::out_of_range for a bad index. A negative one becomes a huge size_t and throws
  // too, as does an index equal to GetLength().
  char GetAt(int nIndex) const { return m_str.at(static_cast<size_t>(nIndex)); }
  void SetAt(int nIndex, char ch) { m_str.at(static_cast<size_t>(nIndex)) = ch; }
  char operator[](int nIndex) const { return GetAt(nIndex); }
  // The pointer belongs to m_str and must not be used after the string is changed or destroyed.
  operator LPCSTR() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }

  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(LPCSTR psz) {
    if (psz) m_str += psz;
    return *this;
  }
  CString& operator+=(char ch) {
    m_str += ch;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
  friend CString operator+(const CString& a, LPCSTR b) { return CString(a.m_str + (b ? b : "")); }
  friend CString operator+(LPCSTR a, const CString& b) { return CString((a ? a : "") + b.m_str); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_str + b); }

  // Byte-wise comparison, as the original does for the "C" locale.
  int Compare(LPCSTR psz) const;
  // Letters A-Z compare equal to a-z; double-byte characters compare as bytes.
  int CompareNoCase(LPCSTR psz) const;
  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  // Stops at the first zero byte, unlike the comparison of two CStrings: CString("ab\0c", 4)
  // equals the literal "ab" here but differs from CString("ab") above.
  friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  int Find(char ch, int nStart = 0) const;
  int Find(LPCSTR pszSub, int nStart = 0) const;
  int ReverseFind(char ch) const;
  // Case mapping leaves both bytes of a double-byte character alone.
  void MakeUpper();
  void MakeLower();
  void TrimLeft();
  void TrimRight();

  // The hidden this pointer counts as argument 1, which makes the format 2 and its values 3
  // onward.
  void Format(LPCSTR pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCSTR pszFormat, va_list args);

  // Direct access for callers that fill the string themselves.
  LPSTR GetBuffer(int nMinBufLength);
  void ReleaseBuffer(int nNewLength = -1);

 private:
  std::string m_str;
};
