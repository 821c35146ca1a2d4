// The control's diagnostic interface: what a host reads inside the control
// without knowing its class (the editor's state, the cells, the drawing
// calls), on the control's own identity, and refusals that say what is wrong.
#include "HostedCtrl.h"
#include "shell/TolvarDiag.h"

namespace {

// Reads the inside of a hosted control through a second dispatch interface, which QueryDiag asks
// any of the control's interfaces for. The caller owns the reference it returns. The fixture keeps
// one such pointer for the length of a test and changes the control through its ordinary
// interface, then compares what the diagnostic one reports. The last test works without the
// fixture, on a control that never gets a window.
IDispatch* QueryDiag(IUnknown* p) {
  IDispatch* d = nullptr;
  EXPECT_EQ(p->QueryInterface(IID_DTolvarDiag, reinterpret_cast<void**>(&d)), S_OK);
  return d;
}

class TolvarDiag : public HostedCtrl {
 protected:
  // The diagnostic interface holds a reference to the control, so it goes first; otherwise the
  // control would still be held while its host is taken down.
  void TearDown() override {
    SafeRelease(m_pDiag);
    HostedCtrl::TearDown();
  }
  // Asks for the interface at first use and keeps it, so that repeated calls in a test add just
  // one reference for TearDown to release.
  CDispDriver Diag() {
    if (!m_pDiag) m_pDiag = QueryDiag(site.GetDispatch());
    return CDispDriver(m_pDiag);
  }
  IDispatch* m_pDiag = nullptr;
};

TEST_F(TolvarDiag, AnswersTheEditorsStateOnTheControlsIdentity) {
  SetData({0x82, 0xA0, 0x41, 0x00});
  Disp().Call(u"Select", {Var::I4(1), Var::I4(3)});
  PumpMessages();
  EXPECT_EQ(Diag().Get(u"Anchor").result.v.lVal, 1);
  EXPECT_EQ(Diag().Get(u"caret").result.v.lVal, 3);  // names as automation compares them
  EXPECT_EQ(Diag().Get(u"DataLength").result.v.lVal, 4);
  EXPECT_EQ(Diag().Get(u"TextPane").result.v.boolVal, VARIANT_FALSE);
  EXPECT_EQ(Diag().Get(u"Modified").result.v.boolVal, VARIANT_FALSE);

  // One object: the interfaces of the control reach it and it reaches them.
  IUnknown *viaDiag = nullptr, *viaCtrl = nullptr;
  ASSERT_EQ(m_pDiag->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaDiag)), S_OK);
  ASSERT_EQ(site.GetDispatch()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaCtrl)), S_OK);
  // COM promises that one object gives the same IUnknown pointer whichever interface is asked, so
  // equal pointers prove a single object.
  EXPECT_EQ(viaDiag, viaCtrl);
  viaDiag->Release();
  viaCtrl->Release();
  // Hidden: no type information, and not a member of _DTolvar either.
  UINT n = 7;
  EXPECT_EQ(m_pDiag->GetTypeInfoCount(&n), S_OK);
  EXPECT_EQ(n, 0u);
  HRESULT hr = S_OK;
  Disp().Id(u"Anchor", &hr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
}

