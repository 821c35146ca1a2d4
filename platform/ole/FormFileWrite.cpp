// Writing a form as text: the controls' blocks and their values, each in a
// form that reads back as the same value.
#include "ole/FormFile.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/CodePage.h"
#include "ole/FormFile_p.h"

using namespace tolvar_form;

namespace {

// UTF-8 of a text that reads back as the same text (no lone surrogate).
bool Utf8Of(const std::u16string& s, std::string* out) {
  *out = Utf16ToUtf8(s);
  return Utf8ToUtf16(*out) == s;
}

// A double as the shortest text that reads back as it. Plain decimals with
// at most four places read as currency (or whole numbers), which must convert
// back to the same double; where they would not, five places say "double".
bool FormatDouble(double d, std::string* out) {
  if (!std::isfinite(d)) return false;
  char buf[64];
  *out = std::string(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
  if (out->find_first_of("eE") != std::string::npos) return true;
  VARIANT back, r8;
  VariantInit(&r8);
  std::string err;
  bool same = ParseValue(*out, &back, &err) && SUCCEEDED(VariantChangeType(&r8, &back, 0, VT_R8)) &&
              std::memcmp(&r8.dblVal, &d, sizeof d) == 0;
  VariantClear(&back);
  if (same) return true;
  size_t dot = out->find('.');
  if (dot == std::string::npos) *out += ".", dot = out->size() - 1;
  while (out->size() - dot - 1 < 5) *out += '0';
  return true;
}

// The value as it is written after "=", or false for one a form cannot hold.
bool FormatValue(const VARIANT& v, std::string* out) {
  switch (v.vt) {
    case VT_UI1: *out = std::to_string(v.bVal); return true;
    case VT_I2: *out = std::to_string(v.iVal); return true;
    case VT_I4: *out = std::to_string(v.lVal); return true;
    case VT_BOOL: *out = v.boolVal ? "-1  'True" : "0   'False"; return true;
    case VT_CY: {
      // The automation conversion writes what reading it back parses.
      VARIANT text;
      VariantInit(&text);
      if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return false;
      *out = Utf16ToUtf8(BstrToUtf16(text.bstrVal));
      VariantClear(&text);
      return true;
    }
    case VT_R8: return FormatDouble(v.dblVal, out);
    case VT_EMPTY: *out = "\"\""; return true;
    case VT_BSTR: {
      std::string s;
      if (!Utf8Of(BstrToUtf16(v.bstrVal), &s)) return false;
      std::string q = "\"";
      for (char c : s) {
        if (c == '\r' || c == '\n') return false;
        if (c == '"') q += '"';
        q += c;
      }
      *out = q + "\"";
      return true;
    }
    default:
      return false;
  }
}

void Indent(std::string* out, int depth) { out->append(static_cast<size_t>(3 * depth), ' '); }

bool FormatBag(const CPropertyBag& bag, int depth, std::string* out) {
  for (const CPropertyBag::Entry& e : bag.Entries()) {
    std::string name;
    if (!Utf8Of(e.name, &name) || !IsName(name)) return false;
    Indent(out, depth);
    if (e.pBlock) {
      *out += "BeginProperty " + name;
      if (e.clsidBlock != CLSID_NULL) *out += " " + GuidToText(e.clsidBlock).str();
      *out += "\n";
      if (depth > kMaxDepth || !FormatBag(*e.pBlock, depth + 1, out)) return false;
      Indent(out, depth);
      *out += "EndProperty\n";
    } else {
      std::string value;
      if (!FormatValue(e.value, &value)) return false;
      std::string padded = name;
      if (padded.size() < 16) padded.append(16 - padded.size(), ' ');
      *out += padded + "=   " + value + "\n";
    }
  }
  return true;
}

}  // namespace

BOOL CFormFile::Format(std::string* pText) const {
  std::string out = std::string(kHeader) + "\n";
  for (const Control& c : m_controls) {
    std::string cls = Cp932ToUtf8(c.strClass.str()), name = Cp932ToUtf8(c.strName.str());
    if (!IsName(cls) || !IsName(name) || Utf8ToCp932(cls) != c.strClass.str() || Utf8ToCp932(name) != c.strName.str())
      return FALSE;
    out += "Begin " + cls + " " + name + "\n";
    if (!FormatBag(*c.pBag, 1, &out)) return FALSE;
    out += "End\n";
  }
  *pText = out;
  return TRUE;
}
