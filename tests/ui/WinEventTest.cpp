// What windows tell assistive technology: the window events that hooks hear
// (the window system's own for creation, showing, texts and the caret), and
// the hand-over of a window's accessible object.
#include "UiFixture.h"
#include "ole/InterfacePtr.h"
#include "ole/OleAcc.h"

namespace {

// One recorded event. The function Heard further down shares this name and hides it from there on,
// so later code has to write "struct Heard" or use auto, as the loop in that function does.
struct Heard {
  DWORD event;
  HWND hwnd;
  LONG idObject;
  DWORD time;
};
// Filled by the hook callbacks and shared by all tests here; it outlives a test, so SetUp empties
// it and tests clear it again before counting.
std::vector<Heard> g_heard;
HWINEVENTHOOK g_selfUnhooking = nullptr;

void Hear(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG, DWORD, DWORD time) {
  g_heard.push_back({event, hwnd, idObject, time});
}

// Records like Hear, then removes its own hook from inside the callback. std::exchange nulls the
// global before UnhookWinEvent runs, so a further call cannot unhook the same handle twice.
void HearOnceThenGo(HWINEVENTHOOK h, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD t, DWORD ms) {
  Hear(h, event, hwnd, idObject, idChild, t, ms);
  if (g_selfUnhooking) UnhookWinEvent(std::exchange(g_selfUnhooking, nullptr));
}

bool Heard(DWORD event, HWND hwnd, LONG idObject) {
  for (const auto& e : g_heard)
    if (e.event == event && e.hwnd == hwnd && e.idObject == idObject) return true;
  return false;
}

class WinEventTest : public UiTest {
 protected:
  HWINEVENTHOOK hook = nullptr;
  void SetUp() override {
    UiTest::SetUp();
    g_heard.clear();
    // In-context delivery calls Hear during the call that raises the event, so tests can look at
    // g_heard straight afterwards without pumping messages. The range covers every event; tests
    // that need fewer replace this hook.
    hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &Hear, 0, 0, WINEVENT_INCONTEXT);
    ASSERT_TRUE(hook);
  }
  void TearDown() override {
    // Null when a test has already removed the hook itself.
    if (hook) UnhookWinEvent(hook);
    UiTest::TearDown();
  }
};

// Counts its references; answers only IUnknown.
class CCounted : public IUnknown {
 public:
  // Starts at 1 for the test's own reference. Release never deletes, so the object can live on the
  // stack and its count can still be read afterwards.
  ULONG refs = 1;
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    *ppv = riid == IID_IUnknown ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
};

}  // namespace

TEST_F(WinEventTest, TheWindowSystemTellsOfWindowsAndTheCaret) {
  CLogWnd extra;
  LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
  ASSERT_TRUE(extra.Create(cls, "x", WS_CHILD, CRect(0, 0, 20, 20), &frame, 7));
  EXPECT_TRUE(Heard(EVENT_OBJECT_CREATE, extra.m_hWnd, OBJID_WINDOW));
  extra.ShowWindow(SW_SHOW);
  EXPECT_TRUE(Heard(EVENT_OBJECT_SHOW, extra.m_hWnd, OBJID_WINDOW));
  extra.ShowWindow(SW_HIDE);
  EXPECT_TRUE(Heard(EVENT_OBJECT_HIDE, extra.m_hWnd, OBJID_WINDOW));
  extra.SetWindowText("y");
  EXPECT_TRUE(Heard(EVENT_OBJECT_NAMECHANGE, extra.m_hWnd, OBJID_WINDOW));
  extra.DestroyWindow();

  CreateCaret(child.m_hWnd, nullptr, 1, 10);
  // Drops what creating the caret caused, so only the move can satisfy the next check.
  g_heard.clear();
  SetCaretPos(5, 6);
  EXPECT_TRUE(Heard(EVENT_OBJECT_LOCATIONCHANGE, child.m_hWnd, OBJID_CARET));
  DestroyCaret();
}

