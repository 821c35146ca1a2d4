// Typing and deleting through the real input path (keys and characters
// posted to the editor, an input-method commit): the data, the caret, the
// digit and the history each step leaves, in both panes and both modes.
#include <numeric>

#include "HostedCtrl.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

// Drives a hosted editor with posted keys, characters and input-method commits, then reads back
// what each step left in the buffer, view and history. The fixture's helpers post the input and
// pump messages, so a check that follows sees the finished result. One large table covers single
// edits in both panes and both modes; the remaining tests cover the input method, read-only data,
// the length ceiling and scrolling. Tests load data first, choose the pane next and place the
// caret last.
const int h = 15;

// Byte i holds 0x30 + i, kept to one byte, so the values wrap in long runs: byte 208 is 0x00
// again.
std::vector<BYTE> Counting(int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), static_cast<BYTE>(0x30));
  return v;
}

class HexEditTyping : public HostedCtrl {
 protected:
  // 19 whole rows, or 21 with the last one cut off.
  void SetUp() override { ASSERT_TRUE(Host(720, 304)); }

  // Reads the control's buffer directly, not through IDispatch. The copy is skipped for empty
  // data, where the vector has no storage to point at.
  std::vector<BYTE> Data() const {
    std::vector<BYTE> v(static_cast<size_t>(ctrl->m_buffer.GetLength()));
    if (!v.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(v.size()), v.data());
    return v;
  }
  // Characters as the keyboard's translation posts them, one byte each.
  void Chars(const std::string& bytes) {
    // The loop variable is unsigned so that a byte such as 0x82 is not sign-extended in wParam.
    // Every byte is queued before the first message is pumped, which keeps the two halves of a
    // double-byte character together.
    for (unsigned char b : bytes) PostMessageA(EditHwnd(), WM_CHAR, b, 1);
    PumpMessages();
  }
  // Backspace is the one key sent with a character of its own; the others pass empty text.
  void Key(UINT vk, UINT mods = 0) {
    PressKey(EditHwnd(), vk, mods, vk == VK_BACK ? u"\b" : u"");
    PumpMessages();
  }
  // Ctrl+Tab switches between the panes, so it is pressed only when the text pane is not current.
  // A failed ASSERT here leaves this helper only, and the calling test goes on.
  void ToTextPane() {
    if (!Edit()->View().IsTextPane()) Key(VK_TAB, UI_MOD_CONTROL);
    ASSERT_TRUE(Edit()->View().IsTextPane());
  }
  // Equal anchor and caret give an empty selection, and the anchor may lie above the caret, as in
  // the case that selects 6 to 2. low puts the caret on the byte's second hexadecimal digit.
  void Place(int anchor, int caret, bool low) {
    Edit()->SelectRange(anchor, caret);
    Edit()->SetCaretDigit(low);
    PumpMessages();
  }
};

// One row of the table: the starting state, the input, and the state expected afterwards. There is
// one caretAfter for both ends of the selection, so each case must finish with nothing selected.
struct TypeCase {
  const char* what;
  std::vector<BYTE> data;
  bool text, overwrite;
  int anchor, caret;
  bool low;
  std::string typed;  // characters; \b is Backspace; \x7f stands for the Delete key
  std::vector<BYTE> result;
  int caretAfter;
  bool lowAfter;
  int records;
};

