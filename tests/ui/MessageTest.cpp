/*
 * Puts messages through the queue and checks what arrives: posted and sent messages, keys, input
 * method text, paint, timers and quit. A test starts something with calls such as PostMessage,
 * PressKey or SetTimer, lets PumpMessages, a clock step or a hand-written loop serve the queue,
 * and compares what the windows recorded in lists such as msgs and preTranslated. Where a worker
 * thread writes a plain variable, the test reads it only after join; values needed earlier are
 * atomics.
 */
#include <unistd.h>

#include <atomic>
#include <thread>

#include "UiFixture.h"

TEST_F(UiTest, PostedMessagesComeInOrderAndPreTranslationWalksUpTheParents) {
  child.PostMessage(WM_USER + 1);
  child.PostMessage(WM_USER + 2);
  frame.PostMessage(WM_USER + 3);
  PumpMessages();
  EXPECT_EQ(child.Only(WM_USER, WM_USER + 10), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  // The frame saw its child's messages before they were dispatched, and its own.
  EXPECT_EQ(child.preTranslated, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(frame.preTranslated, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST_F(UiTest, AParentThatConsumesCharactersKeepsThemFromTheChild) {
  frame.consumeChars = TRUE;
  PressKey(child, 'A', 0, u"a");
  PumpMessages();
  EXPECT_TRUE(child.Only(WM_CHAR, WM_CHAR).empty());
  EXPECT_EQ(child.Only(WM_KEYDOWN, WM_KEYDOWN).size(), 1u);
  // Pre-translation starts at the child and goes up, so the child's hook had already seen the
  // WM_CHAR when the frame consumed it. That is why both counts agree although the character was
  // never dispatched.
  EXPECT_EQ(frame.preTranslated.size(), child.preTranslated.size());
}

TEST_F(UiTest, SendMessageFromAnotherThreadRunsOnTheWindowThreadAndWaits) {
  struct CAnswer : CLogWnd {
    std::thread::id seenOn;
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
      if (m == WM_USER + 7) {
        seenOn = std::this_thread::get_id();
        return static_cast<LRESULT>(wp * 2);
      }
      return CLogWnd::WindowProc(m, wp, lp);
    }
  } w;
  ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "w", WS_CHILD, 0, 0, 10, 10, frame, nullptr));
  LRESULT result = 0;
  std::thread worker([&] { result = ::SendMessage(w.m_hWnd, WM_USER + 7, 21, 0); });
  // The worker blocks until this thread takes the message.
  while (w.seenOn == std::thread::id()) PumpMessages();
  // seenOn is set inside WindowProc, before the worker's SendMessage has returned, so the end of
  // the loop does not yet mean that result is written; join does.
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(w.seenOn, std::this_thread::get_id());
  w.DestroyWindow();
}

TEST_F(UiTest, TranslatedKeysGiveCodePage932CharactersThatPeekMessageCollects) {
  struct Case {
    UINT vk;
    UINT mods;
    std::u16string text;
    std::string chars;
  };
  // Control with a letter gives the letter's low five bits, even without text: 'Z' is 0x5A, and
  // 0x5A & 0x1F is 0x1A. A double-byte character comes as two WM_CHAR messages, lead byte first,
  // and an arrow key gives none.
  const Case cases[] = {
      {'A', 0, u"a", "a"},           {'A', UI_MOD_CONTROL, u"\x01", "\x01"}, {'Z', UI_MOD_CONTROL, u"", "\x1a"},
      {VK_BACK, 0, u"\b", "\x08"},   {VK_TAB, 0, u"\t", "\x09"},            {VK_RETURN, 0, u"\r", "\x0d"},
      {VK_ESCAPE, 0, u"\x1b", "\x1b"}, {'1', 0, u"あ", "\x82\xa0"},           {VK_LEFT, 0, u"", ""},
  };
  for (const Case& c : cases) {
    PressKey(child, c.vk, c.mods, c.text);
    MSG m;
    // Take the key-down out the way a message loop does, then collect the characters.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, c.vk);
    // The high bit means down, hence the test for a negative value. The state follows the messages
    // taken out so far, so a key-up still in the queue does not count.
    EXPECT_LT(GetKeyState(static_cast<int>(c.vk)), 0) << "down as of this message";
    EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, (c.mods & UI_MOD_CONTROL) != 0);
    TranslateMessage(&m);
    std::string got;
    while (PeekMessage(&m, child, WM_CHAR, WM_CHAR, PM_REMOVE)) got += static_cast<char>(m.wParam);
    EXPECT_EQ(got, c.chars) << c.vk;
    PumpMessages();
  }
}

