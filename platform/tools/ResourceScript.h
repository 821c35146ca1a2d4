// The resource compiler's reading of a script: the lexer (comments,
// #define, #include, texts converted to code page 932), the parser of the
// statements, and what the statement compilers share.
#pragma once
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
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

namespace tolvar_rc {

// Inherits the string constructors, so it carries only a message. CLexer::Fail puts the file and
// line before it; ReadFile throws it without a position, which ReadNamed adds.
struct CompileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Tok { End, Ident, Number, String, Punct };

// A fresh token has the kind End, and Next returns it just so when the text runs out.
struct Token {
  Tok kind = Tok::End;
  std::string text;      // identifier, punctuation, or the string's code page 932 bytes
  uint32_t number = 0;
  bool isLong = false;   // a number written with an L suffix
  // The line the token starts on. It travels with the token, so an error can still be placed after
  // the lexer has moved on.
  int line = 0;
};

// The largest file a resource takes: what the readers of a module take.
inline constexpr uint64_t kMaxResourceFile = uint64_t{1} << 30;

// stat follows symbolic links, so a link to a regular file counts. A path that does not exist
// gives false, as a folder does.
inline bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A regular file's bytes (a folder or a device is refused, never read).
inline std::string ReadFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) throw CompileError("cannot read " + path);
  if (!S_ISREG(st.st_mode)) throw CompileError(path + " is not a regular file");
  // The size is checked before the stream is opened, so an oversized file is refused without
  // loading it into memory.
  if (static_cast<uint64_t>(st.st_size) > kMaxResourceFile) throw CompileError(path + " is larger than 1 GiB");
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  if (!(f && s << f.rdbuf())) throw CompileError("cannot read " + path);
  return s.str();
}

// "a/b.rc" gives "a" and "b.rc" gives ".". "/b.rc" gives an empty text, which still works because
// callers append "/" and a name.
inline std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Hands out tokens one at a time through Next. Directives are carried out while blanks are
// skipped, so a #define affects only the identifiers read after it, and the names an #include
// brings in are known from the next token on.
class CLexer {
 public:
  // The three pointers are not owned and must outlive the lexer. The defines and deps behind them
  // are written to as the script is read; the include folders are only read.
  CLexer(std::string text, std::string file, std::map<std::string, uint32_t>* defines,
         const std::vector<std::string>* includeDirs, std::vector<std::string>* deps)
      : m_text(std::move(text)), m_file(std::move(file)), m_defines(defines), m_includeDirs(includeDirs),
        m_deps(deps) {}

  // Takes the line from the caller, because m_line may already belong to a later token.
  [[noreturn]] void Fail(const std::string& what, int line) const {
    throw CompileError(m_file + ":" + std::to_string(line) + ": " + what);
  }
  const std::string& File() const { return m_file; }

  // Reads a file named in the script: beside the script, then in the
  // include folders; only a regular file counts.
  std::string ReadNamed(const std::string& name, int line) const {
    std::vector<std::string> tries;
    // An absolute path is tried as it stands, and the include folders are not searched for it.
    if (!name.empty() && name[0] == '/') tries.push_back(name);
    else {
      tries.push_back(FolderOf(m_file) + "/" + name);
      for (const std::string& d : *m_includeDirs) tries.push_back(d + "/" + name);
    }
    // Separates the two failures at the end: something of that name exists but is no regular file,
    // or nothing was found at all.
    bool seen = false;
    for (const std::string& t : tries) {
      struct stat st;
      if (::stat(t.c_str(), &st) != 0) continue;
      seen = true;
      if (!S_ISREG(st.st_mode)) continue;
      // Only the file chosen is recorded, not the candidates passed over, and it is recorded
      // before the read, so it is listed even when reading fails.
      m_deps->push_back(t);
      try {
        return ReadFile(t);
      } catch (const CompileError& e) {
        // Throws the same message again with the script's file and line in front. Fail does not
        // return, so a file that cannot be read ends the search instead of falling through to the
        // next folder.
        Fail(e.what(), line);
      }
    }
    Fail(seen ? name + " is not a regular file" : "cannot find " + name, line);
  }

