// The description text of a type library, parsed line by line.
#include <cstdlib>
#include <cstring>

#include "base/CodePage.h"
#include "ole/TypeLibData.h"

namespace typelib {
namespace {

// One lexical unit of a line. A String holds its text without the quotes and with escapes
// resolved, while a Guid keeps its braces. Callers test the kind to tell quoted text from a bare
// word.
struct Token {
  enum Kind { Word, String, Guid, Punct } kind;
  std::string text;
};

// Appends the tokens of one line to out, and fails when a string or GUID is not closed on that
// line. A '#' outside quotes starts a comment, so a blank or all-comment line succeeds with no
// tokens and Run skips it.
bool Tokenize(const std::string& line, std::vector<Token>* out, std::string* err) {
  size_t i = 0, n = line.size();
  while (i < n) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string s;
      ++i;
      for (;;) {
        if (i >= n) return *err = "unterminated string", false;
        char d = line[i++];
        if (d == '"') break;
        // A backslash makes the next character literal: \" puts a quote into the text, and \n
        // gives a plain n, not a line break.
        if (d == '\\' && i < n) d = line[i++];
        s += d;
      }
      out->push_back({Token::String, s});
    } else if (c == '{') {
      size_t e = line.find('}', i);
      if (e == std::string::npos) return *err = "unterminated GUID", false;
      out->push_back({Token::Guid, line.substr(i, e - i + 1)});
      i = e + 1;
    } else if (std::strchr("()*,=", c)) {
      out->push_back({Token::Punct, std::string(1, c)});
      ++i;
    } else {
      size_t b = i;
      while (i < n && !std::strchr(" \t\r#\"{()*,=", line[i])) ++i;
      out->push_back({Token::Word, line.substr(b, i - b)});
    }
  }
  return true;
}

// Converts the whole of s or fails, as the test of *end refuses trailing text such as 12x. Base 0
// lets the prefix choose: 0x10 is 16, 010 is 8 and 10 is 10. *pv is written only on success.
bool ToNumber(const std::string& s, long* pv) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 0);
  if (*end) return false;
  *pv = v;
  return true;
}

// Case-sensitive. A miss is not an error, since Type then treats the name as user-defined. The
// entry "unsigned char" can match only because Type joins the two words before calling.
bool BuiltinType(const std::string& name, VARTYPE* pvt) {
  static const struct {
    const char* name;
    VARTYPE vt;
  } table[] = {{"long", VT_I4}, {"short", VT_I2}, {"BOOL", VT_BOOL}, {"VARIANT_BOOL", VT_BOOL},
               {"BSTR", VT_BSTR}, {"VARIANT", VT_VARIANT}, {"void", VT_VOID}, {"CURRENCY", VT_CY},
               {"double", VT_R8}, {"unsigned char", VT_UI1}, {"byte", VT_UI1}, {"IDispatch", VT_DISPATCH},
               {"IUnknown", VT_UNKNOWN}, {"SCODE", VT_ERROR}, {"HRESULT", VT_HRESULT}};
  for (const auto& t : table)
    if (name == t.name) return *pvt = t.vt, true;
  return false;
}

// Parses in one pass, straight into the caller's LibraryData. While m_open is set, the last entry
// of types is the declaration being filled, so nothing may be appended to types before its end
// line. The flags are not reset, so one Parser serves one Run.
class Parser {
 public:
  Parser(LibraryData* lib, std::string* err) : m_lib(lib), m_err(err) {}

  // Stops at the first bad line and reports its number, counted from 1. What earlier lines stored
  // stays in m_lib after a failure. Conditions on the text as a whole are tested after the loop.
  bool Run(const std::string& text) {
    size_t pos = 0;
    int lineNo = 0;
    while (pos <= text.size()) {
      size_t e = text.find('\n', pos);
      if (e == std::string::npos) e = text.size();
      ++lineNo;
      m_lineNo = lineNo;
      std::vector<Token> t;
      std::string err;
      if (!Tokenize(text.substr(pos, e - pos), &t, &err) || (!t.empty() && !Line(t, &err))) {
        *m_err = "line " + std::to_string(lineNo) + ": " + err;
        return false;
      }
      pos = e + 1;
    }
    if (m_open) return *m_err = "missing end of " + m_lib->types.back().name, false;
    if (!m_haveLibrary) return *m_err = "no library line", false;
    // This has to wait for the last line, because an alias may name a type declared further down.
    return Aliases(m_err);
  }

 private:
  const TypeData* Find(const std::string& name) const {
    for (const TypeData& ty : m_lib->types)
      if (ty.name == name) return &ty;
    return nullptr;
  }