// The cases share one control, so pane and mode carry over from one to the next and are set again
// for each. In the hexadecimal pane a digit is an edit by itself: typing 41 gives 0x40 with the
// caret still on byte 0, then 0x41 with the caret on byte 1, and two records.
TEST_F(HexEditTyping, DigitsCharactersAndDeletionsInBothPanesAndModes) {
  const std::vector<BYTE> d8 = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  const std::vector<BYTE> sjis = {0x41, 0x82, 0xA0, 0x42};  // A, a double-byte character, B
  // With bytes 1 to 5 of d8 selected, typing 7 removes all five and inserts 0x70 in their place.
  // The caret stays at 1 on the low digit, waiting for the second half, and the whole step is one
  // record.
  const TypeCase cases[] = {
      {"insert: first digit of empty data", {}, false, false, 0, 0, false, "4", {0x40}, 0, true, 1},
      {"insert: the second digit completes the byte", {}, false, false, 0, 0, false, "41", {0x41}, 1, false, 2},
      {"insert: digits, case and non-digits", {}, false, false, 0, 0, false, "aBxz-9f", {0xAB, 0x9F}, 2, false, 4},
      {"overwrite: digit by digit", d8, false, true, 0, 0, false, "AB", {0xAB, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, 1, false, 2},
      {"overwrite at the end does nothing", d8, false, true, 8, 8, false, "5", d8, 8, false, 0},
      {"a digit replaces a selection", d8, false, false, 1, 6, false, "7", {0x12, 0x70, 0xDE, 0xF0}, 1, true, 1},
      {"the end's low digit counts as the high one", d8, false, false, 8, 8, true, "3", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x30}, 8, true, 1},
      {"backspace on the low digit deletes the byte at the caret", d8, false, false, 3, 3, true, "\b", {0x12, 0x34, 0x56, 0x9A, 0xBC, 0xDE, 0xF0}, 3, false, 1},
      {"backspace on the high digit deletes the byte before", d8, false, false, 3, 3, false, "\b", {0x12, 0x34, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, 2, false, 1},
      {"backspace at 0 on the high digit", d8, false, false, 0, 0, false, "\b", d8, 0, false, 0},
      {"backspace at 0 on the low digit deletes byte 0", d8, false, false, 0, 0, true, "\b", {0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, 0, false, 1},
      {"delete takes the byte at the caret", d8, false, false, 7, 7, false, "\x7f", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}, 7, false, 1},
      {"delete at the end does nothing", d8, false, false, 8, 8, false, "\x7f", d8, 8, false, 0},
      {"delete takes a selection", d8, false, false, 6, 2, false, "\x7f", {0x12, 0x34, 0xDE, 0xF0}, 2, false, 1},
      {"text: insert", d8, true, false, 3, 3, false, "xy", {0x12, 0x34, 0x56, 'x', 'y', 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, 5, false, 2},
      {"text: control characters are typed too", {}, true, false, 0, 0, false, "\t\r", {0x09, 0x0D}, 2, false, 2},
      {"text: overwrite", d8, true, true, 3, 3, false, "x", {0x12, 0x34, 0x56, 'x', 0x9A, 0xBC, 0xDE, 0xF0}, 4, false, 1},
      {"text: overwrite at the end does nothing", d8, true, true, 8, 8, false, "x", d8, 8, false, 0},
      {"text: a character replaces a selection", d8, true, true, 2, 4, false, "x", {0x12, 0x34, 'x', 0x9A, 0xBC, 0xDE, 0xF0}, 3, false, 1},
      {"text: a double-byte character is one edit", {0x41}, true, false, 1, 1, false, "\x82\xA0", {0x41, 0x82, 0xA0}, 3, false, 1},
      {"text: overwriting the last byte by a double-byte character appends the rest", {0x41, 0x42}, true, true, 1, 1, false, "\x82\xA0", {0x41, 0x82, 0xA0}, 3, false, 1},
      {"text: backspace after a double-byte character takes both bytes", sjis, true, false, 3, 3, false, "\b", {0x41, 0x42}, 1, false, 1},
      {"text: backspace after a single byte", sjis, true, false, 4, 4, false, "\b", {0x41, 0x82, 0xA0}, 3, false, 1},
      {"text: delete on a first byte takes the pair", sjis, true, false, 1, 1, false, "\x7f", {0x41, 0x42}, 1, false, 1},
      {"text: backspace at 0", sjis, true, false, 0, 0, false, "\b", sjis, 0, false, 0},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The record counts below start from zero in each case, so they rely on loading data to begin
    // a new history.
    SetData(c.data);
    ctrl->m_bOverwrite = c.overwrite;
    if (c.text) ToTextPane();
    // The text pane may be left over from the case before, so a hexadecimal case has to switch
    // back explicitly.
    if (!c.text && Edit()->View().IsTextPane()) Key(VK_TAB, UI_MOD_CONTROL);
    // Comes after the pane switch, which can itself change the digit the caret is on.
    Place(c.anchor, c.caret, c.low);
    // Characters are posted in runs, so a double-byte character's bytes are
    // queued together as the keyboard's translation queues them.
    std::string run;
    // Backspace and Delete go through Key, so the characters collected before them are sent first
    // to keep the typed order.
    for (char ch : c.typed) {
      if (ch != '\x7f' && ch != '\b') {
        run += ch;
        continue;
      }
      Chars(run);
      run.clear();
      Key(ch == '\b' ? VK_BACK : VK_DELETE);
    }
    // Sends what followed the last key. An empty run posts nothing and only pumps messages.
    Chars(run);
    EXPECT_EQ(Data(), c.result);
    EXPECT_EQ(Edit()->View().Caret(), c.caretAfter);
    // Checking the anchor against the same offset shows that no selection is left behind.
    EXPECT_EQ(Edit()->View().Anchor(), c.caretAfter);
    EXPECT_EQ(Edit()->View().IsLowNibble() != FALSE, c.lowAfter);
    // CanUndo gives the number of records, not just yes or no, so a double-byte character counted
    // as two edits would fail here.
    EXPECT_EQ(Edit()->CanUndo(), c.records);
    EXPECT_EQ(ctrl->m_buffer.GetLength(), static_cast<int>(c.result.size()));
  }
}

// A committed string of several characters must be one edit, unlike characters typed one by one,
// which make a record each.
TEST_F(HexEditTyping, ACommittedStringIsOneEditAndOneRecord) {
  SetData(Counting(20));
  ToTextPane();
  Place(4, 4, false);
  Key(VK_KANJI);  // opens the input method, which the text pane keeps
  HIMC imc = ImmGetContext(EditHwnd());
  ASSERT_TRUE(ImmGetOpenStatus(imc));
  EXPECT_TRUE(Edit()->Typing().ImeOpen());
  UiSendImeCommit(EditHwnd(), u"日本語");
  PumpMessages();
  std::vector<BYTE> want = Counting(20);
  const BYTE nihongo[] = {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA};
  // Three characters of two bytes each go in at offset 4, so the data grows from 20 to 26 bytes
  // and the caret ends at 4 + 6 = 10.
  want.insert(want.begin() + 4, std::begin(nihongo), std::end(nihongo));
  EXPECT_EQ(Data(), want);
  EXPECT_EQ(Edit()->CanUndo(), 1);
  EXPECT_EQ(Edit()->View().Caret(), 10);
  // Overwriting near the end: what is left is replaced, the rest appended, one record.
  ctrl->m_bOverwrite = TRUE;
  // Only bytes 24 and 25 are left to overwrite, so two of the six new bytes replace them and four
  // are appended, for a length of 30.
  Place(24, 24, false);
  UiSendImeCommit(EditHwnd(), u"日本語");
  PumpMessages();
  want.resize(24);
  want.insert(want.end(), std::begin(nihongo), std::end(nihongo));
  EXPECT_EQ(Data(), want);
  EXPECT_EQ(Edit()->CanUndo(), 2);
  // A single undo takes back the replaced and the appended part together, from 30 bytes to 26.
  Edit()->Undo();
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 26);
  // The hexadecimal pane closes the input method and the text pane opens it again.
  Key(VK_TAB, UI_MOD_CONTROL);
  EXPECT_FALSE(ImmGetOpenStatus(imc));
  UiSendImeCommit(EditHwnd(), u"日本語");  // closed: no composition reaches the window
  PumpMessages();
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 26);
  Key(VK_KANJI);  // in the hexadecimal pane the key cannot open it
  EXPECT_FALSE(ImmGetOpenStatus(imc));
  // The method was open when the text pane was left, and it comes back open although the key
  // pressed in the other pane had no effect.
  Key(VK_TAB, UI_MOD_CONTROL);
  EXPECT_TRUE(ImmGetOpenStatus(imc));
  ImmReleaseContext(EditHwnd(), imc);
}

