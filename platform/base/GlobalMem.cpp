#include "base/GlobalMem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
  size_t mapped;  // a large block's own mapping, its length; 0: from the C heap
};

constexpr unsigned kMagic = 0x474D454DU;  // "GMEM"

std::atomic<size_t> g_allocLimit{0};

// A limit of 0 means none, and a request of exactly the limit still passes.
bool OverLimit(size_t bytes) {
  size_t limit = g_allocLimit.load();
  return limit != 0 && bytes > limit;
}

// Blocks this large are mappings of their own, on a 2 MiB boundary and
// offered huge pages: filling the 33 MB block of a full byte store then
// takes a few dozen page faults instead of one per 4 KiB page. Growing one
// moves its pages instead of copying them, and the one freed last is kept
// for the next block of about its size, as the C heap keeps what it frees,
// so that the next store of that size takes no page faults at all.
constexpr size_t kHugeBlock = size_t{2} << 20;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

void OfferHugePages(void* data, size_t bytes) {
  // Only a hint: where the system has no huge pages the block is as before.
  madvise(data, bytes, MADV_HUGEPAGE);
}

// A mapping of at least bytes on a 2 MiB boundary; its length in *pMapped.
void* MapLarge(size_t bytes, size_t* pMapped) {
  const size_t len = RoundUp(bytes, kHugeBlock);
  void* p = mmap(nullptr, len + kHugeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t raw = reinterpret_cast<uintptr_t>(p);
  const uintptr_t start = RoundUp(raw, kHugeBlock);
  if (start > raw) munmap(p, start - raw);
  if (raw + kHugeBlock > start) munmap(reinterpret_cast<void*>(start + len), raw + kHugeBlock - start);
  OfferHugePages(reinterpret_cast<void*>(start), len);
  *pMapped = len;
  return reinterpret_cast<void*>(start);
}

std::mutex g_keptLock;
void* g_kept = nullptr;  // guarded by g_keptLock
size_t g_keptMapped = 0;

void* AllocateLarge(UINT uFlags, size_t bytes, size_t* pMapped) {
  {
    std::lock_guard<std::mutex> lock(g_keptLock);
    // The kept block serves a block of at least half its size.
    if (g_kept && g_keptMapped >= bytes && g_keptMapped / 2 <= bytes) {
      void* data = g_kept;
      *pMapped = g_keptMapped;
      g_kept = nullptr;
      if (uFlags & GMEM_ZEROINIT) std::memset(data, 0, bytes);
      return data;
    }
  }
  return MapLarge(bytes, pMapped);  // fresh pages are zero
}

void FreeLarge(void* data, size_t mapped) {
  std::lock_guard<std::mutex> lock(g_keptLock);
  if (g_kept) munmap(g_kept, g_keptMapped);
  // The system may take the pages back while the block waits.
  madvise(data, mapped, MADV_FREE);
  g_kept = data;
  g_keptMapped = mapped;
}

void* AllocateData(UINT uFlags, size_t bytes, size_t* pMapped) {
  *pMapped = 0;
  if (bytes >= kHugeBlock) return AllocateLarge(uFlags, bytes, pMapped);
  if (uFlags & GMEM_ZEROINIT) return std::calloc(bytes ? bytes : 1, 1);
  return std::malloc(bytes ? bytes : 1);
}

void FreeData(void* data, size_t mapped) {
  if (mapped) FreeLarge(data, mapped);
  else std::free(data);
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
  size_t mapped = 0;
  void* data = AllocateData(uFlags, dwBytes, &mapped);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* b = new (std::nothrow) GlobalBlock{kMagic, uFlags, 0, dwBytes, data, mapped};
  if (!b) {
    FreeData(data, mapped);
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
  void* data = b->data;
  size_t mapped = b->mapped;
  if (mapped && dwBytes > mapped) {
    // The pages move with the mapping; none is copied.
    const size_t len = RoundUp(dwBytes, kHugeBlock);
    data = mremap(b->data, mapped, len, MREMAP_MAYMOVE);
    if (data == MAP_FAILED) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    OfferHugePages(data, len);
    mapped = len;
  } else if (!mapped && dwBytes >= kHugeBlock) {
    size_t len = 0;
    data = MapLarge(dwBytes, &len);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    std::memcpy(data, b->data, std::min(b->size, dwBytes));
    std::free(b->data);
    mapped = len;
  } else if (!mapped) {
    data = std::realloc(b->data, dwBytes ? dwBytes : 1);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  // Pages of a mapping beyond the old size are zero unless it was the kept
  // block or shrank before; GMEM_ZEROINIT makes sure.
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > b->size) {
    std::memset(static_cast<char*>(data) + b->size, 0, dwBytes - b->size);
  }
  b->data = data;
  b->size = dwBytes;
  b->mapped = mapped;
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

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  GlobalBlock* b = FromHandle(hMem);
  if (!b) return hMem;
  b->magic = 0;
  FreeData(b->data, b->mapped);
  delete b;
  return nullptr;
}
