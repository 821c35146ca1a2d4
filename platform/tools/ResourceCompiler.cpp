// tolvarrc: compiles a module's resource script into the resource run that
// the build embeds in the module's file (base/ResourceFormat.h). The CMake
// function tolvar_add_resources (TolvarResources.cmake) runs it.
//
//   tolvarrc -o OUT.res [-d OUT.d] [-I DIR]... [SCRIPT] [--raw TYPE ID FILE]...
//
// The script is UTF-8; its texts are stored in code page 932. What it knows:
//
//   // and /* */ comments
//   #define NAME 123                 numbers by name, for ids
//   #include "resource.h"            takes the #define lines of a header
//   LANGUAGE 0x11, 0x1               language of the resources that follow
//   STRINGTABLE BEGIN 1 "text" 2, "more" END
//   ID TYPE "file"                   the file's bytes (relative to the script)
//   ID VERSIONINFO FILEVERSION 1,1,2,1 ... BEGIN BLOCK ... VALUE ... END
//   ID DIALOG x, y, cx, cy STYLE ... CAPTION "t" FONT 9, "face" BEGIN controls END
//   ID MENU BEGIN POPUP "t" BEGIN MENUITEM "t", ID [, GRAYED] MENUITEM SEPARATOR END END
//
// ID is a number, a #defined name or a name ("TOOLBOX"); TYPE is one of the
// standard types (BITMAP, DIALOG, MENU, RCDATA, ...), a number, or a name of
// one's own ("INSTALL_RESOURCE", "TYPELIB"). A format that deserves a
// statement of its own (a dialog template, a menu written inline) gets an
// entry in kStatementCompilers below; until then it comes from a file.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/ResourceFormat.h"

namespace {

struct CompileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Tok { End, Ident, Number, String, Punct };

struct Token {
  Tok kind = Tok::End;
  std::string text;      // identifier, punctuation, or the string's code page 932 bytes
  uint32_t number = 0;
  bool isLong = false;   // a number written with an L suffix
  int line = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw CompileError("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

class CLexer {
 public:
  CLexer(std::string text, std::string file, std::map<std::string, uint32_t>* defines,
         const std::vector<std::string>* includeDirs, std::vector<std::string>* deps)
      : m_text(std::move(text)), m_file(std::move(file)), m_defines(defines), m_includeDirs(includeDirs),
        m_deps(deps) {}

  [[noreturn]] void Fail(const std::string& what, int line) const {
    throw CompileError(m_file + ":" + std::to_string(line) + ": " + what);
  }
  const std::string& File() const { return m_file; }

  // Finds a file named in the script: beside the script, then in the include folders.
  std::string Locate(const std::string& name, int line) const {
    std::vector<std::string> tries;
    if (!name.empty() && name[0] == '/') tries.push_back(name);
    else {
      tries.push_back(FolderOf(m_file) + "/" + name);
      for (const std::string& d : *m_includeDirs) tries.push_back(d + "/" + name);
    }
    for (const std::string& t : tries) {
      std::ifstream f(t, std::ios::binary);
      if (f) {
        m_deps->push_back(t);
        return t;
      }
    }
    Fail("cannot find " + name, line);
  }

  Token Next() {
    SkipBlanks();
    Token t;
    t.line = m_line;
    if (m_pos >= m_text.size()) return t;
    char c = m_text[m_pos];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t b = m_pos;
      while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
        ++m_pos;
      t.kind = Tok::Ident;
      t.text = m_text.substr(b, m_pos - b);
      auto it = m_defines->find(t.text);
      if (it != m_defines->end()) {
        t.kind = Tok::Number;
        t.number = it->second;
      }
      return t;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && m_pos + 1 < m_text.size() &&
                                                        std::isdigit(static_cast<unsigned char>(m_text[m_pos + 1])))) {
      char* end = nullptr;
      long long v = std::strtoll(m_text.c_str() + m_pos, &end, 0);
      m_pos = static_cast<size_t>(end - m_text.c_str());
      while (m_pos < m_text.size() && std::strchr("lLuU", m_text[m_pos])) {
        if (m_text[m_pos] == 'l' || m_text[m_pos] == 'L') t.isLong = true;
        ++m_pos;
      }
      t.kind = Tok::Number;
      t.number = static_cast<uint32_t>(v);
      return t;
    }
    if (c == '"') {
      t.kind = Tok::String;
      t.text = ReadString();
      return t;
    }
    t.kind = Tok::Punct;
    t.text = std::string(1, c);
    ++m_pos;
    return t;
  }

