/*
 * Answers questions about ELF files on disk and about the objects mapped in this process. The file
 * functions open the path anew on each call, load the section headers through ReadSections and
 * check offsets against the file size before they read. The process functions walk the loader's
 * list with dl_iterate_phdr and work from program headers. Describe and Holds round to pages in
 * the same way, so a handle made by one is an address the other recognises as part of that module.
 */
#include "base/ModuleImage.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tolvar_mod {
namespace {

// Owns the descriptor. Copying is deleted because a second owner would close the same number
// again.
class CFd {
 public:
  explicit CFd(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~CFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  bool Ok() const { return m_fd >= 0; }
  // A failed fstat gives 0, so InFile then rejects every range that is not empty.
  uint64_t Size() const {
    struct stat st;
    return ::fstat(m_fd, &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }
  // pread may deliver less than asked, so the loop goes on until n bytes have arrived. Reaching
  // the end of the file early counts as failure.
  bool ReadAt(uint64_t offset, void* buf, size_t n) const {
    size_t done = 0;
    while (done < n) {
      ssize_t r = ::pread(m_fd, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(offset + done));
      if (r <= 0) return false;
      done += static_cast<size_t>(r);
    }
    return true;
  }

 private:
  int m_fd;
};

// InFile subtracts instead of adding so that huge values cannot wrap around. With a 100-byte file,
// offset 90 and size 20 fail because 20 exceeds the remaining 10.
struct Sections {
  Elf64_Ehdr header;
  std::vector<Elf64_Shdr> table;
  std::string names;
  uint64_t fileSize = 0;
  // What a header claims is believed only as far as the file reaches, so
  // that a forged size never makes a reader allocate more than the file.
  bool InFile(uint64_t offset, uint64_t size) const { return offset <= fileSize && size <= fileSize - offset; }
};

// Reads the header, then the section table it points to, then the name table picked by e_shstrndx;
// each step relies on the checks before it. Just 64-bit little-endian files with a section table
// pass.
bool ReadSections(const CFd& fd, Sections* s) {
  s->fileSize = fd.Size();
  if (!fd.ReadAt(0, &s->header, sizeof s->header)) return false;
  const Elf64_Ehdr& h = s->header;
  if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 || h.e_ident[EI_CLASS] != ELFCLASS64 ||
      h.e_ident[EI_DATA] != ELFDATA2LSB || h.e_shentsize != sizeof(Elf64_Shdr) || h.e_shnum == 0 ||
      h.e_shstrndx >= h.e_shnum)
    return false;
  if (!s->InFile(h.e_shoff, uint64_t{h.e_shnum} * sizeof(Elf64_Shdr))) return false;
  s->table.resize(h.e_shnum);
  if (!fd.ReadAt(h.e_shoff, s->table.data(), s->table.size() * sizeof(Elf64_Shdr))) return false;
  const Elf64_Shdr& strs = s->table[h.e_shstrndx];
  // Section names are limited to 16 MiB, even in a larger file.
  if (strs.sh_size > (1u << 24) || !s->InFile(strs.sh_offset, strs.sh_size)) return false;
  s->names.resize(strs.sh_size);
  if (!fd.ReadAt(strs.sh_offset, s->names.data(), s->names.size())) return false;
  s->names.push_back('\0');  // a malformed table still ends
  return true;
}

const Elf64_Shdr* Named(const Sections& s, const char* name) {
  for (const Elf64_Shdr& sh : s.table) {
    // An offset beyond the name table is skipped. The zero that ReadSections appended stops strcmp
    // for the others.
    if (sh.sh_name >= s.names.size()) continue;
    if (std::strcmp(s.names.c_str() + sh.sh_name, name) == 0) return &sh;
  }
  return nullptr;
}

// The page size is a power of two, so the mask clears the low bits: with 4096-byte pages 0x401234
// becomes 0x401000.
uintptr_t PageStart(uintptr_t a) { return a & ~static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE) - 1); }

std::string ProgramPath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminating zero, so the length has to come from its result.
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The handle is the page start of the lowest PT_LOAD segment plus the load bias. A program linked
// at 0x400000 with bias 0 gets 0x400000; a shared object whose lowest address is 0 gets its bias.
// The loader reports the program itself without a name, so first selects the path from /proc
// instead.
LoadedModule Describe(const dl_phdr_info* info, bool first) {
  LoadedModule m;
  uintptr_t low = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_LOAD && ph.p_vaddr < low) low = ph.p_vaddr;
  }
  m.bias = info->dlpi_addr;
  m.handle = reinterpret_cast<HMODULE>(PageStart(info->dlpi_addr + (low == UINTPTR_MAX ? 0 : low)));
  m.nativePath = (first || !info->dlpi_name || !*info->dlpi_name) ? (first ? ProgramPath() : std::string())
                                                                   : std::string(info->dlpi_name);
  return m;
}

