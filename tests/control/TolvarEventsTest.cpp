// The control's events as a container hears them: a sink connected to the
// event interface the control names (IProvideClassInfo2), and commands made
// through the real paths (keys, the mouse, the replace dialog, automation
// calls). Each command or call tells SelChange and Change at most once.
#include <string>

#include "HostedCtrl.h"
#include "ole/ConnectionPoint.h"
#include "ole/InterfacePtr.h"
#include "testkit/DialogDriver.h"
#include "testkit/MessageBoxRecorder.h"

namespace {

using Events = std::vector<std::string>;

// Records the events by name; onEvent runs inside each one.
class CRecordingSink : public IDispatch {
 public:
  explicit CRecordingSink(const IID& iid) : m_iid(iid) {}
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    // A dispinterface adds no vtable methods of its own to IDispatch, so the same pointer answers
    // for the event interface; its events all arrive through Invoke.
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != m_iid) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    return S_OK;
  }
  // Both counts are constants and nothing here deletes the object: the fixture's unique_ptr owns
  // the sink, so a Release made by the connection cannot free it. The sink must therefore outlive
  // the connection.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(GetTypeInfoCount)(UINT* p) override { return *p = 0, S_OK; }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // The name goes into the list before onEvent runs, so events caused from inside onEvent stand
  // after the one that caused them. An id other than 1 and 2 is kept as text, 7 as "?7", and so
  // fails the comparison instead of going unnoticed.
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    heard.push_back(id == 1 ? "SelChange" : id == 2 ? "Change" : "?" + std::to_string(id));
    if (onEvent) onEvent(id);
    return S_OK;
  }
  // Reading empties the list, so each call gives only what was heard since the last one. Tests
  // call it once after their set-up to drop the events of the set-up itself.
  Events Take() { return std::exchange(heard, {}); }
  Events heard;
  std::function<void(DISPID)> onEvent;

 private:
  IID m_iid;
};

class TolvarEvents : public HostedCtrl {
 protected:
  IID events = IID_NULL;
  std::unique_ptr<CRecordingSink> sink;
  // Non-zero only while the sink is connected; TearDown relies on this, so a test that disconnects
  // by itself must set it back to 0.
  DWORD cookie = 0;
  CMessageBoxRecorder boxes{IDOK};

