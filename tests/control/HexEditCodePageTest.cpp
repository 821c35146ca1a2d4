// The text pane in each of its code pages (932, 51932, 65001) through the
// real input path: Japanese prose made with iconv, its characters of every
// length set across the ends of rows, stepped over by the caret both ways
// and deleted one by one from either end; invalid bytes stepped over alone;
// typed and committed text giving the bytes iconv gives, and what a code
// page cannot hold refused with a beep; pasted text; and the screen after
// each step the same as a full repaint.
#include <algorithm>
#include <cstring>
#include <set>

#include "HostedCtrl.h"
#include "ViewScreen.h"
#include "testkit/JapaneseText.h"
#include "view/RowText.h"

namespace {

using Bytes = std::vector<BYTE>;
const UINT kCodePages[] = {932, 51932, 65001};

// A text in a code page with the offsets its characters start at.
struct Encoded {
  Bytes bytes;
  std::vector<int> starts;  // each character's first byte, then the length
};

Encoded Encode(UINT cp, const std::string& utf8) {
  Encoded e;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const std::string ch = IconvFromUtf8(IconvName(cp), utf8.substr(i, n));
    EXPECT_FALSE(ch.empty()) << utf8.substr(i, n);
    e.starts.push_back(static_cast<int>(e.bytes.size()));
    e.bytes.insert(e.bytes.end(), ch.begin(), ch.end());
    i += n;
  }
  e.starts.push_back(static_cast<int>(e.bytes.size()));
  return e;
}

// The prose with the longest characters each code page has.
std::string Prose(UINT cp) {
  std::string t = U8(kJapaneseProse);
  if (cp != 932) t += U8(kJis0212);
  if (cp == 65001) t += U8(kSupplementary);
  return t;
}

class HexEditCodePage : public HostedCtrl {
 protected:
  void SetUp() override { ASSERT_TRUE(Host(720, 320)); }
  void UseCodePage(UINT cp) {
    Put(u"TextEncode", Var::I4(ENCODE_SJIS));
    Put(u"TextCodePage", Var::I4(static_cast<LONG>(cp)));
  }
  void Key(UINT vk, UINT mods = 0) {
    PressKey(EditHwnd(), vk, mods, vk == VK_BACK ? u"\b" : u"");
    PumpMessages();
  }
  void ToTextPane() {
    if (!Edit()->View().IsTextPane()) Edit()->SwitchPane();
    PumpMessages();
  }
  int Caret() const { return Edit()->View().Caret(); }
  Bytes Data() const {
    Bytes v(static_cast<size_t>(ctrl->m_buffer.GetLength()));
    if (!v.empty()) ctrl->m_buffer.CopyOut(0, static_cast<int>(v.size()), v.data());
    return v;
  }
  // What the incremental painting left against a full repaint.
  std::string Screen() {
    const std::vector<COLORREF> shown = ViewScreen(ctrl);
    InvalidateRect(EditHwnd(), nullptr, TRUE);
    InvalidateRect(ctrl->m_hWnd, nullptr, TRUE);
    PumpMessages();
    return ScreenDifference(shown, ViewScreen(ctrl), ctrl);
  }
  // The bytes as characters posted to the editor at once, as an input
  // method commits them.
  void Commit(const std::string& cp932) {
    for (unsigned char b : cp932) PostMessageA(EditHwnd(), WM_CHAR, b, 1);
    PumpMessages();
  }
};

