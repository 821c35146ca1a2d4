/*
 * Sends made-up mouse, wheel, key, scroll and composition input to the fixture's child window and
 * checks what reaches it. That window logs its messages in msgs, which grows through a test, so
 * later counts include earlier entries. Posted input arrives only once PumpMessages runs, while
 * capture and focus changes are checked straight after the call. Clipboard, menus, message boxes
 * and the wait cursor are tested through the same API, with answers queued or supplied by a
 * callback beforehand so that no user is needed.
 */
#include <atomic>
#include <thread>

#include "UiFixture.h"
#include "base/GlobalMem.h"
#include "testkit/MessageBoxRecorder.h"

// Capture sends another window's mouse messages to the capturing one, with coordinates converted
// to that window's client area, which may be negative or beyond its edges.
TEST_F(UiTest, MovesAndTheReleaseArriveWhileCapturedAlsoOutsideTheWindow) {
  CLogWnd other;
  ASSERT_TRUE(other.Create(AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, CRect(250, 0, 350, 100), &frame, 2));
  child.SetCapture();
  EXPECT_EQ(GetCapture(), child.m_hWnd);
  // A move over the other window, 300 pixels right of the captured one's origin.
  UiSendMouse(other, 0, 0, 50, 20, MK_LBUTTON, 0);
  // Left of and above the child, so the packed coordinates must be read back as signed values.
  UiSendMouse(child, 0, 0, -30, -5, MK_LBUTTON, 0);
  UiSendMouse(other, 2, 1, 50, 20, 0, 0);
  PumpMessages();
  EXPECT_TRUE(other.Only(WM_MOUSEFIRST, WM_MOUSELAST).empty());
  std::vector<MSG> mouse;
  for (const MSG& m : child.msgs)
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) mouse.push_back(m);
  ASSERT_EQ(mouse.size(), 3u);
  // The other window starts at x 250 in the frame and the move is at 50 inside it: 250 + 50 = 300.
  EXPECT_EQ(GET_X_LPARAM(mouse[0].lParam), 300);
  EXPECT_EQ(GET_Y_LPARAM(mouse[0].lParam), 20);
  EXPECT_EQ(mouse[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(GET_X_LPARAM(mouse[1].lParam), -30);  // signed 16-bit coordinates
  EXPECT_EQ(GET_Y_LPARAM(mouse[1].lParam), -5);
  EXPECT_EQ(mouse[2].message, static_cast<UINT>(WM_LBUTTONUP));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(child.Only(WM_CAPTURECHANGED, WM_CAPTURECHANGED).size(), 1u);
  other.DestroyWindow();
}

TEST_F(UiTest, ScrollRangesBeyondSixteenBitsWithTheTrackingPosition) {
  child.SetScrollRange(SB_VERT, 0, 1048577);
  child.SetScrollPos(SB_VERT, 700000);
  EXPECT_EQ(child.GetScrollPos(SB_VERT), 700000);
  int lo, hi;
  child.GetScrollRange(SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, 1048577);
  UiScrollBarAction(child, SB_VERT, SB_THUMBTRACK, 1048576);
  std::vector<MSG> scrolls;
  for (const MSG& m : child.msgs)
    if (m.message == WM_VSCROLL) scrolls.push_back(m);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_THUMBTRACK);
  // 1048576 is 0x100000, whose low 16 bits are 0. The message alone would report position 0, so a
  // handler has to ask for nTrackPos, as below.
  EXPECT_EQ(HIWORD(scrolls[0].wParam), 1048576 & 0xFFFF);  // the message holds 16 bits only
  SCROLLINFO si;
  child.GetScrollInfo(SB_VERT, &si, SIF_TRACKPOS | SIF_POS);
  EXPECT_EQ(si.nTrackPos, 1048576);
  EXPECT_EQ(si.nPos, 700000) << "the bar moves only when the window says so";
  UiScrollBarAction(child, SB_VERT, SB_THUMBPOSITION, 0);
  UiScrollBarAction(child, SB_VERT, SB_LINEDOWN, 0);
  std::vector<UINT> codes;
  for (const MSG& m : child.msgs)
    if (m.message == WM_VSCROLL) codes.push_back(LOWORD(m.wParam));
  // The log still holds the first SB_THUMBTRACK. A finished action is followed by SB_ENDSCROLL,
  // but tracking is not, since the drag is still going on.
  EXPECT_EQ(codes, (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(child.GetScrollPos(SB_VERT), 700000);
}

TEST_F(UiTest, AnEmptyRangeDropsTheScrollBarStyleAndARangeBringsItBack) {
  CRect with;
  child.GetClientRect(with);
  // A range with equal ends removes the bar, and the client area widens by the bar's width, which
  // the window learns through WM_SIZE.
  child.SetScrollRange(SB_VERT, 0, 0);
  EXPECT_FALSE(child.GetStyle() & WS_VSCROLL);
  CRect without;
  child.GetClientRect(without);
  EXPECT_EQ(without.Width(), with.Width() + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_FALSE(child.Only(WM_SIZE, WM_SIZE).empty());
  // The style bit is set directly here. SWP_FRAMECHANGED makes the window work out its client area
  // again, so the width returns to its first value.
  child.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
  EXPECT_TRUE(child.GetStyle() & WS_VSCROLL);
  child.GetClientRect(without);
  EXPECT_EQ(without.Width(), with.Width());
}

TEST_F(UiTest, ARegisteredFormatIsReadBackFromTheSystemClipboard) {
  UINT cf = RegisterClipboardFormat("BINEDIT_CLIP_FORMAT");
  // Registered formats get numbers from 0xC000 up, and their names are compared without regard to
  // case.
  EXPECT_GE(cf, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("binedit_clip_format"), cf);
  EXPECT_NE(RegisterClipboardFormat("ANOTHER_FORMAT"), cf);
  // Zero bytes inside the data show that the length comes from the block's size and not from a
  // terminator.
  const unsigned char bytes[] = {3, 0, 0, 0, 0x00, 0x41, 0xFF};
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof bytes);
  std::memcpy(GlobalLock(h), bytes, sizeof bytes);
  GlobalUnlock(h);
  ASSERT_TRUE(OpenClipboard(child));
  ASSERT_TRUE(EmptyClipboard());
  // Once this succeeds the clipboard owns the block, so the test does not free it.
  ASSERT_EQ(SetClipboardData(cf, h), h);
  HGLOBAL t = GlobalAlloc(GMEM_MOVEABLE, 5);
  // The literal is split because "\xa0AB" would read A and B as further hex digits. Five bytes are
  // two, then A, B and the terminator.
  std::memcpy(GlobalLock(t), "\x82\xa0" "AB", 5);
  GlobalUnlock(t);
  SetClipboardData(CF_TEXT, t);
  CloseClipboard();
  // As another program of ours would: the data comes from the system clipboard.
  UiDropClipboardCache();
  std::vector<std::string> types = UiClipboardMimeTypes();
  EXPECT_NE(std::find(types.begin(), types.end(), "BINEDIT_CLIP_FORMAT"), types.end());
  ASSERT_TRUE(OpenClipboard(child));
  EXPECT_TRUE(IsClipboardFormatAvailable(cf));
  HGLOBAL back = GetClipboardData(cf);
  ASSERT_NE(back, nullptr);
  // A new handle shows that the data was read back and not just returned from the earlier call.
  EXPECT_NE(back, h);
  ASSERT_EQ(GlobalSize(back), sizeof bytes);
  EXPECT_EQ(std::memcmp(GlobalLock(back), bytes, sizeof bytes), 0);
  GlobalUnlock(back);
  HGLOBAL text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "\x82\xa0" "AB");
  GlobalUnlock(text);
  CloseClipboard();
}

TEST_F(UiTest, APopupMenuShowsItsItemsAndTheChoiceArrivesAsACommand) {
  // A template in memory: a pop-up with two items and a separator.
  std::u16string t;
  auto word = [&](WORD w) { t += static_cast<char16_t>(w); };
  auto text = [&](const std::u16string& s) {
    t += s;
    t += u'\0';
  };
  // The template's header: version and offset, both 0.
  word(0); word(0);
  // A pop-up entry has flags and text but no id word; ordinary items have flags, id and text.
  // MF_END marks the last entry of its level, which is how the reader knows where to stop, as no
  // length is passed.
  word(MF_POPUP | MF_END); text(u"POPUP");
  word(0); word(57643); text(u"元に戻す(&U)\tCtrl+U");
  // The flags word comes out as 0: in a template a separator is an item with no flags, id 0 and
  // empty text.
  word(MF_SEPARATOR & 0); word(0); text(u"");
  word(MF_END); word(57634); text(u"ｺﾋﾟｰ(&C)\tCtrl+C");
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenuIndirect(t.data()));
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetMenuItemCount(), 3u);
  // MF_BYCOMMAND is 0, so 57643 is taken as an id and not as a position.
  popup->EnableMenuItem(57643, MF_GRAYED);
  CMenuRecorder rec;
  // Must be queued before TrackPopupMenu, which takes its answer during the call.
  rec.QueueAnswer(57634);
  EXPECT_TRUE(popup->TrackPopupMenu(0, 100, 120, &child));
  PumpMessages();
  ASSERT_EQ(rec.Menus().size(), 1u);
  const auto& items = rec.Menus()[0];
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "元に戻す(&U)\tCtrl+U");
  EXPECT_FALSE(items[0].enabled);
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(items[2].text, "ｺﾋﾟｰ(&C)\tCtrl+C");
  std::vector<WPARAM> commands;
  for (const MSG& m : child.msgs)
    if (m.message == WM_COMMAND) commands.push_back(m.wParam);
  EXPECT_EQ(commands, (std::vector<WPARAM>{57634}));
  // A greyed item cannot be chosen; dismissing sends nothing.
  rec.QueueAnswer(57643);
  popup->TrackPopupMenu(0, 0, 0, &child);
  PumpMessages();
  // The list is rebuilt from the child's whole log, so the earlier 57634 is counted again. A size
  // of 1 means that the greyed choice added nothing.
  commands.clear();
  for (const MSG& m : child.msgs)
    if (m.message == WM_COMMAND) commands.push_back(m.wParam);
  EXPECT_EQ(commands.size(), 1u);
  // Destroying the menu also destroys the pop-up inside it, so popup must not be used after this.
  EXPECT_TRUE(menu.DestroyMenu());
}

