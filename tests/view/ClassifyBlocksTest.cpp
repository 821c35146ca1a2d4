// Classification across the byte store's blocks, against a plain model over
// the bytes: pairs that straddle two blocks, blocks shifted by edits, and
// classification that stops and resumes part way.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "view/SjisClass.h"

namespace {

std::vector<CELL> Model(const std::vector<BYTE>& b) {
  std::vector<CELL> c(b.size());
  for (size_t d = 0; d < b.size();) {
    if (SjisIsFirstByte(b[d]) && d + 1 < b.size() && SjisIsSecondByte(b[d + 1])) {
      c[d] = static_cast<CELL>(b[d] | kCellFirstByte);
      c[d + 1] = static_cast<CELL>(b[d + 1] | kCellSecondByte);
      d += 2;
    } else {
      c[d] = static_cast<CELL>(SjisIsPrintable(b[d]) ? b[d] : (b[d] | kCellNotPrintable));
      ++d;
    }
  }
  return c;
}

// Each vector routine the processor has, pinned in turn; the best one again
// afterwards.
class ClassifyBlocks : public testing::TestWithParam<ClassifyKernel> {
 protected:
  void SetUp() override {
    if (!UseClassifyKernel(GetParam())) GTEST_SKIP() << "this processor lacks the routine";
  }
  void TearDown() override { UseClassifyKernel(BestClassifyKernel()); }
};

INSTANTIATE_TEST_SUITE_P(Kernels, ClassifyBlocks, testing::Values(CLASSIFY_PORTABLE, CLASSIFY_AVX512),
                         [](const testing::TestParamInfo<ClassifyKernel>& info) {
                           return std::string(info.param == CLASSIFY_PORTABLE ? "Portable" : "Avx512");
                         });

TEST_P(ClassifyBlocks, MatchesTheModelAcrossBlockBoundaries) {
  std::mt19937 rng(7);
  // Bytes that pair often: first bytes and second bytes mixed.
  std::vector<BYTE> bytes(4 * kBlockCells + 300);
  for (auto& b : bytes) b = static_cast<BYTE>(rng() % 2 ? 0x82 : 0xA0 + rng() % 3);
  CByteBuffer buf;
  buf.Assign(bytes.data(), static_cast<int>(bytes.size()));
  // Shift the later blocks' starts off the block grid.
  for (int i = 0; i < 40; ++i) {
    int at = static_cast<int>(rng() % static_cast<unsigned>(buf.GetLength()));
    CELL c = static_cast<CELL>(rng() % 2 ? 0x82 : 0x40);
    buf.Replace(at, &c, 0, 1);
    bytes.insert(bytes.begin() + at, static_cast<BYTE>(c));
  }
  for (int k = 1; k < 5; ++k) {
    // A pair across every boundary.
    int s = buf.m_blockStart[k];
    ASSERT_GT(s, 0);
    CELL first = 0x88, second = 0x9F;
    buf.SetCell(s - 1, first);
    buf.SetCell(s, second);
    bytes[static_cast<size_t>(s - 1)] = 0x88;
    bytes[static_cast<size_t>(s)] = 0x9F;
  }
  std::vector<CELL> want = Model(bytes);
  // In stretches that end anywhere, as lazy painting asks for them.
  int from = 0;
  while (from < buf.GetLength()) {
    int upTo = from + static_cast<int>(rng() % 50000);
    ClassifyForward(buf, from, upTo, ENCODE_SJIS);
    ASSERT_GT(from, upTo > buf.GetLength() - 1 ? buf.GetLength() - 1 : upTo);
  }
  EXPECT_EQ(from, buf.GetLength());
  for (int i = 0; i < buf.GetLength(); ++i) ASSERT_EQ(buf.GetCell(i), want[static_cast<size_t>(i)]) << i;
}

TEST_P(ClassifyBlocks, WholeDataOfEveryKindMatchesTheModel) {
  // Runs of possible first bytes of every length (the pairing's parity),
  // every byte value, and text that is mostly pairs; old flags in the cells.
  std::mt19937 rng(11);
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    std::vector<BYTE> bytes(3 * kBlockCells + 1234);
    for (auto& b : bytes) {
      unsigned r = static_cast<unsigned>(rng());
      b = kind == 0 ? static_cast<BYTE>(r) : kind == 1 ? static_cast<BYTE>(r % 5 ? 0x81 + r % 4 : 0x30) : static_cast<BYTE>(r % 9 ? 0x88 + r % 3 : 0x41);
    }
    CByteBuffer buf;
    buf.Assign(bytes.data(), static_cast<int>(bytes.size()));
    for (int i = 0; i < buf.GetLength(); i += 3) buf.SetCell(i, static_cast<CELL>(buf.GetCell(i) | 0x0E00));
    int from = 0;
    ClassifyForward(buf, from, buf.GetLength(), ENCODE_SJIS);
    EXPECT_EQ(from, buf.GetLength());
    std::vector<CELL> want = Model(bytes);
    for (int i = 0; i < buf.GetLength(); ++i) ASSERT_EQ(buf.GetCell(i), want[static_cast<size_t>(i)]) << i;
  }
}

}  // namespace