  void SetUp() override {
    HostedCtrl::SetUp();
    CInterfacePtr<IProvideClassInfo2> pci;
    ASSERT_EQ(site.GetDispatch()->QueryInterface(IID_IProvideClassInfo2, pci.Out()), S_OK);
    // The interface id is asked of the control, as a container without built-in knowledge of it
    // would do. The connection below then depends on the answer being an interface the control
    // really offers.
    ASSERT_EQ(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
    sink = std::make_unique<CRecordingSink>(events);
    ASSERT_TRUE(AfxConnectionAdvise(site.GetDispatch(), events, sink.get(), TRUE, &cookie));
    ::SetFocus(EditHwnd());
    PumpMessages();
  }
  void TearDown() override {
    // Zero when SetUp stopped before the connection was made or when the test has already
    // disconnected. The disconnection comes before the base class's TearDown because it still
    // needs the site's dispatch.
    if (cookie) {
      EXPECT_TRUE(AfxConnectionUnadvise(site.GetDispatch(), events, sink.get(), TRUE, cookie));
    }
    HostedCtrl::TearDown();
  }
  // Reads lVal without converting, so it suits only properties that answer with a long, such as
  // DataLength or SelStart.
  LONG Get(const std::u16string& name) { return Disp().Get(name).result.v.lVal; }
  // The text is the character the key types and stays empty for keys that type none. Messages are
  // pumped before returning, so that the next Take also hears what the key left in the queue.
  void Key(UINT vk, UINT mods = 0, const std::u16string& text = u"") {
    PressKey(EditHwnd(), vk, mods, text);
    PumpMessages();
  }
  // The start of the cell of offset p in the hexadecimal pane (rows from the top).
  POINT CellPoint(int p) {
    // With 16 bytes to a row, offset 5 lies in column 5 of row 0 and offset 20 in column 4 of row
    // 1. The small shifts put the point inside the cell and not on its edge.
    ViewMetrics m = Edit()->Metrics();
    return {HexCellLeft(p % 16, m.w) + 2, (p / 16) * m.h + m.h / 3};
  }
};

TEST_F(TolvarEvents, TheControlNamesItsEventInterfaceInItsClass) {
  EXPECT_EQ(events, IID_DTolvarEvents);
  CInterfacePtr<IProvideClassInfo2> pci;
  ASSERT_EQ(site.GetDispatch()->QueryInterface(IID_IProvideClassInfo2, pci.Out()), S_OK);
  CInterfacePtr<ITypeInfo> cls;
  ASSERT_EQ(pci->GetClassInfo(&cls), S_OK);
  TYPEATTR* a = nullptr;
  ASSERT_EQ(cls->GetTypeAttr(&a), S_OK);
  EXPECT_EQ(a->guid, CLSID_Tolvar);
  EXPECT_EQ(a->typekind, TKIND_COCLASS);
  cls->ReleaseTypeAttr(a);
}

// The rows share one control and each starts from the state the row before left, so their order
// matters. Selecting 15 to 30 tells SelChange, the same call again tells nothing, and 15 to 31
// tells it once more because the caret alone moved.
TEST_F(TolvarEvents, AutomationCallsTellOncePerCall) {
  std::vector<BYTE> data(100);
  const struct {
    const char* what;
    std::function<void()> call;
    Events expected;
  } cases[] = {
      {"SetData at the start", [&] { SetData(data); }, {"Change"}},
      {"Select", [&] { Disp().Call(u"Select", {Var::I4(15), Var::I4(30)}); }, {"SelChange"}},
      {"Select of the same range", [&] { Disp().Call(u"Select", {Var::I4(15), Var::I4(30)}); }, {}},
      {"Select moving only the caret", [&] { Disp().Call(u"Select", {Var::I4(15), Var::I4(31)}); }, {"SelChange"}},
      {"a property read", [&] { Get(u"DataLength"); }, {}},
      {"a property set", [&] { Put(u"ReadOnly", Var::Bool(true)); }, {}},
      {"SetSelData", [&] {
         // ReadOnly is still true from the row before, yet Change is expected: the property does
         // not stop automation calls from writing. The selection moves too, which is why the next
         // SetData has one to bring back to 0.
         Var a = Var::Array(VT_UI1, 3);
         Disp().Call(u"SetSelData", {a, Var::I4(3)});
       }, {"Change", "SelChange"}},
      {"SetData moving the selection back to 0", [&] { SetData(data); }, {"Change", "SelChange"}},
      {"SetData of nothing", [&] { SetData({}); }, {"Change"}},
      {"LoadFrom a missing file", [&] { Disp().Call(u"LoadFrom", {Var::Str(u"/no/such/file")}); }, {}},
      {"GetData", [&] {
         Var a = Var::Array(VT_UI1, 4);
         Disp().Call(u"GetData", {a, Var::I4(4)});
       }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.call();
    PumpMessages();
    EXPECT_EQ(sink->Take(), c.expected);
  }
}

TEST_F(TolvarEvents, LoadFromTellsTheNewData) {
  std::string path = prefix / "data.bin";
  WriteNativeFile(path, std::string(40, 'x'));
  // With the anchor and the caret already at 0 the load has no selection to move, so Change alone
  // is expected. Take then drops whatever this call and the set-up told.
  Disp().Call(u"Select", {Var::I4(0), Var::I4(0)});
  sink->Take();
  Answer r = Disp().Call(u"LoadFrom", {Var::Str(Utf8ToUtf16(path))});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(sink->Take(), Events{"Change"});
}

// What a command must tell, from what it did: Change when the bytes differ
// afterwards, SelChange when the anchor or the caret does, each once.
TEST_F(TolvarEvents, EachUserCommandTellsOnce) {
  SetData({0x41, 0x42, 0x43, 0x44});
  sink->Take();
  const struct {
    const char* what;
    UINT vk;
    UINT mods;
    std::u16string text;
    Events expected;
  } keys[] = {
      // Inserted before offset 0, the caret stays there on the low digit.
      {"the first digit", '4', 0, u"4", {"Change"}},
      {"the second digit", 'A', 0, u"a", {"Change", "SelChange"}},
      {"a selecting move", VK_RIGHT, UI_MOD_SHIFT, u"", {"SelChange"}},
      {"copy", 'C', UI_MOD_CONTROL, u"", {}},
      {"cut", 'X', UI_MOD_CONTROL, u"", {"Change", "SelChange"}},
      {"paste", 'V', UI_MOD_CONTROL, u"", {"Change", "SelChange"}},
      {"undo", 'U', UI_MOD_CONTROL, u"", {"Change", "SelChange"}},
      {"redo", 'R', UI_MOD_CONTROL, u"", {"Change"}},
      {"a move to the start", 'T', UI_MOD_CONTROL, u"", {"SelChange"}},
      {"a move that cannot go on", VK_UP, 0, u"", {}},
      {"select all", 'A', UI_MOD_CONTROL, u"", {"SelChange"}},
      {"Delete of the selection", VK_DELETE, 0, u"", {"Change", "SelChange"}},
      {"Backspace with nothing before", VK_BACK, 0, u"", {}},
  };
  // The keys also run on from one another: the two digits make one byte, the selecting move marks
  // what the cut takes, and the paste needs that cut. A row put in or taken out changes what the
  // later ones should tell.
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    // The selection is read through the properties, apart from the events, so a wrong table row
    // and a wrong event fail separately. Reading a property tells nothing, so these calls add
    // nothing to the list.
    LONG before[2] = {Get(u"SelStart"), Get(u"SelEnd")};
    Key(k.vk, k.mods, k.text);
    LONG after[2] = {Get(u"SelStart"), Get(u"SelEnd")};
    // The table's selection changes are what the keys do.
    EXPECT_EQ(std::count(k.expected.begin(), k.expected.end(), "SelChange") == 1,
              before[0] != after[0] || before[1] != after[1]);
    EXPECT_EQ(sink->Take(), k.expected);
  }
  EXPECT_EQ(Get(u"DataLength"), 0);
}

TEST_F(TolvarEvents, TheMouseTellsEachStepOfTheSelection) {
  SetData(std::vector<BYTE>(64, 0x30));
  sink->Take();
  POINT p = CellPoint(5), q = CellPoint(9);
  UiSendMouse(EditHwnd(), 1, 1, p.x, p.y, MK_LBUTTON, 0);
  PumpMessages();
  EXPECT_EQ(sink->Take(), Events{"SelChange"});
  UiSendMouse(EditHwnd(), 0, 0, q.x, q.y, MK_LBUTTON, 0);
  PumpMessages();
  EXPECT_EQ(sink->Take(), Events{"SelChange"});
  // This last step is at the point the drag had already reached and with no button held, so the
  // selection stays and nothing may be told.
  UiSendMouse(EditHwnd(), 2, 1, q.x, q.y, 0, 0);
  PumpMessages();
  EXPECT_EQ(sink->Take(), Events{});
  EXPECT_EQ(Get(u"SelStart"), 5);
  EXPECT_GT(Get(u"SelEnd"), 5);
}

TEST_F(TolvarEvents, AReplaceAllTellsOneChangeWhileTheDialogStaysOpen) {
  std::vector<BYTE> data;
  for (int i = 0; i < 300; ++i) data.push_back(i % 3 ? 0x00 : 0x41);  // 100 matches
  SetData(data);
  sink->Take();
  CDialogDriver driver;
  Events inDialog;
  // Queued before the key is pressed, because the steps run while Key is still busy with the open
  // dialog. What is heard there is kept in inDialog and checked after the dialog has gone.
  driver.Queue([&](HWND dlg) {
    EXPECT_EQ(sink->Take(), Events{});  // opening it changed nothing
    TypeInto(FindDlgControl(dlg, 1056), u"41");
    TypeInto(FindDlgControl(dlg, 1059), u"42 43");
    ClickDlgButton(dlg, 1026);
    // Told as the button's command ends, not when the dialog closes.
    inDialog = sink->Take();
    ClickDlgButton(dlg, IDCANCEL);
  });
  Key(VK_F5);
  EXPECT_EQ(driver.Answered(), 1);
  ASSERT_FALSE(inDialog.empty());
  EXPECT_EQ(std::count(inDialog.begin(), inDialog.end(), "Change"), 1) << inDialog.size();
  // At most one and perhaps none: whether the replacement moves the selection is left open, only a
  // repeated event is an error.
  EXPECT_LE(std::count(inDialog.begin(), inDialog.end(), "SelChange"), 1);
  EXPECT_EQ(sink->Take(), Events{});
  // Each of the 100 matches grows from one byte to two: 300 + 100 = 400.
  EXPECT_EQ(Get(u"DataLength"), 400);
}

TEST_F(TolvarEvents, ASinkSeesTheCommandDoneAndItsOwnCallsTellOnlyTheirChanges) {
  SetData(std::vector<BYTE>(32, 0x30));
  sink->Take();
  std::vector<LONG> seen;
  int nested = 0;
  // Shift+Right moves the caret from 0 to 1, so the first event sees 1 and selects 3 to 4. That
  // tells a second event, which sees 4; nested is then 1, so no further call is made and the chain
  // ends.
  sink->onEvent = [&](DISPID id) {
    // Inside the event the data and the selection are as the command left them.
    seen.push_back(Get(id == 2 ? u"DataLength" : u"SelEnd"));
    // A call of the sink's own that changes the selection is told by itself,
    // once; one that changes nothing tells nothing.
    if (id == 1 && nested++ == 0) Disp().Call(u"Select", {Var::I4(3), Var::I4(4)});
    if (id == 2) Disp().Call(u"Select", {Var::I4(3), Var::I4(4)});
  };
  Key(VK_RIGHT, UI_MOD_SHIFT);
  EXPECT_EQ(sink->Take(), (Events{"SelChange", "SelChange"}));
  EXPECT_EQ(seen, (std::vector<LONG>{1, 4}));
  EXPECT_EQ(Get(u"SelEnd"), 4);
  seen.clear();
  // The function holds references to locals of this test, while the sink lives on until after
  // TearDown, so it is taken off before they go.
  sink->onEvent = nullptr;
}

TEST_F(TolvarEvents, WithoutASinkNothingIsCalledAndNothingChanges) {
  ASSERT_TRUE(AfxConnectionUnadvise(site.GetDispatch(), events, sink.get(), TRUE, cookie));
  cookie = 0;
  SetData({1, 2, 3});
  Key(VK_RIGHT, UI_MOD_SHIFT);
  // The sink object still exists, only unconnected, so a call made to it by mistake would show up
  // in this list.
  EXPECT_EQ(sink->Take(), Events{});
  EXPECT_EQ(Get(u"SelEnd"), 1);
}

}  // namespace
