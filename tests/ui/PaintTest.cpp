/*
 * Checks drawing by reading surfaces back pixel by pixel: inversion, scrolling, text cells, lines
 * and erasing, along with device contexts, the caret, font face mapping and PNG output. A test
 * draws through a CDC, then looks at single pixels with UiGetSurfacePixel or compares whole copies
 * from Pixels. Stripes supplies a background whose colour changes down the window, so that moved
 * pixels can be told from unmoved ones. Contexts that are taken are released again, and a font is
 * taken out of its context before it is destroyed.
 */
#include "UiFixture.h"
#include "base/Registry.h"

namespace {
// Copies the surface row by row, so pixel (x, y) is at index y * width + x; callers use the client
// width for this, which must equal the surface's.
std::vector<COLORREF> Pixels(HWND h) {
  SIZE s;
  UiGetSurfaceSize(h, &s);
  std::vector<COLORREF> v;
  for (int y = 0; y < s.cy; ++y)
    for (int x = 0; x < s.cx; ++x) v.push_back(UiGetSurfacePixel(h, x, y));
  return v;
}

// Fills the area with bands 10 rows high, each a different colour from its neighbour: RGB(0, 40,
// 255) at y = 0, RGB(20, 40, 245) at y = 10.
void Stripes(CDC* dc, const CRect& client) {
  for (int y = 0; y < client.Height(); y += 10)
    dc->FillSolidRect(0, y, client.Width(), 10, RGB(y * 2 % 256, 40, 255 - y % 256));
}
}  // namespace

TEST_F(UiTest, InvertingTwiceRestoresEveryPixel) {
  CRect client;
  child.GetClientRect(client);
  CDC* dc = child.GetDC();
  Stripes(dc, client);
  dc->SetBkColor(RGB(12, 34, 56));
  // Seven bytes in code page 932: three letters and two double-byte characters.
  dc->TextOut(3, 3, "ABCあい", 7);
  std::vector<COLORREF> before = Pixels(child);
  dc->InvertRect(CRect(5, 5, 77, 40));
  // XOR with white flips every colour bit: where the band at y = 30 shows, RGB(60, 40, 225) turns
  // into RGB(195, 215, 30).
  EXPECT_EQ(UiGetSurfacePixel(child, 6, 30), RGB(255, 255, 255) ^ before[30 * client.Width() + 6]);
  dc->InvertRect(CRect(5, 5, 77, 40));
  child.ReleaseDC(dc);
  EXPECT_EQ(Pixels(child), before);
}

TEST_F(UiTest, ScrollWindowExMovesPixelsAndLeavesTheBand) {
  CRect client;
  child.GetClientRect(client);
  CDC* dc = child.GetDC();
  Stripes(dc, client);
  child.ReleaseDC(dc);
  std::vector<COLORREF> before = Pixels(child);
  int w = client.Width(), h = client.Height();
  child.ScrollWindowEx(0, -15, nullptr, nullptr, nullptr, nullptr, 0);
  std::vector<COLORREF> after = Pixels(child);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 37) {
      // Each row shows what was 15 rows lower, so row 0 has old row 15; the last 15 rows have no
      // source and keep their old pixels.
      COLORREF expect = y < h - 15 ? before[(y + 15) * w + x] : before[y * w + x];
      ASSERT_EQ(after[y * w + x], expect) << x << "," << y;
    }
  RECT r;
  EXPECT_FALSE(GetUpdateRect(child, &r, FALSE)) << "nothing invalidated without the flags";
  // A rectangle of its own: only its pixels move, the rest stays.
  CRect strip(0, 20, 30, 80);
  // Rows 20 to 79 land on 30 to 89, past the strip's lower edge at 80. Rows 20 to 29 are left
  // uncovered, keep their pixels and become the update region.
  child.ScrollWindowEx(0, 10, strip, nullptr, nullptr, nullptr, SW_INVALIDATE);
  std::vector<COLORREF> moved = Pixels(child);
  EXPECT_EQ(moved[50 * w + 5], after[40 * w + 5]);
  EXPECT_EQ(moved[25 * w + 5], after[25 * w + 5]);  // the band above
  EXPECT_EQ(moved[50 * w + 40], after[50 * w + 40]);  // outside the rectangle
  EXPECT_EQ(moved[85 * w + 5], after[75 * w + 5]);    // without a clip, pixels leave the rectangle
  ASSERT_TRUE(GetUpdateRect(child, &r, FALSE));
  EXPECT_EQ(CRect(r), CRect(0, 20, 30, 30));
}

