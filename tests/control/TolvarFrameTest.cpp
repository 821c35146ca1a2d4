// The control's window in a container: activation, geometry, the frame's
// painting, pre-translation, the stock BorderStyle and Enabled.
#include "HostedCtrl.h"

namespace {

using TolvarFrame = HostedCtrl;

CRect ChildRect(HWND hChild) {
  CRect rc;
  ::GetWindowRect(hChild, rc);
  POINT tl{rc.left, rc.top};
  ::ScreenToClient(::GetParent(hChild), &tl);
  return CRect(tl.x, tl.y, tl.x + rc.Width(), tl.y + rc.Height());
}

TEST_F(TolvarFrame, ActivationCreatesTheFrameAndTheEditorWhereTheyBelong) {
  HWND hCtrl = site.GetControlHwnd();
  ASSERT_TRUE(hCtrl);
  EXPECT_EQ(::GetParent(hCtrl), form.m_hWnd);
  EXPECT_EQ(ctrl->m_nLineHeight, 15);  // 11 points
  EXPECT_EQ(ctrl->m_nCharWidth, 8);
  EXPECT_EQ(ctrl->m_nHeaderHeight, 17);
  EXPECT_EQ(ctrl->m_nVisibleRows, 13);  // (15 + 200 - 17 - 3) / 15
  EXPECT_EQ(::GetDlgCtrlID(EditHwnd()), 10001);
  EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(EditHwnd(), GWL_STYLE)) & 0xFFFF0000u, 0x50210000u);
  EXPECT_EQ(ChildRect(EditHwnd()), CRect(50, 18, 50 + 349, 18 + 181));  // after the size change
  // The focus went to the editor, which owns the caret.
  EXPECT_EQ(::GetFocus(), EditHwnd());
}

TEST_F(TolvarFrame, ResizeAndFontChangeRelayout) {
  site.MoveControl(CRect(0, 0, 300, 10));  // lower than the header
  PumpMessages();
  EXPECT_EQ(ctrl->m_nVisibleRows, 1);
  site.MoveControl(CRect(0, 0, 400, 200));
  PumpMessages();
  // A larger font: 20 pixels, cells of 10.
  LPFONTDISP pFont = ctrl->GetDispFont();
  CDispDriver font(pFont);
  CY size{};
  size.int64 = 15 * 10000;  // 15 points at 96 dpi: 20 pixels
  Var v;
  v.v.vt = VT_CY;
  v.v.cyVal = size;
  EXPECT_EQ(font.Put(u"Size", v).hr, S_OK);
  pFont->Release();
  PumpMessages();
  EXPECT_EQ(ctrl->m_nLineHeight, 20);
  EXPECT_EQ(ctrl->m_nVisibleRows, (20 + 200 - 22 - 3) / 20);
  EXPECT_EQ(ChildRect(EditHwnd()), CRect(62, 23, 62 + 400 - 62, 23 + 200 - 23));  // after a font change
}

TEST_F(TolvarFrame, FramePaintsOneFillTwoLinesAndTheTexts) {
  std::vector<UiDrawCall> edit, frame;
  Repaint(&edit, &frame);
  std::vector<UiDrawCall> fills = Only(frame, "FillRect"), lines = Only(frame, "Polyline");
  ASSERT_GE(fills.size(), 1u);
  EXPECT_TRUE(SameRect(fills[0].rect, CRect(0, 0, 400, 200)));
  EXPECT_EQ(fills[0].bkColor, 0x808080u);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pt.y, 17);
  EXPECT_EQ(lines[1].pt.x, 49);
  const UiDrawCall* mode = TextAt(frame, 1, 1);
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->text, "挿入");
  EXPECT_EQ(mode->textColor, 0x0000FFu);
  EXPECT_EQ(mode->bkColor, 0x808080u);
  const UiDrawCall* hex0 = TextAt(frame, 50, 1);
  const UiDrawCall* hexLast = TextAt(frame, 50 + 46 * 8, 1);
  ASSERT_TRUE(hex0 && hexLast);
  EXPECT_EQ(hex0->text, "0");
  EXPECT_EQ(hexLast->text, "F");
  const UiDrawCall* text0 = TextAt(frame, 54 * 8 + 3, 1);
  ASSERT_TRUE(text0);
  EXPECT_EQ(text0->text, "0");
  // Addresses come from the editor's painting, level with its rows.
  const UiDrawCall* addr = TextAt(frame, 0, 18);
  ASSERT_TRUE(addr);
  EXPECT_EQ(addr->text, "000000");
  // The header's texts: one indicator and 47 + 16 ruler characters.
  int headerTexts = 0;
  for (const UiDrawCall& c : Only(frame, "TextOut")) headerTexts += c.pt.y == 1;
  EXPECT_EQ(headerTexts, 64);

  Put(u"TextEncode", Var::I4(ENCODE_NONE));
  Put(u"ReadOnly", Var::Bool(true));
  Repaint(&edit, &frame);
  EXPECT_FALSE(TextAt(frame, 54 * 8 + 3, 1));
  ASSERT_TRUE(TextAt(frame, 1, 1));
  EXPECT_EQ(TextAt(frame, 1, 1)->text, "書禁");
  ctrl->m_bOverwrite = TRUE;
  Put(u"ReadOnly", Var::Bool(false));
  Repaint(&edit, &frame);
  EXPECT_EQ(TextAt(frame, 1, 1)->text, "上書");
}