TEST_F(UiTest, ACommittedInputMethodStringArrivesAsBytesAllPostedBeforeTheFirstIsHandled) {
  // Closed: the window takes no composition.
  UiSendImeCommit(child, u"日本");
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, child, WM_CHAR, WM_CHAR, PM_NOREMOVE));
  HIMC imc = ImmGetContext(child);
  ImmSetOpenStatus(imc, TRUE);
  EXPECT_TRUE(ImmGetOpenStatus(imc));
  ImmReleaseContext(child, imc);
  UiSendImeCommit(child, u"日本a");
  std::string got;
  while (PeekMessage(&m, child, WM_CHAR, WM_CHAR, PM_REMOVE)) got += static_cast<char>(m.wParam);
  EXPECT_EQ(got, "日本a");  // code page 932 bytes
  // Two bytes for each kanji and one for the letter, 2 + 2 + 1; UTF-8 would give 3 + 3 + 1 = 7.
  EXPECT_EQ(got.size(), 5u);
}

TEST_F(UiTest, PaintComesOnceForSeveralInvalidationsWhenTheQueueIsEmpty) {
  child.InvalidateRect(CRect(0, 0, 10, 10), FALSE);
  child.InvalidateRect(CRect(50, 50, 60, 60), FALSE);
  child.PostMessage(WM_USER + 1);
  PumpMessages();
  EXPECT_EQ(child.paints, 1);
  // The posted message went first.
  std::vector<UINT> order = child.Only(WM_PAINT, WM_USER + 1);
  // The range from WM_PAINT to WM_USER + 1 spans many other message numbers, so those are dropped
  // before the order is compared.
  std::vector<UINT> interesting;
  for (UINT m : order)
    if (m == WM_PAINT || m == WM_USER + 1) interesting.push_back(m);
  EXPECT_EQ(interesting, (std::vector<UINT>{WM_USER + 1, WM_PAINT}));
  RECT r;
  EXPECT_FALSE(GetUpdateRect(child, &r, FALSE));  // the default handling validated it
  PumpMessages();
  EXPECT_EQ(child.paints, 1);
}

TEST_F(UiTest, TimersFireOnTheVirtualClockOnly) {
  CVirtualClock clock;
  child.SetTimer(10001, 30);
  PumpMessages();
  EXPECT_TRUE(child.Only(WM_TIMER, WM_TIMER).empty());
  // Advance delivers the due timers itself, as no PumpMessages follows. With a period of 30,
  // nothing is due at 29.
  clock.Advance(29);
  EXPECT_TRUE(child.Only(WM_TIMER, WM_TIMER).empty());
  clock.Advance(1);
  EXPECT_EQ(child.Only(WM_TIMER, WM_TIMER).size(), 1u);
  // Going from 30 to 120 passes 60, 90 and 120; each gives a WM_TIMER of its own, so the total is
  // 1 + 3 = 4.
  clock.Advance(90);
  EXPECT_EQ(child.Only(WM_TIMER, WM_TIMER).size(), 4u);
  EXPECT_EQ(child.msgs.back().wParam, 10001u);
  EXPECT_TRUE(child.KillTimer(10001));
  clock.Advance(300);
  EXPECT_EQ(child.Only(WM_TIMER, WM_TIMER).size(), 4u);
  EXPECT_FALSE(child.KillTimer(10001));
}