 private:
  void SkipBlanks() {
    for (;;) {
      while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
        if (m_text[m_pos] == '\n') {
          ++m_line;
          m_atLineStart = true;
        }
        ++m_pos;
      }
      if (m_pos >= m_text.size()) return;
      if (m_text.compare(m_pos, 2, "//") == 0) {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
      } else if (m_text.compare(m_pos, 2, "/*") == 0) {
        size_t e = m_text.find("*/", m_pos + 2);
        size_t stop = e == std::string::npos ? m_text.size() : e + 2;
        for (size_t i = m_pos; i < stop; ++i)
          if (m_text[i] == '\n') ++m_line;
        m_pos = stop;
      } else if (m_text[m_pos] == '#' && m_atLineStart) {
        size_t e = m_text.find('\n', m_pos);
        Directive(m_text.substr(m_pos, e == std::string::npos ? std::string::npos : e - m_pos));
        m_pos = e == std::string::npos ? m_text.size() : e;
      } else {
        m_atLineStart = false;
        return;
      }
    }
  }

  void Directive(const std::string& line) {
    std::istringstream in(line.substr(1));
    std::string word;
    in >> word;
    if (word == "define") {
      std::string name, value;
      in >> name >> value;
      if (!value.empty() && (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-'))
        (*m_defines)[name] = static_cast<uint32_t>(std::strtoll(value.c_str(), nullptr, 0));
    } else if (word == "include") {
      std::string rest;
      std::getline(in, rest);
      size_t a = rest.find_first_of("\"<"), b = rest.find_last_of("\">");
      if (a == std::string::npos || b <= a) Fail("bad #include", m_line);
      std::string path = Locate(rest.substr(a + 1, b - a - 1), m_line);
      // Only the numbers a header defines matter here.
      std::istringstream header(ReadFile(path));
      std::string hl;
      while (std::getline(header, hl)) {
        size_t p = hl.find_first_not_of(" \t");
        if (p != std::string::npos && hl[p] == '#') {
          std::istringstream d(hl.substr(p + 1));
          std::string w, name, value;
          d >> w >> name >> value;
          if (w == "define" && !value.empty() &&
              (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-'))
            (*m_defines)[name] = static_cast<uint32_t>(std::strtoll(value.c_str(), nullptr, 0));
        }
      }
    }
    // Other directives (#pragma, #if of a shared header) have no meaning here.
  }

  // A string literal: UTF-8 runs become code page 932; escapes give bytes.
  std::string ReadString() {
    std::string out, run;
    auto flush = [&] {
      std::string cp = Utf8ToCp932(run);
      if (Cp932ToUtf8(cp) != run) Fail("text that code page 932 cannot hold: " + run, m_line);
      out += cp;
      run.clear();
    };
    ++m_pos;
    for (;;) {
      if (m_pos >= m_text.size() || m_text[m_pos] == '\n') Fail("unterminated string", m_line);
      char c = m_text[m_pos++];
      if (c == '"') {
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {  // "" is a quote, as in resource scripts
          run += '"';
          ++m_pos;
          continue;
        }
        break;
      }
      if (c != '\\') {
        run += c;
        continue;
      }
      flush();
      char e = m_pos < m_text.size() ? m_text[m_pos++] : '\0';
      switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': {
          int v = 0, n = 0;
          while (n < 2 && m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            char h = m_text[m_pos++];
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
            ++n;
          }
          if (n == 0) Fail("bad \\x escape", m_line);
          out += static_cast<char>(v);
          break;
        }
        default: Fail(std::string("unknown escape \\") + e, m_line);
      }
    }
    flush();
    return out;
  }

  std::string m_text;
  std::string m_file;
  size_t m_pos = 0;
  int m_line = 1;
  bool m_atLineStart = true;
  std::map<std::string, uint32_t>* m_defines;
  const std::vector<std::string>* m_includeDirs;
  std::vector<std::string>* m_deps;
};

struct Resource {
  uint16_t typeId = 0;
  std::string typeName;
  uint16_t nameId = 0;
  std::string name;
  uint16_t language = 0;
  std::string data;
};

const std::map<std::string, uint16_t> kStandardTypes = {
    {"CURSOR", 1},  {"BITMAP", 2},        {"ICON", 3},          {"MENU", 4},     {"DIALOG", 5},
    {"FONTDIR", 7}, {"FONT", 8},          {"ACCELERATORS", 9},  {"RCDATA", 10},  {"MESSAGETABLE", 11},
    {"HTML", 23},   {"MANIFEST", 24},
};

// Memory attributes of old scripts; they mean nothing here.
bool IsMemoryOption(const std::string& s) {
  static const char* const kOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL"};
  for (const char* o : kOptions)
    if (s == o) return true;
  return false;
}

// A resource's bytes from a file. A bitmap is kept without its file header
// (the 14 bytes that start with "BM"), as the original compiler keeps it: the
// resource starts with the BITMAPINFOHEADER.
std::string FileData(uint16_t typeId, const std::string& path) {
  std::string data = ReadFile(path);
  if (typeId == 2 && data.size() >= 14 && data[0] == 'B' && data[1] == 'M') data.erase(0, 14);
  return data;
}

class CParser;
// Statements that compile a resource from text in the script, by type keyword.
using StatementCompiler = std::function<std::string(CParser&)>;
const std::map<std::string, StatementCompiler>& StatementCompilers();

class CParser {
 public:
  explicit CParser(CLexer& lex) : m_lex(lex) { Advance(); }

  const Token& Peek() const { return m_tok; }
  Token Take() {
    Token t = m_tok;
    Advance();
    return t;
  }
  [[noreturn]] void Fail(const std::string& what) const { m_lex.Fail(what, m_tok.line); }
  bool IsWord(const char* w) const { return m_tok.kind == Tok::Ident && m_tok.text == w; }
  bool IsPunct(char c) const { return m_tok.kind == Tok::Punct && m_tok.text[0] == c; }
  void SkipComma() {
    if (IsPunct(',')) Advance();
  }
  bool IsBegin() const { return IsWord("BEGIN") || IsPunct('{'); }
  bool IsEndWord() const { return IsWord("END") || IsPunct('}'); }
  void ExpectBegin() {
    if (!IsBegin()) Fail("BEGIN expected");
    Advance();
  }
  uint32_t Number() {
    if (m_tok.kind != Tok::Number) Fail("number expected");
    uint32_t v = m_tok.number;
    Advance();
    // Flags are often written as A | B.
    while (IsPunct('|')) {
      Advance();
      if (m_tok.kind != Tok::Number) Fail("number expected");
      v |= m_tok.number;
      Advance();
    }
    return v;
  }
  std::string String() {
    if (m_tok.kind != Tok::String) Fail("string expected");
    std::string s = m_tok.text;
    Advance();
    return s;
  }

  void Script(std::vector<Resource>* out, std::map<uint16_t, std::string>* strings) {
    while (m_tok.kind != Tok::End) {
      if (IsWord("STRINGTABLE")) StringTable(strings);
      else if (IsWord("LANGUAGE")) {
        Advance();
        uint32_t primary = Number();
        SkipComma();
        uint32_t sub = Number();
        m_language = static_cast<uint16_t>((sub << 10) | primary);
      } else Statement(out);
    }
  }

  uint16_t Language() const { return m_language; }
  CLexer& Lexer() { return m_lex; }

 private:
  void Advance() { m_tok = m_lex.Next(); }

  void StringTable(std::map<uint16_t, std::string>* strings) {
    Advance();
    while (m_tok.kind == Tok::Ident && IsMemoryOption(m_tok.text)) Advance();
    ExpectBegin();
    while (!IsEndWord()) {
      if (m_tok.kind == Tok::End) Fail("END of STRINGTABLE expected");
      uint32_t id = Number();
      SkipComma();
      std::string text = String();
      if (id > 0xFFFF) Fail("string id out of range");
      if (text.size() > 0xFFFF) Fail("string too long");
      if (!strings->emplace(static_cast<uint16_t>(id), text).second) Fail("string " + std::to_string(id) + " twice");
    }
    Advance();
  }

  void Statement(std::vector<Resource>* out) {
    Resource r;
    r.language = m_language;
    if (m_tok.kind == Tok::Number) {
      if (m_tok.number == 0 || m_tok.number > 0xFFFF) Fail("id out of range");
      r.nameId = static_cast<uint16_t>(m_tok.number);
    } else if (m_tok.kind == Tok::Ident || m_tok.kind == Tok::String) {
      r.name = tolvar_res::FoldName(m_tok.text);
    } else {
      Fail("resource id expected");
    }
    Advance();
    std::string keyword;
    if (m_tok.kind == Tok::Number) {
      r.typeId = static_cast<uint16_t>(m_tok.number);
    } else if (m_tok.kind == Tok::Ident || m_tok.kind == Tok::String) {
      keyword = tolvar_res::FoldName(m_tok.text);
      auto std = kStandardTypes.find(keyword);
      if (m_tok.kind == Tok::Ident && std != kStandardTypes.end()) r.typeId = std->second;
      else if (keyword != "VERSIONINFO") r.typeName = keyword;
    } else {
      Fail("resource type expected");
    }
    Advance();
    while (m_tok.kind == Tok::Ident && IsMemoryOption(m_tok.text)) Advance();
    auto compiler = StatementCompilers().find(keyword);
    if (compiler != StatementCompilers().end()) {
      if (keyword == "VERSIONINFO") r.typeId = 16;
      r.data = compiler->second(*this);
    } else if (m_tok.kind == Tok::String) {
      int line = m_tok.line;
      std::string file = String();
      r.data = FileData(r.typeId, m_lex.Locate(Cp932ToUtf8(file), line));
    } else {
      Fail("a file name is expected after " + (keyword.empty() ? std::string("the type") : keyword) +
           " (no statement of this kind is compiled from the script)");
    }
    out->push_back(r);
  }

  CLexer& m_lex;
  Token m_tok;
  uint16_t m_language = 0;
};

// ---- version information ----

struct VNode {
  std::string key;
  bool text = false;
  std::string value;
  std::vector<VNode> children;
};

void Pad4(std::string* s) {
  while (s->size() % 4) s->push_back('\0');
}

void PutU16(std::string* s, size_t at, size_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void AppendU32(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string EmitNode(const VNode& n, CParser& p) {
  std::string out(6, '\0');
  out += n.key;
  out += '\0';
  Pad4(&out);
  out += n.value;
  for (const VNode& c : n.children) {
    Pad4(&out);
    out += EmitNode(c, p);
  }
  if (out.size() > 0xFFFF || n.value.size() > 0xFFFF) p.Fail("version information too large");
  PutU16(&out, 0, out.size());
  PutU16(&out, 2, n.value.size());
  PutU16(&out, 4, n.text ? 1 : 0);
  return out;
}

void VersionBlock(CParser& p, VNode* parent) {
  p.ExpectBegin();
  while (!p.IsEndWord()) {
    if (p.Peek().kind == Tok::End) p.Fail("END expected");
    VNode n;
    if (p.IsWord("BLOCK")) {
      p.Take();
      n.key = p.String();
      VersionBlock(p, &n);
    } else if (p.IsWord("VALUE")) {
      p.Take();
      n.key = p.String();
      p.SkipComma();
      if (p.Peek().kind == Tok::String) {
        // Texts are kept with exactly one terminating zero.
        std::string s = p.String();
        while (p.IsPunct(',') ) {
          p.Take();
          s += p.String();
        }
        n.text = true;
        n.value = s.substr(0, s.find('\0')) + '\0';
      } else {
        while (p.Peek().kind == Tok::Number) {
          bool isLong = p.Peek().isLong;
          uint32_t v = p.Number();
          n.value.push_back(static_cast<char>(v & 0xFF));
          n.value.push_back(static_cast<char>((v >> 8) & 0xFF));
          if (isLong) {
            n.value.push_back(static_cast<char>((v >> 16) & 0xFF));
            n.value.push_back(static_cast<char>((v >> 24) & 0xFF));
          }
          p.SkipComma();
        }
      }
    } else {
      p.Fail("BLOCK or VALUE expected");
    }
    parent->children.push_back(n);
  }
  p.Take();
}

std::string CompileVersionInfo(CParser& p) {
  uint32_t fileMS = 0, fileLS = 0, productMS = 0, productLS = 0;
  uint32_t flagsMask = 0x3F, flags = 0, os = 0x4, type = 0x2, subtype = 0;
  auto four = [&](uint32_t* ms, uint32_t* ls) {
    uint32_t v[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && p.Peek().kind == Tok::Number; ++i) {
      v[i] = p.Number() & 0xFFFF;
      p.SkipComma();
    }
    *ms = (v[0] << 16) | v[1];
    *ls = (v[2] << 16) | v[3];
  };
  while (!p.IsBegin()) {
    Token t = p.Take();
    if (t.kind != Tok::Ident) p.Fail("VERSIONINFO statement expected");
    if (t.text == "FILEVERSION") four(&fileMS, &fileLS);
    else if (t.text == "PRODUCTVERSION") four(&productMS, &productLS);
    else if (t.text == "FILEFLAGSMASK") flagsMask = p.Number();
    else if (t.text == "FILEFLAGS") flags = p.Number();
    else if (t.text == "FILEOS") os = p.Number();
    else if (t.text == "FILETYPE") type = p.Number();
    else if (t.text == "FILESUBTYPE") subtype = p.Number();
    else p.Fail("unknown VERSIONINFO statement " + t.text);
  }
  VNode root;
  root.key = "VS_VERSION_INFO";
  const uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, fileMS, fileLS, productMS, productLS, flagsMask,
                              flags,      os,         type,   subtype, 0,         0};
  for (uint32_t v : fixed) AppendU32(&root.value, v);
  VersionBlock(p, &root);
  return EmitNode(root, p);
}

// ---- dialog templates ----
// DIALOG statements compile to the original platform's in-memory template
// (DLGTEMPLATE and its items, texts in UTF-16), which the dialog manager reads.

struct NamedValue {
  const char* name;
  uint32_t value;
};

// The style and id names a dialog statement may use without a header.
const NamedValue kDialogNames[] = {
    {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80}, {"WS_EX_WINDOWEDGE", 0x100},
    {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTEXTHELP", 0x400}, {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000}, {"WS_EX_APPWINDOW", 0x40000},
    {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_3DLOOK", 0x04}, {"DS_FIXEDSYS", 0x08},
    {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4}, {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800}, {"ES_WANTRETURN", 0x1000},
    {"ES_NUMBER", 0x2000},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
    {"BS_AUTORADIOBUTTON", 0x9}, {"BS_LEFTTEXT", 0x20}, {"BS_TEXT", 0x0}, {"BS_LEFT", 0x100},
    {"BS_RIGHT", 0x200}, {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
    {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800}, {"CBS_UPPERCASE", 0x2000}, {"CBS_LOWERCASE", 0x4000},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_BLACKRECT", 0x4}, {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8}, {"SS_WHITEFRAME", 0x9},
    {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_SIMPLE", 0xB},
    {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200},
    {"SS_SUNKEN", 0x1000},
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
    {"IDHELP", 9}, {"IDC_STATIC", 0xFFFFFFFF},
};

uint32_t DialogValue(CParser& p) {
  Token t = p.Take();
  if (t.kind == Tok::Number) return t.number;
  if (t.kind == Tok::Ident)
    for (const NamedValue& n : kDialogNames)
      if (t.text == n.name) return n.value;
  if (t.kind == Tok::Punct && t.text == "(") {
    uint32_t v = 0;
    for (;;) {
      v |= DialogValue(p);
      if (p.IsPunct('|')) p.Take();
      else break;
    }
    if (!p.IsPunct(')')) p.Fail(") expected");
    p.Take();
    return v;
  }
  p.Fail("unknown name " + t.text);
}

// A style: flags joined by |, where NOT takes a flag away from what came
// before (the defaults included), as resource scripts write it.
uint32_t StyleExpression(CParser& p, uint32_t value) {
  for (;;) {
    bool negate = false;
    if (p.IsWord("NOT")) {
      p.Take();
      negate = true;
    }
    uint32_t v = DialogValue(p);
    value = negate ? (value & ~v) : (value | v);
    if (!p.IsPunct('|')) return value;
    p.Take();
  }
}

int16_t Coordinate(CParser& p) {
  uint32_t v = DialogValue(p);
  p.SkipComma();
  return static_cast<int16_t>(v);
}

void AppendU16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void AppendText16(std::string* s, const std::string& cp932) {
  for (char16_t c : Cp932ToUtf16(cp932)) AppendU16(s, c);
  AppendU16(s, 0);
}

struct DlgItem {
  uint32_t style = 0, exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
  uint16_t classAtom = 0;
  std::string className;  // when not a predefined class
  std::string text;
};

uint16_t ClassAtom(const std::string& name) {
  static const NamedValue kClasses[] = {{"BUTTON", 0x80}, {"EDIT", 0x81},      {"STATIC", 0x82},
                                        {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
  std::string folded = tolvar_res::FoldName(name);
  for (const NamedValue& c : kClasses)
    if (folded == c.name) return static_cast<uint16_t>(c.value);
  return 0;
}

struct ControlKind {
  const char* keyword;
  uint16_t atom;
  uint32_t style;  // besides WS_CHILD | WS_VISIBLE
  bool hasText;
};

const ControlKind kControlKinds[] = {
    {"LTEXT", 0x82, 0x00000 | 0x20000, true},          // SS_LEFT | WS_GROUP
    {"RTEXT", 0x82, 0x00002 | 0x20000, true},          // SS_RIGHT | WS_GROUP
    {"CTEXT", 0x82, 0x00001 | 0x20000, true},          // SS_CENTER | WS_GROUP
    {"PUSHBUTTON", 0x80, 0x0 | 0x10000, true},         // BS_PUSHBUTTON | WS_TABSTOP
    {"DEFPUSHBUTTON", 0x80, 0x1 | 0x10000, true},      // BS_DEFPUSHBUTTON | WS_TABSTOP
    {"CHECKBOX", 0x80, 0x2 | 0x10000, true},           // BS_CHECKBOX | WS_TABSTOP
    {"AUTOCHECKBOX", 0x80, 0x3 | 0x10000, true},       // BS_AUTOCHECKBOX | WS_TABSTOP
    {"RADIOBUTTON", 0x80, 0x4 | 0x10000, true},        // BS_RADIOBUTTON | WS_TABSTOP
    {"AUTORADIOBUTTON", 0x80, 0x9 | 0x10000, true},    // BS_AUTORADIOBUTTON | WS_TABSTOP
    {"STATE3", 0x80, 0x5 | 0x10000, true},             // BS_3STATE | WS_TABSTOP
    {"AUTO3STATE", 0x80, 0x6 | 0x10000, true},         // BS_AUTO3STATE | WS_TABSTOP
    {"GROUPBOX", 0x80, 0x7, true},                     // BS_GROUPBOX
    {"EDITTEXT", 0x81, 0x0 | 0x00800000 | 0x10000, false},  // ES_LEFT | WS_BORDER | WS_TABSTOP
    {"COMBOBOX", 0x85, 0x1 | 0x10000, false},          // CBS_SIMPLE | WS_TABSTOP
    {"LISTBOX", 0x83, 0x1 | 0x00800000, false},        // LBS_NOTIFY | WS_BORDER
};

DlgItem ControlStatement(CParser& p) {
  const uint32_t kChildVisible = 0x40000000 | 0x10000000;
  DlgItem item;
  Token word = p.Take();
  if (word.kind != Tok::Ident) p.Fail("control statement expected");
  if (word.text == "CONTROL") {
    item.text = p.Peek().kind == Tok::String ? p.String() : std::string();
    p.SkipComma();
    item.id = static_cast<uint16_t>(DialogValue(p));
    p.SkipComma();
    std::string cls = p.String();
    p.SkipComma();
    item.classAtom = ClassAtom(cls);
    if (!item.classAtom) item.className = cls;
    item.style = StyleExpression(p, kChildVisible);
    p.SkipComma();
    item.x = Coordinate(p);
    item.y = Coordinate(p);
    item.cx = Coordinate(p);
    item.cy = static_cast<int16_t>(DialogValue(p));
    if (p.IsPunct(',')) {
      p.Take();
      item.exStyle = StyleExpression(p, 0);
    }
    return item;
  }
  const ControlKind* kind = nullptr;
  for (const ControlKind& k : kControlKinds)
    if (word.text == k.keyword) kind = &k;
  if (!kind) p.Fail("unknown control statement " + word.text);
  item.classAtom = kind->atom;
  if (kind->hasText) {
    item.text = p.String();
    p.SkipComma();
  }
  item.id = static_cast<uint16_t>(DialogValue(p));
  p.SkipComma();
  item.x = Coordinate(p);
  item.y = Coordinate(p);
  item.cx = Coordinate(p);
  item.cy = static_cast<int16_t>(DialogValue(p));
  item.style = kChildVisible | kind->style;
  if (p.IsPunct(',')) {
    p.Take();
    // A combo box's kind is the one written; CBS_SIMPLE only when none is.
    bool combo = item.classAtom == 0x85;
    item.style = StyleExpression(p, combo ? item.style & ~3u : item.style);
    if (combo && !(item.style & 3)) item.style |= 1;
    if (p.IsPunct(',')) {
      p.Take();
      item.exStyle = StyleExpression(p, 0);
    }
  }
  return item;
}

bool IsControlWord(const Token& t) {
  if (t.kind != Tok::Ident) return false;
  if (t.text == "CONTROL") return true;
  for (const ControlKind& k : kControlKinds)
    if (t.text == k.keyword) return true;
  return false;
}

std::string CompileDialog(CParser& p) {
  int16_t box[4];
  for (int16_t& v : box) v = Coordinate(p);
  uint32_t style = 0x80000000 | 0x00800000 | 0x00080000;  // WS_POPUP | WS_BORDER | WS_SYSMENU
  uint32_t exStyle = 0;
  bool hasCaption = false, hasFont = false;
  std::string caption, face;
  uint32_t points = 0;
  while (!p.IsBegin()) {
    if (p.Peek().kind == Tok::End) p.Fail("BEGIN of DIALOG expected");
    Token t = p.Take();
    if (t.kind != Tok::Ident) p.Fail("DIALOG statement expected");
    if (t.text == "STYLE") style = StyleExpression(p, 0);
    else if (t.text == "EXSTYLE") exStyle = StyleExpression(p, 0);
    else if (t.text == "CAPTION") {
      caption = p.String();
      hasCaption = true;
    } else if (t.text == "FONT") {
      points = DialogValue(p);
      p.SkipComma();
      face = p.String();
      hasFont = true;
    } else p.Fail("unknown DIALOG statement " + t.text);
  }
  if (hasCaption) style |= 0x00C00000;  // WS_CAPTION
  if (hasFont) style |= 0x40;           // DS_SETFONT
  p.ExpectBegin();
  std::vector<DlgItem> items;
  while (!p.IsEndWord()) {
    if (p.Peek().kind == Tok::End) p.Fail("END of DIALOG expected");
    if (!IsControlWord(p.Peek())) p.Fail("control statement expected, not " + p.Peek().text);
    items.push_back(ControlStatement(p));
  }
  p.Take();
  if (items.size() > 0xFFFF) p.Fail("too many controls");

  std::string out;
  AppendU32(&out, style);
  AppendU32(&out, exStyle);
  AppendU16(&out, static_cast<uint32_t>(items.size()));
  for (int16_t v : box) AppendU16(&out, static_cast<uint16_t>(v));
  AppendU16(&out, 0);  // no menu
  AppendU16(&out, 0);  // the dialog class
  AppendText16(&out, caption);
  if (hasFont) {
    AppendU16(&out, points);
    AppendText16(&out, face);
  }
  for (const DlgItem& it : items) {
    Pad4(&out);
    AppendU32(&out, it.style);
    AppendU32(&out, it.exStyle);
    for (int16_t v : {it.x, it.y, it.cx, it.cy}) AppendU16(&out, static_cast<uint16_t>(v));
    AppendU16(&out, it.id);
    if (it.classAtom) {
      AppendU16(&out, 0xFFFF);
      AppendU16(&out, it.classAtom);
    } else {
      AppendText16(&out, it.className);
    }
    AppendText16(&out, it.text);
    AppendU16(&out, 0);  // no creation data
  }
  return out;
}

// ---- menus ----
// MENU statements compile to the original platform's menu template: two zero
// words, then the items (flags, the id unless the item is a pop-up, the text
// in UTF-16); the last item of each level carries MF_END.

uint16_t MenuOptions(CParser& p) {
  static const NamedValue kOptions[] = {{"GRAYED", 0x1},       {"INACTIVE", 0x2},  {"CHECKED", 0x8},
                                        {"MENUBARBREAK", 0x20}, {"MENUBREAK", 0x40}, {"HELP", 0x4000}};
  uint16_t flags = 0;
  for (;;) {
    if (p.IsPunct(',')) {
      p.Take();
      continue;
    }
    const NamedValue* hit = nullptr;
    if (p.Peek().kind == Tok::Ident)
      for (const NamedValue& o : kOptions)
        if (p.Peek().text == o.name) hit = &o;
    if (!hit) return flags;
    flags = static_cast<uint16_t>(flags | hit->value);
    p.Take();
  }
}

void MenuItems(CParser& p, std::string* out, int depth) {
  if (depth > 16) p.Fail("menus nested too deep");
  p.ExpectBegin();
  std::vector<std::string> items;
  while (!p.IsEndWord()) {
    if (p.Peek().kind == Tok::End) p.Fail("END of MENU expected");
    std::string item;
    if (p.IsWord("MENUITEM")) {
      p.Take();
      if (p.IsWord("SEPARATOR")) {
        p.Take();
        AppendU16(&item, 0);  // no flags, id 0, no text: a separator
        AppendU16(&item, 0);
        AppendU16(&item, 0);
      } else {
        std::string text = p.String();
        p.SkipComma();
        uint32_t id = DialogValue(p);
        AppendU16(&item, MenuOptions(p));
        AppendU16(&item, id);
        AppendText16(&item, text);
      }
    } else if (p.IsWord("POPUP")) {
      p.Take();
      std::string text = p.String();
      AppendU16(&item, MenuOptions(p) | 0x10);  // MF_POPUP
      AppendText16(&item, text);
      MenuItems(p, &item, depth + 1);
    } else {
      p.Fail("MENUITEM or POPUP expected");
    }
    items.push_back(item);
  }
  p.Take();
  if (items.empty()) p.Fail("a menu without items");
  items.back()[0] = static_cast<char>(items.back()[0] | 0x80);  // MF_END
  for (const std::string& i : items) *out += i;
}

std::string CompileMenu(CParser& p) {
  std::string out;
  AppendU16(&out, 0);  // version
  AppendU16(&out, 0);  // no extra header
  MenuItems(p, &out, 0);
  return out;
}

const std::map<std::string, StatementCompiler>& StatementCompilers() {
  static const std::map<std::string, StatementCompiler> kStatementCompilers = {
      {"VERSIONINFO", CompileVersionInfo},
      {"DIALOG", CompileDialog},
      {"MENU", CompileMenu},
  };
  return kStatementCompilers;
}

// ---- output ----

void StringBlocks(const std::map<uint16_t, std::string>& strings, uint16_t language, std::vector<Resource>* out) {
  std::map<uint16_t, std::map<int, std::string>> blocks;
  for (const auto& [id, text] : strings) blocks[static_cast<uint16_t>((id >> 4) + 1)][id & 15] = text;
  for (const auto& [block, slots] : blocks) {
    Resource r;
    r.typeId = 6;
    r.nameId = block;
    r.language = language;
    for (int i = 0; i < 16; ++i) {
      auto it = slots.find(i);
      std::string s = it == slots.end() ? std::string() : it->second;
      r.data.push_back(static_cast<char>(s.size() & 0xFF));
      r.data.push_back(static_cast<char>(s.size() >> 8));
      r.data += s;
    }
    out->push_back(r);
  }
}

void Pad8(std::string* s) {
  while (s->size() % 8) s->push_back('\0');
}

std::string Serialize(const std::vector<Resource>& resources) {
  std::string out;
  for (const Resource& r : resources) {
    std::string header(tolvar_res::kMagic, 4);
    std::string names = r.typeName + '\0' + r.name + '\0';
    size_t headerSize = (tolvar_res::kFixedHeader + names.size() + 7) & ~static_cast<size_t>(7);
    AppendU32(&header, static_cast<uint32_t>(headerSize));
    AppendU32(&header, static_cast<uint32_t>(r.data.size()));
    header.push_back(static_cast<char>(r.typeId & 0xFF));
    header.push_back(static_cast<char>(r.typeId >> 8));
    header.push_back(static_cast<char>(r.nameId & 0xFF));
    header.push_back(static_cast<char>(r.nameId >> 8));
    header.push_back(static_cast<char>(r.language & 0xFF));
    header.push_back(static_cast<char>(r.language >> 8));
    header.append(2, '\0');
    header += names;
    Pad8(&header);
    out += header;
    out += r.data;
    Pad8(&out);
  }
  return out;
}

std::string DepEscape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == ' ' || c == '#') o += '\\';
    if (c == '$') o += '$';
    o += c;
  }
  return o;
}

void ParseTypeOrId(const std::string& s, uint16_t* id, std::string* name) {
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str(), &end, 0);
  if (!s.empty() && *end == '\0' && v > 0 && v <= 0xFFFF) *id = static_cast<uint16_t>(v);
  else {
    auto std = kStandardTypes.find(s);
    if (std != kStandardTypes.end()) *id = std->second;
    else *name = tolvar_res::FoldName(s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string outPath, depPath, script;
  std::vector<std::string> includeDirs, deps;
  std::vector<Resource> resources;
  try {
    std::vector<std::array<std::string, 3>> raws;
    for (int i = 1; i < argc; ++i) {
      std::string a = argv[i];
      auto need = [&](int n) {
        if (i + n >= argc) throw CompileError("missing argument after " + a);
      };
      if (a == "-o") need(1), outPath = argv[++i];
      else if (a == "-d") need(1), depPath = argv[++i];
      else if (a == "-I") need(1), includeDirs.push_back(argv[++i]);
      else if (a == "--raw") {
        need(3);
        raws.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
        i += 3;
      } else if (!a.empty() && a[0] != '-' && script.empty()) script = a;
      else throw CompileError("unknown argument " + a);
    }
    if (outPath.empty()) throw CompileError("usage: tolvarrc -o OUT [-d DEPFILE] [-I DIR]... [SCRIPT] [--raw TYPE ID FILE]...");
    std::map<uint16_t, std::string> strings;
    uint16_t language = 0;
    if (!script.empty()) {
      std::map<std::string, uint32_t> defines;
      deps.push_back(script);
      CLexer lex(ReadFile(script), script, &defines, &includeDirs, &deps);
      CParser parser(lex);
      parser.Script(&resources, &strings);
      language = parser.Language();
    }
    StringBlocks(strings, language, &resources);
    for (const auto& raw : raws) {
      Resource r;
      ParseTypeOrId(raw[0], &r.typeId, &r.typeName);
      ParseTypeOrId(raw[1], &r.nameId, &r.name);
      r.data = FileData(r.typeId, raw[2]);
      deps.push_back(raw[2]);
      resources.push_back(r);
    }
    for (size_t i = 0; i < resources.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (resources[i].typeId == resources[j].typeId && resources[i].typeName == resources[j].typeName &&
            resources[i].nameId == resources[j].nameId && resources[i].name == resources[j].name &&
            resources[i].language == resources[j].language)
          throw CompileError("resource " +
                             (resources[i].nameId ? std::to_string(resources[i].nameId) : resources[i].name) +
                             " of type " +
                             (resources[i].typeId ? std::to_string(resources[i].typeId) : resources[i].typeName) +
                             " given twice");
    std::string blob = Serialize(resources);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
    if (!out) throw CompileError("cannot write " + outPath);
    if (!depPath.empty()) {
      std::ofstream d(depPath, std::ios::trunc);
      d << DepEscape(outPath) << ":";
      for (const std::string& dep : deps) d << " \\\n  " << DepEscape(dep);
      d << "\n";
      if (!d) throw CompileError("cannot write " + depPath);
    }
  } catch (const CompileError& e) {
    std::fprintf(stderr, "tolvarrc: %s\n", e.what());
    if (!outPath.empty()) std::remove(outPath.c_str());
    return 1;
  }
  return 0;
}
