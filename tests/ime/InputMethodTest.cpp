// The window system's input method on a real one (fcitx5 with Mozc, romaji
// input): open, a window composes and gets the committed string as code page
// 932 bytes posted together; closed, the same keys arrive as plain
// characters; the composition shows at the composition window's point in its
// font, and the input method is told that point.
#include <cstring>
#include <string>
#include <vector>

#include "ImeSession.h"
#include "testkit/TempFolder.h"
#include "ui/Ui.h"

namespace {

// A window that takes each run of queued characters at once, as the editor
// does with a committed string.
class CCharWnd : public CWnd {
 public:
  std::vector<std::string> runs;
  std::string keys;  // virtual keys of WM_KEYDOWN

  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == WM_CHAR) {
      std::string run(1, static_cast<char>(wp));
      MSG q;
      while (PeekMessage(&q, m_hWnd, WM_CHAR, WM_CHAR, PM_REMOVE)) run += static_cast<char>(q.wParam);
      runs.push_back(run);
      return 0;
    }
    if (m == WM_KEYDOWN) keys += static_cast<char>(wp);
    return CWnd::WindowProc(m, wp, lp);
  }
  std::string Typed() const {
    std::string all;
    for (const std::string& r : runs) all += r;
    return all;
  }
};

class InputMethodTest : public ::testing::Test {
 protected:
  CTempPrefix prefix;
  CWnd frame;
  CCharWnd child;

  void SetUp() override {
    REQUIRE_IME_SESSION();
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "ime", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 480, 240,
                               nullptr, nullptr));
    ASSERT_TRUE(child.Create(AfxRegisterWndClass(CS_OWNDC), nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 460, 200),
                             &frame, 1));
    CDC* dc = child.GetDC();
    dc->FillSolidRect(CRect(0, 0, 460, 200), RGB(0, 0, 128));
    child.ReleaseDC(dc);
    ::SetActiveWindow(frame);
    child.SetFocus();
    PumpMessages();
  }
  void TearDown() override {
    if (child.m_hWnd) child.DestroyWindow();
    if (frame.m_hWnd) frame.DestroyWindow();
    PumpMessages();
  }

  void SetOpen(BOOL open) {
    HIMC imc = ImmGetContext(child);
    ASSERT_NE(imc, nullptr);
    ImmSetOpenStatus(imc, open);
    EXPECT_EQ(ImmGetOpenStatus(imc), open);
    ImmReleaseContext(child, imc);
    PumpMessages();
  }
  void PlaceComposition(int x, int y, LONG height) {
    HIMC imc = ImmGetContext(child);
    COMPOSITIONFORM cf{CFS_FORCEPOSITION, {x, y}, {0, 0, 0, 0}};
    EXPECT_TRUE(ImmSetCompositionWindow(imc, &cf));
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
    EXPECT_TRUE(ImmSetCompositionFontA(imc, &lf));
    ImmReleaseContext(child, imc);
    PumpMessages();
  }
  // The input method's context is focused and composes.
  void WaitForActiveContext() {
    EXPECT_TRUE(PumpUntil([] { return Fcitx5State() == "2"; }, 5000)) << "fcitx5-remote: " << Fcitx5State();
  }
  bool WaitForComposition(const std::u16string& s) {
    return PumpUntil([&] { return UiGetImeComposition(child) == s; }, 5000);
  }
  bool WaitForTyped(size_t n) {
    return PumpUntil([&] { return child.Typed().size() >= n; }, 5000);
  }
};

}  // namespace