  Token Next() {
    SkipBlanks();
    Token t;
    // Taken after the blanks are skipped, so it is the line of the token and not of the space
    // before it.
    t.line = m_line;
    if (m_pos >= m_text.size()) return t;
    char c = m_text[m_pos];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t b = m_pos;
      while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
        ++m_pos;
      t.kind = Tok::Ident;
      t.text = m_text.substr(b, m_pos - b);
      // A defined name comes back as a Number and its name is lost to the parser, so a script can
      // write the name wherever a number is expected.
      auto it = m_defines->find(t.text);
      if (it != m_defines->end()) {
        t.kind = Tok::Number;
        t.number = it->second;
      }
      return t;
    }
    // A minus belongs to a number only when a digit follows directly; otherwise it becomes
    // punctuation.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && m_pos + 1 < m_text.size() &&
                                                        std::isdigit(static_cast<unsigned char>(m_text[m_pos + 1])))) {
      char* end = nullptr;
      // Base 0 lets the prefix choose: 0x10 is 16, 010 is 8 and 10 is ten.
      long long v = std::strtoll(m_text.c_str() + m_pos, &end, 0);
      m_pos = static_cast<size_t>(end - m_text.c_str());
      while (m_pos < m_text.size() && std::strchr("lLuU", m_text[m_pos])) {
        if (m_text[m_pos] == 'l' || m_text[m_pos] == 'L') t.isLong = true;
        ++m_pos;
      }
      t.kind = Tok::Number;
      // Only the low 32 bits are kept, so -1 becomes 0xFFFFFFFF.
      t.number = static_cast<uint32_t>(v);
      return t;
    }
    if (c == '"') {
      t.kind = Tok::String;
      t.text = ReadString();
      return t;
    }
    // Whatever is left becomes a token of one character, which is what IsPunct compares.
    t.kind = Tok::Punct;
    t.text = std::string(1, c);
    ++m_pos;
    return t;
  }

 private:
  // Loops because blanks, comments and directives can follow one another in any order. It stops at
  // the end of the text or on the first character of a token.
  void SkipBlanks() {
    for (;;) {
      while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
        // Newlines outside comments are counted here alone, and each one allows a directive again.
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
        // A comment that is never closed runs to the end of the text.
        size_t stop = e == std::string::npos ? m_text.size() : e + 2;
        // Newlines inside the comment are counted too, or the line numbers of later errors would
        // be too low.
        for (size_t i = m_pos; i < stop; ++i)
          if (m_text[i] == '\n') ++m_line;
        m_pos = stop;
      } else if (m_text[m_pos] == '#' && m_atLineStart) {
        // The directive's text stops before its newline. That newline is left for the loop above,
        // which counts it and sets m_atLineStart, so m_line is still the directive's own line
        // while Directive runs.
        size_t e = m_text.find('\n', m_pos);
        Directive(m_text.substr(m_pos, e == std::string::npos ? std::string::npos : e - m_pos));
        m_pos = e == std::string::npos ? m_text.size() : e;
      } else {
        // A token starts here, so a '#' later on this line is plain punctuation.
        m_atLineStart = false;
        return;
      }
    }
  }

  // The text starts with '#', which is dropped; the stream then skips blanks, so "# define" works
  // as well.
  void Directive(const std::string& line) {
    std::istringstream in(line.substr(1));
    std::string word;
    in >> word;
    if (word == "define") {
      std::string name, value;
      in >> name >> value;
      // Only values that begin with a digit or a minus are kept: "#define ID_A 0x10" stores 16,
      // while a name defined as nothing, as a text or in brackets stays an identifier. A later
      // #define of the same name replaces the earlier one.
      if (!value.empty() && (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-'))
        (*m_defines)[name] = static_cast<uint32_t>(std::strtoll(value.c_str(), nullptr, 0));
    } else if (word == "include") {
      std::string rest;
      std::getline(in, rest);
      // For "a.h" in quotes, a is the opening and b the closing mark, and b - a - 1 gives the
      // three characters between them. A lone quote makes a and b equal and is refused.
      size_t a = rest.find_first_of("\"<"), b = rest.find_last_of("\">");
      if (a == std::string::npos || b <= a) Fail("bad #include", m_line);
      // Only the numbers a header defines matter here.
      std::istringstream header(ReadNamed(rest.substr(a + 1, b - a - 1), m_line));
      std::string hl;
      // The header is read line by line and only its #define lines count. Its own #include lines
      // are not followed, and its #if lines are ignored, so a #define counts in whichever branch
      // it stands.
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
    // out holds finished bytes, and run holds the UTF-8 text gathered since the last flush.
    std::string out, run;
    // The converted text is converted back and compared, so a character that code page 932 lacks
    // stops the compile instead of being replaced unnoticed.
    auto flush = [&] {
      std::string cp = Utf8ToCp932(run);
      if (Cp932ToUtf8(cp) != run) Fail("text that code page 932 cannot hold: " + run, m_line);
      out += cp;
      run.clear();
    };
    ++m_pos;
    for (;;) {
      // A string must close on the line where it opens.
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
      // The text before the escape is converted first, which keeps the order of the bytes. What
      // the escape adds goes straight to out and is never converted: \x82\xA0 gives exactly those
      // two bytes.
      flush();
      char e = m_pos < m_text.size() ? m_text[m_pos++] : '\0';
      switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        // Takes a single digit, so \012 gives a zero byte followed by the characters 1 and 2.
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': {
          int v = 0, n = 0;
          // Reads at most two hex digits: \x414 gives the byte 0x41 and then the character 4.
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
  // Index of the next unread byte of m_text; m_line is the line it lies on, counted from 1.
  size_t m_pos = 0;
  int m_line = 1;
  // True while only blanks or comments have been passed since the last newline, or since the start
  // of the text.
  bool m_atLineStart = true;
  // Filled by Directive and looked up by Next.
  std::map<std::string, uint32_t>* m_defines;
  const std::vector<std::string>* m_includeDirs;
  std::vector<std::string>* m_deps;
};

// Type and name are each either a number or a text: an id of 0 means that the text beside it
// counts. Statement refuses a written 0, so the two cannot be confused.
struct Resource {
  uint16_t typeId = 0;
  std::string typeName;
  uint16_t nameId = 0;
  std::string name;
  uint16_t language = 0;
  std::string data;
  std::string where;  // "file:line" of its statement, for what a script says
};

// Keys are upper case and are looked up with the folded keyword. VERSIONINFO is not among them;
// Statement sets its number itself.
inline const std::map<std::string, uint16_t> kStandardTypes = {
    {"CURSOR", 1},  {"BITMAP", 2},        {"ICON", 3},          {"MENU", 4},     {"DIALOG", 5},
    {"FONTDIR", 7}, {"FONT", 8},          {"ACCELERATORS", 9},  {"RCDATA", 10},  {"MESSAGETABLE", 11},
    {"HTML", 23},   {"MANIFEST", 24},
};

// Memory attributes of old scripts; they mean nothing here.
inline bool IsMemoryOption(const std::string& s) {
  static const char* const kOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL"};
  for (const char* o : kOptions)
    if (s == o) return true;
  return false;
}

// A resource's bytes from a file. A bitmap is kept without its file header
// (the 14 bytes that start with "BM"), as the original compiler keeps it: the
// resource starts with the BITMAPINFOHEADER.
inline std::string FileData(uint16_t typeId, std::string data) {
  // Data shorter than 14 bytes or without "BM" is taken to have no file header and stays as it is.
  if (typeId == 2 && data.size() >= 14 && data[0] == 'B' && data[1] == 'M') data.erase(0, 14);
  return data;
}

class CParser;
// Statements that compile a resource from text in the script, by type keyword.
using StatementCompiler = std::function<std::string(CParser&)>;
// Statement calls a compiler once the type and the memory options are consumed. The compiler must
// take everything up to and including its own END, because Statement goes straight on to the next
// resource.
const std::map<std::string, StatementCompiler>& StatementCompilers();

// Works with one token of look-ahead: m_tok is the next token not yet consumed, and the lexer
// already stands behind it. Tests such as IsWord only look, while Take, Number and String consume.
class CParser {
 public:
  // Reads the first token at once, so it can already throw. The lexer is held by reference and
  // must outlive the parser.
  explicit CParser(CLexer& lex) : m_lex(lex) { Advance(); }

  const Token& Peek() const { return m_tok; }
  Token Take() {
    Token t = m_tok;
    Advance();
    return t;
  }
  // Reports the line of the current token, so a check made after Advance names the line of what
  // follows.
  [[noreturn]] void Fail(const std::string& what) const { m_lex.Fail(what, m_tok.line); }
  // Compares the case exactly and looks at the kind too, so a quoted "BEGIN" is not taken for the
  // word.
  bool IsWord(const char* w) const { return m_tok.kind == Tok::Ident && m_tok.text == w; }
  bool IsPunct(char c) const { return m_tok.kind == Tok::Punct && m_tok.text[0] == c; }
  // Commas are optional wherever this is called.
  void SkipComma() {
    if (IsPunct(',')) Advance();
  }
  bool IsBegin() const { return IsWord("BEGIN") || IsPunct('{'); }
  bool IsEndWord() const { return IsWord("END") || IsPunct('}'); }
  void ExpectBegin() {
    if (!IsBegin()) Fail("BEGIN expected");
    Advance();
  }
  // Joins the parts with OR: 0x10 | 0x20 gives 0x30. A token's isLong is gone once this returns,
  // so a caller that needs it must peek first.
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

  // Runs to the end of the text. Whatever is neither STRINGTABLE nor LANGUAGE is taken as a
  // resource statement, and a LANGUAGE holds for the statements after it until the next one.
  void Script(std::vector<Resource>* out, std::map<uint16_t, std::string>* strings) {
    while (m_tok.kind != Tok::End) {
      if (IsWord("STRINGTABLE")) StringTable(strings);
      else if (IsWord("LANGUAGE")) {
        Advance();
        uint32_t primary = Number();
        SkipComma();
        uint32_t sub = Number();
        // The sublanguage sits above the low ten bits: LANGUAGE 17, 1 gives 1024 + 17 = 1041, or
        // 0x0411.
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
      // Names the unclosed table; without this test Number would report only a missing number.
      if (m_tok.kind == Tok::End) Fail("END of STRINGTABLE expected");
      uint32_t id = Number();
      SkipComma();
      std::string text = String();
      if (id > 0xFFFF) Fail("string id out of range");
      if (text.size() > 0xFFFF) Fail("string too long");
      // The map is shared by all the tables of the script, so an id repeated in another
      // STRINGTABLE is refused as well.
      if (!strings->emplace(static_cast<uint16_t>(id), text).second) Fail("string " + std::to_string(id) + " twice");
    }
    Advance();
  }

  // Reads the name, the type and the memory options, then either lets a compiler read the body or
  // loads the file named. A type that has a compiler never takes its data from a file.
  void Statement(std::vector<Resource>* out) {
    Resource r;
    r.language = m_language;
    // Noted before anything is consumed, so it points at the line where the statement begins.
    r.where = m_lex.File() + ":" + std::to_string(m_tok.line);
    if (m_tok.kind == Tok::Number) {
      if (m_tok.number == 0 || m_tok.number > 0xFFFF) Fail("id out of range");
      r.nameId = static_cast<uint16_t>(m_tok.number);
    } else if (m_tok.kind == Tok::Ident || m_tok.kind == Tok::String) {
      // Checked before folding, on the text as the script has it.
      CheckName(m_tok.text);
      r.name = tolvar_res::FoldName(m_tok.text);
    } else {
      Fail("resource id expected");
    }
    Advance();
    std::string keyword;
    if (m_tok.kind == Tok::Number) {
      if (m_tok.number == 0 || m_tok.number > 0xFFFF) Fail("type out of range");
      r.typeId = static_cast<uint16_t>(m_tok.number);
    } else if (m_tok.kind == Tok::Ident || m_tok.kind == Tok::String) {
      CheckName(m_tok.text);
      keyword = tolvar_res::FoldName(m_tok.text);
      auto std = kStandardTypes.find(keyword);
      // Only a bare word selects a standard type; "ICON" in quotes becomes a type of that name.
      // VERSIONINFO is left without a type here and gets its number below.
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
      // Kept now because String moves on to the next token, which may stand on another line.
      int line = m_tok.line;
      std::string file = String();
      // The lexer turned the name into code page 932, so it is turned back into UTF-8 for the file
      // system.
      r.data = FileData(r.typeId, m_lex.ReadNamed(Cp932ToUtf8(file), line));
    } else {
      Fail("a file name is expected after " + (keyword.empty() ? std::string("the type") : keyword) +
           " (no statement of this kind is compiled from the script)");
    }
    out->push_back(r);
  }

  // A module keeps names zero-terminated: a zero inside would cut one.
  void CheckName(const std::string& name) const {
    if (name.empty()) Fail("an empty name");
    if (name.find('\0') != std::string::npos) Fail("a name with a zero byte in it");
  }

  CLexer& m_lex;
  Token m_tok;
  // 0 until the first LANGUAGE statement.
  uint16_t m_language = 0;
};


// ---- shared by the statement compilers ----

inline void Pad4(std::string* s) {
  while (s->size() % 4) s->push_back('\0');
}

// Overwrites two bytes that must already exist, low byte first. Bits above 16 are dropped, so the
// range has to be checked by the caller.
inline void PutU16(std::string* s, size_t at, size_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline void AppendU16(std::string* s, uint32_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low byte first: 0x11223344 is appended as 44 33 22 11.
inline void AppendU32(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A code page 932 text as the original platform's templates hold it: UTF-16, zero-ended.
inline void AppendText16(std::string* s, const std::string& cp932) {
  for (char16_t c : Cp932ToUtf16(cp932)) AppendU16(s, c);
  AppendU16(s, 0);
}

struct NamedValue {
  const char* name;
  uint32_t value;
};

// A number, a name of a style or id known without a header, or (A | B).
uint32_t DialogValue(CParser& p, int depth = 0);

// A script's text compiled into its resources (the string table in blocks
// of sixteen); CheckUnique refuses two of the same type, id and language;
// Serialize writes the run (ResourceRun.cpp). They throw CompileError.
std::vector<Resource> CompileScript(const std::string& text, const std::string& file,
                                    const std::vector<std::string>& includeDirs, std::vector<std::string>* deps);
void CheckUnique(const std::vector<Resource>& resources);
std::string Serialize(const std::vector<Resource>& resources);

// The statements compiled from the script's text, by keyword.
std::string CompileVersionInfo(CParser& p);  // ResourceVersion.cpp
std::string CompileDialog(CParser& p);       // ResourceDialog.cpp
std::string CompileMenu(CParser& p);         // ResourceMenu.cpp

}  // namespace tolvar_rc
