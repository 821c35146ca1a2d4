// Lets a test make global memory allocations above a size fail (0 = no limit).
#pragma once
#include <cstddef>

void SetGlobalAllocLimitForTesting(size_t maxBytes);
