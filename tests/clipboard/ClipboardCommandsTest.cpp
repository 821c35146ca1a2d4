// The editor's clipboard commands on a hosted control, with the clipboard of
// the process (Qt's offscreen one): what they place, what they take, and
// what another program's data does to them.
#include <cstring>
#include <string>
#include <vector>

#include "HostedCtrl.h"
#include "base/GlobalMem.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

using Bytes = std::vector<BYTE>;

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class ClipboardCommands : public HostedCtrl {
 protected:
  CMessageBoxRecorder boxes{IDOK};

  void SetUp() override {
    HostedCtrl::SetUp();
    Offer({}, nullptr);
  }

  static UINT Cf() { return RegisterClipboardFormat("BINEDIT_CLIP_FORMAT"); }

  Bytes Data() const {
    Bytes v(static_cast<size_t>(ctrl->m_buffer.GetLength()));
    if (!v.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(v.size()), v.data());
    return v;
  }
  void Sel(int nAnchor, int nCaret) { Edit()->SetSel(nAnchor, nCaret, TRUE); }
  void ExpectSel(int nAnchor, int nCaret) {
    EXPECT_EQ(Edit()->View().Anchor(), nAnchor);
    EXPECT_EQ(Edit()->View().Caret(), nCaret);
  }

  // As another program puts it there.
  static void Offer(const std::vector<std::pair<UINT, std::string>>& formats, const std::string* pText) {
    UiSetClipboardAsOtherProgram(formats, pText);
  }
  static void OfferPrivate(const std::string& block) { Offer({{Cf(), block}}, nullptr); }
  static void OfferText(const std::string& text) { Offer({}, &text); }

  // The block of a format as a reader of the clipboard gets it.
  static bool Read(UINT fmt, std::string* pBytes) {
    if (!OpenClipboard(nullptr)) return false;
    HANDLE h = GetClipboardData(fmt);
    if (h) {
      pBytes->assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
    return h != nullptr;
  }
};

TEST_F(ClipboardCommands, CopyPlacesTheCountAndTheBytesInThePrivateFormatAlone) {
  SetData({0x00, 0x41, 0xFF, 0x42});
  OfferText("before");
  Sel(3, 0);
  EXPECT_EQ(Edit()->Copy(), 3);
  std::string block;
  ASSERT_TRUE(Read(Cf(), &block));
  EXPECT_EQ(block, std::string("\x03\x00\x00\x00\x00\x41\xFF", 7));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // On the desktop under the format's own name, for other programs of ours.
  EXPECT_EQ(UiClipboardMimeTypes(), std::vector<std::string>{"BINEDIT_CLIP_FORMAT"});
  ExpectSel(3, 0);
}

TEST_F(ClipboardCommands, AnEmptySelectionPlacesNothing) {
  SetData({1, 2, 3});
  OfferText("kept");
  Sel(1, 1);
  EXPECT_EQ(Edit()->Copy(), 0);
  EXPECT_EQ(Edit()->DumpCopy(), 0);
  EXPECT_EQ(Edit()->Cut(), 0);
  std::string text;
  ASSERT_TRUE(Read(CF_TEXT, &text));
  EXPECT_STREQ(text.c_str(), "kept");
  EXPECT_EQ(Data(), (Bytes{1, 2, 3}));
}

TEST_F(ClipboardCommands, ADumpCopyIsTextAndPastesAsItsDigits) {
  SetData({0x00, 0x41, 0xFF});
  Sel(0, 3);
  ASSERT_EQ(Edit()->Copy(), 3);
  EXPECT_EQ(Edit()->DumpCopy(), 3);
  std::string text;
  ASSERT_TRUE(Read(CF_TEXT, &text));
  EXPECT_EQ(text, std::string("0041FF\0", 7));
  EXPECT_FALSE(IsClipboardFormatAvailable(Cf()));  // emptied first
  std::string shown;
  ASSERT_TRUE(UiClipboardTextUtf8(&shown));
  EXPECT_EQ(shown, "0041FF");
  Sel(3, 3);
  EXPECT_EQ(Edit()->Paste(), 6);
  EXPECT_EQ(Data(), (Bytes{0x00, 0x41, 0xFF, 0x30, 0x30, 0x34, 0x31, 0x46, 0x46}));
  ExpectSel(9, 9);
}

TEST_F(ClipboardCommands, PasteReplacesTheSelectionAndPutsTheCaretBehindWhatCame) {
  SetData({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  OfferPrivate(std::string("\x02\x00\x00\x00\xAA\xBB", 6));
  Sel(6, 2);
  Edit()->SetCaretDigit(TRUE);
  EXPECT_EQ(Edit()->Paste(), 2);
  EXPECT_EQ(Data(), (Bytes{0, 1, 0xAA, 0xBB, 6, 7, 8, 9}));
  ExpectSel(4, 4);
  EXPECT_FALSE(Edit()->View().IsLowNibble());
  EXPECT_TRUE(ctrl->m_bModified);
  // With an empty selection the bytes go in at the caret.
  EXPECT_EQ(Edit()->Paste(), 2);
  EXPECT_EQ(Data(), (Bytes{0, 1, 0xAA, 0xBB, 0xAA, 0xBB, 6, 7, 8, 9}));
  ExpectSel(6, 6);
  Edit()->Undo();
  Edit()->Undo();
  EXPECT_EQ(Data(), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ClipboardCommands, AnEmptyBlockDeletesTheSelectionOrChangesNothing) {
  SetData({0, 1, 2, 3, 4, 5});
  OfferPrivate(std::string(4, '\0'));
  Sel(1, 4);
  EXPECT_EQ(Edit()->Paste(), 0);
  EXPECT_EQ(Data(), (Bytes{0, 4, 5}));
  ExpectSel(1, 1);
  ASSERT_TRUE(Edit()->CanUndo());
  Edit()->Undo();
  EXPECT_EQ(Data(), (Bytes{0, 1, 2, 3, 4, 5}));
  // Nothing selected: nothing changes and nothing is recorded.
  Sel(2, 2);
  const int nUndo = Edit()->CanUndo(), nRedo = Edit()->CanRedo();
  EXPECT_EQ(Edit()->Paste(), 0);
  EXPECT_EQ(Data(), (Bytes{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Edit()->CanUndo(), nUndo);
  EXPECT_EQ(Edit()->CanRedo(), nRedo);
}

TEST_F(ClipboardCommands, CutCopiesAndDeletesAndInReadOnlyModeOnlyCopies) {
  SetData({0x10, 0x20, 0x30, 0x40});
  Sel(1, 3);
  EXPECT_EQ(Edit()->Cut(), 2);
  EXPECT_EQ(Data(), (Bytes{0x10, 0x40}));
  std::string block;
  ASSERT_TRUE(Read(Cf(), &block));
  EXPECT_EQ(block, std::string("\x02\x00\x00\x00\x20\x30", 6));
  Edit()->Undo();
  EXPECT_EQ(Data(), (Bytes{0x10, 0x20, 0x30, 0x40}));

  Put(u"ReadOnly", Var::Bool(true));
  OfferText("x");
  Sel(0, 1);
  EXPECT_EQ(Edit()->Cut(), 1);
  EXPECT_EQ(Data(), (Bytes{0x10, 0x20, 0x30, 0x40}));
  ASSERT_TRUE(Read(Cf(), &block));
  EXPECT_EQ(block, std::string("\x01\x00\x00\x00\x10", 5));
  // Paste is refused outright.
  EXPECT_EQ(Edit()->Paste(), 0);
  EXPECT_EQ(Data(), (Bytes{0x10, 0x20, 0x30, 0x40}));
}

TEST_F(ClipboardCommands, AClipboardTextIsCutAtItsFirstZero) {
  SetData({});
  OfferText(std::string("AB\0CD", 5));
  EXPECT_EQ(Edit()->Paste(), 2);
  EXPECT_EQ(Data(), (Bytes{'A', 'B'}));
  // A text block of ours with a zero inside, and one without a terminator.
  for (const std::string& block : {std::string("EF\0GH\0", 6), std::string("IJ", 2)}) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, block.size());
    std::memcpy(GlobalLock(h), block.data(), block.size());
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    EXPECT_EQ(Edit()->Paste(), 2);
  }
  EXPECT_EQ(Data(), (Bytes{'A', 'B', 'E', 'F', 'I', 'J'}));
}

TEST_F(ClipboardCommands, ThePrivateFormatIsPreferredToText) {
  SetData({});
  const std::string text = "XYZ";
  Offer({{Cf(), std::string("\x01\x00\x00\x00\x00", 5)}}, &text);
  EXPECT_EQ(Edit()->Paste(), 1);
  EXPECT_EQ(Data(), (Bytes{0x00}));
}

// A block from another program whose count does not fit it: nothing is read
// beyond the block. A count past the end pastes what the block holds; a
// negative count, or a block too short for its count, pastes nothing (the
// text beside it is not taken instead: the private format was there).
TEST_F(ClipboardCommands, AMalformedPrivateBlockIsNeverReadPastItsEnd) {
  const struct {
    const char* what;
    std::string block;
    bool pastes;
    Bytes pasted;
  } cases[] = {
      {"no bytes at all", std::string(), false, {}},
      {"half a count", std::string("\x01\x00", 2), false, {}},
      {"three bytes", std::string("\x01\x00\x00", 3), false, {}},
      {"count -1", std::string("\xFF\xFF\xFF\xFF\x41", 5), false, {}},
      {"most negative count", std::string("\x00\x00\x00\x80\x41\x42", 6), false, {}},
      {"count 10, two bytes held", std::string("\x0A\x00\x00\x00\x41\x42", 6), true, {0x41, 0x42}},
      {"count 0x7FFFFFFF, one byte held", std::string("\xFF\xFF\xFF\x7F\x43", 5), true, {0x43}},
      {"count 1, two bytes held", std::string("\x01\x00\x00\x00\x44\x45", 6), true, {0x44}},
  };
  const std::string text = "TEXT";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetData({1, 2, 3, 4});
    Sel(1, 3);
    Offer({{Cf(), c.block}}, &text);
    EXPECT_TRUE(Edit()->CanPaste());
    const int nUndo = Edit()->CanUndo();
    const int n = Edit()->Paste();
    if (c.pastes) {
      EXPECT_EQ(n, static_cast<int>(c.pasted.size()));
      Bytes expected = {1};
      expected.insert(expected.end(), c.pasted.begin(), c.pasted.end());
      expected.push_back(4);
      EXPECT_EQ(Data(), expected);
    } else {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(Data(), (Bytes{1, 2, 3, 4}));
      ExpectSel(1, 3);
      EXPECT_EQ(Edit()->CanUndo(), nUndo);
    }
  }
}

TEST_F(ClipboardCommands, TextFromAnotherProgramComesInAsCodePage932WithQuestionMarks) {
  SetData({});
  // Japanese keeps its byte pairs; é and an emoji have no place in the code page.
  OfferText(U8(u8"日本") + "\xC3\xA9" "\xF0\x9F\x98\x80" "A");
  EXPECT_EQ(Edit()->Paste(), 7);
  EXPECT_EQ(Data(), (Bytes{0x93, 0xFA, 0x96, 0x7B, '?', '?', 'A'}));
}

TEST_F(ClipboardCommands, TextOfOursGoesOutAsUnicode) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 7);
  std::memcpy(GlobalLock(h), "\x93\xFA\x96\x7B" "A\0", 7);
  GlobalUnlock(h);
  ASSERT_TRUE(OpenClipboard(EditHwnd()));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_EQ(SetClipboardData(CF_TEXT, h), h);
  // Nothing reaches the desktop until the clipboard is closed; then all at once.
  EXPECT_TRUE(UiClipboardMimeTypes().empty());
  EXPECT_EQ(GetClipboardOwner(), EditHwnd());
  CloseClipboard();
  std::string shown;
  ASSERT_TRUE(UiClipboardTextUtf8(&shown));
  EXPECT_EQ(shown, U8(u8"日本A"));
  // What this process placed it reads back as placed.
  std::string back;
  ASSERT_TRUE(Read(CF_TEXT, &back));
  EXPECT_EQ(back, std::string("\x93\xFA\x96\x7B" "A\0\0", 7));
}

TEST_F(ClipboardCommands, CanPasteSeesThePrivateFormatOrText) {
  EXPECT_FALSE(Edit()->CanPaste());
  OfferText("a");
  EXPECT_TRUE(Edit()->CanPaste());
  OfferPrivate(std::string(4, '\0'));
  EXPECT_TRUE(Edit()->CanPaste());
  Offer({{RegisterClipboardFormat("ANOTHER_PROGRAMS_FORMAT"), "data"}}, nullptr);
  EXPECT_FALSE(Edit()->CanPaste());
  EXPECT_EQ(Edit()->Paste(), 0);
  // Another window holding the clipboard open: nothing can be read.
  OfferText("b");
  ASSERT_TRUE(OpenClipboard(ctrl->m_hWnd));
  EXPECT_FALSE(Edit()->CanPaste());
  EXPECT_EQ(Edit()->Paste(), 0);
  CloseClipboard();
  EXPECT_TRUE(Edit()->CanPaste());
}

TEST_F(ClipboardCommands, APastePastTheCeilingIsRefusedAndChangesNothing) {
  SetData(Bytes(static_cast<size_t>(kMaxDataLength), 0x55));
  Sel(5, 7);
  // Two bytes in place of two fit; three do not.
  OfferPrivate(std::string("\x02\x00\x00\x00\x01\x02", 6));
  EXPECT_EQ(Edit()->Paste(), 2);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), kMaxDataLength);
  Sel(5, 7);
  boxes.Clear();
  OfferPrivate(std::string("\x03\x00\x00\x00\x01\x02\x03", 7));
  EXPECT_EQ(Edit()->Paste(), -1);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), kMaxDataLength);
  ExpectSel(5, 7);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, kEditCeilingText);
  // The automation's way in says the same and answers -1.
  Var three = Var::Array(VT_UI1, 3);
  Answer a = Disp().Call(u"SetSelData", {three, Var::I4(3)});
  ASSERT_EQ(a.hr, S_OK);
  EXPECT_EQ(a.result.v.lVal, -1);
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), kMaxDataLength);
  ExpectSel(5, 7);
}

