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

int FirstOffset(const CEditHistory& h) { return h.RecordAt(0)->nOffset; }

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
  Add(h, 50, 2, 2);
  EXPECT_EQ(h.GetRedoCount(), 0);
  EXPECT_EQ(h.GetCount(), 4);
  EXPECT_EQ(h.GetUndoCount(), 4);
  EXPECT_EQ(h.BytesUsed(), 3 + 4);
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
  EXPECT_EQ(h.BytesUsed(), 40000);
  Add(h, 3, 65535, 1);  // 65536 is never stored, and it empties the history
  EXPECT_EQ(h.GetCount(), 0);
  EXPECT_EQ(h.GetUndoCount(), 0);
  EXPECT_EQ(h.BytesUsed(), 0);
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
  EXPECT_EQ(h.BytesUsed(), 0);
  for (int i = 0; i < 3; ++i) Add(h, i, 0, 1);
  EXPECT_EQ(h.GetCount(), 2);  // the count limit survived Clear
  EXPECT_EQ(h.ByteBudget(), 65536);
  h.SetLimits(0, 1);
  Add(h, 0, 0, 1);
  EXPECT_EQ(h.GetCount(), 0);
  // Only the low 16 bits of the size survive the shift.
  h.SetLimits(16, 0x10001);
  EXPECT_EQ(h.ByteBudget(), 65536);
}

// A replace-all adds its records only as far as they would stay; what
// KeptOfAdded says must be what adding them one by one leaves: the last
// `kept` of them, after old records only when all stayed.
TEST(EditHistory, KeptOfAddedIsWhatAddingOneByOneKeeps) {
  // Sizes that fill the budget exactly with the old records or with each other.
  const int sizes[] = {1, 20000, 32768, 35536, 40000, 50536, 65535, 65536, 70000};
  for (unsigned short max : {1, 2, 3, 5})
    for (int old = 0; old <= 3; ++old)
      for (int undone = 0; undone <= old; ++undone)
        for (int size : sizes)
          for (int n = 0; n <= 6; ++n) {
            SCOPED_TRACE(testing::Message() << "max " << max << ", old " << old << " (" << undone << " undone), "
                                            << n << " of " << size);
            CEditHistory h;
            h.SetLimits(max, 1);
            for (int k = 0; k < old; ++k) Add(h, k, 0, 15000);
            if (undone > h.GetUndoCount()) continue;
            int off, oldLen, newLen;
            const BYTE* bytes;
            for (int k = 0; k < undone; ++k) ASSERT_EQ(h.PopUndo(off, oldLen, newLen, bytes), 0);
            bool allKept = false;
            const int kept = h.KeptOfAdded(n, size, &allKept);
            for (int k = 0; k < n; ++k) Add(h, 1000 + k, size, 0);
            int oldLeft = 0, newLeft = 0;
            for (int i = 0; i < h.GetCount(); ++i) {
              const int o = h.RecordAt(i)->nOffset;
              if (o < 1000) {
                EXPECT_EQ(newLeft, 0) << "old after new";
                ++oldLeft;
              } else {
                EXPECT_EQ(o, 1000 + n - kept + newLeft) << "not the last ones";
                ++newLeft;
              }
            }
            EXPECT_EQ(newLeft, kept);
            EXPECT_EQ(allKept, kept == n);
            if (!allKept) {
              EXPECT_EQ(oldLeft, 0);
            }
          }
}

}  // namespace
