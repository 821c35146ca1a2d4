// Many equal replacements as one change of the store, against a plain vector
// of cells edited one replacement at a time: shrinking, growing and equal
// lengths, over blocks shifted by earlier edits, up to the ceiling.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BufferChecks.h"
#include "store/ByteBuffer.h"

namespace {

std::vector<CELL> AllCells(const CByteBuffer& b) {
  std::vector<CELL> c(static_cast<size_t>(b.GetLength()));
  for (int i = 0; i < b.GetLength(); ++i) c[static_cast<size_t>(i)] = b.GetCell(i);
  return c;
}

// Ascending offsets of ranges of nDelete cells that do not overlap.
std::vector<int> Places(std::mt19937& rng, int n, int nDelete, int nWanted) {
  std::vector<int> at;
  int p = static_cast<int>(rng() % 3000);
  while (static_cast<int>(at.size()) < nWanted && p + nDelete <= n) {
    at.push_back(p);
    p += nDelete + static_cast<int>(rng() % (rng() % 8 ? 40 : 70000));
  }
  return at;
}

TEST(ByteBufferEach, AgreesWithOneReplacementAtATime) {
  std::mt19937 rng(17);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const int n0 = static_cast<int>(rng() % 4 ? 4 * kBlockCells + rng() % 9000 : rng() % 3000);
    std::vector<CELL> model = Cells(Pattern(static_cast<size_t>(n0), round), static_cast<CELL>(rng() % 2 ? 0x0400 : 0));
    CByteBuffer b;
    ASSERT_TRUE(b.Assign(nullptr, 0));
    ASSERT_EQ(b.Replace(0, model.data(), 0, n0), n0);
    // Blocks off their grid, some near their limits.
    for (int i = 0; i < 200 && !model.empty(); ++i) {
      const int at = static_cast<int>(rng() % model.size());
      const int len = static_cast<int>(rng() % 300);
      if (i % 2 && at + len <= static_cast<int>(model.size())) {
        b.Replace(at, nullptr, len, 0);
        model.erase(model.begin() + at, model.begin() + at + len);
      } else {
        std::vector<CELL> ins(static_cast<size_t>(len), static_cast<CELL>(0x0241));
        b.Replace(at, ins.data(), 0, len);
        model.insert(model.begin() + at, ins.begin(), ins.end());
      }
    }
    const int del = static_cast<int>(rng() % 4), ins = static_cast<int>(rng() % 4);
    if (del == 0 && ins == 0) continue;
    std::vector<int> at = Places(rng, static_cast<int>(model.size()), std::max(del, 1), 1 + static_cast<int>(rng() % 3000));
    if (del == 0) at.erase(std::unique(at.begin(), at.end()), at.end());
    if (at.empty()) continue;
    const std::vector<CELL> put(static_cast<size_t>(ins), static_cast<CELL>(0x0858));
    long long shift = 0;
    for (int p : at) {
      const auto where = model.begin() + static_cast<long>(p + shift);
      model.erase(where, where + del);
      model.insert(model.begin() + static_cast<long>(p + shift), put.begin(), put.end());
      shift += ins - del;
    }
    ASSERT_EQ(b.ReplaceEach(at.data(), static_cast<int>(at.size()), del, put.data(), ins), static_cast<int>(model.size()));
    ASSERT_EQ(BlockTableFault(b), "");
    ASSERT_TRUE(AllCells(b) == model);
    // The store goes on working from its new layout.
    CELL c = 0x41;
    ASSERT_EQ(b.Replace(b.GetLength() / 2, &c, 0, 1), 1);
    model.insert(model.begin() + static_cast<long>(model.size() / 2), c);
    ASSERT_TRUE(AllCells(b) == model);
  }
}

TEST(ByteBufferEach, RefusesWhatAReplaceWouldRefuse) {
  std::vector<BYTE> bytes = Pattern(3 * kBlockCells);
  CByteBuffer b;
  ASSERT_TRUE(b.Assign(bytes.data(), static_cast<int>(bytes.size())));
  const CELL two[2] = {1, 2};
  const int past[] = {10, 3 * kBlockCells - 1};  // the second range ends past the data
  EXPECT_EQ(b.ReplaceEach(past, 2, 2, two, 2), -1);
  EXPECT_EQ(Contents(b), bytes);
  // Growing to just the ceiling passes; one byte more is refused.
  CByteBuffer full;
  std::vector<BYTE> big(kMaxDataLength - 4);
  ASSERT_TRUE(full.Assign(big.data(), static_cast<int>(big.size())));
  const int four[] = {0, 100, 70000, kMaxDataLength - 5};
  EXPECT_EQ(full.ReplaceEach(four, 4, 1, two, 2), kMaxDataLength);
  EXPECT_EQ(BlockTableFault(full), "");
  EXPECT_EQ(full.GetCell(kMaxDataLength - 1), 2);
  EXPECT_EQ(full.ReplaceEach(four, 1, 1, two, 2), -1);
  EXPECT_EQ(full.GetLength(), kMaxDataLength);
}

TEST(ByteBufferEach, DeletingEverythingLeavesAnEmptyStore) {
  std::vector<BYTE> bytes(2 * kBlockCells + 10, 0x7A);
  CByteBuffer b;
  ASSERT_TRUE(b.Assign(bytes.data(), static_cast<int>(bytes.size())));
  std::vector<int> at(bytes.size());
  for (size_t i = 0; i < at.size(); ++i) at[i] = static_cast<int>(i);
  EXPECT_EQ(b.ReplaceEach(at.data(), static_cast<int>(at.size()), 1, nullptr, 0), 0);
  EXPECT_EQ(BlockTableFault(b), "");
  CELL c = 0x41;
  EXPECT_EQ(b.Replace(0, &c, 0, 1), 1);
  EXPECT_EQ(b.GetCell(0), 0x41);
}

}  // namespace