TEST_F(UiTest, MessageBoxesFromAWorkerAreCapturedAndAnswered) {
  // While this object lives it answers each box with IDNO, even the second one below, which has
  // just an OK button.
  CMessageBoxRecorder boxes(IDNO);
  int answer = 0;
  std::thread worker([&] { answer = ::MessageBox(nullptr, "続けますか", "Galverin", MB_YESNO | MB_ICONQUESTION); });
  // Joining without pumping works because the recorder answers on the spot; a box that is really
  // shown needs this thread, as in the window system test further down. It also fixes the order of
  // the two records.
  worker.join();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(child.MessageBox("最大編集量[16MB]を超えたため、処理は中止されました", nullptr, MB_ICONSTOP), IDNO);
  std::vector<RecordedMessageBox> got = boxes.Boxes();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].caption, "Galverin");
  EXPECT_EQ(got[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(got[1].caption, AfxGetAppName());  // no caption: the module's title
}

TEST_F(UiTest, ContextMenuRequestsFromTheMouseAndTheKeyboard) {
  UiSendMouse(child, 1, 2, 20, 30, MK_RBUTTON, 0);
  UiSendMouse(child, 2, 2, 20, 30, 0, 0);
  PressKey(child, VK_APPS);
  PumpMessages();
  std::vector<MSG> menus;
  for (const MSG& m : child.msgs)
    if (m.message == WM_CONTEXTMENU) menus.push_back(m);
  ASSERT_EQ(menus.size(), 2u);
  // The mouse input was given in client coordinates, but WM_CONTEXTMENU carries screen ones.
  POINT p{20, 30};
  ClientToScreen(child, &p);
  EXPECT_EQ(GET_X_LPARAM(menus[0].lParam), p.x);
  EXPECT_EQ(GET_Y_LPARAM(menus[0].lParam), p.y);
  // A request from the keyboard has no point and carries -1, -1, so a handler must choose a place
  // itself.
  EXPECT_EQ(GET_X_LPARAM(menus[1].lParam), -1);
  EXPECT_EQ(GET_Y_LPARAM(menus[1].lParam), -1);
}

TEST_F(UiTest, FocusMovesWithTheOtherWindowInItsMessages) {
  CLogWnd other;
  ASSERT_TRUE(other.Create(AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 160, 50, 200), &frame, 3));
  other.SetFocus();
  EXPECT_EQ(GetFocus(), other.m_hWnd);
  ASSERT_FALSE(child.msgs.empty());
  EXPECT_EQ(child.msgs.back().message, static_cast<UINT>(WM_KILLFOCUS));
  // WM_KILLFOCUS names the window that gains the focus and WM_SETFOCUS the one that loses it. Both
  // logs are read before any pumping, so these are still the last entries.
  EXPECT_EQ(reinterpret_cast<HWND>(child.msgs.back().wParam), other.m_hWnd);
  EXPECT_EQ(reinterpret_cast<HWND>(other.msgs.back().wParam), child.m_hWnd);
  // The wheel goes to the focus window.
  UiSendWheel(child, 120, 5, 5, 0);
  PumpMessages();
  // The wheel was sent to the child, but the focus is on the other window.
  EXPECT_EQ(other.Only(WM_MOUSEWHEEL, WM_MOUSEWHEEL).size(), 1u);
  other.DestroyWindow();
}

