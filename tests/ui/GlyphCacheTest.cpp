// Text copied from glyph tiles must leave exactly the pixels the direct
// drawing leaves: the editor's scenes in every encoding, and text calls with
// clips, ETO_CLIPPED, transparent backgrounds and glyphs whose ink leaves
// their cells; fonts are told apart by more than their address; the tiles
// stay within their memory limit.
#include <random>

#include "../control/HostedCtrl.h"
#include "../control/ViewScreen.h"
#include "UiFixture.h"
#include "base/CodePage.h"
#include "testkit/JapaneseText.h"

namespace {

std::vector<COLORREF> Surface(HWND h) {
  SIZE sz{};
  UiGetSurfaceSize(h, &sz);
  std::vector<COLORREF> px;
  px.reserve(static_cast<size_t>(sz.cx) * static_cast<size_t>(sz.cy));
  for (int y = 0; y < sz.cy; ++y)
    for (int x = 0; x < sz.cx; ++x) px.push_back(UiGetSurfacePixel(h, x, y));
  return px;
}

// Where two pictures of a window differ first ("" when they are equal).
std::string FirstDifference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, HWND h) {
  SIZE sz{};
  UiGetSurfaceSize(h, &sz);
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "x " + std::to_string(i % static_cast<size_t>(sz.cx)) + " y " +
             std::to_string(i / static_cast<size_t>(sz.cx));
  return "";
}

// Double-byte codes the code page leaves undefined, and user-defined ones.
std::vector<BYTE> OddCodes() {
  std::vector<BYTE> v;
  for (unsigned lead : {0x85u, 0x86u, 0xEBu, 0xEFu, 0xF0u, 0xF5u, 0xF9u, 0xFCu})
    for (unsigned trail = 0x40; trail <= 0xFC; trail += 7) {
      v.push_back(static_cast<BYTE>(lead));
      v.push_back(static_cast<BYTE>(trail));
    }
  return v;
}

std::vector<BYTE> Japanese() {
  // Characters at column 15 run on into the next row.
  static const char kText[] = "日本語のテキストです。ABCDEFGHIJKLMNO漢字ｶﾀｶﾅ、0123456789abcde「括弧」";
  std::vector<BYTE> v;
  for (int i = 0; i < 12; ++i) v.insert(v.end(), kText, kText + sizeof kText - 1);
  return v;
}

std::vector<BYTE> RandomBytes(std::mt19937& rng, int n) {
  std::vector<BYTE> v(static_cast<size_t>(n));
  for (BYTE& b : v) b = static_cast<BYTE>(rng());
  return v;
}

class GlyphCacheView : public HostedCtrl {
 protected:
  void SetUp() override { ASSERT_TRUE(Host(720, 320)); }
  void TearDown() override {
    UiSetGlyphCache(TRUE);
    HostedCtrl::TearDown();
  }
  LONG Select(LONG a, LONG b) {
    Answer r = Disp().Call(u"Select", {Var::I4(a), Var::I4(b)});
    PumpMessages();
    return r.result.v.lVal;
  }
  // The editor and the control window after a full repaint, with the tiles
  // (twice: the first fills them, the second copies them) or without.
  std::pair<std::vector<COLORREF>, std::vector<COLORREF>> Painted(bool cached) {
    UiSetGlyphCache(cached);
    Repaint(nullptr);
    if (cached) Repaint(nullptr);
    return {Surface(EditHwnd()), Surface(ctrl->m_hWnd)};
  }
  void ExpectSamePixels(const std::string& what) {
    SCOPED_TRACE(what);
    auto cached = Painted(true), direct = Painted(false);
    UiSetGlyphCache(TRUE);
    EXPECT_EQ(FirstDifference(cached.first, direct.first, EditHwnd()), "") << "editor";
    EXPECT_EQ(FirstDifference(cached.second, direct.second, ctrl->m_hWnd), "") << "control window";
  }
};

