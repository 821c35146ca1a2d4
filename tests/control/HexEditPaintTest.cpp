// The editor's rows as painted: colours, cells beyond the end, the address
// column, the selection's and the other pane's inversions, the encodings.
#include <algorithm>
#include <numeric>
#include <random>

#include "HostedCtrl.h"
#include "ole/Font.h"
#include "view/RowText.h"

namespace {

const int h = 15, w = 8;  // the default font
const COLORREF kCur = 0x00FF00, kFore = 0x000000, kBack = 0xFFFFFF;

// Wide enough for both panes and the scroll bar.
class HexEditPaint : public HostedCtrl {
 protected:
  void SetUp() override { ASSERT_TRUE(Host(720, 320)); }
};

// What the text calls at row y with x in [x0, x1) drew, left to right: the
// same whether the cells were drawn one by one or in runs.
std::string Drawn(const std::vector<UiDrawCall>& calls, int x0, int x1, int y) {
  std::vector<const UiDrawCall*> row;
  for (const UiDrawCall& c : calls)
    if (c.call == "TextOut" && c.pt.y == y && c.pt.x >= x0 && c.pt.x < x1) row.push_back(&c);
  std::stable_sort(row.begin(), row.end(), [](const UiDrawCall* a, const UiDrawCall* b) { return a->pt.x < b->pt.x; });
  std::string s;
  for (const UiDrawCall* c : row) s += c->text;
  return s;
}

// The text colour of the text calls there, or CLR_INVALID when none or not one.
COLORREF Colour(const std::vector<UiDrawCall>& calls, int x0, int x1, int y) {
  COLORREF found = CLR_INVALID;
  for (const UiDrawCall& c : calls)
    if (c.call == "TextOut" && c.pt.y == y && c.pt.x >= x0 && c.pt.x < x1) {
      if (found != CLR_INVALID && found != c.textColor) return CLR_INVALID;
      found = c.textColor;
    }
  return found;
}

bool Covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right && outer.bottom >= inner.bottom;
}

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
  EXPECT_EQ(Drawn(calls, 0, 48 * w, 0), "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F ");
  EXPECT_EQ(Colour(calls, 0, 48 * w, 0), kFore);
  EXPECT_EQ(Colour(calls, 0, 48 * w, h), kCur);
  // Offset 20 is the end: three blanks erase the hexadecimal cells, the text cells get the background.
  EXPECT_EQ(Drawn(calls, 0, 48 * w, h), "40 41 42 43" + std::string(12 * 3 + 1, ' '));
  EXPECT_EQ(Drawn(calls, 48 * w, 70 * w, h), "@ABC");
  bool filled = false;
  for (const UiDrawCall& c : Only(calls, "FillRect"))
    filled |= Covers(c.rect, CRect((48 + 4) * w + 1, h, (48 + 17) * w + 1, 2 * h)) && c.bkColor == kBack;
  EXPECT_TRUE(filled);  // up to two cells right of column 15
  // Text cells of the caret row use the same colour as its digits.
  EXPECT_EQ(Colour(calls, 48 * w, 70 * w, h), kCur);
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
  auto text = [&](int row) { return Drawn(calls, 48 * w, 70 * w, row * h); };
  // Column 15's character spills into the cell right of it, its second
  // byte's cell below is a blank; a lone first byte is a dot; a pair that
  // ends the row gets the trailing blank, as does a single byte.
  EXPECT_EQ(text(0), std::string(15, 'A') + "\x82\xA0");
  EXPECT_EQ(text(1), " AAA. AA\x88\x9F" "AAAA\x88\x9F ");
  EXPECT_EQ(text(2), std::string(16, 'A') + " ");
}

