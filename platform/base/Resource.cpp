/*
 * Looks up resources in the image of a loaded module and hands out pointers straight into it,
 * without copying. A search turns type and name into keys, gets the module's parsed entries from a
 * cache filled on first use, and returns the address of the matching entry as the HRSRC. Loading
 * and sizing then just read that entry, and string loading goes on to decode a block of strings.
 * The cache is shared under g_lock, and handles into it hold only until the module is forgotten or
 * its cache slot is rebuilt.
 */
#include "base/Resource.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/ModuleImage.h"
#include "base/ResourceFormat.h"
#include "base/WinError.h"

namespace {

// The path and load bias identify the module the entries were parsed from; the entries' data
// pointers lead into that module's mapped memory.
struct ModuleResources {
  std::string path;
  uintptr_t bias = 0;
  std::vector<tolvar_res::Entry> entries;
};

std::mutex g_lock;
std::map<HMODULE, std::unique_ptr<ModuleResources>> g_cache;

// The resources of a mapped module, read from its image (where the section
// was mapped with the rest of the module) the first time they are asked for.
const ModuleResources* ResourcesOf(HMODULE h) {
  tolvar_mod::LoadedModule m;
  if (!h) m = tolvar_mod::ProgramModule();
  else if (!tolvar_mod::FindModuleOfAddress(h, &m) || m.handle != h) m = tolvar_mod::LoadedModule();
  if (!m.handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  std::unique_ptr<ModuleResources>& slot = g_cache[m.handle];
  // A handle can come back for another module or load address, so a cached slot counts only if
  // path and bias both agree. Otherwise it is replaced, which ends the HRSRCs taken from it.
  if (slot && slot->path == m.nativePath && slot->bias == m.bias) return slot.get();
  slot = std::make_unique<ModuleResources>();
  slot->path = m.nativePath;
  slot->bias = m.bias;
  tolvar_mod::SectionPlace place;
  // A section that is not mapped cannot be read through memory. The entries then stay empty, and
  // that result is cached too.
  if (tolvar_mod::FindSection(m.nativePath, tolvar_res::kSectionName, &place) && place.allocated)
    slot->entries =
        tolvar_res::ParseEntries(reinterpret_cast<const uint8_t*>(m.bias + place.address), place.size);
  return slot.get();
}

// A type or id given as MAKEINTRESOURCE(n), "#n" or a name.
struct Key {
  uint16_t id = 0;
  std::string name;
};

// On success exactly one of id and name is set, because id 0 is what marks a key as a name. So
// "#131" gives id 131, while "#0", "#12a" and "#70000" are refused rather than taken as names.
bool ParseKey(LPCSTR s, Key* k) {
  if (!s) return false;
  if (IS_INTRESOURCE(s)) {
    k->id = static_cast<uint16_t>(reinterpret_cast<ULONG_PTR>(s));
    return k->id != 0;
  }
  if (s[0] == '#') {
    char* end = nullptr;
    unsigned long v = std::strtoul(s + 1, &end, 10);
    if (end == s + 1 || *end || v == 0 || v > 0xFFFF) return false;
    k->id = static_cast<uint16_t>(v);
    return true;
  }
  k->name = tolvar_res::FoldName(s);
  return !k->name.empty();
}

// A key by name is never empty, so it cannot match an entry that has a number and therefore an
// empty name.
bool Matches(const Key& k, uint16_t id, const std::string& name) { return k.id ? k.id == id : k.name == name; }

HRSRC Find(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, bool anyLanguage, WORD wLanguage) {
  Key type, name;
  if (!ParseKey(lpType, &type)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!ParseKey(lpName, &name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const ModuleResources* res = ResourcesOf(hModule);
  if (!res) return nullptr;
  if (res->entries.empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  const tolvar_res::Entry* fallback = nullptr;
  bool typeSeen = false;
  for (const tolvar_res::Entry& e : res->entries) {
    if (!Matches(type, e.typeId, e.typeName)) continue;
    typeSeen = true;
    if (!Matches(name, e.nameId, e.name)) continue;
    if (anyLanguage || e.language == wLanguage) return reinterpret_cast<HRSRC>(const_cast<tolvar_res::Entry*>(&e));
    // The first entry of the right type and name is kept in case the language never turns up. With
    // languages 9 and 17 present, asking for 17 gives the second entry and asking for 5 gives the
    // first.
    if (!fallback) fallback = &e;
  }
  if (fallback) return reinterpret_cast<HRSRC>(const_cast<tolvar_res::Entry*>(fallback));
  // The error tells whether the type was missing altogether or only the name within it.
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

const tolvar_res::Entry* EntryOf(HRSRC h) { return reinterpret_cast<const tolvar_res::Entry*>(h); }

}  // namespace

namespace tolvar_mod {
// Called when a module is unloaded: its image, and so its resources, are gone.
void ForgetModuleResources(HMODULE h) {
  // The HRSRCs found for this module point into the erased entries and must not be used
  // afterwards.
  std::lock_guard<std::mutex> lock(g_lock);
  g_cache.erase(h);
}
}  // namespace tolvar_mod

HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) { return Find(hModule, lpType, lpName, true, 0); }

HRSRC FindResourceEx(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
  return Find(hModule, lpType, lpName, false, wLanguage);
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  (void)hModule;
  if (!hResInfo) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<uint8_t*>(EntryOf(hResInfo)->data);
}

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  (void)hModule;
  if (!hResInfo) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return EntryOf(hResInfo)->size;
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }

BOOL FreeResource(HGLOBAL hResData) {
  (void)hResData;
  return FALSE;  // nothing to free: the bytes belong to the module's image
}

int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  lpBuffer[0] = '\0';
  // Strings live in blocks of sixteen, each a 16-bit length and the bytes.
  HRSRC r = FindResource(hInstance, MAKEINTRESOURCE((uID >> 4) + 1), RT_STRING);
  if (!r) return 0;
  const uint8_t* p = EntryOf(r)->data;
  size_t n = EntryOf(r)->size, pos = 0;
  for (UINT i = 0; i < 16; ++i) {
    if (pos + 2 > n) break;
    size_t len = p[pos] | (p[pos + 1] << 8);
    pos += 2;
    // Comparing with the bytes left, instead of adding len to pos, keeps a damaged length from
    // leading past the block.
    if (len > n - pos) break;
    if (i == (uID & 15)) {
      // An unused slot has length 0, so an empty string is reported as missing.
      if (len == 0) break;
      // One byte is kept for the terminator: "Pelmora" with a buffer of 4 gives "Pel" and returns
      // 3.
      size_t copy = len < static_cast<size_t>(cchBufferMax - 1) ? len : static_cast<size_t>(cchBufferMax - 1);
      std::memcpy(lpBuffer, p + pos, copy);
      lpBuffer[copy] = '\0';
      return static_cast<int>(copy);
    }
    pos += len;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return 0;
}