  // Additions to types go through here, which keeps names unique across all kinds of declaration
  // and gives m_typeLines one entry per type. Aliases uses one index for both, so types must be
  // empty when parsing begins.
  bool Declare(const TypeData& ty, std::string* err) {
    if (Find(ty.name)) return *err = "'" + ty.name + "' declared twice", false;
    m_lib->types.push_back(ty);
    m_typeLines.push_back(m_lineNo);
    return true;
  }

  // Following the aliases of this library from any of them ends at a type
  // that is not an alias (here, in the standard library, or unknown, which
  // the reader refuses): a chain that comes back would be followed forever.
  bool Aliases(std::string* err) const {
    for (size_t i = 0; i < m_lib->types.size(); ++i) {
      const TypeData& ty = m_lib->types[i];
      const TypeData* cur = &ty;
      // Each step follows one alias. With A naming B and B naming A, the walk from A sees B at
      // step 0 and A at step 1, so A is reported as part of a cycle.
      for (size_t steps = 0; cur && cur->kind == TKIND_ALIAS && cur->alias.vt == VT_USERDEFINED; ++steps) {
        const char* what = cur->alias.name != ty.name ? nullptr : steps == 0 ? "refers to itself" : "is part of a cycle of aliases";
        // A start outside the cycle never meets its own name again, as when C names A, A names B
        // and B names A. Taking more steps than there are types proves that some alias came up
        // twice, and ends the walk.
        if (!what && steps > m_lib->types.size()) what = "leads into a cycle of aliases";
        if (what) return *err = "line " + std::to_string(m_typeLines[i]) + ": alias '" + ty.name + "' " + what, false;
        cur = Find(cur->alias.name);
      }
    }
    return true;
  }

  // The order of the tests matters: library is tried before the check that a library line was
  // seen, and help lines come before the m_open test because they are valid inside and outside a
  // declaration. t must not be empty, which Run ensures.
  bool Line(const std::vector<Token>& t, std::string* err) {
    const std::string& k = t[0].text;
    if (t[0].kind != Token::Word) return *err = "a line starts with a keyword", false;
    if (k == "library") return Library(t, err);
    if (!m_haveLibrary) return *err = "the library line comes first", false;
    if (k == "helpstring" || k == "helpfile" || k == "helpcontext") return Help(t, err);
    if (k == "enum" || k == "dispinterface" || k == "coclass") return Open(t, err);
    if (k == "alias") return Alias(t, err);
    if (k == "end") {
      if (!m_open) return *err = "end without a declaration", false;
      m_open = false;
      return true;
    }
    if (!m_open) return *err = "'" + k + "' outside a declaration", false;
    TypeData& ty = m_lib->types.back();
    if (k == "const" && ty.kind == TKIND_ENUM) return Const(t, ty, err);
    if ((k == "property" || k == "method") && ty.kind == TKIND_DISPATCH) return DispMember(t, ty, err);
    if ((k == "interface" || k == "source") && ty.kind == TKIND_COCLASS) return Impl(t, ty, err);
    return *err = "unexpected '" + k + "'", false;
  }

  bool Library(const std::vector<Token>& t, std::string* err) {
    if (m_haveLibrary) return *err = "a second library line", false;
    if (t.size() < 3 || t[1].kind != Token::Word || t[2].kind != Token::Guid || !GuidFromText(t[2].text.c_str(), &m_lib->guid))
      return *err = "library NAME {GUID} expected", false;
    m_lib->name = t[1].text;
    for (size_t i = 3; i < t.size(); ++i) {
      const std::string& w = t[i].text;
      long v;
      if (w == "version" && i + 1 < t.size()) {
        const std::string& ver = t[++i].text;
        // 1.10 gives major 1 and minor 10, as each part is read as an integer. Without a dot,
        // substr takes the whole word and the minor version stays 0.
        size_t dot = ver.find('.');
        long maj, min = 0;
        if (!ToNumber(ver.substr(0, dot), &maj) || (dot != std::string::npos && !ToNumber(ver.substr(dot + 1), &min)))
          return *err = "bad version", false;
        m_lib->major = static_cast<WORD>(maj);
        m_lib->minor = static_cast<WORD>(min);
      } else if (w == "lcid" && i + 1 < t.size() && ToNumber(t[i + 1].text, &v)) {
        m_lib->lcid = static_cast<LCID>(v);
        ++i;
      } else if (w == "control") {
        m_lib->flags |= LIBFLAG_FCONTROL;
      } else if (w == "hidden") {
        m_lib->flags |= LIBFLAG_FHIDDEN;
      } else if (w == "restricted") {
        m_lib->flags |= LIBFLAG_FRESTRICTED;
      } else {
        return *err = "unknown library attribute '" + w + "'", false;
      }
    }
    m_lib->flags |= LIBFLAG_FHASDISKIMAGE;
    m_haveLibrary = true;
    return true;
  }

