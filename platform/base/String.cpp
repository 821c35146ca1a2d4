/*
 * Searches, compares, cuts, trims and formats the bytes in m_str; positions and lengths count
 * bytes. Single-character searches and case mapping walk from the front and take a lead byte with
 * its trail byte as one step, since a trail byte can equal an ASCII letter or a backslash.
 * GetBuffer and ReleaseBuffer work as a pair, the second fixing the length after the caller has
 * written.
 */
#include "base/String.h"

#include <cstdio>
#include <cstring>

#include "base/CodePage.h"
#include "base/Runtime.h"

int CString::Compare(LPCSTR psz) const {
  int r = std::strcmp(m_str.c_str(), psz ? psz : "");
  // strcmp promises just a sign, so the result is brought to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCSTR psz) const {
  int r = _mbsicmp(reinterpret_cast<const unsigned char*>(m_str.c_str()),
                   reinterpret_cast<const unsigned char*>(psz ? psz : ""));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - nFirst); }

CString CString::Mid(int nFirst, int nCount) const {
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  int len = GetLength();
  if (nFirst >= len) return CString();
  // Comparing with len - nFirst avoids the overflow nFirst + nCount could cause; in a 5-byte
  // string, Mid(3, 10) is cut to 2 bytes.
  if (nCount > len - nFirst) nCount = len - nFirst;
  return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  int len = GetLength();
  if (nCount >= len) return *this;
  return Mid(len - nCount, nCount);
}

int CString::Find(char ch, int nStart) const {
  if (nStart < 0 || nStart > GetLength()) return -1;
  // Step over double-byte characters so that a trail byte never matches.
  for (int i = 0; i < GetLength(); ++i) {
    unsigned char c = static_cast<unsigned char>(m_str[i]);
    if (i >= nStart && m_str[i] == ch) return i;
    if (IsCp932LeadByte(c) && i + 1 < GetLength()) ++i;
  }
  return -1;
}

int CString::Find(LPCSTR pszSub, int nStart) const {
  if (nStart < 0 || nStart > GetLength() || !pszSub) return -1;
  size_t pos = m_str.find(pszSub, static_cast<size_t>(nStart));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// Keeps the last match of a forward walk. In the bytes 0x5C 0x83 0x5C a search for a backslash
// gives 0, as the final 0x5C is a trail byte.
int CString::ReverseFind(char ch) const {
  int found = -1;
  for (int i = 0; i < GetLength(); ++i) {
    unsigned char c = static_cast<unsigned char>(m_str[i]);
    if (m_str[i] == ch) found = i;
    if (IsCp932LeadByte(c) && i + 1 < GetLength()) ++i;
  }
  return found;
}

void CString::MakeUpper() {
  for (size_t i = 0; i < m_str.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(m_str[i]);
    if (IsCp932LeadByte(c) && i + 1 < m_str.size()) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      m_str[i] = static_cast<char>(c - ('a' - 'A'));
    }
  }
}

void CString::MakeLower() {
  for (size_t i = 0; i < m_str.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(m_str[i]);
    if (IsCp932LeadByte(c) && i + 1 < m_str.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      m_str[i] = static_cast<char>(c + ('a' - 'A'));
    }
  }
}

void CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && (m_str[i] == ' ' || m_str[i] == '\t' || m_str[i] == '\r' || m_str[i] == '\n')) ++i;
  m_str.erase(0, i);
}

void CString::TrimRight() {
  // Popping from the back cannot split a character: these four bytes lie below 0x40, where code
  // page 932 trail bytes begin.
  while (!m_str.empty()) {
    char c = m_str.back();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    m_str.pop_back();
  }
}

void CString::Format(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}

void CString::FormatV(LPCSTR pszFormat, va_list args) {
  va_list copy;
  // A formatting pass uses up its va_list, so the measuring pass gets a copy and args stays fresh
  // for the second.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
  va_end(copy);
  if (n < 0) {
    m_str.clear();
    return;
  }
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), pszFormat, args);
  out.resize(static_cast<size_t>(n));
  // m_str is replaced last, so an argument may point into this string's own text.
  m_str = std::move(out);
}

LPSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) {
    // A negative length means the text ends at the first zero byte the caller left.
    nNewLength = static_cast<int>(std::strlen(m_str.c_str()));
  }
  m_str.resize(static_cast<size_t>(nNewLength));
}