TEST_F(InputMethodTest, OpenedOnAFocusedWindowItComposesAtTheForcedPointAndCommitsCodePage932Bytes) {
  // The focus comes first with the input method closed, as the editor's
  // hexadecimal pane has it; then the window opens it.
  PlaceComposition(60, 40, -16);
  SetOpen(TRUE);
  WaitForActiveContext();
  XType("nihongo");
  ASSERT_TRUE(WaitForComposition(u"にほんご")) << "composition: " << UiGetImeComposition(child).size() << " units";
  EXPECT_TRUE(child.runs.empty());
  RECT r{};
  ASSERT_TRUE(UiGetInputMethodCursorRect(&r));
  CPoint at(60, 40);
  child.ClientToScreen(&at);
  EXPECT_EQ(r.left, at.x);
  EXPECT_EQ(r.top, at.y);
  EXPECT_EQ(r.bottom - r.top, 16);
  // The input method puts its candidates right under it.
  EXPECT_TRUE(PumpUntil([&] { return Fcitx5WindowAt(at.x, at.y + 16); }, 3000));
  // Drawn at the point in the composition font: four double-byte cells of
  // 8 pixels, 16 high, over the window's own pixels.
  CRect drawn(ShownOverSurface(child));
  EXPECT_EQ(drawn, CRect(60, 40, 60 + 4 * 16 + 1, 56)) << drawn.left << "," << drawn.top << " " << drawn.right << ","
                                                       << drawn.bottom;
  ScreenShot("platform-composing");

  // The composition window follows a new point at once.
  PlaceComposition(200, 120, -24);
  ASSERT_TRUE(UiGetInputMethodCursorRect(&r));
  at = CPoint(200, 120);
  child.ClientToScreen(&at);
  EXPECT_EQ(r.left, at.x);
  EXPECT_EQ(r.top, at.y);
  EXPECT_EQ(r.bottom - r.top, 24);
  EXPECT_TRUE(PumpUntil([&] { return Fcitx5WindowAt(at.x, at.y + 24); }, 3000));
  drawn = CRect(ShownOverSurface(child));
  EXPECT_EQ(drawn.TopLeft(), CPoint(200, 120));
  EXPECT_EQ(drawn.Height(), 24);
  ScreenShot("platform-moved");

  XKey("space");
  ASSERT_TRUE(WaitForComposition(u"日本語"));
  ScreenShot("platform-converted");
  XKey("Return");
  ASSERT_TRUE(WaitForTyped(6));
  PumpMessages();
  ASSERT_EQ(child.runs.size(), 1u) << "posted together, taken at once";
  EXPECT_EQ(child.runs[0], "日本語");
  EXPECT_EQ(child.runs[0].size(), 6u);
  EXPECT_EQ(UiGetImeComposition(child), u"");
  EXPECT_TRUE(CRect(ShownOverSurface(child)).IsRectEmpty());
}

TEST_F(InputMethodTest, ClosedTheSameKeysArriveAsPlainCharactersAndClosingFinishesTheComposition) {
  PlaceComposition(10, 10, -16);
  SetOpen(TRUE);
  WaitForActiveContext();
  XType("nihongo");
  ASSERT_TRUE(WaitForComposition(u"にほんご"));
  // Closing keeps what was being composed: it arrives as typed.
  SetOpen(FALSE);
  ASSERT_TRUE(WaitForTyped(8));
  EXPECT_EQ(child.runs, (std::vector<std::string>{"にほんご"}));
  EXPECT_EQ(UiGetImeComposition(child), u"");
  child.runs.clear();
  child.keys.clear();
  XType("nihongo");
  XKey("space Return");
  ASSERT_TRUE(WaitForTyped(9));
  PumpMessages();
  EXPECT_EQ(child.Typed(), "nihongo \r");
  EXPECT_EQ(child.keys, "NIHONGO \r");
  EXPECT_EQ(UiGetImeComposition(child), u"");
  EXPECT_TRUE(CRect(ShownOverSurface(child)).IsRectEmpty());
  // Opened again, the keys compose once more.
  SetOpen(TRUE);
  XType("ai");
  EXPECT_TRUE(WaitForComposition(u"あい"));
  XKey("Return");
  EXPECT_TRUE(WaitForTyped(9 + 4));
  EXPECT_EQ(child.runs.back(), "あい");
}
