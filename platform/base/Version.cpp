/*
 * Finds the version resource in an ELF module's resource section and answers path queries on a
 * copy of it. GetFileVersionInfoSize and GetFileVersionInfo each read the file anew through
 * ReadVersionResource; the caller allocates the block between the two calls. VerQueryValue then
 * needs just that block and walks its nodes with ReadNode, one path part at a time. Failures leave
 * their reason in SetLastError.
 */
#include "base/Version.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "base/ModuleImage.h"
#include "base/Paths.h"
#include "base/ResourceFormat.h"
#include "base/WinError.h"

namespace {

constexpr uint16_t kRtVersion = 16;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Rounds up to a multiple of 4: 22 becomes 24, and 24 stays.
size_t Align4(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }

// The version resource of a module file, read without loading the module.
bool ReadVersionResource(LPCSTR lpFilename, std::string* out) {
  std::string native = lpFilename ? PathToNative(lpFilename) : std::string();
  struct stat st;
  if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  std::string section;
  if (!tolvar_mod::IsElfFile(native)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  if (!tolvar_mod::ReadSection(native, tolvar_res::kSectionName, &section)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  auto entries = tolvar_res::ParseEntries(reinterpret_cast<const uint8_t*>(section.data()), section.size());
  const tolvar_res::Entry* found = nullptr;
  for (const tolvar_res::Entry& e : entries) {
    if (e.typeId != kRtVersion) continue;
    // The first version entry serves as a fallback; one with name 1 replaces it and ends the
    // search.
    if (!found || e.nameId == 1) found = &e;
    if (e.nameId == 1) break;
  }
  // The root must lie inside the resource, or the queries could walk past it.
  if (!found || found->size < 6 || U16(found->data) > found->size || U16(found->data) < 6) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  out->assign(reinterpret_cast<const char*>(found->data), found->size);
  return true;
}

// One decoded tree node. Its positions are offsets from the root, since alignment is counted from
// there.
struct Node {
  size_t start = 0, end = 0;  // offsets from the root
  std::string key;
  size_t value = 0, valueLength = 0;
  size_t children = 0;
};

// Reads the node at an offset; false when it does not fit in its parent.
bool ReadNode(const uint8_t* root, size_t at, size_t limit, Node* n) {
  // The three WORDs of the header take 6 bytes and must fit before any of them is read.
  if (at + 6 > limit) return false;
  size_t length = U16(root + at), valueLength = U16(root + at + 2);
  if (length < 6 || length > limit - at) return false;
  n->start = at;
  n->end = at + length;
  const char* key = reinterpret_cast<const char*>(root + at + 6);
  size_t keyLen = strnlen(key, n->end - at - 6);
  // strnlen stops at the node's end, so reaching it means the key has no terminating zero.
  if (at + 6 + keyLen >= n->end) return false;
  n->key.assign(key, keyLen);
  // For a root with the 15-character key VS_VERSION_INFO, the value starts at Align4(0 + 6 + 15 +
  // 1) = 24; a 52-byte value then puts the children at 76.
  n->value = Align4(at + 6 + keyLen + 1);
  if (n->value > n->end || valueLength > n->end - n->value) return false;
  n->valueLength = valueLength;
  n->children = Align4(n->value + valueLength);
  return true;
}

bool SameKey(const std::string& a, const std::string& b) {
  return tolvar_res::FoldName(a) == tolvar_res::FoldName(b);
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  std::string res;
  if (!ReadVersionResource(lptstrFilename, &res)) return 0;
  return static_cast<DWORD>(res.size());
}

BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData) {
  (void)dwHandle;
  std::string res;
  if (!lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ReadVersionResource(lptstrFilename, &res)) return FALSE;
  // The file is read again here and may have grown since the size was asked for, so the check uses
  // the size found now.
  if (dwLen < res.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(lpData, res.data(), res.size());
  return TRUE;
}

BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
  if (lplpBuffer) *lplpBuffer = nullptr;
  if (puLen) *puLen = 0;
  if (!pBlock || !lpSubBlock || !lplpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint8_t* root = static_cast<const uint8_t*>(pBlock);
  Node node;
  // No block size is passed in, so the root's own length is the limit for the whole walk; pBlock
  // must hold at least that many bytes.
  if (!ReadNode(root, 0, U16(root), &node)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  std::string path = lpSubBlock;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t sep = path.find('\\', pos);
    std::string name = path.substr(pos, sep == std::string::npos ? std::string::npos : sep - pos);
    pos = sep == std::string::npos ? path.size() : sep + 1;
    // Empty parts are skipped, so a leading backslash does no harm and "\" alone stays at the
    // root.
    if (name.empty()) continue;
    Node child;
    bool found = false;
    // Siblings start on 4-byte boundaries. ReadNode accepts no length below 6, so each step moves
    // forward and the loop ends.
    for (size_t at = node.children; at < node.end; at = Align4(child.end)) {
      if (!ReadNode(root, at, node.end, &child)) break;
      if (SameKey(child.key, name)) {
        found = true;
        break;
      }
    }
    if (!found) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
    node = child;
  }
  // A node that merely groups others, with no value of its own, counts as not found.
  if (node.valueLength == 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  *lplpBuffer = const_cast<uint8_t*>(root + node.value);
  // The result points into pBlock and copies nothing, so it lasts as long as the caller's block.
  if (puLen) *puLen = static_cast<UINT>(node.valueLength);
  return TRUE;
}