// Right over every character from the start to the end and Left back, with
// the prose shifted by 0 to 3 bytes, so that characters of every length
// begin in every column and cross the ends of rows; Down and Up land on a
// character's start.
TEST_F(HexEditCodePage, CaretStepsOverWholeCharactersOfEveryLengthAcrossRows) {
  for (UINT cp : kCodePages) {
    for (int shift = 0; shift < 4; ++shift) {
      SCOPED_TRACE(testing::Message() << "code page " << cp << ", shifted " << shift);
      Encoded e = Encode(cp, std::string(static_cast<size_t>(shift), 'x') + Prose(cp));
      UseCodePage(cp);
      SetData(e.bytes);
      ToTextPane();
      ASSERT_EQ(Caret(), 0);
      for (size_t i = 1; i < e.starts.size(); ++i) {
        Key(VK_RIGHT);
        ASSERT_EQ(Caret(), e.starts[i]) << "right " << i;
      }
      Key(VK_RIGHT);
      EXPECT_EQ(Caret(), e.starts.back());  // the end holds
      for (size_t i = e.starts.size() - 1; i-- > 0;) {
        Key(VK_LEFT);
        ASSERT_EQ(Caret(), e.starts[i]) << "left " << i;
      }
      EXPECT_EQ(Screen(), "");
      const std::set<int> starts(e.starts.begin(), e.starts.end());
      for (int i = 0; i < 8; ++i) {
        const int from = Caret();
        Key(VK_DOWN);
        // Sixteen on, and then on to where a character starts.
        EXPECT_TRUE(starts.count(Caret())) << Caret();
        EXPECT_EQ(Caret(), *starts.lower_bound(std::min(from + 16, e.starts.back())));
      }
      for (int i = 0; i < 4; ++i) {
        const int from = Caret();
        Key(VK_UP);
        EXPECT_TRUE(starts.count(Caret())) << Caret();
        EXPECT_LE(Caret(), std::max(from - 16, 0));
      }
      EXPECT_EQ(Screen(), "");
    }
  }
}

// Delete at the start takes the first character whole, Backspace at the end
// the last, whatever its length; the screen follows.
TEST_F(HexEditCodePage, DeleteAndBackspaceTakeWholeCharacters) {
  for (UINT cp : kCodePages) {
    SCOPED_TRACE(cp);
    Encoded e = Encode(cp, "x" + Prose(cp));
    UseCodePage(cp);
    SetData(e.bytes);
    ToTextPane();
    for (size_t i = 1; i < e.starts.size(); ++i) {
      Key(VK_DELETE);
      ASSERT_EQ(Data(), Bytes(e.bytes.begin() + e.starts[i], e.bytes.end())) << "delete " << i;
      if (i % 16 == 0) {
        ASSERT_EQ(Screen(), "") << "delete " << i;
      }
    }
    SetData(e.bytes);
    ToTextPane();
    Edit()->SetSel(e.starts.back(), e.starts.back(), TRUE);
    for (size_t i = e.starts.size() - 1; i-- > 0;) {
      Key(VK_BACK);
      ASSERT_EQ(Data(), Bytes(e.bytes.begin(), e.bytes.begin() + e.starts[i])) << "backspace " << i;
      ASSERT_EQ(Caret(), e.starts[i]);
      if (i % 16 == 0) {
        ASSERT_EQ(Screen(), "") << "backspace " << i;
      }
    }
  }
}