TEST_F(ClipboardCommands, APasteBringsTheCaretIntoViewCentred) {
  SetData(Bytes(4096, 0));
  const int R = ctrl->m_nVisibleRows;
  Sel(0, 0);
  OfferPrivate(std::string("\xE8\x03\x00\x00", 4) + std::string(1000, 'z'));
  EXPECT_EQ(Edit()->Paste(), 1000);
  EXPECT_EQ(Edit()->View().TopRow(), std::max(0, 1000 / 16 - R / 2));
  EXPECT_EQ(Edit()->GetScrollPos(SB_VERT), Edit()->View().TopRow());
  ExpectSel(1000, 1000);
  // Still in view: the view stays.
  const int top = Edit()->View().TopRow();
  OfferPrivate(std::string("\x01\x00\x00\x00z", 5));
  EXPECT_EQ(Edit()->Paste(), 1);
  EXPECT_EQ(Edit()->View().TopRow(), top);
}

TEST_F(ClipboardCommands, GetBytesCopiesTheDataBytesClippedToTheData) {
  SetData({5, 6, 7, 8});
  BYTE out[8] = {};
  EXPECT_EQ(Edit()->GetBytes(1, 8, out), 3);
  EXPECT_EQ(out[0], 6);
  EXPECT_EQ(out[2], 8);
}