  // Inside a declaration the value goes to the open type; outside one it goes to the library, even
  // after types have been declared. A repeated line overwrites the earlier value.
  bool Help(const std::vector<Token>& t, std::string* err) {
    const std::string& k = t[0].text;
    std::u16string* pStr = nullptr;
    DWORD* pCtx = nullptr;
    if (m_open) {
      TypeData& ty = m_lib->types.back();
      if (k == "helpfile") return *err = "helpfile belongs to the library", false;
      pStr = &ty.helpString;
      pCtx = &ty.helpContext;
    } else {
      pStr = k == "helpfile" ? &m_lib->helpFile : &m_lib->helpString;
      pCtx = &m_lib->helpContext;
    }
    if (t.size() != 2) return *err = k + " takes one value", false;
    if (k == "helpcontext") {
      long v;
      if (!ToNumber(t[1].text, &v)) return *err = "bad help context", false;
      *pCtx = static_cast<DWORD>(v);
    } else {
      if (t[1].kind != Token::String) return *err = k + " takes a quoted text", false;
      *pStr = Utf8ToUtf16(t[1].text);
    }
    return true;
  }

  bool Open(const std::vector<Token>& t, std::string* err) {
    if (m_open) return *err = "declarations do not nest", false;
    if (t.size() < 2 || t[1].kind != Token::Word) return *err = "a name expected", false;
    TypeData ty;
    ty.name = t[1].text;
    const std::string& k = t[0].text;
    ty.kind = k == "enum" ? TKIND_ENUM : k == "dispinterface" ? TKIND_DISPATCH : TKIND_COCLASS;
    size_t i = 2;
    // An enum may leave out its GUID; a dispinterface or coclass may not.
    if (i < t.size() && t[i].kind == Token::Guid) {
      if (!GuidFromText(t[i].text.c_str(), &ty.guid)) return *err = "bad GUID", false;
      ++i;
    } else if (ty.kind != TKIND_ENUM) {
      return *err = "{GUID} expected", false;
    }
    if (ty.kind == TKIND_DISPATCH) ty.flags |= TYPEFLAG_FDISPATCHABLE;
    for (; i < t.size(); ++i) {
      const std::string& w = t[i].text;
      if (w == "hidden") ty.flags |= TYPEFLAG_FHIDDEN;
      else if (w == "control" && ty.kind == TKIND_COCLASS) ty.flags |= TYPEFLAG_FCONTROL;
      else if (w == "creatable" && ty.kind == TKIND_COCLASS) ty.flags |= TYPEFLAG_FCANCREATE;
      else return *err = "unknown attribute '" + w + "'", false;
    }
    if (!Declare(ty, err)) return false;
    m_open = true;
    return true;
  }

  bool Alias(const std::vector<Token>& t, std::string* err) {
    if (m_open) return *err = "declarations do not nest", false;
    TypeData ty;
    ty.kind = TKIND_ALIAS;
    size_t i = 2;
    // The comparison of i with t.size() refuses whatever Type left unread, such as a second star.
    // The general message replaces the one Type has set.
    if (t.size() < 3 || t[1].kind != Token::Word || !Type(t, &i, &ty.alias, err) || i != t.size())
      return *err = "alias NAME TYPE expected", false;
    ty.name = t[1].text;
    return Declare(ty, err);
  }

  bool Const(const std::vector<Token>& t, TypeData& ty, std::string* err) {
    long v;
    if (t.size() != 4 || t[1].kind != Token::Word || t[2].text != "=" || !ToNumber(t[3].text, &v))
      return *err = "const NAME = VALUE expected", false;
    Member m;
    m.name = t[1].text;
    m.constValue = static_cast<LONG>(v);
    // Ids follow position: the first constant gets 0x40000000 and the third 0x40000002, so
    // reordering the lines of an enum changes them.
    m.id = 0x40000000 + static_cast<DISPID>(ty.vars.size());
    m.type.vt = VT_I4;
    ty.vars.push_back(m);
    return true;
  }

  // Reads a type at *pi and leaves *pi on the token after it, where the caller goes on. A name not
  // built in is kept with VT_USERDEFINED and not looked up here. One star at most is taken; a
  // second is refused by the caller, which expects something else there.
  bool Type(const std::vector<Token>& t, size_t* pi, TypeRef* pType, std::string* err) {
    if (*pi >= t.size() || t[*pi].kind != Token::Word) return *err = "a type expected", false;
    std::string name = t[(*pi)++].text;
    if (name == "unsigned" && *pi < t.size() && t[*pi].kind == Token::Word) name += " " + t[(*pi)++].text;
    VARTYPE vt;
    if (BuiltinType(name, &vt)) {
      pType->vt = vt;
    } else {
      pType->vt = VT_USERDEFINED;
      pType->name = name;
    }
    if (*pi < t.size() && t[*pi].text == "*") {
      pType->pointer = true;
      ++*pi;
    }
    return true;
  }

