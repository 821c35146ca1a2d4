// Random edits against a plain vector model: every byte and the block table
// must stay right, in small and in near-ceiling buffers.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BufferChecks.h"

namespace {

// Sizes that sit on the boundaries of the block slack.
const int kEdgeSizes[] = {1, 2, 255, 256, 257, 65280, 65281, 65535, 65536, 65537, 65791, 65792};

// Half of the sizes are 1 to 16, three in ten come from the edge table and the rest go up to
// 200000. The result is clipped to the room left, so it can be 0.
int PickSize(std::mt19937& rng, int maxSize) {
  int r = static_cast<int>(rng() % 10);
  int s;
  if (r < 5) s = 1 + static_cast<int>(rng() % 16);
  else if (r < 8) s = kEdgeSizes[rng() % (sizeof kEdgeSizes / sizeof kEdgeSizes[0])];
  else s = 1 + static_cast<int>(rng() % 200000);
  return std::min(s, std::max(maxSize, 0));
}

// Applies each random edit to both the buffer and a vector. A failed ASSERT leaves only this
// function, so the calling test still goes on to its next seed.
void RunSequence(unsigned seed, int initialLength, int steps, int checkEvery) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::vector<BYTE> model = Pattern(static_cast<size_t>(initialLength), seed);
  CByteBuffer b;
  ASSERT_TRUE(b.Assign(model.data(), initialLength));
  for (int step = 0; step < steps; ++step) {
    int len = static_cast<int>(model.size());
    int kind = static_cast<int>(rng() % 3);  // 0 insert, 1 delete, 2 overwrite or mixed
    // Includes len itself, so insertions at the very end occur too.
    int start = static_cast<int>(rng() % (static_cast<unsigned>(len) + 1));
    int del = 0, ins = 0;
    if (kind == 0) {
      ins = PickSize(rng, kMaxDataLength - len);
    } else if (kind == 1) {
      del = PickSize(rng, len - start);
    } else {
      del = PickSize(rng, len - start);
      // Half of these edits replace equally many cells and the rest change the length; the deleted
      // cells count as free room.
      ins = rng() % 2 ? del : PickSize(rng, kMaxDataLength - len + del);
    }
    std::vector<BYTE> bytes = Pattern(static_cast<size_t>(ins), seed + static_cast<unsigned>(step));
    std::vector<CELL> cells = Cells(bytes);
    // All sizes were clipped to valid ranges, so a refusal (-1) is a failure here.
    ASSERT_EQ(b.Replace(start, cells.data(), del, ins), ins) << "step " << step;
    model.erase(model.begin() + start, model.begin() + start + del);
    model.insert(model.begin() + start, bytes.begin(), bytes.end());
    ASSERT_EQ(b.GetLength(), static_cast<int>(model.size()));
    std::string fault = BlockTableFault(b);
    ASSERT_EQ(fault, "") << "step " << step;
    // The block table is checked after every step, but the full comparison runs only at intervals
    // because it copies the whole buffer; the last step always gets one.
    if (step % checkEvery == 0 || step == steps - 1) {
      ASSERT_TRUE(Contents(b) == model) << "step " << step;
      // Single positions through FindBlock agree with the bulk copy.
      for (int probe = 0; probe < 64 && !model.empty(); ++probe) {
        int i = static_cast<int>(rng() % model.size());
        ASSERT_EQ(b.GetCell(i) & 0xFF, model[static_cast<size_t>(i)]);
      }
    }
  }
}

TEST(ByteBufferDifferential, SmallBuffers) {
  for (unsigned seed = 1; seed <= 6; ++seed) RunSequence(seed, static_cast<int>(seed * 1000), 1500, 25);
}

TEST(ByteBufferDifferential, MediumBuffers) {
  // The odd 123 bytes begin a sixth, short block.
  for (unsigned seed = 100; seed <= 102; ++seed) RunSequence(seed, 5 * kBlockCells + 123, 1000, 50);
}

TEST(ByteBufferDifferential, NearTheCeiling) {
  RunSequence(7, kMaxDataLength - 300, 400, 100);
  // Starts full, so insertions are clipped to nothing until a deletion makes room.
  RunSequence(8, kMaxDataLength, 300, 100);
}

TEST(ByteBufferDifferential, RefusalsAtTheCeilingChangeNothing) {
  std::mt19937 rng(42);
  // Leaves room for five bytes, while each attempt below inserts six to nine.
  std::vector<BYTE> model = Pattern(kMaxDataLength - 5);
  CByteBuffer b;
  b.Assign(model.data(), static_cast<int>(model.size()));
  std::vector<CELL> cells(10, 0x55);
  for (int i = 0; i < 50; ++i) {
    int start = static_cast<int>(rng() % model.size());
    ASSERT_EQ(b.Replace(start, cells.data(), 0, 6 + static_cast<int>(rng() % 4)), -1);
  }
  EXPECT_TRUE(Contents(b) == model);
  EXPECT_EQ(BlockTableFault(b), "");
}

}  // namespace