TEST_F(UiTest, SetFocusOnTheFocusWindowGivesItsWidgetTheKeysBack) {
  ASSERT_EQ(GetFocus(), child.m_hWnd);
  // Takes the keyboard from the widget underneath without telling the window, so the two disagree
  // until SetFocus is called.
  UiDropWidgetFocus(child);
  ASSERT_FALSE(UiWidgetHasFocus(child));
  child.SetFocus();
  EXPECT_TRUE(UiWidgetHasFocus(child));
  EXPECT_TRUE(child.Only(WM_SETFOCUS, WM_KILLFOCUS).empty());  // no focus change to report
}

TEST_F(UiTest, TheWaitCursorIsCounted) {
  frame.BeginWaitCursor();
  {
    // The constructor raises the count to 2 and the destructor lowers it at the closing brace, so
    // the inner block is needed for the check after it.
    CWaitCursor wait;
    EXPECT_EQ(UiGetWaitCursorCount(), 2);
  }
  EXPECT_EQ(UiGetWaitCursorCount(), 1);
  frame.EndWaitCursor();
  EXPECT_EQ(UiGetWaitCursorCount(), 0);
}

TEST_F(UiTest, TheWindowSystemShowsMessageBoxesWithTheOriginalButtonsAlsoForAWorker) {
  std::vector<UiShownMessageBox> shown;
  // Used up from the front, one for each of the three boxes below; a further box would find the
  // list empty.
  std::vector<int> answers = {IDNO, IDCANCEL, IDOK};
  // Runs on the thread that shows the boxes, also for the worker's box, so the two vectors need no
  // lock.
  UiSetMessageBoxAnswerer([&](const UiShownMessageBox& b) {
    shown.push_back(b);
    int a = answers.front();
    answers.erase(answers.begin());
    return a;
  });
  EXPECT_EQ(::MessageBox(child, "置換しますか", "Tolvar", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(::MessageBox(nullptr, "text", nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION), IDCANCEL);
  int fromWorker = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    fromWorker = ::MessageBox(nullptr, "完了", "Galverin", MB_OK | MB_ICONINFORMATION);
    // Set after fromWorker, so the loop below keeps pumping until the answer is there. Joining at
    // once would block both threads.
    done = true;
  });
  while (!done) PumpMessages();  // the box shows on this thread while the worker waits
  worker.join();
  // The callback holds references to locals of this test, so it has to go before they do.
  UiSetMessageBoxAnswerer(nullptr);
  EXPECT_EQ(fromWorker, IDOK);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "置換しますか");
  EXPECT_EQ(shown[0].buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  // MB_DEFBUTTON2 picks the second of Yes, No, Cancel.
  EXPECT_EQ(shown[0].defaultButton, IDNO);
  EXPECT_EQ(shown[0].escapeButton, IDCANCEL);
  EXPECT_EQ(shown[0].icon, MB_ICONQUESTION);
  // A null caption becomes "Error" in the plain function, unlike CWnd::MessageBox, which takes the
  // application's name.
  EXPECT_EQ(shown[1].caption, "Error");
  EXPECT_EQ(shown[1].buttons, (std::vector<int>{IDOK, IDCANCEL}));
  EXPECT_EQ(shown[1].defaultButton, IDOK);
  EXPECT_EQ(shown[1].icon, MB_ICONEXCLAMATION);
  EXPECT_EQ(shown[2].caption, "Galverin");
  EXPECT_EQ(shown[2].icon, MB_ICONINFORMATION);
}

