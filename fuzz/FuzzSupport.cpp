/*
 * Builds resource entries and small ELF files as byte strings in memory, and makes the folder the
 * targets write to. Entries joined end to end form a run, which ModuleWithResources wraps with a
 * header, a name table and a section table. The folder sits in a function static, so later calls
 * return the same path.
 */
#include "FuzzSupport.h"

#include <elf.h>

#include <cstring>
#include <memory>

#include "testkit/TempFolder.h"

const std::string& FuzzFolder() {
  static std::unique_ptr<CTempPrefix> s_prefix = [] {
    // The final 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return std::make_unique<CTempPrefix>();
  }();
  return s_prefix->Path();
}

std::string ResourceEntry(uint16_t typeId, uint16_t nameId, const std::string& data) {
  std::string e = "TRS1";
  auto u16 = [&e](uint32_t v) { e += static_cast<char>(v & 0xFF), e += static_cast<char>((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  u32(24);  // the fixed part and two empty names
  u32(static_cast<uint32_t>(data.size()));
  u16(typeId);
  u16(nameId);
  u16(0);
  u16(0);
  e.append(4, '\0');
  // Zeros follow up to a multiple of 8, so that an entry joined on starts aligned: 5 bytes of data
  // make 29, padded to 32.
  e += data;
  while (e.size() % 8) e += '\0';
  return e;
}

std::string ModuleWithResources(const std::string& run) {
  static const char kNames[] = "\0.tolvar_resources\0.shstrtab";
  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_DYN;
  eh.e_machine = EM_X86_64;
  eh.e_version = EV_CURRENT;
  eh.e_ehsize = sizeof eh;
  eh.e_shentsize = sizeof(Elf64_Shdr);
  eh.e_shnum = 3;
  eh.e_shstrndx = 2;
  // With a run of 10 bytes the names start at 74 and end at 103, and the table is rounded up to
  // 104.
  size_t runAt = sizeof eh, namesAt = runAt + run.size(), tableAt = (namesAt + sizeof kNames + 7) & ~size_t{7};
  eh.e_shoff = tableAt;
  // Entry 0 stays zero, as ELF reserves it; sh_name is an offset into kNames, where the second
  // name starts at 19.
  Elf64_Shdr sh[3]{};
  sh[1].sh_name = 1;
  sh[1].sh_type = SHT_PROGBITS;
  sh[1].sh_flags = SHF_ALLOC;
  sh[1].sh_offset = runAt;
  sh[1].sh_size = run.size();
  sh[1].sh_addralign = 8;
  sh[2].sh_name = 19;
  sh[2].sh_type = SHT_STRTAB;
  sh[2].sh_offset = namesAt;
  sh[2].sh_size = sizeof kNames;
  std::string file(reinterpret_cast<const char*>(&eh), sizeof eh);
  file += run;
  file.append(kNames, sizeof kNames);
  file.resize(tableAt, '\0');
  file.append(reinterpret_cast<const char*>(sh), sizeof sh);
  return file;
}