TEST_F(WinEventTest, HooksHearTheirRangeUntilUnhooked) {
  // The fixture's hook hears every event and would record the value change too, spoiling the count
  // of one.
  UnhookWinEvent(hook);
  hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &Hear, 0, 0, WINEVENT_INCONTEXT);
  EXPECT_TRUE(IsWinEventHookInstalled(EVENT_OBJECT_NAMECHANGE));
  EXPECT_FALSE(IsWinEventHookInstalled(EVENT_OBJECT_VALUECHANGE));
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, child.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, child.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].event, static_cast<DWORD>(EVENT_OBJECT_NAMECHANGE));
  EXPECT_EQ(g_heard[0].idObject, OBJID_CLIENT);
  EXPECT_TRUE(UnhookWinEvent(hook));
  EXPECT_FALSE(UnhookWinEvent(hook));
  // The handle is spent; left set, TearDown would unhook it again.
  hook = nullptr;
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, child.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  EXPECT_EQ(g_heard.size(), 1u);
  // A range whose lower end lies above its upper end is refused.
  EXPECT_FALSE(SetWinEventHook(EVENT_MAX, EVENT_MIN, nullptr, &Hear, 0, 0, 0));
}

// An event's time is on the clock of the messages, which a test may hold.
TEST_F(WinEventTest, AnEventIsTimedByTheMessageClock) {
  CVirtualClock clock;
  clock.Advance(5000);
  g_heard.clear();
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, child.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  ASSERT_EQ(g_heard.size(), 1u);
  // Exact equality needs a clock that stands still between the event and this call.
  EXPECT_EQ(g_heard[0].time, GetTickCount());
}

TEST_F(WinEventTest, AHookMayGoWhileTheEventIsTold) {
  g_selfUnhooking = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &HearOnceThenGo, 0, 0, WINEVENT_INCONTEXT);
  // Both hooks hear this event, and one leaves while it is being delivered; the next event reaches
  // only the fixture's hook, giving 2 + 1 = 3.
  NotifyWinEvent(EVENT_OBJECT_FOCUS, child.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, child.m_hWnd, OBJID_CLIENT, CHILDID_SELF);
  // Twice by the lasting hook, once by the one that went.
  EXPECT_EQ(g_heard.size(), 3u);
  EXPECT_EQ(g_selfUnhooking, nullptr);
}

TEST_F(WinEventTest, AnObjectHandedOverIsTakenOnceAndOnlyByItsNumber) {
  CCounted obj;
  LRESULT r = LresultFromObject(IID_IUnknown, 0, &obj);
  ASSERT_GT(r, 0);
  // The hand-over holds a reference of its own: 1 + 1 = 2.
  EXPECT_EQ(obj.refs, 2u);
  void* p = nullptr;
  // A wrong number yields nothing and does not use up the pending object, which the next call
  // still gets.
  EXPECT_EQ(ObjectFromLresult(r + 1, IID_IUnknown, 0, &p), E_INVALIDARG);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(ObjectFromLresult(r, IID_IUnknown, 0, &p), S_OK);
  EXPECT_EQ(p, &obj);
  // Taking the object passes the held reference to the caller, so the count stays 2 until the
  // Release below brings it to 1.
  EXPECT_EQ(obj.refs, 2u);
  static_cast<IUnknown*>(p)->Release();
  EXPECT_EQ(ObjectFromLresult(r, IID_IUnknown, 0, &p), E_INVALIDARG);
  EXPECT_EQ(obj.refs, 1u);
  // CCounted refuses this interface, and the failure comes back as a negative result, distinct
  // from the positive numbers that stand for objects.
  EXPECT_LT(LresultFromObject(IID_IAccessible, 0, &obj), 0);
}

TEST_F(WinEventTest, AWindowThatDoesNotAnswerHasTheStandardObject) {
  CInterfacePtr<IAccessible> acc;
  ASSERT_EQ(AccessibleObjectFromWindow(frame.m_hWnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, acc.Out()),
            S_OK);
  VARIANT self, role;
  VariantInit(&self);
  self.vt = VT_I4;
  ASSERT_EQ(acc->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLIENT);
  BSTR name = nullptr;
  ASSERT_EQ(acc->get_accName(self, &name), S_OK);
  EXPECT_EQ(BstrToUtf16(name), u"frame");
  // The caller owns the returned string and must free it.
  SysFreeString(name);
  // The standard object answers for the window itself; a child number such as 3 is an invalid
  // argument.
  self.lVal = 3;
  EXPECT_EQ(acc->get_accRole(self, &role), E_INVALIDARG);
  EXPECT_EQ(AccessibleObjectFromWindow(nullptr, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, acc.Out()),
            E_INVALIDARG);
}
