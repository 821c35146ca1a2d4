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
// entry in StatementCompilers (ResourceRun.cpp); until then it comes from a file.
#include <array>
#include <cstdio>

#include "ResourceScript.h"
#include "base/CommandLine.h"

namespace {

using namespace tolvar_rc;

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

const char kUsage[] =
    "usage: tolvarrc -o OUT [-d DEPFILE] [-I DIR]... [SCRIPT] [--raw TYPE ID FILE]...\n"
    "Compiles a resource script (UTF-8; its texts are stored in code page 932) into\n"
    "the resource run that the build embeds in a module's file.\n"
    "  -o OUT              the resource run to write\n"
    "  -d DEPFILE          also a make rule naming every file read\n"
    "  -I DIR              a folder for #include, searched in order\n"
    "  --raw TYPE ID FILE  a file's bytes as a resource of its own\n"
    "  --help              shows this text\n"
    "  --version           shows the version\n"
    "Exit codes: 0 done, 1 the script or a file is refused, 2 a bad command line.\n";

int main(int argc, char** argv) {
  int answered = AnswerHelpOrVersion(argc, argv, "tolvarrc", kUsage);
  if (answered >= 0) return answered;
  std::string outPath, depPath, script;
  std::vector<std::string> includeDirs, deps;
  std::vector<Resource> resources;
  std::vector<std::array<std::string, 3>> raws;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    int need = a == "--raw" ? 3 : a == "-o" || a == "-d" || a == "-I" ? 1 : 0;
    if (i + need >= argc) return RefuseCommandLine("tolvarrc", "missing argument after " + a);
    if (a == "-o") outPath = argv[++i];
    else if (a == "-d") depPath = argv[++i];
    else if (a == "-I") includeDirs.push_back(argv[++i]);
    else if (a == "--raw") {
      raws.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
      i += 3;
    } else if (IsOptionArgument(a.c_str())) return RefuseCommandLine("tolvarrc", "unknown option " + a);
    else if (script.empty()) script = a;
    else return RefuseCommandLine("tolvarrc", "more than one script: " + a);
  }
  if (outPath.empty()) return RefuseCommandLine("tolvarrc", "no output: -o OUT");
  try {
    if (!script.empty()) {
      deps.push_back(script);
      resources = CompileScript(ReadFile(script), script, includeDirs, &deps);
    }
    for (const auto& raw : raws) {
      Resource r;
      ParseTypeOrId(raw[0], &r.typeId, &r.typeName);
      ParseTypeOrId(raw[1], &r.nameId, &r.name);
      r.data = FileData(r.typeId, ReadFile(raw[2]));
      deps.push_back(raw[2]);
      resources.push_back(r);
    }
    CheckUnique(resources);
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