TEST_F(GlyphCacheView, ScenesComeOutAsTheDirectDrawing) {
  std::mt19937 rng(15);
  struct Data {
    const char* name;
    std::vector<BYTE> bytes;
  } data[] = {{"japanese", Japanese()}, {"random", RandomBytes(rng, 700)}, {"mixed", Mixed(650, rng)},
              {"undefined and user-defined codes", OddCodes()}};
  Put(u"EditCurColor", Var::I4(RGB(200, 0, 40)));
  Put(u"FixForeColor", Var::I4(RGB(0, 0, 160)));
  for (LONG enc : {ENCODE_SJIS, ENCODE_ANSI, ENCODE_NONE}) {
    Put(u"TextEncode", Var::I4(enc));
    for (const Data& d : data) {
      const std::string what = std::string(d.name) + ", encoding " + std::to_string(enc);
      SetData(d.bytes);
      Select(37, 37 + 150);  // a selection over row ends
      ExpectSamePixels(what + ", selection");
      Select(99, 99);  // the caret's row and the other pane's mark
      ExpectSamePixels(what + ", caret row");
    }
  }
  // The other code pages' text, drawn as Unicode.
  Put(u"TextEncode", Var::I4(ENCODE_SJIS));
  for (LONG cp : {51932, 65001}) {
    Put(u"TextCodePage", Var::I4(cp));
    std::string utf8;
    for (int i = 0; i < 8; ++i) utf8 += U8(kJapaneseProse) + U8(kJis0212) + (cp == 65001 ? U8(kSupplementary) : "");
    const std::string text = IconvFromUtf8(IconvName(static_cast<unsigned>(cp)), utf8);
    SetData(std::vector<BYTE>(text.begin(), text.end()));
    Select(37, 37 + 150);
    ExpectSamePixels("code page " + std::to_string(cp) + ", selection");
    SetData(RandomBytes(rng, 700));
    Select(99, 99);
    ExpectSamePixels("code page " + std::to_string(cp) + ", random");
  }
  Put(u"TextCodePage", Var::I4(932));
  // The mode texts, and other colours.
  Put(u"TextEncode", Var::I4(ENCODE_SJIS));
  SetData(Japanese());
  PressKey(EditHwnd(), VK_INSERT, 0);
  PumpMessages();
  ASSERT_TRUE(ctrl->m_bOverwrite);
  ExpectSamePixels("overwrite mode");
  Put(u"ReadOnly", Var::Bool(true));
  Put(u"EditBackColor", Var::I4(RGB(250, 240, 200)));
  Put(u"FixBackColor", Var::I4(RGB(40, 40, 40)));
  ExpectSamePixels("read-only mode, other colours");
}

class GlyphCacheText : public UiTest {
 protected:
  void TearDown() override {
    UiSetGlyphCache(TRUE);
    UiTest::TearDown();
  }
  static HFONT Font(bool italic, int weight = FW_NORMAL, const char* face = "ＭＳ ゴシック") {
    return CreateFontA(-15, 0, 0, 0, weight, italic, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN,
                       face);
  }
  // Stripes of two colours, so that a transparent text has no one colour under it.
  static void Background(HDC dc, bool striped) {
    for (int x = 0; x < 400; x += 3) {
      HBRUSH b = CreateSolidBrush(striped && x % 2 ? RGB(30, 160, 90) : RGB(240, 240, 255));
      RECT r{x, 0, x + 3, 300};
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
  }
};

TEST_F(GlyphCacheText, TextCallsComeOutAsTheDirectDrawing) {
  // Double-byte text, katakana, an undefined and a user-defined code, a lone
  // lead byte at the end; "W@%" reach their cells' edges in some fonts.
  static const char kText[] = "漢字とｶﾀｶﾅ W@%_gjy|\x85\x40\xF0\x41(}\x81";
  const int n = static_cast<int>(sizeof kText - 1);
  const RECT clip{23, 4, 181, 14};
  struct Case {
    bool italic, opaque, clipped, striped;
  } cases[] = {{false, true, false, false}, {false, true, true, true},   {false, false, false, false},
               {false, false, false, true}, {false, false, true, true},  {true, true, false, false},
               {true, true, true, true},    {true, false, false, false}, {true, false, false, true}};
  HDC dc = ::GetDC(child.m_hWnd);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "italic " << c.italic << " opaque " << c.opaque << " clipped " << c.clipped
                                    << " striped " << c.striped);
    HFONT f = Font(c.italic);
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, c.opaque ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, RGB(255, 255, 200));
    SetTextColor(dc, RGB(120, 0, 60));
    std::vector<COLORREF> pictures[3];
    for (int pass = 0; pass < 3; ++pass) {  // direct, tiles being made, tiles copied
      UiSetGlyphCache(pass > 0);
      Background(dc, c.striped);
      // Rows that meet, one a pixel off the pitch, one beginning left of the window.
      for (int row = 0; row < 3; ++row)
        ExtTextOutA(dc, row == 2 ? -11 : 5 + row, 2 + row * 15, c.clipped ? ETO_CLIPPED : 0, c.clipped ? &clip : nullptr, kText,
                    static_cast<UINT>(n), nullptr);
      pictures[pass] = Surface(child.m_hWnd);
    }
    EXPECT_EQ(FirstDifference(pictures[1], pictures[0], child.m_hWnd), "") << "making the tiles";
    EXPECT_EQ(FirstDifference(pictures[2], pictures[0], child.m_hWnd), "") << "copying the tiles";
    SelectObject(dc, old);
    DeleteObject(f);
  }
  ::ReleaseDC(child.m_hWnd, dc);
}