TEST_F(UiTest, TextFallsOnTheFixedPitchWithAnOpaqueBackground) {
  struct Case {
    const char* face;
    LONG height;
    int pitch;
  };
  // The pitch is half the character height, rounded up: 15 gives 8, 12 gives 6, 16 gives 8.
  const Case cases[] = {{"ＭＳ ゴシック", -15, 8}, {"ＭＳ 明朝", -12, 6}, {"ＭＳ ゴシック", -16, 8}};
  for (const Case& c : cases) {
    LOGFONT lf{};
    lf.lfHeight = c.height;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, c.face);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    LOGFONT back;
    ASSERT_EQ(font.GetLogFont(&back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfHeight, c.height);
    CDC* dc = child.GetDC();
    CFont* old = dc->SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc->GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, -c.height);
    EXPECT_EQ(tm.tmAveCharWidth, c.pitch);
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \xa0 escape. Its four bytes fill four cells, the double-byte character taking two.
    EXPECT_EQ(dc->GetTextExtent("A\x82\xa0" "B", 4).cx, 4 * c.pitch);
    dc->FillSolidRect(CRect(0, 0, 200, 40), RGB(255, 255, 255));
    dc->SetBkColor(RGB(0, 0, 255));
    dc->SetTextColor(RGB(255, 255, 0));
    {
      CDrawRecorder rec(child);
      dc->TextOut(2, 1, "A\x82\xa0" "B", 4);  // A, a double-byte character, B
      std::vector<UiDrawCall> calls = rec.Take();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].call, "TextOut");
      EXPECT_EQ(calls[0].text, "A\x82\xa0" "B");
      // For pitch 8 and height -15 this is x from 2 to 34 and y from 1 to 16.
      EXPECT_EQ(CRect(calls[0].rect), CRect(2, 1, 2 + 4 * c.pitch, 1 - c.height));
      EXPECT_EQ(calls[0].bkColor, RGB(0, 0, 255));
      EXPECT_EQ(calls[0].face, c.face);
    }
    // The opaque background covers exactly the four cells.
    EXPECT_EQ(UiGetSurfacePixel(child, 2 + 4 * c.pitch - 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(UiGetSurfacePixel(child, 2 + 4 * c.pitch, 1), RGB(255, 255, 255));
    EXPECT_EQ(UiGetSurfacePixel(child, 1, 1), RGB(255, 255, 255));
    // Every glyph stays inside its cells: B is drawn from x = 2 + 3 pitch on.
    bool inkInB = false;
    for (int y = 1; y < 1 - c.height; ++y)
      for (int x = 2 + 3 * c.pitch; x < 2 + 4 * c.pitch; ++x)
        if (UiGetSurfacePixel(child, x, y) != RGB(0, 0, 255)) inkInB = true;
    EXPECT_TRUE(inkInB);
    // The child's context keeps its selections after ReleaseDC, so the old font has to go back in
    // before this round's CFont is destroyed.
    dc->SelectObject(old);
    child.ReleaseDC(dc);
  }
}