// Bytes that are no character are characters of one byte for the caret.
TEST_F(HexEditCodePage, InvalidBytesAreSteppedOverOneByOne) {
  const struct {
    UINT cp;
    Bytes bytes;
    std::vector<int> starts;
  } cases[] = {
      {65001, {0xC0, 0x80, 0xE3, 0x81, 0x82, 0xED, 0xA0, 0x80, 0xE3, 0x81, 0x41, 0xF4, 0x90, 0x80, 0x80},
       {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {51932, {0x8F, 0xB0, 0x41, 0xA4, 0xA2, 0x8E, 0xE0, 0xA4, 0xFF, 0xA1}, {0, 1, 2, 3, 5, 6, 8, 9, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cp);
    UseCodePage(c.cp);
    SetData(c.bytes);
    ToTextPane();
    for (size_t i = 1; i < c.starts.size(); ++i) {
      Key(VK_RIGHT);
      ASSERT_EQ(Caret(), c.starts[i]) << i;
    }
    EXPECT_EQ(Screen(), "");
  }
}

// A press on any cell of a character puts the caret on its first byte.
TEST_F(HexEditCodePage, APressOnAnyCellOfACharacterIsOnItsStart) {
  UseCodePage(65001);
  const Encoded e = Encode(65001, U8(u8"aあ") + U8(kSupplementary));
  SetData(e.bytes);
  const int w = ctrl->m_nCharWidth, h = ctrl->m_nLineHeight;
  const int expect[] = {0, 1, 1, 1, 4, 4, 4, 4};
  for (int k = 0; k < 8; ++k) {
    const int x = (48 + k) * w + w / 2 + 1, y = h / 2;
    UiSendMouse(EditHwnd(), 1, 1, x, y, MK_LBUTTON, 0);
    UiSendMouse(EditHwnd(), 2, 1, x, y, 0, 0);
    PumpMessages();
    EXPECT_EQ(Caret(), expect[k]) << "cell " << k;
    EXPECT_TRUE(Edit()->View().IsTextPane());
  }
}

// Characters typed one by one and a committed string arrive as code page
// 932 bytes; the text gets the bytes iconv gives in its code page.
TEST_F(HexEditCodePage, TypedAndCommittedTextGivesTheBytesIconvGives) {
  const std::string typed = U8(u8"漢字かなｶﾅ、ABC。森鴎外～①");
  for (UINT cp : kCodePages) {
    SCOPED_TRACE(cp);
    UseCodePage(cp);
    SetData({});
    ToTextPane();
    const std::string sjis = IconvFromUtf8("CP932", typed);
    ASSERT_FALSE(sjis.empty());
    // One character at a time, as the keyboard types them...
    for (size_t i = 0; i < sjis.size();) {
      const size_t n = IsCp932LeadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1;
      Commit(sjis.substr(i, n));
      i += n;
    }
    const std::string want = IconvFromUtf8(IconvName(cp), typed);
    EXPECT_EQ(Data(), Bytes(want.begin(), want.end()));
    EXPECT_EQ(Caret(), static_cast<int>(want.size()));
    // ...and all at once, as the input method commits a string: one edit.
    SetData({});
    ToTextPane();
    const size_t records = Edit()->History().GetCount();
    Commit(sjis);
    EXPECT_EQ(Data(), Bytes(want.begin(), want.end()));
    EXPECT_EQ(Edit()->History().GetCount(), records + 1);
    EXPECT_EQ(Screen(), "");
  }
}

// What the code page has no place for, and a first byte with nothing after
// it, change nothing and beep.
TEST_F(HexEditCodePage, ACharacterTheCodePageCannotHoldIsRefusedWithABeep) {
  const struct {
    UINT cp;
    std::string cp932;
    bool taken;
  } cases[] = {
      {51932, "\xA0", false},  // U+F8F0, a character of the private area EUC-JP has no place for
      {51932, "\x82", false},  // a first byte alone
      {65001, "\x82", false},
      {65001, "\xA0", true},   // UTF-8 has a place for every character
      {932, "\x82", true},     // Shift-JIS takes the byte as it always did
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cp << " " << int{static_cast<unsigned char>(c.cp932[0])});
    UseCodePage(c.cp);
    SetData({0x41});
    ToTextPane();
    const unsigned beeps = UiGetBeepCount();
    Commit(c.cp932);
    EXPECT_EQ(Data().size() > 1, c.taken);
    EXPECT_EQ(UiGetBeepCount() - beeps, c.taken ? 0u : 1u);
    if (!c.taken) {
      EXPECT_EQ(Caret(), 0);
      EXPECT_EQ(ctrl->m_bModified, FALSE);
    }
  }
}

// Clipboard text goes in as the text pane's code page has it: Unicode text
// in full where the code page holds it, refused with a beep where it does
// not; a dump copy's digits come back as the same digits in any of them.
TEST_F(HexEditCodePage, PastedTextIsInTheTextPanesCodePage) {
  const std::u16string text = Utf8ToUtf16(U8(u8"aあ鷗") + U8(kSupplementary));
  const struct {
    UINT cp;
    bool taken;
  } cases[] = {{65001, true}, {51932, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cp);
    UseCodePage(c.cp);
    SetData({});
    ASSERT_TRUE(OpenClipboard(EditHwnd()));
    EmptyClipboard();
    std::string block;
    for (char16_t u : text) block += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    block.append(2, '\0');
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, block.size());
    std::memcpy(GlobalLock(h), block.data(), block.size());
    GlobalUnlock(h);
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
    const unsigned beeps = UiGetBeepCount();
    const int n = Edit()->Paste();
    const std::string want = c.taken ? IconvFromUtf8(IconvName(c.cp), Utf16ToUtf8(text)) : std::string();
    EXPECT_EQ(n, static_cast<int>(want.size()));
    EXPECT_EQ(Data(), Bytes(want.begin(), want.end()));
    EXPECT_EQ(UiGetBeepCount() - beeps, c.taken ? 0u : 1u);
  }
  for (UINT cp : kCodePages) {
    UseCodePage(cp);
    SetData({0xE3, 0x81, 0x82});
    Edit()->SetSel(0, 3, TRUE);
    ASSERT_EQ(Edit()->DumpCopy(), 3);
    Edit()->SetSel(3, 3, TRUE);
    Edit()->Paste();
    EXPECT_EQ(Data(), (Bytes{0xE3, 0x81, 0x82, 'E', '3', '8', '1', '8', '2'})) << cp;
  }
  // Only code page 932 text on the clipboard: converted as typing is.
  const struct {
    UINT cp;
    Bytes ansi, want;  // nothing wanted: refused with a beep
  } ansiCases[] = {
      {65001, {0x82, 0xA0, 'a'}, {0xE3, 0x81, 0x82, 'a'}},
      {51932, {0x82, 0xA0, 'a'}, {0xA4, 0xA2, 'a'}},
      {51932, {'a', 0xA0}, {}},  // U+F8F0, which EUC-JP has no place for: none of it
  };
  for (const auto& c : ansiCases) {
    SCOPED_TRACE(c.cp);
    UseCodePage(c.cp);
    SetData({});
    ASSERT_TRUE(OpenClipboard(EditHwnd()));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.ansi.size() + 1);
    std::memcpy(GlobalLock(h), c.ansi.data(), c.ansi.size());
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    const unsigned beeps = UiGetBeepCount();
    EXPECT_EQ(Edit()->Paste(), static_cast<int>(c.want.size()));
    EXPECT_EQ(Data(), c.want);
    EXPECT_EQ(UiGetBeepCount() - beeps, c.want.empty() ? 1u : 0u);
  }
}