// The input method draws its composition itself, so it has to be told the caret's place and the
// font for its text to line up with the pane.
TEST_F(HexEditTyping, TheCompositionWindowFollowsTheCaretInTheDisplayFont) {
  SetData(Counting(100));
  ToTextPane();
  Place(37, 37, false);
  HIMC imc = ImmGetContext(EditHwnd());
  COMPOSITIONFORM cf{};
  ASSERT_TRUE(ImmGetCompositionWindow(imc, &cf));
  EXPECT_EQ(cf.dwStyle, static_cast<DWORD>(CFS_FORCEPOSITION));
  // Offset 37 is row 2, column 5. The data fills only 7 rows, so nothing has scrolled and the top
  // row passed is 0.
  CaretPoint p = CaretPosition(37, true, false, 0, Edit()->Metrics());
  EXPECT_EQ(cf.ptCurrentPos.x, p.x);
  EXPECT_EQ(cf.ptCurrentPos.y, p.y);
  LOGFONTA lf{}, disp{};
  ASSERT_TRUE(ImmGetCompositionFontA(imc, &lf));
  ctrl->m_dispFont.GetLogFont(&disp);
  EXPECT_EQ(lf.lfHeight, disp.lfHeight);
  EXPECT_STREQ(lf.lfFaceName, disp.lfFaceName);
  ImmReleaseContext(EditHwnd(), imc);
}

