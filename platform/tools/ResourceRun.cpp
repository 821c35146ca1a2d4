// The resource compiler's run: a script compiled into its resources, and
// the resources written as the run that the build embeds (base/ResourceFormat.h).
#include "ResourceScript.h"

namespace tolvar_rc {

// Maps a statement's keyword to the function that compiles it. The functions start reading behind
// the keyword, take everything up to their END and return the resource's bytes. The map is built
// on the first call and lives on, so the reference stays valid.
const std::map<std::string, StatementCompiler>& StatementCompilers() {
  static const std::map<std::string, StatementCompiler> kStatementCompilers = {
      {"VERSIONINFO", CompileVersionInfo},
      {"DIALOG", CompileDialog},
      {"MENU", CompileMenu},
  };
  return kStatementCompilers;
}

namespace {

// Groups the strings into blocks of 16, numbered from 1: id 35 goes to block (35 >> 4) + 1 = 3,
// slot 35 & 15 = 3. A block exists only if one of its ids is used.
void StringBlocks(const std::map<uint16_t, std::string>& strings, uint16_t language, std::vector<Resource>* out) {
  std::map<uint16_t, std::map<int, std::string>> blocks;
  for (const auto& [id, text] : strings) blocks[static_cast<uint16_t>((id >> 4) + 1)][id & 15] = text;
  for (const auto& [block, slots] : blocks) {
    Resource r;
    r.typeId = 6;
    r.nameId = block;
    r.language = language;
    // All 16 slots are written, a missing one as length 0, because a reader finds a slot by
    // stepping over those before it. The length counts bytes, low byte first.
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

}  // namespace

// Writes each resource as header, names and data, padded so that the next one starts at a multiple
// of 8. The data size in the header leaves out the padding.
std::string Serialize(const std::vector<Resource>& resources) {
  std::string out;
  for (const Resource& r : resources) {
    std::string header(tolvar_res::kMagic, 4);
    std::string names = r.typeName + '\0' + r.name + '\0';
    // Must equal the header's length after Pad8, so kFixedHeader has to match the 20 bytes written
    // before the names. Two empty names add their 2 terminators: 22, rounded up to 24.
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

std::vector<Resource> CompileScript(const std::string& text, const std::string& file,
                                    const std::vector<std::string>& includeDirs, std::vector<std::string>* deps) {
  std::map<std::string, uint32_t> defines;
  std::map<uint16_t, std::string> strings;
  std::vector<Resource> resources;
  CLexer lex(text, file, &defines, &includeDirs, deps);
  CParser parser(lex);
  parser.Script(&resources, &strings);
  // Only now are the strings complete: ids from separate tables can share a block.
  StringBlocks(strings, parser.Language(), &resources);
  return resources;
}

// Language is part of a resource's identity, so the same id may recur in another one. The message
// takes its place from whichever of the pair has one, the later first.
void CheckUnique(const std::vector<Resource>& resources) {
  for (size_t i = 0; i < resources.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (resources[i].typeId == resources[j].typeId && resources[i].typeName == resources[j].typeName &&
          resources[i].nameId == resources[j].nameId && resources[i].name == resources[j].name &&
          resources[i].language == resources[j].language)
        throw CompileError((!resources[i].where.empty() ? resources[i].where + ": "
                            : !resources[j].where.empty() ? resources[j].where + ": "
                                                          : std::string()) +
                           "resource " +
                           (resources[i].nameId ? std::to_string(resources[i].nameId) : resources[i].name) +
                           " of type " +
                           (resources[i].typeId ? std::to_string(resources[i].typeId) : resources[i].typeName) +
                           " given twice");
}

}  // namespace tolvar_rc