TEST_F(UiTest, ACompositionShowsAtTheForcedPointOnTheFontPitchAndClosingTypesIt) {
  CDC* dc = child.GetDC();
  dc->FillSolidRect(CRect(0, 0, 200, 150), RGB(0, 0, 128));
  child.ReleaseDC(dc);
  HIMC imc = ImmGetContext(child);
  COMPOSITIONFORM cf{CFS_FORCEPOSITION, {30, 20}, {0, 0, 0, 0}};
  ImmSetCompositionWindow(imc, &cf);
  LOGFONTA lf{};
  // A negative height asks for characters 16 pixels high rather than for a cell of that height; a
  // single-width cell is then 8 wide.
  lf.lfHeight = -16;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  std::strcpy(lf.lfFaceName, "ＭＳ ゴシック");
  ImmSetCompositionFontA(imc, &lf);
  // Closed, the window shows no composition.
  UiSendImeComposition(child, u"aに", 2);
  // Input sent while the status is closed is dropped, so the same text has to be sent again after
  // opening.
  EXPECT_EQ(UiGetImeComposition(child), u"");
  ImmSetOpenStatus(imc, TRUE);
  UiSendImeComposition(child, u"aに", 2);
  PumpMessages();
  EXPECT_EQ(UiGetImeComposition(child), u"aに");
  // One cell of 8 pixels and a double one, 16 high, and the cursor after them.
  EXPECT_EQ(CRect(ShownOverSurface(child)), CRect(30, 20, 30 + 8 + 16 + 1, 36));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, child, WM_CHAR, WM_CHAR, PM_NOREMOVE)) << "composing types nothing";
  // The input method is told where the composition stands and how high.
  RECT r{};
  ASSERT_TRUE(UiGetInputMethodCursorRect(&r));
  POINT at{30, 20};
  ClientToScreen(child, &at);
  // This rectangle stays at the start of the composition and is one pixel wide, in screen
  // coordinates.
  EXPECT_EQ(CRect(r), CRect(at.x, at.y, at.x + 1, at.y + 16));
  // Closing keeps what was being composed: its bytes arrive as typed.
  ImmSetOpenStatus(imc, FALSE);
  ImmReleaseContext(child, imc);
  std::string got;
  while (PeekMessage(&m, child, WM_CHAR, WM_CHAR, PM_REMOVE)) got += static_cast<char>(m.wParam);
  // Each WM_CHAR carries one byte, so a double-byte character takes more than one message and the
  // bytes are joined before comparing.
  EXPECT_EQ(got, "aに");
  EXPECT_EQ(UiGetImeComposition(child), u"");
  PumpMessages();
  EXPECT_TRUE(CRect(ShownOverSurface(child)).IsRectEmpty());
}

TEST_F(UiTest, WithoutAPointSetTheCompositionFollowsTheCaret) {
  HIMC imc = ImmGetContext(child);
  ImmSetOpenStatus(imc, TRUE);
  // The open status belongs to the window's input context, so it outlasts this release.
  ImmReleaseContext(child, imc);
  child.CreateSolidCaret(2, 12);
  child.SetCaretPos(CPoint(44, 52));
  RECT r{};
  // No composition position was set, so the caret's place is reported, converted from client to
  // screen coordinates.
  ASSERT_TRUE(UiGetInputMethodCursorRect(&r));
  POINT at{44, 52};
  ClientToScreen(child, &at);
  EXPECT_EQ(r.left, at.x);
  EXPECT_EQ(r.top, at.y);
  DestroyCaret();
}
