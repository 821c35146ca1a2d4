/*
 * Provides global memory handles on top of the C heap. A handle points to a small header that
 * holds the data pointer, so GlobalReAlloc can move the data while the handle stays the same.
 * Handles are checked through FromHandle, which sets the last error for its callers. The lock
 * count is bookkeeping only: neither GlobalReAlloc nor GlobalFree looks at it.
 */
#include "base/GlobalMem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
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

// A limit of 0 means none, and a request of exactly the limit still passes.
bool OverLimit(size_t bytes) {
  size_t limit = g_allocLimit.load();
  return limit != 0 && bytes > limit;
}

// Blocks this large start on a 2 MiB boundary and are offered huge pages:
// filling the 33 MB block of a full byte store then takes a few dozen page
// faults instead of one per 4 KiB page, each of which a fresh block pays.
constexpr size_t kHugeBlock = size_t{2} << 20;

void OfferHugePages(void* data, size_t bytes) {
  if (bytes < kHugeBlock) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // Rounds inward to whole pages, since madvise needs an aligned start and must not reach memory
  // outside the block. With 4 KiB pages, data at 0x1010 begins at 0x2000.
  uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  // Only a hint: where the system has no huge pages the block is as before.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void* AllocateData(UINT uFlags, size_t bytes) {
  // At least one byte is requested, so that a null result means failure and not an empty block.
  if (uFlags & GMEM_ZEROINIT) return std::calloc(bytes ? bytes : 1, 1);
  if (bytes < kHugeBlock) return std::malloc(bytes ? bytes : 1);
  void* data = nullptr;
  // Memory from posix_memalign may be passed to realloc and free like any other, so later calls
  // need no separate case.
  if (posix_memalign(&data, kHugeBlock, bytes) != 0) return nullptr;
  OfferHugePages(data, bytes);
  return data;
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
  void* data = AllocateData(uFlags, dwBytes);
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
  // GMEM_MODIFY changes the moveable flag alone; dwBytes is ignored and the data stays put.
  if (uFlags & GMEM_MODIFY) {
    b->flags = (b->flags & ~GMEM_MOVEABLE) | (uFlags & GMEM_MOVEABLE);
    return hMem;
  }
  if (OverLimit(dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // On failure realloc keeps the old data, and the header is still unchanged, so the handle
  // remains usable. On success, pointers from an earlier GlobalLock may be stale.
  void* data = std::realloc(b->data, dwBytes ? dwBytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // b->size must still be the old size here: growing from 100 to 160 bytes clears bytes 100 to
  // 159.
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > b->size) {
    std::memset(static_cast<char*>(data) + b->size, 0, dwBytes - b->size);
  }
  OfferHugePages(data, dwBytes);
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
  // The count never drops below zero. FALSE with NO_ERROR means unlocked, while a bad handle gives
  // FALSE with ERROR_INVALID_HANDLE.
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

// Null means success; a handle that could not be freed is returned to the caller.
HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  GlobalBlock* b = FromHandle(hMem);
  if (!b) return hMem;
  b->magic = 0;
  std::free(b->data);
  delete b;
  return nullptr;
}