TEST_F(TolvarFrame, KeysAndCharactersGoToTheEditorsHandlersFirst) {
  MSG ch{EditHwnd(), WM_CHAR, 'A', 1, 0, {0, 0}, 0};
  MSG key{EditHwnd(), WM_KEYDOWN, 'Q', 1, 0, {0, 0}, 0};
  MSG arrow{EditHwnd(), WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}, 0};
  MSG other{EditHwnd(), WM_MOUSEMOVE, 0, 0, 0, {0, 0}, 0};
  EXPECT_TRUE(AfxPreTranslateMessage(&ch));  // consumed, never dispatched
  EXPECT_FALSE(AfxPreTranslateMessage(&key));  // no shortcut: normal dispatching
  EXPECT_TRUE(AfxPreTranslateMessage(&arrow));  // the keys that move are the editor's
  EXPECT_FALSE(AfxPreTranslateMessage(&other));
  // A message of another window of the container reaches the control through the site.
  MSG formChar{form.m_hWnd, WM_CHAR, 'A', 1, 0, {0, 0}, 0};
  EXPECT_TRUE(site.PreTranslateMessage(&formChar));
  // The editor's own messages are not offered twice.
  EXPECT_FALSE(site.PreTranslateMessage(&ch));
}

TEST_F(TolvarFrame, BorderStyleAndEnabled) {
  Put(u"BorderStyle", Var::I2(1));
  CRect rc;
  ::GetClientRect(site.GetControlHwnd(), rc);
  EXPECT_EQ(rc, CRect(0, 0, 398, 198));
  EXPECT_EQ(ChildRect(EditHwnd()), CRect(50, 18, 50 + 347, 18 + 179));
  Put(u"BorderStyle", Var::I2(0));
  ::GetClientRect(site.GetControlHwnd(), rc);
  EXPECT_EQ(rc, CRect(0, 0, 400, 200));
  Put(u"Enabled", Var::Bool(false));
  EXPECT_FALSE(::IsWindowEnabled(site.GetControlHwnd()));
  Put(u"Enabled", Var::Bool(true));
  EXPECT_TRUE(::IsWindowEnabled(site.GetControlHwnd()));
}

TEST_F(TolvarFrame, UserModeFromTheSiteAndClosing) {
  EXPECT_EQ(Disp().Get(u"DataLength").hr, S_OK);
  site.SetUserMode(FALSE);
  Answer a = Disp().Get(u"DataLength");
  EXPECT_EQ(a.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(a.excep.scode, CTL_E_GETNOTSUPPORTED);
  site.SetUserMode(TRUE);
  HWND hCtrl = site.GetControlHwnd();
  site.Close();
  EXPECT_FALSE(::IsWindow(hCtrl));
  EXPECT_FALSE(site.GetDispatch());
}

}  // namespace

namespace {

// The history's limits reach the editor when its window is made; a window
// made anew gets a new editor and empty data.
TEST_F(TolvarFrame, ANewWindowTakesTheHistoryLimitsAndEmptiesTheData) {
  Put(u"UndoMax", Var::I2(5));
  Put(u"UndoBufSize", Var::I2(3));
  EXPECT_EQ(Edit()->History().MaxCount(), 16);  // still the limits of its creation
  Var a = Var::Array(VT_UI1, 8);
  EXPECT_EQ(Disp().Call(u"SetData", {a, Var::I4(8)}).result.v.lVal, 8);
  ctrl->InPlaceDeactivate();
  EXPECT_FALSE(Edit()->GetSafeHwnd());
  CRect rc(0, 0, 400, 200);
  ASSERT_EQ(ctrl->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, form.m_hWnd, &rc), S_OK);
  PumpMessages();
  ASSERT_TRUE(Edit() && Edit()->GetSafeHwnd());
  EXPECT_EQ(Edit()->History().MaxCount(), 5);
  EXPECT_EQ(Edit()->History().ByteBudget(), 3 * 65536);
  EXPECT_EQ(ctrl->m_buffer.GetLength(), 0);
}

}  // namespace
