/*
 * Drives the undo history through its public calls and reads its record list and byte counters
 * directly. Records queue from oldest at the head to newest, with a cursor between what can be
 * undone and what can be redone. Each test sets a count limit and a size in units of 65536 bytes,
 * adds changes, then checks which records remain.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/EditHistory.h"

namespace {

// Old bytes are fill and new ones fill + 1, so the two sides of a record differ. A length of 0
// gives an empty side: an insertion or a deletion.
void Add(CEditHistory& h, int offset, int oldLen, int newLen, BYTE fill = 0x11) {
  std::vector<BYTE> oldBytes(static_cast<size_t>(oldLen), fill), newBytes(static_cast<size_t>(newLen), fill + 1);
  h.AddRecord(offset, oldLen, newLen, oldBytes.data(), newBytes.data());
}

// The history must hold a record, because the head is dereferenced at once.
int FirstOffset(CEditHistory& h) {
  return static_cast<EditRecord*>(h.m_records.GetHead())->nOffset;
}

TEST(EditHistory, CountLimitDropsTheOldest) {
  CEditHistory h;
  h.SetLimits(16, 1);
  // Offsets 0 to 16 go in; the 17th record pushes out offset 0, so the head becomes 1.
  for (int i = 0; i < 17; ++i) Add(h, i, 0, 1);
  EXPECT_EQ(h.GetCount(), 16);
  EXPECT_EQ(h.GetUndoCount(), 16);
  EXPECT_EQ(FirstOffset(h), 1);
  // Full with the cursor at the limit: exactly one record leaves the head.
  Add(h, 99, 1, 0);
  EXPECT_EQ(h.GetCount(), 16);
  EXPECT_EQ(FirstOffset(h), 2);
}

TEST(EditHistory, NewChangeDiscardsRedo) {
  CEditHistory h;
  h.SetLimits(16, 1);
  for (int i = 0; i < 5; ++i) Add(h, i, 0, 1);
  int off, oldLen, newLen;
  const BYTE* bytes;
  ASSERT_EQ(h.PopUndo(off, oldLen, newLen, bytes), 0);
  ASSERT_EQ(h.PopUndo(off, oldLen, newLen, bytes), 0);
  EXPECT_EQ(h.GetRedoCount(), 2);
  // Two undos moved the cursor from 5 back to 3. This change drops the two records after it and
  // takes their place: 3 + 1 = 4.
  Add(h, 50, 2, 2);
  EXPECT_EQ(h.GetRedoCount(), 0);
  EXPECT_EQ(h.GetCount(), 4);
  EXPECT_EQ(h.GetUndoCount(), 4);
  // Three records of one byte each, then 2 old + 2 new bytes for the last one.
  EXPECT_EQ(h.m_nBytesUsed, 3 + 4);
}

TEST(EditHistory, ByteBudgetIsStrict) {
  CEditHistory h;
  h.SetLimits(16, 1);  // 65536 bytes
  Add(h, 0, 15000, 15000);
  Add(h, 1, 0, 30000);
  EXPECT_EQ(h.GetCount(), 2);
  Add(h, 2, 10000, 0);  // 60000 + 10000 >= 65536: the oldest goes first
  EXPECT_EQ(h.GetCount(), 2);
  EXPECT_EQ(FirstOffset(h), 1);
  // 60000 less the first record's 30000, plus 10000.
  EXPECT_EQ(h.m_nBytesUsed, 40000);
  Add(h, 3, 65535, 1);  // 65536 is never stored, and it empties the history
  EXPECT_EQ(h.GetCount(), 0);
  EXPECT_EQ(h.GetUndoCount(), 0);
  EXPECT_EQ(h.m_nBytesUsed, 0);
  Add(h, 4, 65535, 0);  // just below the budget
  EXPECT_EQ(h.GetCount(), 1);
}

TEST(EditHistory, UndoAndRedoHandOutTheRightSide) {
  CEditHistory h;
  h.SetLimits(4, 1);
  const BYTE ins[] = {1, 2, 3};
  const BYTE del[] = {9, 8};
  h.AddRecord(10, 0, 3, nullptr, ins);  // insertion
  h.AddRecord(20, 2, 0, del, nullptr);  // deletion
  int off, oldLen, newLen;
  const BYTE* bytes;
  ASSERT_EQ(h.PopUndo(off, oldLen, newLen, bytes), 0);
  EXPECT_EQ(off, 20);
  EXPECT_EQ(oldLen, 2);
  EXPECT_EQ(newLen, 0);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 2), std::vector<BYTE>({9, 8}));
  ASSERT_EQ(h.PopUndo(off, oldLen, newLen, bytes), 0);
  EXPECT_EQ(off, 10);
  EXPECT_EQ(bytes, nullptr);  // nothing was removed by an insertion
  EXPECT_EQ(h.PopUndo(off, oldLen, newLen, bytes), 1);
  // Redo starts with the record undone last and hands out the new bytes, so the deletion that
  // follows gives a null pointer.
  ASSERT_EQ(h.PopRedo(off, oldLen, newLen, bytes), 0);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 3), std::vector<BYTE>({1, 2, 3}));
  ASSERT_EQ(h.PopRedo(off, oldLen, newLen, bytes), 0);
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(h.PopRedo(off, oldLen, newLen, bytes), 1);
}

TEST(EditHistory, LimitsAndClear) {
  CEditHistory h;
  Add(h, 0, 0, 1);  // limits 0: nothing is recorded
  EXPECT_EQ(h.GetCount(), 0);
  h.SetLimits(2, 1);
  Add(h, 0, 0, 1);
  Add(h, 1, 0, 1);
  h.Clear();
  EXPECT_EQ(h.GetCount(), 0);
  EXPECT_EQ(h.m_nBytesUsed, 0);
  for (int i = 0; i < 3; ++i) Add(h, i, 0, 1);
  EXPECT_EQ(h.GetCount(), 2);  // the count limit survived Clear
  EXPECT_EQ(h.m_nByteBudget, 65536);
  h.SetLimits(0, 1);
  Add(h, 0, 0, 1);
  EXPECT_EQ(h.GetCount(), 0);
  // Only the low 16 bits of the size survive the shift.
  h.SetLimits(16, 0x10001);
  // 0x10001 << 16 cut to 32 bits is 0x10000, the same budget as a size of 1.
  EXPECT_EQ(h.m_nByteBudget, 65536);
}

}  // namespace