// The wide calls: characters of the supplementary planes, the cells of
// wide and narrow characters, and advances given with lpDx, with tiles as
// without.
TEST_F(GlyphCacheText, WideTextCallsComeOutAsTheDirectDrawing) {
  const std::u16string text = Utf8ToUtf16(U8(u8"aあ") + U8(kSupplementary) + U8(u8"éｶ漢W@") + U8(kJis0212));
  std::vector<INT> dx;
  for (size_t i = 0; i < text.size(); ++i) dx.push_back(static_cast<INT>(8 * (1 + i % 3)));
  HDC dc = ::GetDC(child.m_hWnd);
  for (bool italic : {false, true}) {
    HFONT f = Font(italic);
    HGDIOBJ old = SelectObject(dc, f);
    SetBkColor(dc, RGB(255, 255, 200));
    SetTextColor(dc, RGB(120, 0, 60));
    std::vector<COLORREF> pictures[3];
    for (int pass = 0; pass < 3; ++pass) {
      UiSetGlyphCache(pass > 0);
      Background(dc, false);
      ExtTextOutW(dc, 5, 2, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
      ExtTextOutW(dc, 5, 20, 0, nullptr, text.data(), static_cast<UINT>(text.size()), dx.data());
      pictures[pass] = Surface(child.m_hWnd);
    }
    EXPECT_EQ(FirstDifference(pictures[1], pictures[0], child.m_hWnd), "") << "italic " << italic;
    EXPECT_EQ(FirstDifference(pictures[2], pictures[0], child.m_hWnd), "") << "italic " << italic;
    SelectObject(dc, old);
    DeleteObject(f);
  }
  ::ReleaseDC(child.m_hWnd, dc);
}

// Without lpDx a character takes its own cells on the pitch, with it the
// advance given; the record names the call and its text.
TEST_F(GlyphCacheText, WideTextTakesItsCellsOrTheAdvancesGiven) {
  HDC dc = ::GetDC(child.m_hWnd);
  HFONT f = Font(false);
  HGDIOBJ old = SelectObject(dc, f);
  UiSetDrawRecording(child.m_hWnd, TRUE);
  const std::u16string text = Utf8ToUtf16(U8(u8"aあé") + U8(kSupplementary));  // 1, 2, 1 and 2 cells
  ExtTextOutW(dc, 10, 0, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
  const INT dx[] = {24, 8, 16, 40, 0};
  ExtTextOutW(dc, 10, 20, 0, nullptr, text.data(), static_cast<UINT>(text.size()), dx);
  std::vector<UiDrawCall> calls = UiTakeDrawCalls(child.m_hWnd);
  UiSetDrawRecording(child.m_hWnd, FALSE);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].call, "TextOutW");
  EXPECT_EQ(calls[0].text, Utf16ToUtf8(text));
  EXPECT_EQ(calls[0].rect.right - calls[0].rect.left, 8 * 6);
  EXPECT_EQ(calls[1].rect.right - calls[1].rect.left, 24 + 8 + 16 + 40);
  ABC abc{};
  ASSERT_TRUE(GetCharABCWidthsW(dc, 0x3042, 0x3042, &abc));
  EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, 16);
  ASSERT_TRUE(GetCharABCWidthsW(dc, 0x20BB7, 0x20BB7, &abc));
  EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, 16);
  ASSERT_TRUE(GetCharABCWidthsW(dc, 'a', 'a', &abc));
  EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, 8);
  SelectObject(dc, old);
  DeleteObject(f);
  ::ReleaseDC(child.m_hWnd, dc);
}

// A window that paints rows of text through BeginPaint, so that its paints
// are clipped to what was invalid.
class CTextRowsWnd : public CWnd {
 public:
  HFONT font = nullptr;
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m != WM_PAINT) return CWnd::WindowProc(m, wp, lp);
    static const char kRow[] = "日本語のテキスト ABCabc 0123 ｶﾀｶﾅ「括弧」";
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkColor(dc, RGB(255, 250, 240));
    for (int r = 0; r < 9; ++r) {
      SetTextColor(dc, r % 3 ? RGB(0, 0, 0) : RGB(0, 0, 200));
      TextOutA(dc, 2 + r % 2, r * 15, kRow + 2 * (r % 4), static_cast<int>(sizeof kRow - 1) - 2 * (r % 4));
    }
    SelectObject(dc, old);
    EndPaint(m_hWnd, &ps);
    return 0;
  }
};

