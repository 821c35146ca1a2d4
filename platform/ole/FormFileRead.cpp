// Reading a form from its text: the lines, the controls' blocks, the values.
#include "ole/FormFile.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include "base/CodePage.h"
#include "ole/FormFile_p.h"
#include "ole/RadixLiteral_p.h"

using namespace tolvar_form;

namespace {

// The number is the line's place in the whole text, blank and comment lines counted, so that an
// error message points to the right line.
struct Line {
  int number;
  std::string text;  // without indentation and trailing blanks
};

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Reads the blocks by recursive descent. One position, m_pos, is shared by all levels, so when a
// nested block returns, its parent goes on right after the end word. Errors go back as a text in
// *err with false, and Current tells the line last taken.
class Reader {
 public:
  explicit Reader(std::vector<Line> lines) : m_lines(std::move(lines)) {}

  bool Bag(CPropertyBag* bag, const char* endWord, int depth, std::string* err) {
    while (m_pos < m_lines.size()) {
      const Line& l = m_lines[m_pos++];
      m_current = l.number;
      const std::string& t = l.text;
      if (t == endWord) return true;
      std::istringstream ws(t);
      std::string w;
      ws >> w;
      // A value may be named BeginProperty; a block's header has no "=".
      if (w == "BeginProperty" && t.find('=') == std::string::npos) {
        std::string name, guid, extra;
        ws >> name >> guid >> extra;
        if (!IsName(name) || !extra.empty()) return *err = "BeginProperty NAME [{CLSID}] expected", false;
        CLSID clsid = CLSID_NULL;
        if (!guid.empty() && !GuidFromText(guid.c_str(), &clsid)) return *err = "bad class id", false;
        // A control's own bag has depth 0. The limit also bounds the recursion, which the text
        // would otherwise control.
        if (depth >= kMaxDepth) return *err = "blocks nested too deep", false;
        CPropertyBag* pBlock = CPropertyBag::Create();
        bool ok = Bag(pBlock, "EndProperty", depth + 1, err);
        // A block is stored only once it was read to its end word; the reference from Create is
        // given up either way.
        if (ok) bag->SetBlock(Utf8ToUtf16(name), pBlock, clsid);
        pBlock->Release();
        if (!ok) return false;
        continue;
      }
      // The first "=" divides the line, so one inside a quoted text stays part of the value.
      size_t eq = t.find('=');
      if (eq == std::string::npos) return *err = "NAME = VALUE expected", false;
      std::string name = Trim(t.substr(0, eq));
      if (!IsName(name)) return *err = "bad property name", false;
      VARIANT v;
      if (!ParseValue(t.substr(eq + 1), &v, err)) return false;
      bag->SetValue(Utf8ToUtf16(name), v);
      VariantClear(&v);
    }
    return *err = std::string("missing ") + endWord, false;
  }

  bool Form(CFormFile* form, std::string* err) {
    if (m_pos >= m_lines.size() || m_lines[m_pos].text != kHeader) {
      m_current = m_pos < m_lines.size() ? m_lines[m_pos].number : 1;
      return *err = "not a form file", false;
    }
    ++m_pos;
    while (m_pos < m_lines.size()) {
      const Line& l = m_lines[m_pos++];
      m_current = l.number;
      std::istringstream ws(l.text);
      std::string w, cls, name, extra;
      ws >> w >> cls >> name >> extra;
      if (w != "Begin" || !IsName(cls) || !IsName(name) || !extra.empty())
        return *err = "Begin CLASS NAME expected", false;
      // The form keeps them in code page 932.
      std::string cls932 = Utf8ToCp932(cls), name932 = Utf8ToCp932(name);
      // A character that the code page lacks does not survive the way there and back, so the
      // comparison finds it.
      if (Cp932ToUtf8(cls932) != cls || Cp932ToUtf8(name932) != name)
        return *err = "a class or control name outside code page 932", false;
      // The control joins the form before its properties are read; Parse empties the form again if
      // they fail.
      CPropertyBag* bag = form->AddControl(cls932.c_str(), name932.c_str());
      if (!Bag(bag, "End", 0, err)) return false;
    }
    return true;
  }

  int Current() const { return m_current; }

 private:
  std::vector<Line> m_lines;
  size_t m_pos = 0;
  int m_current = 0;
};

}  // namespace

namespace tolvar_form {

// Bytes from 0x80 up pass unexamined, which admits UTF-8 names. Blanks, quotes and "=" are
// refused, so a name stays one word and cannot be mistaken for the divider.
bool IsName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '_' || c == '.' || u >= 0x80)) return false;
  }
  return true;
}

