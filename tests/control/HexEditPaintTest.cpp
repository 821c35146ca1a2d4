// The editor's rows as painted: colours, cells beyond the end, the address
// column, the selection's and the other pane's inversions, the encodings.
#include <algorithm>
#include <numeric>
#include <random>

#include "HostedCtrl.h"

namespace {

const int h = 15, w = 8;  // the default font
const COLORREF kCur = 0x00FF00, kFore = 0x000000, kBack = 0xFFFFFF;

// Wide enough for both panes and the scroll bar.
class HexEditPaint : public HostedCtrl {
 protected:
  void SetUp() override { ASSERT_TRUE(Host(720, 320)); }
};

std::vector<BYTE> Counting(int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), static_cast<BYTE>(0x30));
  return v;
}

TEST_F(HexEditPaint, CaretRowColourAndCellsBeyondTheEnd) {
  SetData(Counting(20));
  Edit()->SetSel(17, 17, TRUE);
  std::vector<UiDrawCall> calls;
  Repaint(&calls);
  const UiDrawCall* row0 = TextAt(calls, 0, 0);
  const UiDrawCall* row1 = TextAt(calls, 0, h);
  ASSERT_TRUE(row0 && row1);
  EXPECT_EQ(row0->text, "30 ");
  EXPECT_EQ(row0->textColor, kFore);
  EXPECT_EQ(row1->textColor, kCur);
  EXPECT_EQ(row1->bkColor, kBack);
  // Offset 20 is the end: three blanks erase the hexadecimal cells, the text cells get the background.
  ASSERT_TRUE(TextAt(calls, 3 * 4 * w, h));
  EXPECT_EQ(TextAt(calls, 3 * 4 * w, h)->text, "   ");
  EXPECT_EQ(TextAt(calls, 3 * 15 * w, 2 * h)->text, "   ");
  EXPECT_FALSE(TextAt(calls, (48 + 4) * w + 1, h));
  bool filled = false;
  for (const UiDrawCall& c : Only(calls, "FillRect"))
    filled |= SameRect(c.rect, CRect((48 + 15) * w + 1, h, (48 + 17) * w + 1, 2 * h)) && c.bkColor == kBack;
  EXPECT_TRUE(filled);  // column 15 beyond the end: two cells
  // Text cells of the caret row use the same colour as its digits.
  ASSERT_TRUE(TextAt(calls, (48 + 1) * w + 1, h));
  EXPECT_EQ(TextAt(calls, (48 + 1) * w + 1, h)->textColor, kCur);
  EXPECT_EQ(TextAt(calls, (48 + 1) * w + 1, h)->text, "A");
  // The separator, one pixel column at 48w.
  EXPECT_EQ(UiGetSurfacePixel(EditHwnd(), 48 * w, 5 * h), 0x000000u);
}

TEST_F(HexEditPaint, AddressesAndTheRowAtTheCeiling) {
  std::vector<BYTE> full(kMaxDataLength, 0x41);
  SetData(full);
  ASSERT_EQ(ctrl->m_buffer.GetLength(), kMaxDataLength);
  Edit()->ScrollTo(0xFFFFF);  // rows at 0xFFFFF0 and 0x1000000, then nothing
  std::vector<UiDrawCall> frame;
  Repaint(nullptr, &frame);
  ASSERT_TRUE(TextAt(frame, 0, 18));
  EXPECT_EQ(TextAt(frame, 0, 18)->text, "FFFFF0");
  EXPECT_EQ(TextAt(frame, 0, 18)->textColor, 0x0000FFu);
  EXPECT_EQ(TextAt(frame, 0, 18)->bkColor, 0x808080u);
  ASSERT_TRUE(TextAt(frame, 0, 18 + h));
  EXPECT_EQ(TextAt(frame, 0, 18 + h)->text, "------");
  EXPECT_FALSE(TextAt(frame, 0, 18 + 2 * h));
  bool blank = false;
  for (const UiDrawCall& c : Only(frame, "FillRect"))
    blank |= SameRect(c.rect, CRect(0, 18 + 2 * h, 6 * w, 18 + 3 * h)) && c.bkColor == 0x808080u;
  EXPECT_TRUE(blank);
}

