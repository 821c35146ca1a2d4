#include "base/GlobalMem.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/WinError.h"
#include "testkit/AllocLimit.h"

namespace {

struct GlobalBlock {
  unsigned magic;
  UINT flags;
  int lockCount;
  size_t size;
  void* data;
};

constexpr unsigned kMagic = 0x474D454DU;  // "GMEM"

std::atomic<size_t> g_allocLimit{0};

bool OverLimit(size_t bytes) {
  size_t limit = g_allocLimit.load();
  return limit != 0 && bytes > limit;
}

GlobalBlock* FromHandle(HGLOBAL h) {
  auto* b = static_cast<GlobalBlock*>(h);
  if (!b || b->magic != kMagic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return b;
}

}  // namespace

void SetGlobalAllocLimitForTesting(size_t maxBytes) { g_allocLimit.store(maxBytes); }

HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes) {
  if (OverLimit(dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = (uFlags & GMEM_ZEROINIT) ? std::calloc(dwBytes ? dwBytes : 1, 1) : std::malloc(dwBytes ? dwBytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* b = new (std::nothrow) GlobalBlock{kMagic, uFlags, 0, dwBytes, data};
  if (!b) {
    std::free(data);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return b;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, size_t dwBytes, UINT uFlags) {
  GlobalBlock* b = FromHandle(hMem);
  if (!b) return nullptr;
  if (uFlags & GMEM_MODIFY) {
    b->flags = (b->flags & ~GMEM_MOVEABLE) | (uFlags & GMEM_MOVEABLE);
    return hMem;
  }
  if (OverLimit(dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = std::realloc(b->data, dwBytes ? dwBytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > b->size) {
    std::memset(static_cast<char*>(data) + b->size, 0, dwBytes - b->size);
  }
  b->data = data;
  b->size = dwBytes;
  return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  GlobalBlock* b = FromHandle(hMem);
  if (!b) return nullptr;
  ++b->lockCount;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  GlobalBlock* b = FromHandle(hMem);
  if (!b) return FALSE;
  if (b->lockCount > 0) --b->lockCount;
  if (b->lockCount == 0) {
    SetLastError(NO_ERROR);
    return FALSE;  // no longer locked, as the original reports it
  }
  return TRUE;
}

size_t GlobalSize(HGLOBAL hMem) {
  GlobalBlock* b = FromHandle(hMem);
  return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem) {
  GlobalBlock* b = FromHandle(hMem);
  if (!b) return 0x8000;  // GMEM_INVALID_HANDLE
  return (b->flags & GMEM_DDESHARE) | static_cast<UINT>(b->lockCount & 0xFF);
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  GlobalBlock* b = FromHandle(hMem);
  if (!b) return hMem;
  b->magic = 0;
  std::free(b->data);
  delete b;
  return nullptr;
}