TEST_F(GlyphCacheText, APaintClippedToPartsOfCellsTouchesNothingElse) {
  CTextRowsWnd w;
  w.font = Font(false);
  LPCSTR cls = AfxRegisterWndClass(CS_OWNDC, LoadCursor(nullptr, IDC_ARROW));
  ASSERT_TRUE(w.Create(cls, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 330, 140), &frame, 10002));
  UiSetGlyphCache(FALSE);
  w.InvalidateRect(nullptr, FALSE);
  PumpMessages();
  const std::vector<COLORREF> full = Surface(w.m_hWnd);
  UiSetGlyphCache(TRUE);
  w.InvalidateRect(nullptr, FALSE);
  PumpMessages();  // the tiles of the rows exist
  // Two rectangles through the middle of cells and rows, over junk.
  const RECT parts[] = {{13, 7, 205, 52}, {150, 40, 261, 101}};
  HDC dc = ::GetDC(w.m_hWnd);
  HBRUSH junkBrush = CreateSolidBrush(RGB(1, 2, 3));
  RECT all{0, 0, 330, 140};
  FillRect(dc, &all, junkBrush);
  DeleteObject(junkBrush);
  ::ReleaseDC(w.m_hWnd, dc);
  const std::vector<COLORREF> junk = Surface(w.m_hWnd);
  for (const RECT& r : parts) ::InvalidateRect(w.m_hWnd, &r, FALSE);
  PumpMessages();
  const std::vector<COLORREF> shown = Surface(w.m_hWnd);
  SIZE sz{};
  UiGetSurfaceSize(w.m_hWnd, &sz);
  for (size_t i = 0; i < shown.size(); ++i) {
    const int x = static_cast<int>(i % static_cast<size_t>(sz.cx)), y = static_cast<int>(i / static_cast<size_t>(sz.cx));
    bool inside = false;
    for (const RECT& r : parts) inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
    ASSERT_EQ(shown[i], inside ? full[i] : junk[i]) << "x " << x << " y " << y;
  }
  w.DestroyWindow();
  DeleteObject(w.font);
}

TEST_F(GlyphCacheText, AFontMadeAfterAnotherIsDeletedHasItsOwnTiles) {
  // A new font often takes a deleted one's place in memory; here every one of
  // them draws in another weight or face on the same cells.
  static const char kText[] = "漢字ABC0123";
  HDC dc = ::GetDC(child.m_hWnd);
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    HFONT f = Font(false, i % 2 ? FW_BOLD : FW_NORMAL, i % 4 < 2 ? "ＭＳ ゴシック" : "ＭＳ 明朝");
    HGDIOBJ old = SelectObject(dc, f);
    std::vector<COLORREF> pictures[2];
    for (int pass = 0; pass < 2; ++pass) {
      UiSetGlyphCache(pass == 0);
      TextOutA(dc, 0, 0, kText, static_cast<int>(sizeof kText - 1));
      pictures[pass] = Surface(child.m_hWnd);
    }
    EXPECT_EQ(FirstDifference(pictures[0], pictures[1], child.m_hWnd), "");
    SelectObject(dc, old);
    DeleteObject(f);
  }
  ::ReleaseDC(child.m_hWnd, dc);
}

TEST_F(GlyphCacheText, TheTilesStayWithinTheirLimit) {
  HDC dc = ::GetDC(child.m_hWnd);
  HFONT f = Font(false);
  HGDIOBJ old = SelectObject(dc, f);
  // Every double-byte code of the first lead bytes in four colours: far more
  // tiles than the limit holds.
  for (COLORREF text : {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 120, 0), RGB(0, 0, 220)}) {
    SetTextColor(dc, text);
    for (unsigned lead = 0x81; lead <= 0x9F; ++lead) {
      std::string s;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
        if (trail != 0x7F) s += static_cast<char>(lead), s += static_cast<char>(trail);
      TextOutA(dc, 0, 0, s.data(), static_cast<int>(s.size()));
    }
    UiGlyphCacheUse use = UiGetGlyphCacheUse();
    EXPECT_LE(use.bytes, use.limit);
  }
  UiGlyphCacheUse use = UiGetGlyphCacheUse();
  EXPECT_GT(use.bytes, use.limit / 2) << "the tiles were kept";
  SelectObject(dc, old);
  DeleteObject(f);
  ::ReleaseDC(child.m_hWnd, dc);
}

TEST(Cp932Table, EveryCodeAsTheConversionGivesIt) {
  for (unsigned code = 0; code < 0x10000; ++code) {
    std::string bytes;
    if (code >= 0x100) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    const std::u16string u = Cp932ToUtf16(bytes);
    // A code the code page defines is one character; any other gives the replacement first.
    const char16_t expected = u.size() == 1 || (code < 0x100 && !u.empty()) ? u[0] : char16_t{0xFFFD};
    ASSERT_EQ(Cp932CodeToUtf16(code), expected) << std::hex << code;
  }
}

}  // namespace