TEST_F(HexEditPaint, SelectionInvertsBothPanesRowByRow) {
  SetData(Counting(64));
  Edit()->SetSel(40, 5, TRUE);
  std::vector<UiDrawCall> calls;
  Repaint(&calls);
  std::vector<UiDrawCall> inv = Only(calls, "InvertRect");
  std::vector<CRect> want = {
      {3 * 5 * w, 0, 47 * w, h},           {(48 + 5) * w + 1, 0, (48 + 16) * w + 1, h},
      {0, h, 47 * w, 2 * h},               {48 * w + 1, h, (48 + 16) * w + 1, 2 * h},
      {0, 2 * h, 3 * 8 * w, 3 * h},        {48 * w + 1, 2 * h, (48 + 8) * w + 1, 3 * h},
  };
  ASSERT_EQ(inv.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(SameRect(inv[i].rect, want[i])) << i;
  // Pixels: white became black inside, the trailing blank of column 15 and the separator stay.
  EXPECT_EQ(UiGetSurfacePixel(EditHwnd(), (3 * 5 + 2) * w + 1, h + 1), 0x000000u);
  EXPECT_EQ(UiGetSurfacePixel(EditHwnd(), 47 * w + 1, h + 1), kBack);
  EXPECT_EQ(UiGetSurfacePixel(EditHwnd(), (3 * 8 + 2) * w + 1, 2 * h + 1), kBack);

  // Without a text pane only the hexadecimal pane is inverted.
  Put(u"TextEncode", Var::I4(ENCODE_NONE));
  Repaint(&calls);
  EXPECT_EQ(Only(calls, "InvertRect").size(), 3u);
  EXPECT_TRUE(Only(calls, "Polyline").empty());
}

TEST_F(HexEditPaint, OtherPaneMarkFollowsThePaneAndTheFocus) {
  SetData(Counting(64));
  Edit()->SetSel(18, 18, TRUE);
  ASSERT_EQ(::GetFocus(), EditHwnd());
  std::vector<UiDrawCall> calls;
  Repaint(&calls);
  std::vector<UiDrawCall> inv = Only(calls, "InvertRect");
  ASSERT_EQ(inv.size(), 1u);  // caret in the hexadecimal pane: the mark is in the text pane
  EXPECT_TRUE(SameRect(inv[0].rect, CRect((48 + 2) * w + 1, h, (49 + 2) * w + 1, 2 * h)));
  Edit()->SwitchPane();
  ASSERT_TRUE(Edit()->View().IsTextPane());
  Repaint(&calls);
  inv = Only(calls, "InvertRect");
  ASSERT_EQ(inv.size(), 1u);
  EXPECT_TRUE(SameRect(inv[0].rect, CRect(3 * 2 * w, h, 3 * 2 * w + w, 2 * h)));
  // Inverting twice restores the pixels exactly.
  CDC* pDC = Edit()->GetDC();
  COLORREF before = UiGetSurfacePixel(EditHwnd(), 3 * 2 * w + 1, h + 1);
  Edit()->InvertCaretMark(pDC, TRUE, TRUE);
  EXPECT_NE(UiGetSurfacePixel(EditHwnd(), 3 * 2 * w + 1, h + 1), before);
  Edit()->InvertCaretMark(pDC, TRUE, TRUE);
  EXPECT_EQ(UiGetSurfacePixel(EditHwnd(), 3 * 2 * w + 1, h + 1), before);
  Edit()->ReleaseDC(pDC);
  // Without the focus there is no mark.
  ::SetFocus(form.m_hWnd);
  PumpMessages();
  Repaint(&calls);
  EXPECT_TRUE(Only(calls, "InvertRect").empty());
}

TEST_F(HexEditPaint, ShiftJisPairsAcrossTheRowEnd) {
  std::vector<BYTE> data(48, 0x41);
  data[15] = 0x82, data[16] = 0xA0;  // a pair that straddles rows 0 and 1
  data[20] = 0x82, data[21] = 0x20;  // a first byte without a partner
  data[24] = 0x88, data[25] = 0x9F;  // a pair inside a row
  data[30] = 0x88, data[31] = 0x9F;  // a pair that ends the row
  SetData(data);
  std::vector<UiDrawCall> calls;
  Repaint(&calls);
  auto text = [&](int k, int row) {
    const UiDrawCall* c = TextAt(calls, (48 + k) * w + 1, row * h);
    return c ? c->text : std::string("(none)");
  };
  EXPECT_EQ(text(15, 0), "\x82\xA0");  // spills into the cell right of column 15
  EXPECT_EQ(text(0, 1), " ");           // its second byte's cell
  EXPECT_EQ(text(4, 1), ".");
  EXPECT_EQ(text(5, 1), " ");
  EXPECT_EQ(text(8, 1), "\x88\x9F");
  EXPECT_EQ(text(9, 1), "(none)");  // covered by the wide character
  EXPECT_EQ(text(10, 1), "A");
  EXPECT_EQ(text(14, 1), "\x88\x9F ");
  EXPECT_EQ(text(14, 0), "A");
  EXPECT_EQ(text(15, 2), "A ");  // a trailing blank at column 15
}

TEST_F(HexEditPaint, AnsiAndNoTextPane) {
  std::vector<BYTE> data = {0xB1, 0x7F, 0x80, 0xA0, 0x41, 0x82, 0xA0, 0xDF};
  SetData(data);
  Put(u"TextEncode", Var::I4(ENCODE_ANSI));
  std::vector<UiDrawCall> calls;
  Repaint(&calls);
  const char* want[] = {"\xB1", ".", ".", ".", "A", ".", ".", "\xDF"};
  for (int k = 0; k < 8; ++k) {
    const UiDrawCall* c = TextAt(calls, (48 + k) * w + 1, 0);
    ASSERT_TRUE(c) << k;
    EXPECT_EQ(c->text, want[k]) << k;
  }
  Put(u"TextEncode", Var::I4(ENCODE_NONE));
  Repaint(&calls);
  for (const UiDrawCall& c : Only(calls, "TextOut")) EXPECT_LT(c.pt.x, 48 * w);
  EXPECT_EQ(UiGetSurfacePixel(EditHwnd(), 48 * w, 5 * h), kBack);  // no separator
}

}  // namespace