// The lower bound is rounded down because mappings begin on a page boundary. The upper one uses
// p_memsz, which includes zero-filled data that the file does not store.
bool Holds(const dl_phdr_info* info, uintptr_t a) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    uintptr_t lo = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD && a >= PageStart(lo) && a < lo + ph.p_memsz) return true;
  }
  return false;
}

}  // namespace

bool IsElfFile(const std::string& nativePath) {
  CFd fd(nativePath);
  unsigned char magic[SELFMAG];
  return fd.Ok() && fd.ReadAt(0, magic, SELFMAG) && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
}

bool FindSection(const std::string& nativePath, const char* name, SectionPlace* out) {
  CFd fd(nativePath);
  Sections s;
  if (!fd.Ok() || !ReadSections(fd, &s)) return false;
  const Elf64_Shdr* sh = Named(s, name);
  // A SHT_NOBITS section occupies no bytes in the file, so there is no place to report. out is
  // left untouched on failure.
  if (!sh || sh->sh_type == SHT_NOBITS || !s.InFile(sh->sh_offset, sh->sh_size)) return false;
  out->offset = sh->sh_offset;
  out->address = sh->sh_addr;
  out->size = sh->sh_size;
  out->allocated = (sh->sh_flags & SHF_ALLOC) != 0;
  return true;
}

bool ReadSection(const std::string& nativePath, const char* name, std::string* bytes) {
  CFd fd(nativePath);
  Sections s;
  if (!fd.Ok() || !ReadSections(fd, &s)) return false;
  const Elf64_Shdr* sh = Named(s, name);
  // Applies the same tests as FindSection and adds a limit of 1 GiB, since the whole section is
  // copied into memory.
  if (!sh || sh->sh_type == SHT_NOBITS || sh->sh_size > (1u << 30) || !s.InFile(sh->sh_offset, sh->sh_size))
    return false;
  bytes->resize(sh->sh_size);
  return fd.ReadAt(sh->sh_offset, bytes->data(), bytes->size());
}

// An unreadable file gives an empty list, just like a module that needs nothing.
std::vector<std::string> NeededLibraries(const std::string& nativePath) {
  std::vector<std::string> out;
  CFd fd(nativePath);
  Sections s;
  if (!fd.Ok() || !ReadSections(fd, &s)) return out;
  for (const Elf64_Shdr& sh : s.table) {
    if (sh.sh_type != SHT_DYNAMIC || sh.sh_link >= s.table.size() || sh.sh_size > (1u << 20)) continue;
    // A dynamic section's sh_link is the index of the string table its entries refer to.
    const Elf64_Shdr& strSh = s.table[sh.sh_link];
    if (strSh.sh_size > (1u << 24) || !s.InFile(sh.sh_offset, sh.sh_size) || !s.InFile(strSh.sh_offset, strSh.sh_size))
      continue;
    std::vector<Elf64_Dyn> dyn(sh.sh_size / sizeof(Elf64_Dyn));
    std::string strs(strSh.sh_size, '\0');
    if (!fd.ReadAt(sh.sh_offset, dyn.data(), dyn.size() * sizeof(Elf64_Dyn)) ||
        !fd.ReadAt(strSh.sh_offset, strs.data(), strs.size()))
      continue;
    for (const Elf64_Dyn& d : dyn) {
      // DT_NULL ends the entries even if the section has room for more.
      if (d.d_tag == DT_NULL) break;
      if (d.d_tag == DT_NEEDED && d.d_un.d_val < strs.size()) out.push_back(strs.c_str() + d.d_un.d_val);
    }
  }
  return out;
}

// The callback captures nothing, so its state travels through the void pointer. Returning 1 ends
// the walk at the first match.
bool FindModuleOfAddress(const void* address, LoadedModule* out) {
  struct Search {
    uintptr_t address;
    LoadedModule* out;
    bool found;
    bool first;
  } search{reinterpret_cast<uintptr_t>(address), out, false, true};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        Search* s = static_cast<Search*>(data);
        bool first = s->first;
        // Cleared before the address test, so a later object is not described as the program.
        s->first = false;
        if (!Holds(info, s->address)) return 0;
        *s->out = Describe(info, first);
        s->found = true;
        return 1;
      },
      &search);
  return search.found;
}

// The loader lists the program first, and returning 1 stops the walk right there.
LoadedModule ProgramModule() {
  LoadedModule m;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        *static_cast<LoadedModule*>(data) = Describe(info, true);
        return 1;
      },
      &m);
  return m;
}

std::vector<LoadedModule> AllModules() {
  struct Walk {
    std::vector<LoadedModule> list;
  } walk;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        Walk* w = static_cast<Walk*>(data);
        // The list is empty just for the first object, which marks it as the program.
        w->list.push_back(Describe(info, w->list.empty()));
        return 0;
      },
      &walk);
  return walk.list;
}

}  // namespace tolvar_mod