// Tries a quoted text, then a radix literal, then a decimal number. The type is set only on
// success, so after a failure *v is still empty and the caller has nothing to clear.
bool ParseValue(const std::string& text, VARIANT* v, std::string* err) {
  VariantInit(v);
  std::string s = Trim(text);
  if (s.empty()) return *err = "a value expected", false;
  if (s[0] == '"') {
    std::string val;
    size_t i = 1;
    for (;;) {
      if (i >= s.size()) return *err = "unterminated text", false;
      if (s[i] == '"') {
        // A doubled quote stands for one and does not end the text: "a""b" gives a"b.
        if (i + 1 < s.size() && s[i + 1] == '"') {
          val += '"';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      // The writer cannot give a line break back; neither part of one is taken.
      if (s[i] == '\r') return *err = "a line break inside a text", false;
      val += s[i++];
    }
    std::string rest = Trim(s.substr(i));
    if (!rest.empty() && rest[0] != '\'') return *err = "text after the value", false;
    v->vt = VT_BSTR;
    v->bstrVal = Utf16ToBstr(Utf8ToUtf16(val));
    return true;
  }
  // Outside quotes the first apostrophe starts the comment: -1  'True leaves -1.
  size_t q = s.find('\'');
  std::string num = Trim(s.substr(0, q));
  DWORD bits = 0;
  switch (tolvar_ole::ScanRadixLiteral(num, false, &bits)) {
    case tolvar_ole::RadixScan::kBad:
      return *err = "bad hexadecimal value", false;
    case tolvar_ole::RadixScan::kOk:
      v->vt = VT_I4;
      // The bits are taken as they are, so a literal with all 32 bits set becomes -1.
      v->lVal = static_cast<LONG>(bits);
      return true;
    case tolvar_ole::RadixScan::kNone:
      break;
  }
  size_t i = 0;
  if (i < num.size() && (num[i] == '-' || num[i] == '+')) ++i;
  size_t intStart = i;
  while (i < num.size() && std::isdigit(static_cast<unsigned char>(num[i]))) ++i;
  size_t intDigits = i - intStart, fracDigits = 0;
  bool dot = false;
  if (i < num.size() && num[i] == '.') {
    dot = true;
    ++i;
    size_t f = i;
    while (i < num.size() && std::isdigit(static_cast<unsigned char>(num[i]))) ++i;
    fracDigits = i - f;
  }
  bool exponent = false;
  if (i < num.size() && (num[i] == 'e' || num[i] == 'E')) {
    exponent = true;
    ++i;
    if (i < num.size() && (num[i] == '-' || num[i] == '+')) ++i;
    size_t f = i;
    while (i < num.size() && std::isdigit(static_cast<unsigned char>(num[i]))) ++i;
    if (i == f) return *err = "bad number", false;
  }
  // Needs a digit on at least one side of the point: "5." and ".5" pass, a lone sign or point does
  // not.
  if (i != num.size() || intDigits + fracDigits == 0) return *err = "bad value '" + num + "'", false;
  // Whole numbers of 32 bits are longs; plain decimals with at most four
  // places that currency holds are currency, exactly; the rest are doubles.
  bool negative = num[0] == '-';
  const char* digits = num.c_str() + (num[0] == '-' || num[0] == '+' ? 1 : 0);
  if (!exponent && fracDigits <= 4) {
    // Counts ten-thousandths. The bound is checked after each step, so the next multiplication by
    // ten stays far inside 128 bits.
    unsigned __int128 units = 0;
    bool fits = true;
    for (const char* c = digits; *c && fits; ++c) {
      if (*c == '.') continue;
      units = units * 10 + static_cast<unsigned>(*c - '0');
      fits = units <= (static_cast<unsigned __int128>(1) << 63);
    }
    // Fills up to four places: 11.25 was gathered as 1125 and becomes 112500.
    for (size_t k = fracDigits; k < 4 && fits; ++k) {
      units *= 10;
      fits = units <= (static_cast<unsigned __int128>(1) << 63);
    }
    // Exactly 2^63 fits only with a minus sign, as the lowest 64-bit value.
    if (fits && (negative || units < (static_cast<unsigned __int128>(1) << 63))) {
      // Negated as unsigned, because 2^63 has no positive signed counterpart.
      LONGLONG cy = negative ? static_cast<LONGLONG>(0 - static_cast<ULONGLONG>(units)) : static_cast<LONGLONG>(units);
      // The point decides the type: 5 is a long, 5.0 is currency 50000. A whole number beyond 32
      // bits, such as 2147483648, also becomes currency.
      if (!dot && cy % 10000 == 0 && cy / 10000 >= -2147483648LL && cy / 10000 <= 2147483647LL) {
        v->vt = VT_I4;
        v->lVal = static_cast<LONG>(cy / 10000);
      } else {
        v->vt = VT_CY;
        v->cyVal.int64 = cy;
      }
      return true;
    }
  }
  double d = 0;
  // Starts behind the sign, since from_chars takes no plus, and does not depend on the locale. A
  // value such as 1e999 is reported as out of range.
  auto r = std::from_chars(digits, num.c_str() + num.size(), d);
  if (r.ec != std::errc() || r.ptr != num.c_str() + num.size()) return *err = "number out of range '" + num + "'", false;
  v->vt = VT_R8;
  v->dblVal = negative ? -d : d;
  return true;
}

}  // namespace tolvar_form

BOOL CFormFile::Parse(const std::string& text, CString* pstrError) {
  RemoveAll();
  std::vector<Line> lines;
  size_t pos = 0;
  int number = 0;
  while (pos < text.size()) {
    size_t e = text.find('\n', pos);
    // The last line may lack its line feed; pos then moves past the end and the loop stops. The
    // carriage return of a CRLF pair is removed by Trim.
    if (e == std::string::npos) e = text.size();
    ++number;
    std::string t = Trim(text.substr(pos, e - pos));
    if (!t.empty() && t[0] != '\'') lines.push_back({number, t});
    pos = e + 1;
  }
  Reader r(std::move(lines));
  std::string err;
  if (!r.Form(this, &err)) {
    // Drops the controls read before the error, so a failed parse leaves no half-filled form.
    RemoveAll();
    if (pstrError) pstrError->Format("line %d: %s", r.Current(), err.c_str());
    return FALSE;
  }
  return TRUE;
}
