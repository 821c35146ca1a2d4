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
#include <cstdio>

#include "ResourceScript.h"

namespace tolvar_rc {

const std::map<std::string, StatementCompiler>& StatementCompilers() {
  static const std::map<std::string, StatementCompiler> kStatementCompilers = {
      {"VERSIONINFO", CompileVersionInfo},
      {"DIALOG", CompileDialog},
      {"MENU", CompileMenu},
  };
  return kStatementCompilers;
}

}  // namespace tolvar_rc

namespace {

using namespace tolvar_rc;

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
