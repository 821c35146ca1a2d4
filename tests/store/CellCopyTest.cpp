// Widening and narrowing with each vector routine the processor has, at
// every alignment and length around the vector widths, streaming or not.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "store/CellCopy.h"

namespace {

class CellCopy : public testing::TestWithParam<CellCopyKernel> {
 protected:
  void SetUp() override {
    if (!UseCellCopyKernel(GetParam())) GTEST_SKIP() << "this processor lacks the routine";
  }
  void TearDown() override { UseCellCopyKernel(BestCellCopyKernel()); }
};

std::string KernelName(const testing::TestParamInfo<CellCopyKernel>& info) {
  return info.param == CELLCOPY_SSE2 ? "Sse2" : info.param == CELLCOPY_AVX2 ? "Avx2" : "Avx512";
}

INSTANTIATE_TEST_SUITE_P(Kernels, CellCopy, testing::Values(CELLCOPY_SSE2, CELLCOPY_AVX2, CELLCOPY_AVX512), KernelName);

TEST_P(CellCopy, WidenAndNarrowAreThePlainLoops) {
  std::mt19937 rng(5);
  std::vector<BYTE> bytes(5000);
  for (auto& b : bytes) b = static_cast<BYTE>(rng());
  for (bool stream : {false, true}) {
    for (int offset = 0; offset < 40; offset += 3) {
      for (int n : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 129, 1000, 4096 - 1}) {
        SCOPED_TRACE(testing::Message() << "stream " << stream << " offset " << offset << " n " << n);
        // Cells around the copy keep their flags: nothing is written outside it.
        std::vector<CELL> cells(static_cast<size_t>(n + 80), 0xABCD);
        WidenBytes(cells.data() + offset, bytes.data() + offset, n, stream);
        for (int i = 0; i < n + 80; ++i) {
          const bool inside = i >= offset && i < offset + n;
          ASSERT_EQ(cells[static_cast<size_t>(i)], inside ? bytes[static_cast<size_t>(i)] : 0xABCD) << i;
        }
        // Flags on the cells drop on the way out.
        for (int i = 0; i < n; ++i) cells[static_cast<size_t>(offset + i)] |= static_cast<CELL>((i % 4) << 9);
        std::vector<BYTE> out(static_cast<size_t>(n + 80), 0x5A);
        NarrowCells(out.data() + offset, cells.data() + offset, n, stream);
        EndStreaming();
        for (int i = 0; i < n + 80; ++i) {
          const bool inside = i >= offset && i < offset + n;
          ASSERT_EQ(out[static_cast<size_t>(i)], inside ? bytes[static_cast<size_t>(i)] : 0x5A) << i;
        }
      }
    }
  }
}

}  // namespace