TEST_F(HexEditPaint, AnsiAndNoTextPane) {
  std::vector<BYTE> data = {0xB1, 0x7F, 0x80, 0xA0, 0x41, 0x82, 0xA0, 0xDF};
  SetData(data);
  Put(u"TextEncode", Var::I4(ENCODE_ANSI));
  std::vector<UiDrawCall> calls;
  Repaint(&calls);
  EXPECT_EQ(Drawn(calls, 48 * w, 70 * w, 0), "\xB1...A..\xDF");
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

namespace {

// What the rows showed when every cell was drawn by a call of its own: the
// model the drawing in runs must match pixel for pixel.
void PaintCellByCell(CTolvarCtrl* ctrl) {
  CHexEditWnd* e = ctrl->m_pEdit;
  const CByteBuffer& buf = ctrl->m_buffer;
  const int h = ctrl->m_nLineHeight, w = ctrl->m_nCharWidth, n = buf.GetLength();
  const LONG enc = ctrl->m_nTextEncode;
  CDC* pDC = e->GetDC();
  CRect rc;
  e->GetClientRect(rc);
  pDC->FillSolidRect(rc, ctrl->m_editBackColor);
  if (enc >= 0) {
    POINT sep[2] = {{SeparatorX(w), 0}, {SeparatorX(w), rc.bottom}};
    pDC->Polyline(sep, 2);
  }
  int from = e->View().TopRow() * 16, to = (e->View().TopRow() + ctrl->m_nVisibleRows) * 16 - 1;
  e->ClassifyRange(from, to);
  HGDIOBJ old = pDC->SelectObject(reinterpret_cast<HGDIOBJ>(ctrl->m_dispFont.GetFontHandle()));
  int y = RowTop(from / 16, e->View().TopRow(), h);
  for (int d = from; d <= to;) {
    pDC->SetBkColor(ctrl->m_editBackColor);
    const int rowEnd = d | 15, last = std::min(to, rowEnd);
    pDC->SetTextColor(d / 16 == e->View().Caret() / 16 ? ctrl->m_editCurColor : ctrl->m_editForeColor);
    for (int i = d; i <= last; ++i) {
      char cell[3];
      FormatHexCell(buf, i, n, cell);
      pDC->TextOut(HexCellLeft(i % 16, w), y, cell, 3);
    }
    if (enc >= 0) {
      int x = TextCellLeft(d % 16, w);
      for (int dp = d; dp <= last; ++dp) {
        const TextPiece piece = TextPieceAt(buf, dp, n, enc);
        if (piece.len == 0) {
          pDC->FillSolidRect(x, y, (piece.wide ? 2 : 1) * w, h, ctrl->m_editBackColor);
        } else {
          if (enc == 0) pDC->FillSolidRect(x, y, piece.len * w, h, ctrl->m_editBackColor);
          pDC->TextOut(x, y, piece.bytes, piece.len);
        }
        dp = piece.last;
        x += (piece.wide ? 2 : 1) * w;
      }
    }
    y += h;
    d = rowEnd + 1;
  }
  pDC->SelectObject(old);
  e->ReleaseDC(pDC);
}

// Every printable single byte, double-byte characters across the code table
// (with some whose ink leaves their cells in some fonts), pairs at the row
// ends, lone first bytes and the end of the data in mid-row.
std::vector<BYTE> EveryKindOfCell() {
  std::vector<BYTE> v;
  for (int b = 0; b < 256; ++b) v.push_back(static_cast<BYTE>(b));
  const unsigned wide[] = {0x84A1, 0x84A4, 0x84AD, 0x84B7, 0x9048, 0x93A8, 0x97E4, 0x9CEF, 0xEEDE, 0xFBFA, 0x82A0, 0x8140};
  for (int round = 0; round < 3; ++round) {
    for (unsigned c : wide) v.push_back(static_cast<BYTE>(c >> 8)), v.push_back(static_cast<BYTE>(c));
    v.push_back(0x41);  // shifts the pairs across the row ends
  }
  for (int lead = 0x81; lead <= 0xFC; lead += lead == 0x9F ? 0x41 : 1)
    for (int trail = 0x40; trail <= 0xFC; trail += 23) v.push_back(static_cast<BYTE>(lead)), v.push_back(static_cast<BYTE>(trail));
  v.push_back(0x88);  // a first byte without a partner at the end
  v.resize(v.size() + 7, 0x41);
  return v;
}

class HexEditPaintRuns : public HostedCtrl {
 protected:
  void SetUp() override { ASSERT_TRUE(Host(720, 620)); }
  void UseFont(const char16_t* face, int points100, short weight, bool italic) {
    FONTDESC desc = {sizeof(FONTDESC), const_cast<LPOLESTR>(face), {}, weight, 128, italic, FALSE, FALSE};
    desc.cySize.int64 = points100 * 100;
    IDispatch* p = nullptr;
    ASSERT_EQ(OleCreateFontIndirect(&desc, IID_IFontDisp, reinterpret_cast<void**>(&p)), S_OK);
    EXPECT_EQ(Disp().Put(u"DispFont", Var::Dispatch(p)).hr, S_OK);
    p->Release();
    PumpMessages();
  }
  std::vector<COLORREF> Surface() const {
    SIZE sz{};
    UiGetSurfaceSize(EditHwnd(), &sz);
    std::vector<COLORREF> px;
    px.reserve(static_cast<size_t>(sz.cx) * static_cast<size_t>(sz.cy));
    for (int y = 0; y < sz.cy; ++y)
      for (int x = 0; x < sz.cx; ++x) px.push_back(UiGetSurfacePixel(EditHwnd(), x, y));
    return px;
  }
};

// Drawing a row's cells in runs shows exactly what a call per cell showed,
// in fonts whose characters keep to their cells and in fonts whose ink
// leaves them (italic, bold, other sizes), and in a font of another pitch.
TEST_F(HexEditPaintRuns, RunsShowWhatACallPerCellShows) {
  const struct {
    const char16_t* face;
    int points100;  // hundredths of a point; 75 per pixel
    short weight;
    bool italic;
  } fonts[] = {
      {u"ＭＳ 明朝", 1125, FW_NORMAL, false},    {u"ＭＳ ゴシック", 900, FW_NORMAL, false},
      {u"ＭＳ ゴシック", 1500, FW_NORMAL, false}, {u"ＭＳ ゴシック", 1125, FW_BOLD, false},
      {u"ＭＳ ゴシック", 1125, FW_NORMAL, true},  {u"ＭＳ Ｐゴシック", 1125, FW_NORMAL, false},
  };
  const std::vector<BYTE> data = EveryKindOfCell();
  for (const auto& f : fonts) {
    UseFont(f.face, f.points100, f.weight, f.italic);
    SetData(data);
    Edit()->SetSel(5, 5, TRUE);
    ::SetFocus(form.m_hWnd);  // no caret mark: the model draws none
    PumpMessages();
    for (LONG enc : {ENCODE_SJIS, ENCODE_ANSI}) {
      Put(u"TextEncode", Var::I4(enc));
      for (int top = 0; top <= static_cast<int>(data.size()) / 16; top += ctrl->m_nVisibleRows - 1) {
        SCOPED_TRACE(testing::Message() << "font " << ctrl->m_nLineHeight << " px " << f.weight << (f.italic ? " italic" : "")
                                        << ", encoding " << enc << ", top row " << top);
        Edit()->ScrollTo(top);
        Repaint(nullptr);
        const std::vector<COLORREF> runs = Surface();
        PaintCellByCell(ctrl);
        const std::vector<COLORREF> cells = Surface();
        ASSERT_EQ(runs.size(), cells.size());
        size_t i = 0;
        while (i < runs.size() && runs[i] == cells[i]) ++i;
        SIZE sz{};
        UiGetSurfaceSize(EditHwnd(), &sz);
        ASSERT_EQ(i, runs.size()) << "first difference at " << i % static_cast<size_t>(sz.cx) << ","
                                  << i / static_cast<size_t>(sz.cx);
      }
    }
  }
}

// In a font whose characters keep to their cells, a row's pane is one call,
// and the text pane's cells one fill.
TEST_F(HexEditPaintRuns, ARowAndPaneIsOneCall) {
  const char line[] = "日本語のテキストです。ｶﾀｶﾅと漢字、ABC123。\r\n";
  std::vector<BYTE> data;
  while (data.size() < 2000) data.insert(data.end(), line, line + sizeof line - 1);
  SetData(data);
  std::vector<UiDrawCall> calls;
  Repaint(&calls);
  const int rows = ctrl->m_nVisibleRows;
  int hex = 0, text = 0, fills = 0;
  for (const UiDrawCall& c : calls) {
    if (c.call == "TextOut") (c.pt.x < 48 * w ? hex : text)++;
    if (c.call == "FillRect" && c.rect.left > 48 * w && c.rect.left < 65 * w) ++fills;
  }
  EXPECT_EQ(hex, rows);
  EXPECT_EQ(text, rows);
  EXPECT_EQ(fills, rows);
}

}  // namespace