namespace {

// The pixels of a band of a window, x from 0 to cx, y from y0 to y1, as numbers.
std::vector<COLORREF> Pixels(HWND hWnd, int cx, int y0, int y1) {
  std::vector<COLORREF> v;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < cx; ++x) v.push_back(UiGetSurfacePixel(hWnd, x, y));
  return v;
}

// Repainting part of the view over a stale picture, with the marks restored,
// gives the same pixels as a full repaint, in every encoding.
TEST_F(HexEditPaint, PartialRepaintMatchesAFullRepaint) {
  std::mt19937 rng(3);
  std::vector<BYTE> data(300);
  const BYTE pool[] = {0x82, 0xA0, 0x41, 0x88, 0x9F, 0xB1, 0x20, 0x00, 0xE0};
  for (auto& b : data) b = pool[rng() % sizeof pool];
  SetData(data);
  for (LONG enc : {ENCODE_SJIS, ENCODE_ANSI, ENCODE_NONE}) {
    Put(u"TextEncode", Var::I4(enc));
    const int right = enc >= 0 ? 65 * w + 1 : 48 * w;  // what rows draw on
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(testing::Message() << "encoding " << enc << ", round " << round);
      // A range of at least one whole row, and a selection that starts and
      // ends near its ends (never empty, so no other-pane mark is toggled).
      int from = static_cast<int>(rng() % 290), to = from + 16 + static_cast<int>(rng() % 60);
      if (rng() % 2) from &= ~15;  // whole rows now and then
      if (rng() % 2) to |= 15;
      auto near = [&](int p) { return std::clamp(p + static_cast<int>(rng() % 41) - 20, 0, 300); };
      int a = near(from), c = near(to);
      if (a == c) c = a == 300 ? 0 : 300;
      if (rng() % 2) std::swap(a, c);
      // Only whole rows are owed all their pixels; glyphs of the rows around
      // may reach a pixel line into the band.
      int r0 = (from + 15) / 16, r1 = (to + 1) / 16;  // whole rows [r0, r1)
      int y0 = r0 * h + 1, y1 = r1 * h - 1;
      Edit()->SetSel(a, c, TRUE);
      Repaint(nullptr);
      std::vector<COLORREF> full = Pixels(EditHwnd(), right, y0, y1);
      std::vector<COLORREF> fullAddr = Pixels(ctrl->m_hWnd, 6 * w, 0, 320);
      // Spoil the rows' pixels (the separator column is OnPaint's alone), then
      // repaint just the range.
      CDC* pDC = Edit()->GetDC();
      pDC->FillSolidRect(CRect(0, (from / 16) * h, 48 * w, (to / 16 + 1) * h), 0x123456);
      if (enc >= 0) pDC->FillSolidRect(CRect(48 * w + 1, (from / 16) * h, right, (to / 16 + 1) * h), 0x123456);
      Edit()->DrawRange(pDC, from, to, TRUE);
      Edit()->ReleaseDC(pDC);
      std::vector<COLORREF> part = Pixels(EditHwnd(), right, y0, y1);
      for (size_t i = 0; i < part.size(); ++i)
        ASSERT_EQ(part[i], full[i]) << "x " << i % static_cast<size_t>(right) << " y "
                                    << y0 + static_cast<int>(i / static_cast<size_t>(right)) << " range " << from
                                    << ".." << to << " selection " << a << ", " << c;
      EXPECT_EQ(Pixels(ctrl->m_hWnd, 6 * w, 0, 320), fullAddr);
    }
  }
}

}  // namespace

namespace {

// A character that starts on the row above the view widens the repaint back
// into that row; the rows in view still get their addresses.
TEST_F(HexEditPaint, AddressesWhenTheTopRowStartsWithASecondByte) {
  std::vector<BYTE> d = Counting(64);
  d[15] = 0x82, d[16] = 0xA0;
  SetData(d);
  Edit()->ScrollTo(1);
  std::vector<UiDrawCall> frame;
  Repaint(nullptr, &frame);
  ASSERT_TRUE(TextAt(frame, 0, 18));
  EXPECT_EQ(TextAt(frame, 0, 18)->text, "000010");
  ASSERT_TRUE(TextAt(frame, 0, 18 + 2 * h));
  EXPECT_EQ(TextAt(frame, 0, 18 + 2 * h)->text, "000030");
}

}  // namespace