// What each cell of the text pane shows: a character's glyph on its first
// cell (its first two when wide), its other cells blank, a character across
// the end of a row drawn on the row it begins in and its bytes on the next
// row blank, a byte that is no character a dot; each row's pieces in text
// calls of UTF-16, the cells' advances as the pieces give them.
TEST_F(HexEditCodePage, EachCellShowsItsCharactersGlyphOrABlank) {
  struct Piece {
    int dp;
    char32_t ch;  // 0: blank
    int glyphCells, cells, last;
  };
  const struct {
    UINT cp;
    Bytes bytes;
    std::vector<Piece> pieces;  // of row 0, then row 1 up to the end of the data
    const char8_t* row0;
    const char8_t* row1;
  } cases[] = {
      // a あ ｱ 𠮷 (0x80) é b い-across-the-row c
      {65001,
       {'a', 0xE3, 0x81, 0x82, 0xEF, 0xBD, 0xB1, 0xF0, 0xA0, 0xAE, 0xB7, 0x80, 0xC3, 0xA9, 'b', 0xE3, 0x81, 0x84, 'c'},
       {{0, U'a', 1, 1, 0},
        {1, U'あ', 2, 3, 3},
        {4, U'ｱ', 1, 3, 6},
        {7, U'𠮷', 2, 4, 10},
        {11, U'.', 1, 1, 11},
        {12, U'é', 1, 2, 13},
        {14, U'b', 1, 1, 14},
        {15, U'い', 2, 2, 17},  // column 15 and the cell right of it
        {16, 0, 1, 1, 16},
        {17, 0, 1, 1, 17},
        {18, U'c', 1, 1, 18}},
       u8"aあｱ𠮷.ébい", u8"  c"},
      // a あ ｱ 丂 (0xFF) (0x8E) A b c d e f g い-across-the-row c
      {51932,
       {'a', 0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0xFF, 0x8E, 'A', 'b', 'c', 'd', 'e', 0xA4, 0xA4, 'c'},
       {{0, U'a', 1, 1, 0},
        {1, U'あ', 2, 2, 2},
        {3, U'ｱ', 1, 2, 4},
        {5, U'丂', 2, 3, 7},
        {8, U'.', 1, 1, 8},
        {9, U'.', 1, 1, 9},
        {10, U'A', 1, 1, 10},
        {15, U'い', 2, 2, 16},
        {16, 0, 1, 1, 16},
        {17, U'c', 1, 1, 17}},
       u8"aあｱ丂..Abcdeい", u8" c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cp);
    UseCodePage(c.cp);
    SetData(c.bytes);
    Edit()->ClassifyAll();
    const int n = ctrl->m_buffer.GetLength();
    for (const Piece& e : c.pieces) {
      const CodePagePiece p = CodePagePieceAt(ctrl->m_buffer, e.dp, n, c.cp);
      EXPECT_EQ(p.ch, e.ch) << "at " << e.dp;
      if (e.ch) {
        EXPECT_EQ(p.glyphCells, e.glyphCells) << "at " << e.dp;
      }
      EXPECT_EQ(p.cells, e.cells) << "at " << e.dp;
      EXPECT_EQ(p.last, e.last) << "at " << e.dp;
    }
    std::vector<UiDrawCall> calls;
    Repaint(&calls);
    const int w = ctrl->m_nCharWidth, h = ctrl->m_nLineHeight;
    auto row = [&](int r) {
      std::vector<const UiDrawCall*> in;
      for (const UiDrawCall& d : calls) {
        if (d.pt.y != r * h || d.pt.x < 48 * w) continue;
        EXPECT_NE(d.call, "TextOut") << "a text call in code page 932 in the text pane";
        if (d.call == "TextOutW") in.push_back(&d);
      }
      std::stable_sort(in.begin(), in.end(), [](auto* a, auto* b) { return a->pt.x < b->pt.x; });
      std::string s;
      for (const UiDrawCall* d : in) s += d->text;
      return s;
    };
    // The text after the data's end is the cells' fill alone.
    EXPECT_EQ(row(0), U8(c.row0));
    EXPECT_EQ(row(1), U8(c.row1));
    EXPECT_EQ(Screen(), "");
  }
}

// A new code page takes a caret that stood inside one of its characters
// back to the character's start.
TEST_F(HexEditCodePage, ChangingTheCodePageKeepsTheCaretOnACharacter) {
  UseCodePage(932);
  const Encoded e = Encode(65001, U8(u8"あい"));  // E3 81 82 E3 81 84
  SetData(e.bytes);
  ToTextPane();
  Key(VK_RIGHT);
  ASSERT_EQ(Caret(), 2);  // in Shift-JIS, E3 81 is a pair
  UseCodePage(65001);
  EXPECT_EQ(Caret(), 0);
  Key(VK_RIGHT);
  EXPECT_EQ(Caret(), 3);
  EXPECT_EQ(Screen(), "");
}

}  // namespace
