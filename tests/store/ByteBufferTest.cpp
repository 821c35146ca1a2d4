/*
 * Checks fixed cases of CByteBuffer at the limits of its block table: assigning, replacing,
 * copying out, cell flags and refused operations. Tests that edit data repeat the edit on a byte
 * vector, then compare the bytes through Contents and the layout through BlockTableFault. Exact
 * block starts tell an edit made inside one block, which shifts the later starts, from a repack,
 * which puts blocks back at multiples of kBlockCells. Refused operations are checked by comparing
 * snapshots taken before and after. The allocation limit is global and has to be lifted again by
 * the test that sets it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BufferChecks.h"
#include "testkit/AllocLimit.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

// State that a refused operation must leave alone: the length, the whole start table and the
// bytes. Cell flags and capacity are not part of it, so equal snapshots say nothing about those.
struct TableSnapshot {
  int length;
  std::vector<int> starts;
  std::vector<BYTE> bytes;
  bool operator==(const TableSnapshot&) const = default;
};

TableSnapshot Snapshot(const CByteBuffer& b) {
  // Copies all kMaxBlocks entries, including the unused -1 ones, so a start written past the used
  // blocks also shows up as a difference.
  return {b.m_nLength, std::vector<int>(b.m_blockStart, b.m_blockStart + kMaxBlocks), Contents(b)};
}

TEST(ByteBuffer, AssignAtAndPastTheCeiling) {
  std::vector<BYTE> data = Pattern(kMaxDataLength + 1);
  {
    CMessageBoxRecorder boxes;
    CByteBuffer b;
    // Exactly the ceiling is accepted without a notice.
    ASSERT_TRUE(b.Assign(data.data(), kMaxDataLength));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(b.GetLength(), kMaxDataLength);
    EXPECT_EQ(b.m_nBlocks, 256);
    // A full buffer uses every table entry, each at its nominal start; no -1 is left to mark the
    // end.
    for (int k = 0; k < kMaxBlocks; ++k) ASSERT_EQ(b.m_blockStart[k], k * kBlockCells);
    EXPECT_EQ(b.GetCell(kMaxDataLength - 1), data[kMaxDataLength - 1]);
  }
  {
    CMessageBoxRecorder boxes;
    CByteBuffer b;
    // One byte too many still succeeds: the notice appears once and the last byte is dropped.
    ASSERT_TRUE(b.Assign(data.data(), kMaxDataLength + 1));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, kTruncatedNotice);
    EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(b.GetLength(), kMaxDataLength);
    EXPECT_EQ(b.m_nCapacity, kMaxDataLength);
    EXPECT_EQ(Contents(b), std::vector<BYTE>(data.begin(), data.begin() + kMaxDataLength));
  }
}

TEST(ByteBuffer, EmptyAssignGivesOneEmptyBlock) {
  CByteBuffer b;
  // 100000 bytes need two blocks, so the empty assignment has a real second start to clear.
  std::vector<BYTE> some = Pattern(100000);
  b.Assign(some.data(), static_cast<int>(some.size()));
  b.Assign(nullptr, 0);
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_EQ(b.m_nBlocks, 1);
  EXPECT_EQ(b.m_blockStart[0], 0);
  for (int k = 1; k < kMaxBlocks; ++k) ASSERT_EQ(b.m_blockStart[k], -1);
  BYTE out[4];
  EXPECT_EQ(b.CopyOut(0, 4, out), 0);
}

TEST(ByteBuffer, ReassignWithSameBlockCountForgetsOldTable) {
  // 3 blocks, then a repack that leaves 3 used blocks, then a shorter assign
  // that needs 3 blocks as well: no stale start may survive.
  CByteBuffer b;
  std::vector<BYTE> big = Pattern(3 * kBlockCells);
  b.Assign(big.data(), static_cast<int>(big.size()));
  // Two full blocks and 5 bytes again need three blocks. The other seed makes any byte left from
  // the first assignment visible.
  std::vector<BYTE> next = Pattern(2 * kBlockCells + 5, 7);
  b.Assign(next.data(), static_cast<int>(next.size()));
  EXPECT_EQ(BlockTableFault(b), "");
  EXPECT_EQ(Contents(b), next);
}

TEST(ByteBuffer, ReassignAndGrowLargeBlocksKeepTheData) {
  // Sizes that keep, enlarge and shrink an allocation past 2 MiB (where the
  // memory comes in huge pages), each with other bytes than before; odd
  // lengths leave a tail that the wide copy does not cover in one step.
  CByteBuffer b;
  unsigned seed = 1;
  // These lengths need 20, 20, 38, 4 and 37 blocks, so the second reuses the count of the first
  // although it is half a block shorter.
  for (int length : {20 * kBlockCells - 3, 20 * kBlockCells - 3 - kBlockCells / 2, 37 * kBlockCells + 17,
                     3 * kBlockCells + 1, 37 * kBlockCells}) {
    SCOPED_TRACE(length);
    std::vector<BYTE> data = Pattern(static_cast<size_t>(length), ++seed);
    ASSERT_TRUE(b.Assign(data.data(), length));
    // Rounds up to whole blocks: 37 * kBlockCells + 17 needs 38.
    EXPECT_EQ(b.m_nBlocks, (length + kBlockCells - 1) / kBlockCells);
    EXPECT_EQ(BlockTableFault(b), "");
    EXPECT_EQ(Contents(b), data);
    for (int i : {0, length / 3, length - 1}) ASSERT_EQ(b.GetCell(i), data[static_cast<size_t>(i)]);
  }
  // Growing by an insertion past the capacity moves the block and keeps it.
  std::vector<BYTE> model = Contents(b);
  // The buffer holds 37 full blocks here; one more block and 9 cells bring it to 39.
  std::vector<CELL> more(kBlockCells + 9, 0x0261);
  ASSERT_EQ(b.Replace(b.GetLength(), more.data(), 0, static_cast<int>(more.size())), static_cast<int>(more.size()));
  model.insert(model.end(), more.size(), 0x61);
  EXPECT_EQ(b.m_nBlocks, 39);
  EXPECT_EQ(BlockTableFault(b), "");
  EXPECT_EQ(Contents(b), model);
  // The cell keeps its flag bit, while the model compared above holds only the byte 0x61.
  EXPECT_EQ(b.GetCell(b.GetLength() - 1), 0x0261);
}

TEST(ByteBuffer, ReplaceIntoEmptyBuffer) {
  CByteBuffer b;
  b.Assign(nullptr, 0);
  // 65791 is 65536 + 255, the most one block may hold, so everything must fit in block 0 and the
  // second start stays -1.
  std::vector<CELL> cells = Cells(Pattern(65791));
  EXPECT_EQ(b.Replace(0, cells.data(), 0, 65791), 65791);
  EXPECT_EQ(b.GetLength(), 65791);
  EXPECT_EQ(b.m_blockStart[1], -1);
  EXPECT_EQ(BlockTableFault(b), "");
}

TEST(ByteBuffer, RefusedReplaceChangesNothing) {
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(kMaxDataLength - 10);
  b.Assign(data.data(), static_cast<int>(data.size()));
  TableSnapshot before = Snapshot(b);
  std::vector<CELL> cells(11, 0x41);
  // Ten bytes are free, so eleven pass the ceiling by one.
  EXPECT_EQ(b.Replace(100, cells.data(), 0, 11), -1);         // 16,777,217 bytes
  // Only two bytes follow this position. Deleting three is refused as a whole rather than clipped.
  EXPECT_EQ(b.Replace(b.GetLength() - 2, cells.data(), 3, 1), -1);  // range past the end
  EXPECT_TRUE(Snapshot(b) == before);
  // Deleting one byte and inserting eleven adds ten, so the limit applies to the final length and
  // not to the insertion alone.
  EXPECT_EQ(b.Replace(100, cells.data(), 1, 11), 11);          // exactly at the ceiling
  EXPECT_EQ(b.GetLength(), kMaxDataLength);
  EXPECT_EQ(BlockTableFault(b), "");
}

TEST(ByteBuffer, OverwriteMovesNoBlockStart) {
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(3 * kBlockCells);
  b.Assign(data.data(), static_cast<int>(data.size()));
  std::vector<CELL> cells(1000, 0x0155);
  // Writes the last 500 cells of block 0 and the first 500 of block 1. Equal counts leave both
  // lengths alone, so no start may move.
  EXPECT_EQ(b.Replace(kBlockCells - 500, cells.data(), 1000, 1000), 1000);
  EXPECT_EQ(b.m_blockStart[1], kBlockCells);
  EXPECT_EQ(b.m_blockStart[2], 2 * kBlockCells);
  EXPECT_EQ(b.GetCell(kBlockCells - 500), 0x0155);
  EXPECT_EQ(b.GetCell(kBlockCells + 499), 0x0155);
  // The first cell after the overwritten range must keep its old byte.
  EXPECT_EQ(b.GetCell(kBlockCells + 500), data[kBlockCells + 500]);
}

// Edits on block 1 of a buffer of three full blocks; a repack re-lays block 1
// onwards at nominal starts, an in-place edit shifts the later starts.
struct InPlaceCase {
  const char* name;
  int deleteCount;
  int insertCount;
  // Tells which starts to expect: shifted by the change in length when true, nominal when false.
  bool inPlace;
};

TEST(ByteBuffer, InPlaceOrRepackAtTheSlackBoundaries) {
  // A full block of 65536 cells may become 65791 or 65281; one cell further, 65792 or 65280, is
  // out of range and forces a repack.
  const InPlaceCase cases[] = {
      {"insert 255 stays in the block", 0, 255, true},
      {"insert 256 repacks", 0, 256, false},
      {"delete 255 stays in the block", 255, 0, true},
      {"delete 256 repacks", 256, 0, false},
  };
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    CByteBuffer b;
    std::vector<BYTE> model = Pattern(3 * kBlockCells);
    b.Assign(model.data(), static_cast<int>(model.size()));
    int at = kBlockCells + 1000;
    std::vector<BYTE> ins = Pattern(static_cast<size_t>(c.insertCount), 3);
    std::vector<CELL> cells = Cells(ins);
    ASSERT_EQ(b.Replace(at, cells.data(), c.deleteCount, c.insertCount), c.insertCount);
    model.erase(model.begin() + at, model.begin() + at + c.deleteCount);
    model.insert(model.begin() + at, ins.begin(), ins.end());
    EXPECT_EQ(Contents(b), model);
    EXPECT_EQ(BlockTableFault(b), "");
    int delta = c.insertCount - c.deleteCount;
    if (c.inPlace) {
      // Only the blocks after the edited one move: inserting 255 puts block 2 at 131072 + 255 =
      // 131327.
      EXPECT_EQ(b.m_blockStart[2], 2 * kBlockCells + delta);
    } else {
      EXPECT_EQ(b.m_blockStart[1], kBlockCells);
      EXPECT_EQ(b.m_blockStart[2], 2 * kBlockCells);
    }
  }
}

TEST(ByteBuffer, DeletionInShortLastBlockRepacks) {
  CByteBuffer b;
  // Gives the last block 65280 cells, one below the minimum for the other blocks. The table check
  // allows that in a last block, yet a deletion there is still expected to repack.
  std::vector<BYTE> model = Pattern(kBlockCells + 65280);
  b.Assign(model.data(), static_cast<int>(model.size()));
  // Make block 0 uneven first so that a repack from block 1 is visible.
  std::vector<CELL> two(2, 0x30);
  b.Replace(10, two.data(), 0, 2);
  model.insert(model.begin() + 10, 2, 0x30);
  ASSERT_EQ(b.m_blockStart[1], kBlockCells + 2);
  // With block 1 starting at kBlockCells + 2, this position is its cell 98, so the deletion falls
  // in the short block.
  b.Replace(kBlockCells + 100, nullptr, 1, 0);
  model.erase(model.begin() + kBlockCells + 100);
  // Block 1 was not aligned, so the repack started at block 0.
  EXPECT_EQ(b.m_blockStart[1], kBlockCells);
  EXPECT_EQ(Contents(b), model);
  EXPECT_EQ(BlockTableFault(b), "");
}

TEST(ByteBuffer, InsertAtBlockStartGoesToTheFrontOfThatBlock) {
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(2 * kBlockCells);
  b.Assign(data.data(), static_cast<int>(data.size()));
  CELL c = 0x7A;
  // The position is both the end of block 0 and the start of block 1. The cell must go to block 1,
  // leaving block 0 at its nominal length.
  ASSERT_EQ(b.Replace(kBlockCells, &c, 0, 1), 1);
  EXPECT_EQ(b.m_blockStart[1], kBlockCells);
  EXPECT_EQ(b.BlockLength(0), kBlockCells);
  EXPECT_EQ(b.BlockLength(1), kBlockCells + 1);
  EXPECT_EQ(b.GetCell(kBlockCells), 0x7A);
  // The position just past the data belongs to the last used block, so appending finds a block to
  // write to.
  EXPECT_EQ(b.FindBlock(b.GetLength()), 1);
}

TEST(ByteBuffer, DeletingAWholeAlignedLastBlockLeavesNoEmptyBlock) {
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(2 * kBlockCells);
  b.Assign(data.data(), static_cast<int>(data.size()));
  // Removes block 1 completely. Its start must become -1, since a last block without cells is
  // allowed only in an empty buffer.
  ASSERT_EQ(b.Replace(kBlockCells, nullptr, kBlockCells, 0), 0);
  EXPECT_EQ(b.GetLength(), kBlockCells);
  EXPECT_EQ(b.m_blockStart[1], -1);
  EXPECT_EQ(BlockTableFault(b), "");
  CELL c = 1;
  // Appends where the removed block began, which shows that the shortened table still accepts
  // edits there.
  b.Replace(kBlockCells, &c, 0, 1);
  EXPECT_EQ(b.GetCell(kBlockCells), 1);
  EXPECT_EQ(BlockTableFault(b), "");
}

TEST(ByteBuffer, CopyOutClipsToTheData) {
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(100);
  b.Assign(data.data(), 100);
  BYTE out[200] = {};
  // Only 10 of the 50 requested bytes exist; the result is the number copied, not the number asked
  // for.
  EXPECT_EQ(b.CopyOut(90, 50, out), 10);
  EXPECT_EQ(0, std::memcmp(out, data.data() + 90, 10));
  EXPECT_EQ(b.CopyOut(100, 5, out), 0);
  // Even the largest int count is cut to the 100 bytes present.
  EXPECT_EQ(b.CopyOut(0, 0x7FFFFFFF, out), 100);
  CByteBuffer fresh;
  // A buffer that was never assigned must behave as an empty one.
  EXPECT_EQ(fresh.CopyOut(0, 10, out), 0);
}

TEST(ByteBuffer, FlagsStayInCellsAndNeverLeave) {
  CByteBuffer b;
  b.Assign(nullptr, 0);
  // The low byte is the data and the bits above it are flags: GetCell returns both, CopyOut only
  // the byte.
  std::vector<CELL> cells = {0x0441, 0x0842, 0x0243, 0x0044};
  b.Replace(0, cells.data(), 0, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.GetCell(i), cells[i]);
  EXPECT_EQ(Contents(b), (std::vector<BYTE>{0x41, 0x42, 0x43, 0x44}));
  // SetCell replaces the whole cell, so writing 0x0042 over 0x0842 clears the flag.
  b.SetCell(1, 0x0042);
  EXPECT_EQ(b.GetCell(1), 0x0042);
}

TEST(ByteBuffer, FailedGrowKeepsEverything) {
  CByteBuffer b;
  std::vector<BYTE> data = Pattern(kBlockCells);
  b.Assign(data.data(), kBlockCells);
  TableSnapshot before = Snapshot(b);
  // Set only after the first assignment, so that the block already held stays valid and just the
  // later growth fails.
  SetGlobalAllocLimitForTesting(static_cast<size_t>(kBlockSlotCells) * 2);
  std::vector<CELL> cells(300, 1);
  // 300 cells exceed the 255 of slack in the full block, so a second block is needed, and
  // allocating it fails.
  EXPECT_EQ(b.Replace(0, cells.data(), 0, 300), -1);
  std::vector<BYTE> other = Pattern(5 * kBlockCells);
  EXPECT_FALSE(b.Assign(other.data(), static_cast<int>(other.size())));
  // Zero lifts the limit. This has to come before the insertion below and before other tests,
  // because the setting is global.
  SetGlobalAllocLimitForTesting(0);
  EXPECT_TRUE(Snapshot(b) == before);
  // The same insertion now succeeds, so the failed attempts left the buffer usable.
  EXPECT_EQ(b.Replace(0, cells.data(), 0, 300), 300);
}

}  // namespace
