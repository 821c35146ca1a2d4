// The edit primitive and the history commands: what ReplaceRange does to the
// data, the flags, the history and the scroll range, the ceiling's message,
// and undo and redo through the keys.
#include <numeric>

#include "HostedCtrl.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

// Drives one hosted editor through its edit call and compares the buffer, the history counts, the
// scroll range and the caret with values worked out beforehand. Each test loads its data through
// SetData, changes it with ReplaceRange and reads the outcome back through the fixture's helpers;
// the history tests then send Ctrl+U and Ctrl+R or call Undo and Redo directly. The pattern bytes
// start at 0x30 and rise by one, wrapping after 0xFF, so a byte that lands one place off shows up
// as a wrong value.
std::vector<BYTE> Counting(int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), static_cast<BYTE>(0x30));
  return v;
}

std::vector<CELL> Cells(std::initializer_list<int> bytes) { return std::vector<CELL>(bytes.begin(), bytes.end()); }

class HexEditEdit : public HostedCtrl {
 protected:
  std::vector<BYTE> Data() const {
    std::vector<BYTE> v(static_cast<size_t>(ctrl->m_buffer.GetLength()));
    if (!v.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(v.size()), v.data());
    return v;
  }
  int RangeMax() const {
    int lo = 0, hi = 0;
    Edit()->GetScrollRange(SB_VERT, &lo, &hi);
    return hi;
  }
  void Key(UINT vk, UINT mods = 0) {
    PressKey(EditHwnd(), vk, mods);
    PumpMessages();
  }
};