  // Reads from i to the end of the line. isVar chooses between the VARFLAG and FUNCFLAG constants,
  // because the same flags field serves properties and methods.
  bool MemberAttributes(const std::vector<Token>& t, size_t i, Member* m, bool isVar, std::string* err) {
    for (; i < t.size(); ++i) {
      const std::string& w = t[i].text;
      long v;
      if (w == "helpstring" && i + 1 < t.size() && t[i + 1].kind == Token::String) {
        m->helpString = Utf8ToUtf16(t[++i].text);
      } else if (w == "helpcontext" && i + 1 < t.size() && ToNumber(t[i + 1].text, &v)) {
        m->helpContext = static_cast<DWORD>(v);
        ++i;
      } else if (w == "bindable") {
        m->flags |= isVar ? WORD(VARFLAG_FBINDABLE) : WORD(FUNCFLAG_FBINDABLE);
      } else if (w == "requestedit") {
        m->flags |= isVar ? WORD(VARFLAG_FREQUESTEDIT) : WORD(FUNCFLAG_FREQUESTEDIT);
      } else if (w == "hidden") {
        m->flags |= isVar ? WORD(VARFLAG_FHIDDEN) : WORD(FUNCFLAG_FHIDDEN);
      } else if (w == "readonly" && isVar) {
        m->flags |= VARFLAG_FREADONLY;
      } else {
        return *err = "unknown member attribute '" + w + "'", false;
      }
    }
    return true;
  }

  // After the type, a method needs its parentheses even when it has no parameters: "method 2
  // Refresh void ()" goes to ty.funcs, while "property 1 Caption BSTR bindable" goes to ty.vars.
  bool DispMember(const std::vector<Token>& t, TypeData& ty, std::string* err) {
    bool isVar = t[0].text == "property";
    Member m;
    long id;
    if (t.size() < 4 || !ToNumber(t[1].text, &id) || t[2].kind != Token::Word)
      return *err = t[0].text + " ID NAME TYPE expected", false;
    m.id = static_cast<DISPID>(id);
    m.name = t[2].text;
    size_t i = 3;
    if (!Type(t, &i, &m.type, err)) return false;
    if (!isVar) {
      if (i >= t.size() || t[i].text != "(") return *err = "method parameters expected", false;
      ++i;
      while (i < t.size() && t[i].text != ")") {
        Param p;
        if (!Type(t, &i, &p.type, err)) return false;
        if (i >= t.size() || t[i].kind != Token::Word) return *err = "a parameter name expected", false;
        p.name = t[i++].text;
        m.params.push_back(p);
        if (i < t.size() && t[i].text == ",") ++i;
        else if (i >= t.size() || t[i].text != ")") return *err = "',' or ')' expected", false;
      }
      if (i >= t.size()) return *err = "')' expected", false;
      ++i;
    }
    if (!MemberAttributes(t, i, &m, isVar, err)) return false;
    // Properties and methods share one set of ids and names, so both lists are searched whichever
    // one the new member joins.
    for (const Member& o : ty.vars)
      if (o.id == m.id || o.name == m.name) return *err = "member '" + m.name + "' clashes", false;
    for (const Member& o : ty.funcs)
      if (o.id == m.id || o.name == m.name) return *err = "member '" + m.name + "' clashes", false;
    (isVar ? ty.vars : ty.funcs).push_back(m);
    return true;
  }

  // Stores the interface by name without looking it up, so the coclass may come before the
  // interface in the text.
  bool Impl(const std::vector<Token>& t, TypeData& ty, std::string* err) {
    if (t.size() < 2 || t[1].kind != Token::Word) return *err = "an interface name expected", false;
    ImplType im;
    im.name = t[1].text;
    if (t[0].text == "source") im.flags |= IMPLTYPEFLAG_FSOURCE;
    for (size_t i = 2; i < t.size(); ++i) {
      if (t[i].text == "default") im.flags |= IMPLTYPEFLAG_FDEFAULT;
      else return *err = "unknown attribute '" + t[i].text + "'", false;
    }
    ty.impls.push_back(im);
    return true;
  }

  LibraryData* m_lib;
  std::string* m_err;
  bool m_haveLibrary = false;
  bool m_open = false;
  int m_lineNo = 0;
  std::vector<int> m_typeLines;  // where each type was declared
};

}  // namespace

// Each call gets a new Parser, so no parsing state carries over. pError may be null and is written
// only on failure, when pLib may already be partly filled.
bool Parse(const std::string& text, LibraryData* pLib, std::string* pError) {
  std::string err;
  Parser p(pLib, &err);
  if (!p.Run(text)) {
    if (pError) *pError = err;
    return false;
  }
  return true;
}

}  // namespace typelib