TEST_F(TolvarDiag, CellsAreTheOnesThatExist) {
  SetData({0x82, 0xA0, 0x41, 0x00});
  // A range is cut to the cells that exist, and one starting at or behind the end gives an empty
  // array, not an error. The last row would overflow a 32-bit sum of start and count. In a cell
  // the low eight bits are the data byte and the bits above classify it: 0x0482 and 0x08A0 are the
  // two halves of one character.
  const struct {
    LONG from, count;
    std::vector<LONG> cells;
  } cases[] = {
      {0, 100, {0x0482, 0x08A0, 0x41, 0x0200}},
      {1, 2, {0x08A0, 0x41}},
      {3, 5, {0x0200}},
      {4, 1, {}},
      {0x7FFFFFFF, 0x7FFFFFFF, {}},
  };
  for (const auto& c : cases) {
    Answer a = Diag().Call(u"Cells", {Var::I4(c.from), Var::I4(c.count)});
    ASSERT_EQ(a.hr, S_OK) << c.from;
    ASSERT_EQ(a.result.v.vt, VT_ARRAY | VT_I4);
    // An empty array has an upper bound one below its lower bound, so hi - lo + 1 yields 0.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(a.result.v.parray, 1, &lo);
    SafeArrayGetUBound(a.result.v.parray, 1, &hi);
    const LONG* p = static_cast<const LONG*>(a.result.v.parray->pvData);
    EXPECT_EQ(std::vector<LONG>(p, p + (hi - lo + 1)), c.cells) << c.from << " " << c.count;
  }
  Answer negative = Diag().Call(u"Cells", {Var::I4(-1), Var::I4(2)});
  EXPECT_EQ(negative.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(negative.excep.scode, CTL_E_ILLEGALFUNCTIONCALL);
  EXPECT_EQ(Diag().Call(u"Cells", {Var::I4(0)}).hr, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Diag().Call(u"Cells", {Var::Str(u"zero"), Var::I4(1)}).hr, DISP_E_TYPEMISMATCH);
}

TEST_F(TolvarDiag, DrawingCallsOfTheControlAndTheEditorAreRecordedAndTaken) {
  SetData({0x41, 0x42});
  ASSERT_EQ(Diag().Call(u"RecordDraws", {Var::Bool(true)}).hr, S_OK);
  Put(u"FixBackColor", Var::I4(255));
  // Fetches the recorded calls and empties the record. Each row is itself an array of variants,
  // indexed by the kDraw constants. The rows belong to the answer, which dies with the lambda, so
  // window and call are copied out as strings.
  auto take = [&] {
    std::vector<std::pair<std::string, std::string>> calls;  // window, call
    Answer a = Diag().Call(u"TakeDraws", {});
    EXPECT_EQ(a.result.v.vt, VT_ARRAY | VT_VARIANT);
    LONG hi = -1;
    SafeArrayGetUBound(a.result.v.parray, 1, &hi);
    const VARIANT* rows = static_cast<const VARIANT*>(a.result.v.parray->pvData);
    for (LONG i = 0; i <= hi; ++i) {
      const VARIANT* f = static_cast<const VARIANT*>(rows[i].parray->pvData);
      std::string window = BstrToAnsi(f[kDrawWindow].bstrVal).str(), call = BstrToAnsi(f[kDrawCall].bstrVal).str();
      // Recording began before FixBackColor became 255, so a fill by the control must already
      // carry that colour.
      if (call == "FillRect" && window == "control") {
        EXPECT_EQ(f[kDrawBkColor].ulVal, 255u);
      }
      calls.push_back({window, call});
    }
    return calls;
  };
  auto calls = take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), std::make_pair(std::string("control"), std::string("FillRect"))),
            calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), std::make_pair(std::string("editor"), std::string("TextOut"))),
            calls.end());
  EXPECT_TRUE(take().empty());  // taken by the last call
  ASSERT_EQ(Diag().Call(u"RecordDraws", {Var::Bool(false)}).hr, S_OK);
  // Changes the colour as before, but with recording off nothing may be noted.
  Put(u"FixBackColor", Var::I4(0));
  EXPECT_TRUE(take().empty());
}

TEST(TolvarDiagWithoutWindow, EveryMemberRaisesUntilTheEditorExists) {
  CTempPrefix prefix;
  CTolvarCtrl* ctrl = new CTolvarCtrl;
  IDispatch* diag = QueryDiag(static_cast<IDispatch*>(ctrl));
  ASSERT_NE(diag, nullptr);
  CDispDriver d(diag);
  for (const char16_t* name : {u"Anchor", u"DataLength", u"CaretShown"}) {
    Answer a = d.Get(name);
    EXPECT_EQ(a.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(a.excep.scode, CTL_E_ILLEGALFUNCTIONCALL);
    EXPECT_EQ(a.Description().str(), std::string(kNoWindowText));
  }
  EXPECT_EQ(d.Call(u"TakeDraws", {}).hr, DISP_E_EXCEPTION);
  HRESULT hr = S_OK;
  d.Id(u"Frobnicate", &hr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  // The interface holds the control: releasing the control's own reference
  // first leaves it alive until the interface goes.
  static_cast<IDispatch*>(ctrl)->Release();
  // The error is the expected answer: it shows the object still alive and able to refuse after its
  // first reference is gone.
  EXPECT_EQ(d.Get(u"Caret").hr, DISP_E_EXCEPTION);
  diag->Release();
}

}  // namespace