TEST_F(HexEditEdit, ReplaceRangeChangesRecordsAndFlags) {
  const struct {
    const char* what;
    int length, offset, oldLen;
    std::vector<CELL> cells;
    int result, newLength, records;
  } cases[] = {
      {"append one cell", 20, 20, 0, Cells({0x41}), 1, 21, 1},
      {"delete one byte", 20, 5, 1, {}, 0, 19, 1},
      {"nothing for nothing", 20, 5, 0, {}, 0, 20, 0},
      {"overwrite two by three", 20, 0, 2, Cells({1, 2, 3}), 3, 21, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetData(Counting(c.length));
    // ReplaceRange writes flags into the array it is given, as the next test shows, so it gets a
    // copy and the const case stays as it is.
    std::vector<CELL> cells = c.cells;
    std::vector<BYTE> model = Counting(c.length);
    // The same order as a replace: the old bytes go first, then the new ones enter at the same
    // offset. Overwriting two by three gives 20 - 2 + 3 = 21.
    model.erase(model.begin() + c.offset, model.begin() + c.offset + c.oldLen);
    for (size_t i = 0; i < cells.size(); ++i) model.insert(model.begin() + c.offset + static_cast<long>(i), static_cast<BYTE>(cells[i]));
    EXPECT_EQ(Edit()->ReplaceRange(c.offset, cells.data(), c.oldLen, static_cast<int>(cells.size()), TRUE), c.result);
    EXPECT_EQ(ctrl->m_buffer.GetLength(), c.newLength);
    EXPECT_EQ(Data(), model);
    EXPECT_EQ(Edit()->History().GetCount(), c.records);
    // CanUndo gives a number of steps, not just yes or no, so it can be compared with the record
    // count. Replacing nothing by nothing must leave both at 0.
    EXPECT_EQ(Edit()->CanUndo(), c.records);
    EXPECT_TRUE(ctrl->m_bModified);
  }
  // Not recording leaves the history alone.
  SetData(Counting(4));
  CELL one = 0x20;
  EXPECT_EQ(Edit()->ReplaceRange(0, &one, 1, 1, FALSE), 1);
  EXPECT_EQ(Edit()->CanUndo(), 0);
}

TEST_F(HexEditEdit, NewCellsGetTheNotPrintableFlag) {
  SetData({});
  // The order matters: the loop expects the flag on the first six values and on none of the other
  // five. A new value has to go into the right group, and the 6 and the 11 below have to follow.
  const BYTE bytes[] = {0x00, 0x0D, 0x7F, 0x80, 0xA0, 0xE0, 0x20, 0x41, 0x7E, 0xA1, 0xDF};
  std::vector<CELL> cells(std::begin(bytes), std::end(bytes));
  ASSERT_EQ(Edit()->ReplaceRange(0, cells.data(), 0, static_cast<int>(cells.size()), TRUE), 11);
  for (size_t i = 0; i < cells.size(); ++i) {
    bool notPrintable = i < 6;
    EXPECT_EQ((cells[i] & kCellNotPrintable) != 0, notPrintable) << std::hex << int(bytes[i]);
    EXPECT_EQ(static_cast<BYTE>(cells[i]), bytes[i]);
  }
  // The history holds the plain bytes.
  const EditRecord* r = Edit()->History().RecordAt(0);
  ASSERT_TRUE(r);
  // The cells now carry flag bits above the byte, so the record is compared with the untouched
  // source array.
  EXPECT_EQ(std::vector<BYTE>(r->pNewBytes, r->pNewBytes + r->nNewLen),
            std::vector<BYTE>(std::begin(bytes), std::end(bytes)));
}

TEST_F(HexEditEdit, TheScrollRangeFollowsTheRowCountOnly) {
  SetData(Counting(31));
  ASSERT_EQ(Edit()->View().MaxTopRow(), 1);
  ASSERT_EQ(RangeMax(), 2);  // set by the reset: (31 + 1) / 16
  CELL c = 0x41;
  Edit()->ReplaceRange(31, &c, 0, 1, TRUE);  // 32 bytes: rows 0..2
  EXPECT_EQ(Edit()->View().MaxTopRow(), 2);
  EXPECT_EQ(RangeMax(), 2);  // (32 + 1) / 16
  SetData(Counting(30));
  ASSERT_EQ(RangeMax(), 1);
  // Recomputing here would give (31 + 1) / 16 = 2. The range stays at 1 because MaxTopRow is 31 /
  // 16 = 1, the same as for 30 bytes.
  Edit()->ReplaceRange(30, &c, 0, 1, TRUE);  // 31 bytes, the same rows
  EXPECT_EQ(Edit()->View().MaxTopRow(), 1);
  EXPECT_EQ(RangeMax(), 1);
  // A pure delete takes a null cell pointer with a new length of 0. MaxTopRow drops from 1 to 0,
  // so the range is set again, to (15 + 1) / 16 = 1.
  Edit()->ReplaceRange(0, nullptr, 16, 0, TRUE);  // 15 bytes: row 0 only
  EXPECT_EQ(Edit()->View().MaxTopRow(), 0);
  EXPECT_EQ(RangeMax(), 1);
}

TEST_F(HexEditEdit, TheCeilingRefusesWithItsMessage) {
  SetData(std::vector<BYTE>(kMaxDataLength, 0x41));
  // Cleared by hand so that the check below shows the refused call itself setting the flag.
  ctrl->m_bModified = FALSE;
  CMessageBoxRecorder boxes;
  CELL c = 0x42;
  EXPECT_LT(Edit()->ReplaceRange(100, &c, 0, 1, TRUE), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, kEditCeilingText);
  EXPECT_EQ(boxes.Boxes()[0].text, "最大編集量[16MB]を超えたため、処理は中止されました");
  EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(boxes.Boxes()[0].caption, AfxGetAppName());  // no caption of its own
  EXPECT_EQ(ctrl->m_buffer.GetLength(), kMaxDataLength);
  EXPECT_EQ(static_cast<BYTE>(ctrl->m_buffer.GetCell(100)), 0x41);
  EXPECT_EQ(Edit()->CanUndo(), 0);
  EXPECT_TRUE(ctrl->m_bModified);
  // As many bytes replaced as inserted: the length does not grow.
  EXPECT_EQ(Edit()->ReplaceRange(100, &c, 1, 1, TRUE), 1);
  EXPECT_EQ(static_cast<BYTE>(ctrl->m_buffer.GetCell(100)), 0x42);
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(HexEditEdit, UndoAndRedoPutTheCaretAtTheChange) {
  SetData(Counting(40));
  std::vector<CELL> three = Cells({1, 2, 3});
  ASSERT_EQ(Edit()->ReplaceRange(10, three.data(), 0, 3, TRUE), 3);
  // A selection away from the change, so that the caret checks after the undo can only pass if the
  // undo moved both ends to 10.
  Edit()->SelectRange(30, 35);
  ASSERT_EQ(Edit()->CanRedo(), 0);
  Key('U', UI_MOD_CONTROL);
  EXPECT_EQ(Data(), Counting(40));
  EXPECT_EQ(Edit()->View().Caret(), 10);
  EXPECT_EQ(Edit()->View().Anchor(), 10);
  EXPECT_EQ(Edit()->CanUndo(), 0);
  EXPECT_EQ(Edit()->CanRedo(), 1);
  Key('R', UI_MOD_CONTROL);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 43);
  EXPECT_EQ(static_cast<BYTE>(ctrl->m_buffer.GetCell(11)), 2);
  // Redo leaves the caret at the start of the change, not behind the three bytes at 13.
  EXPECT_EQ(Edit()->View().Caret(), 10);
  EXPECT_EQ(Edit()->CanRedo(), 0);
  // An overwrite of 2 bytes by 5 comes back 3 bytes shorter.
  std::vector<CELL> five = Cells({9, 9, 9, 9, 9});
  // This second record makes the length 43 - 2 + 5 = 46. The next undo takes back only this one,
  // and the one after it removes the three bytes inserted at 10.
  ASSERT_EQ(Edit()->ReplaceRange(0, five.data(), 2, 5, TRUE), 5);
  Key('U', UI_MOD_CONTROL);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 43);
  EXPECT_EQ(static_cast<BYTE>(ctrl->m_buffer.GetCell(0)), 0x30);
  // Undoing everything does not clear Modified.
  Key('U', UI_MOD_CONTROL);
  EXPECT_EQ(Data(), Counting(40));
  EXPECT_TRUE(ctrl->m_bModified);
  // Nothing left: the keys are swallowed and change nothing.
  Key('U', UI_MOD_CONTROL);
  EXPECT_EQ(Data(), Counting(40));
}