// The shortcut keys, pressed as a user does: the condition that greys the
// menu item holds the command back, and the key is swallowed either way.
TEST_F(ClipboardCommands, TheShortcutKeysRunTheCommandsWhereTheyCan) {
  const struct {
    UINT vk;
    bool readOnly;
    bool selection;
    const char* clipAfter;  // "private", "text" or "before"
    Bytes dataAfter;
  } cases[] = {
      {'C', false, true, "private", {1, 2, 3, 4}},
      {'C', true, true, "private", {1, 2, 3, 4}},
      {'C', false, false, "before", {1, 2, 3, 4}},
      {'D', true, true, "text", {1, 2, 3, 4}},
      {'D', false, false, "before", {1, 2, 3, 4}},
      {'X', false, true, "private", {1, 4}},
      {'X', true, true, "before", {1, 2, 3, 4}},
      {'X', false, false, "before", {1, 2, 3, 4}},
      {'V', false, true, "before", {1, 'v', 4}},
      {'V', false, false, "before", {1, 'v', 2, 3, 4}},
      {'V', true, true, "before", {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.vk)) + (c.readOnly ? " read-only" : "") +
                 (c.selection ? " selection" : " no selection"));
    Put(u"ReadOnly", Var::Bool(false));
    SetData({1, 2, 3, 4});
    Put(u"ReadOnly", Var::Bool(c.readOnly));
    ::SetFocus(EditHwnd());
    Sel(c.selection ? 3 : 1, 1);
    OfferText("v");
    PressKey(EditHwnd(), c.vk, UI_MOD_CONTROL, std::u16string(1, static_cast<char16_t>(c.vk - 'A' + 1)));
    PumpMessages();
    EXPECT_EQ(Data(), c.dataAfter);
    std::string got;
    const std::string clip = c.clipAfter;
    if (clip == "private") {
      EXPECT_TRUE(Read(Cf(), &got));
    } else {
      ASSERT_TRUE(Read(CF_TEXT, &got));
      EXPECT_STREQ(got.c_str(), clip == "text" ? "0203" : "v");
    }
  }
}

}  // namespace