// The data is loaded before ReadOnly is set, and typing is then tried in both panes. Insert
// changes the mode and not the data, so it still works.
TEST_F(HexEditTyping, ReadOnlyTypesNothingButInsertStillToggles) {
  SetData(Counting(8));
  Put(u"ReadOnly", Var::Bool(true));
  Place(2, 2, false);
  Chars("5");
  Key(VK_BACK);
  Key(VK_DELETE);
  ToTextPane();
  Chars("x");
  EXPECT_EQ(Data(), Counting(8));
  EXPECT_EQ(Edit()->CanUndo(), 0);
  Key(VK_INSERT);
  EXPECT_TRUE(ctrl->m_bOverwrite);
  // The overwrite caret has half the height: 15 / 2 is 7 in integer division.
  EXPECT_EQ(UiGetCaretState().height, h / 2);
}

TEST_F(HexEditTyping, TheCeilingThroughTypingChangesNothing) {
  SetData(std::vector<BYTE>(kMaxDataLength, 0x41));
  // Cleared so that the check of Modified below shows the refused typing setting it again, even
  // though data, caret and history stay as they were.
  ctrl->m_bModified = FALSE;
  // Must exist before the first refused character, so that both messages are recorded.
  CMessageBoxRecorder boxes;
  Place(10, 10, false);
  Chars("7");
  ToTextPane();
  Chars("z");
  // Two refusals, one from each pane. The ASSERT also guards the index into the boxes on the next
  // line.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text, kEditCeilingText);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), kMaxDataLength);
  EXPECT_EQ(static_cast<BYTE>(ctrl->m_buffer.GetCell(10)), 0x41);
  EXPECT_EQ(Edit()->View().Caret(), 10);
  EXPECT_EQ(Edit()->CanUndo(), 0);
  EXPECT_TRUE(Disp().Get(u"Modified").result.v.boolVal);
  // Overwriting still works at the ceiling.
  ctrl->m_bOverwrite = TRUE;
  // The refused characters left the caret at 10, so this one lands there without placing it again.
  // It replaces a byte, so the length stays at the limit and no third message appears.
  Chars("z");
  EXPECT_EQ(static_cast<BYTE>(ctrl->m_buffer.GetCell(10)), 'z');
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(HexEditTyping, TypingIntoTheCutOffRowScrollsItIn) {
  // Creates a new control in the form that SetUp made, and ctrl points to the new one from here
  // on.
  ASSERT_TRUE(Host(720, 320));  // 21 rows, the last one cut off
  ASSERT_EQ(ctrl->m_nVisibleRows, 21);
  SetData(Counting(1000));
  // Offset 319 is the last cell of row 19, the last row shown whole.
  Place(19 * 16 + 15, 19 * 16 + 15, true);
  Chars("1");  // completes the byte: the caret goes into row 20, the cut-off one
  EXPECT_EQ(Edit()->View().Caret(), 20 * 16);
  EXPECT_EQ(Edit()->View().TopRow(), 1);
  ToTextPane();
  // Offset 335 ends row 20. With row 1 on top the cut-off row is now 21, so the next character
  // moves the caret to 336 and scrolls one row more.
  Place(19 * 16 + 15 + 16, 19 * 16 + 15 + 16, false);
  Chars("q");
  EXPECT_EQ(Edit()->View().TopRow(), 2);
  EXPECT_EQ(Edit()->GetScrollPos(SB_VERT), 2);
}

// Right moves by one digit in the hexadecimal pane but by a whole byte in the text pane. The low
// digit chosen at byte 7 must not survive the move to the end, where the next digit typed starts a
// new byte.
TEST_F(HexEditTyping, BackAtTheEndFromTheTextPaneTheCaretIsOnTheHighDigit) {
  SetData(Counting(8));
  Place(7, 7, false);
  Key(VK_RIGHT);
  ASSERT_TRUE(Edit()->View().IsLowNibble());
  ToTextPane();
  Key(VK_RIGHT);
  ASSERT_EQ(Edit()->View().Caret(), 8);
  Key(VK_TAB, UI_MOD_CONTROL);
  EXPECT_FALSE(Edit()->View().IsLowNibble());
  Chars("5");
  std::vector<BYTE> want = Counting(8);
  want.push_back(0x50);
  EXPECT_EQ(Data(), want);
}

TEST_F(HexEditTyping, BackspaceAtTheTopRowBringsTheCaretsRowIn) {
  SetData(Counting(1000));
  // Row 50 starts at offset 800, so the caret is on the first cell of the top row. Deleting byte
  // 799 moves it into row 49, which has to be scrolled in.
  Edit()->ScrollTo(50);
  Place(800, 800, false);
  Key(VK_BACK);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 999);
  EXPECT_EQ(Edit()->View().Caret(), 799);
  EXPECT_EQ(Edit()->View().TopRow(), 49);
  EXPECT_TRUE(UiGetCaretState().shown);
}

TEST_F(HexEditTyping, AStringTypedAtTheBottomScrollsAndRepaintsAtOnce) {
  SetData(Counting(1000));
  ToTextPane();
  const int R = ctrl->m_nVisibleRows;
  // The string is ten bytes: two fill the row and eight go on to the next, so the view has to
  // scroll by exactly one row.
  const int at = (R - 1) * 16 + 14;  // two cells before the end of the last visible row
  Place(at, at, false);
  Key(VK_KANJI);
  UiSendImeCommit(EditHwnd(), u"日本語です");
  PumpMessages();
  // Nothing is left for a later repaint: the screen is up to date right away.
  EXPECT_EQ(Edit()->View().Caret(), at + 10);
  EXPECT_EQ(Edit()->View().TopRow(), 1);
  EXPECT_EQ(Edit()->GetScrollPos(SB_VERT), 1);
  EXPECT_TRUE(UiGetCaretState().shown);
  // The expected point is worked out with top row 1, so a caret placed before the scroll would be
  // one row too low.
  CaretPoint p = CaretPosition(at + 10, true, false, 1, Edit()->Metrics());
  EXPECT_EQ(UiGetCaretState().x, p.x);
  EXPECT_EQ(UiGetCaretState().y, p.y);
}

}  // namespace