TEST_F(HexEditEdit, ReadOnlyRefusesUndoAndRedo) {
  SetData(Counting(40));
  CELL c = 0x41;
  Edit()->ReplaceRange(5, &c, 0, 1, TRUE);
  Put(u"ReadOnly", Var::Bool(true));
  Key('U', UI_MOD_CONTROL);
  // The key and the direct call are both tried, since the refusal has to hold on either path. The
  // length stays 41 until ReadOnly is off again.
  Edit()->Undo();
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 41);
  Put(u"ReadOnly", Var::Bool(false));
  Edit()->Undo();
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 40);
  Put(u"ReadOnly", Var::Bool(true));
  Edit()->Redo();
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 40);
}

TEST_F(HexEditEdit, UndoFarAwayCentresTheChange) {
  SetData(Counting(16 * 500));
  CELL c = 0x41;
  // Row 300 of 500 is far from both ends, so the centred position is not cut off at the first or
  // last row. With 20 visible rows the top would be 300 - 10 = 290.
  Edit()->ReplaceRange(16 * 300 + 4, &c, 0, 1, TRUE);
  Edit()->GoToOffset(0);
  ASSERT_EQ(Edit()->View().TopRow(), 0);
  Edit()->Undo();
  EXPECT_EQ(Edit()->View().TopRow(), 300 - ctrl->m_nVisibleRows / 2);
  EXPECT_EQ(Edit()->GetScrollPos(SB_VERT), Edit()->View().TopRow());
  EXPECT_EQ(Edit()->View().Caret(), 16 * 300 + 4);
  EXPECT_FALSE(Edit()->View().IsLowNibble());
}

}  // namespace