TEST_F(UiTest, AnOwnDCKeepsWhatWasSelectedBetweenCalls) {
  CDC* dc = child.GetDC();
  dc->SetTextColor(RGB(1, 2, 3));
  HDC h = dc->m_hDC;
  child.ReleaseDC(dc);
  CDC* again = child.GetDC();
  EXPECT_EQ(again->m_hDC, h);
  EXPECT_EQ(again->GetTextColor(), RGB(1, 2, 3));
  child.ReleaseDC(again);
  // A window of an ordinary class gets a fresh context each time.
  CDC* fresh = frame.GetDC();
  EXPECT_EQ(fresh->GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(fresh->GetBkMode(), OPAQUE);
  frame.ReleaseDC(fresh);
}

TEST_F(UiTest, AReleasedDCIsRefusedEvenWhenItWasTheLastOneUsed) {
  HDC h = ::GetDC(frame);
  ASSERT_NE(h, nullptr);
  // Shows that the handle works while it is held, so the refusal below comes from the release.
  EXPECT_NE(SetBkColor(h, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(::ReleaseDC(frame, h), 1);
  // Nothing asked for a DC since: the handle is the one looked up last.
  EXPECT_EQ(SetBkColor(h, RGB(4, 5, 6)), CLR_INVALID);
  EXPECT_EQ(::ReleaseDC(frame, h), 0);
}

TEST_F(UiTest, TheCaretCountsItsHides) {
  child.CreateSolidCaret(1, 15);
  UiCaretState s = UiGetCaretState();
  EXPECT_EQ(s.hwnd, child.m_hWnd);
  EXPECT_FALSE(s.shown);  // a new caret starts hidden
  EXPECT_EQ(s.hideCount, 1);
  child.ShowCaret();
  child.SetCaretPos(CPoint(24, 30));
  EXPECT_TRUE(UiGetCaretState().shown);
  child.HideCaret();
  child.HideCaret();
  EXPECT_EQ(UiGetCaretState().hideCount, 2);
  // Two hides need two shows: the count goes from 2 to 1 here, still hidden, and to 0 with the
  // next call.
  child.ShowCaret();
  EXPECT_FALSE(UiGetCaretState().shown);
  child.ShowCaret();
  s = UiGetCaretState();
  EXPECT_TRUE(s.shown);
  EXPECT_EQ(s.x, 24);
  EXPECT_EQ(s.y, 30);
  EXPECT_EQ(s.height, 15);
  EXPECT_FALSE(::ShowCaret(child)) << "a shown caret is not shown further";
  EXPECT_EQ(CWnd::GetCaretPos(), CPoint(24, 30));
  // The caret is drawn over the surface, never into it.
  EXPECT_EQ(UiGetSurfacePixel(child, 24, 31), UiGetSurfacePixel(child, 25, 31));
  DestroyCaret();
  EXPECT_EQ(UiGetCaretState().hwnd, nullptr);
}

TEST_F(UiTest, FaceNamesMapThroughTheSubstitutionTable) {
  struct Case {
    const char* face;
    const char* family;
  };
  // The last face has no mapping and gets the fallback family; ms gothic reaches the same family
  // as the full-width name.
  const Case cases[] = {{"ＭＳ 明朝", "IPAMincho"},
                        {"ＭＳ ゴシック", "IPAGothic"},
                        {"ＭＳ Ｐゴシック", "IPAPGothic"},
                        {"ms gothic", "IPAGothic"},
                        {"No Such Face", "IPAPGothic"}};
  for (const Case& c : cases) EXPECT_EQ(ResolveFontFace(c.face), c.family) << c.face;
  // The registry's table comes first.
  HKEY key;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", 0,
                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char family[] = "IPAPMincho";
  // sizeof counts the terminating null, which a REG_SZ value's size includes.
  ASSERT_EQ(RegSetValueEx(key, "ＭＳ 明朝", 0, REG_SZ, reinterpret_cast<const BYTE*>(family), sizeof family),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ResolveFontFace("ＭＳ 明朝"), "IPAPMincho");
  EXPECT_EQ(ResolveFontFace("ＭＳ ゴシック"), "IPAGothic");
}

TEST_F(UiTest, ASurfaceIsSavedAsPng) {
  CDC* dc = child.GetDC();
  dc->FillSolidRect(CRect(0, 0, 20, 20), RGB(255, 0, 0));
  child.ReleaseDC(dc);
  std::string path = prefix / "shot.png";
  ASSERT_TRUE(UiSaveSurfacePng(child, path.c_str(), TRUE));
  std::string png = ReadNativeFile(path);
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with the byte 0x89, so the letters begin at index 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_FALSE(UiSaveSurfacePng(nullptr, path.c_str(), FALSE));
}

TEST_F(UiTest, AnErasingInvalidationErasesWithTheClassBrushBeforeThePaint) {
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  CLogWnd w;
  ASSERT_TRUE(w.Create(AfxRegisterWndClass(0, nullptr, green), "text", WS_CHILD | WS_VISIBLE, CRect(0, 160, 60, 200),
                       &frame, 4));
  PumpMessages();
  CString text;
  w.GetWindowText(text);
  EXPECT_EQ(text, "text");
  w.SetWindowText("別の");
  w.GetWindowText(text);
  EXPECT_EQ(text, "別の");
  EXPECT_EQ(frame.GetDlgItem(4), &w);
  EXPECT_EQ(w.GetParent(), &frame);
  CDC* dc = w.GetDC();
  dc->FillSolidRect(CRect(0, 0, 60, 40), RGB(9, 9, 9));
  w.ReleaseDC(dc);
  w.log.clear();
  w.InvalidateRect(CRect(0, 0, 10, 10), FALSE);
  PumpMessages();
  EXPECT_TRUE(w.Only(WM_ERASEBKGND, WM_ERASEBKGND).empty());
  EXPECT_EQ(UiGetSurfacePixel(w, 5, 5), RGB(9, 9, 9));
  w.log.clear();
  w.InvalidateRect(CRect(0, 0, 10, 10), TRUE);
  PumpMessages();
  // WM_PAINT is logged first because the erase is sent from within its handling, when painting
  // begins.
  EXPECT_EQ(w.Only(WM_PAINT, WM_ERASEBKGND), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(UiGetSurfacePixel(w, 5, 5), RGB(0, 200, 0));
  EXPECT_EQ(UiGetSurfacePixel(w, 15, 15), RGB(9, 9, 9)) << "only the update region is erased";
  // The window goes before the brush, which its class still uses for erasing.
  w.DestroyWindow();
  DeleteObject(green);
}

TEST_F(UiTest, LinesUseTheDefaultPenAndLeaveOutTheirLastPoint) {
  CDC* dc = child.GetDC();
  dc->FillSolidRect(CRect(0, 0, 100, 60), RGB(255, 255, 255));
  // With the end point left out, rows 17 to 29 are drawn and row 30 stays white; LineTo likewise
  // covers x from 0 to 19.
  POINT v[2] = {{49, 17}, {49, 30}};
  EXPECT_TRUE(dc->Polyline(v, 2));
  dc->MoveTo(0, 40);
  dc->LineTo(20, 40);
  child.ReleaseDC(dc);
  EXPECT_EQ(UiGetSurfacePixel(child, 49, 17), RGB(0, 0, 0));
  EXPECT_EQ(UiGetSurfacePixel(child, 49, 29), RGB(0, 0, 0));
  EXPECT_EQ(UiGetSurfacePixel(child, 49, 30), RGB(255, 255, 255));
  EXPECT_EQ(UiGetSurfacePixel(child, 48, 20), RGB(255, 255, 255)) << "one pixel wide";
  EXPECT_EQ(UiGetSurfacePixel(child, 0, 40), RGB(0, 0, 0));
  EXPECT_EQ(UiGetSurfacePixel(child, 19, 40), RGB(0, 0, 0));
  EXPECT_EQ(UiGetSurfacePixel(child, 20, 40), RGB(255, 255, 255));
  EXPECT_EQ(UiGetSurfacePixel(child, 10, 41), RGB(255, 255, 255));
}