TEST_F(UiTest, QuitEndsTheLoop) {
  PostQuitMessage(3);
  MSG m;
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(UiTest, KeysArriveWithTheirVirtualKeyCodes) {
  const UINT keys[] = {'A',      'Z',       '0',     '9',    VK_F1,    VK_F12,    VK_LEFT,   VK_UP,
                       VK_RIGHT, VK_DOWN,   VK_PRIOR, VK_NEXT, VK_HOME, VK_END,   VK_INSERT, VK_DELETE,
                       VK_ESCAPE, VK_TAB,   VK_RETURN, VK_BACK, VK_SHIFT, VK_CONTROL};
  for (UINT vk : keys) {
    child.msgs.clear();
    PressKey(child, vk);
    PumpMessages();
    std::vector<MSG> downs, ups;
    for (const MSG& m : child.msgs) {
      if (m.message == WM_KEYDOWN) downs.push_back(m);
      if (m.message == WM_KEYUP) ups.push_back(m);
    }
    ASSERT_EQ(downs.size(), 1u) << vk;
    EXPECT_EQ(downs[0].wParam, vk);
    EXPECT_EQ(LOWORD(downs[0].lParam), 1) << "repeat count";
    ASSERT_EQ(ups.size(), 1u) << vk;
    EXPECT_NE(static_cast<DWORD>(ups[0].lParam) & 0x80000000u, 0u) << "transition bit of a release";
  }
  // Alt with a key, F10 and the Kanji key are system keys.
  child.msgs.clear();
  PressKey(child, 'F', UI_MOD_ALT, u"f");
  PressKey(child, VK_KANJI);
  PumpMessages();
  std::vector<WPARAM> sys;
  for (const MSG& m : child.msgs)
    if (m.message == WM_SYSKEYDOWN) sys.push_back(m.wParam);
  EXPECT_EQ(sys, (std::vector<WPARAM>{'F', VK_KANJI}));
}

TEST_F(UiTest, TheKanjiKeyOpensAndClosesTheInputMethod) {
  HIMC imc = ImmGetContext(child);
  EXPECT_FALSE(ImmGetOpenStatus(imc));
  PressKey(child, VK_KANJI);
  // The test itself pumps nothing between the press and this check, so the status must already
  // have changed when PressKey returns.
  EXPECT_TRUE(ImmGetOpenStatus(imc));
  PressKey(child, VK_KANJI);
  EXPECT_FALSE(ImmGetOpenStatus(imc));
  COMPOSITIONFORM cf{CFS_FORCEPOSITION, {24, 30}, {0, 0, 0, 0}};
  EXPECT_TRUE(ImmSetCompositionWindow(imc, &cf));
  COMPOSITIONFORM back{};
  EXPECT_TRUE(ImmGetCompositionWindow(imc, &back));
  EXPECT_EQ(back.ptCurrentPos.x, 24);
  EXPECT_EQ(back.dwStyle, static_cast<DWORD>(CFS_FORCEPOSITION));
  ImmReleaseContext(child, imc);
}

TEST_F(UiTest, AWorkerThreadHasAQueueOfItsOwn) {
  std::atomic<DWORD> tid{0};
  std::vector<UINT> got;
  std::thread worker([&] {
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue, as on the original platform
    // Published only after the PeekMessage above has made the queue, because PostThreadMessage
    // fails for a thread that has none.
    tid = GetCurrentThreadId();
    while (GetMessage(&m, nullptr, 0, 0)) got.push_back(m.message);
  });
  while (!tid) std::this_thread::yield();
  EXPECT_NE(tid.load(), GetCurrentThreadId());
  EXPECT_TRUE(PostThreadMessage(tid, WM_USER + 5, 0, 0));
  EXPECT_TRUE(PostThreadMessage(tid, WM_USER + 6, 0, 0));
  EXPECT_TRUE(PostThreadMessage(tid, WM_QUIT, 0, 0));
  worker.join();
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));
  EXPECT_FALSE(PostThreadMessage(0x7FFFFFF0, WM_USER, 0, 0));
}

TEST_F(UiTest, ARealTimerWakesGetMessage) {
  child.SetTimer(7, 20);
  // A watchdog ends the wait if the timer never comes.
  std::atomic<bool> stop{false};
  // Looks at stop every 10 ms for at most 1000 rounds, about 10 seconds, then posts a message so
  // that GetMessage returns.
  std::thread watchdog([&] {
    for (int i = 0; i < 1000 && !stop; ++i) usleep(10000);
    if (!stop) child.PostMessage(WM_USER + 99);
  });
  MSG m;
  UINT got = 0;
  while (GetMessage(&m, nullptr, 0, 0)) {
    DispatchMessage(&m);
    if (m.message == WM_TIMER || m.message == WM_USER + 99) {
      got = m.message;
      break;
    }
  }
  stop = true;
  watchdog.join();
  child.KillTimer(7);
  EXPECT_EQ(got, static_cast<UINT>(WM_TIMER));
}

TEST_F(UiTest, MsgWaitServesWhatIsSentAndEndsOnAMessageOrTheTime) {
  PumpMessages();
  // Nothing comes: the time runs out.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT), WAIT_TIMEOUT);
  // A worker's send is served during the wait; its post then ends the wait.
  std::atomic<LRESULT> sent{0};
  std::thread worker([&] {
    // The added 1 tells a returned length of 0 from the initial 0 of a send that was never
    // answered.
    sent = ::SendMessage(child.m_hWnd, WM_GETTEXTLENGTH, 0, 0) + 1;
    child.PostMessage(WM_USER + 3);
  });
  // With no handles in the list, WAIT_OBJECT_0 + 0 stands for a message in the queue. The worker
  // can post only after its send has returned, so the wait must serve the send first.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
  worker.join();
  EXPECT_GT(sent.load(), 0);
  PumpMessages();
  EXPECT_EQ(child.Only(WM_USER + 3, WM_USER + 3).size(), 1u);
  HANDLE h = nullptr;
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &h, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
}
