// A control's connection points through a small control of the test's own:
// connecting and letting go of sinks, the errors of each step, the sinks'
// references, events fired to every sink while sinks come and go, and the
// class library's helpers a container uses.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ole/ConnectionPoint.h"
#include "ole/InterfacePtr.h"
#include "ole/OleControl.h"

namespace {

const CLSID kEventsClsid = {0x5E1A7C00, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 9}};
const IID kEventsIid = {0x5E1A7C01, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 9}};
const IID kPrimaryIid = {0x5E1A7C02, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 9}};

class CEventCtrl : public COleControl {
 public:
  CEventCtrl() { InitializeIIDs(&kPrimaryIid, &kEventsIid); }
  IUnknown* Unknown() { return static_cast<IDispatch*>(this); }
  STDMETHOD(GetClassID)(CLSID* p) override { return *p = kEventsClsid, S_OK; }
  const AFX_DISPMAP& GetDispatchMap() const override {
    static const AFX_DISPMAP map = {DispFunction("Ping", 1, &CEventCtrl::Ping, VT_EMPTY, {})};
    return map;
  }
  void Ping() { FireEvent(7, EVENT_PARAM(VTS_NONE)); }
};

// A sink that answers the event interface (or not), counts its references
// and records the events it hears; onEvent runs inside each call.
class CSink : public IDispatch {
 public:
  explicit CSink(bool bAnswers = true) : m_bAnswers(bAnswers) {}
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (riid == IID_IUnknown || (m_bAnswers && riid == kEventsIid)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  STDMETHOD(GetTypeInfoCount)(UINT* p) override { return *p = 0, S_OK; }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID, WORD wFlags, DISPPARAMS* dp, VARIANT* pResult, EXCEPINFO*,
                    UINT*) override {
    EXPECT_EQ(riid, IID_NULL);
    EXPECT_EQ(wFlags, DISPATCH_METHOD);
    EXPECT_EQ(dp->cArgs, 0u);
    EXPECT_EQ(pResult, nullptr);
    heard.push_back(id);
    if (onEvent) onEvent();
    return S_OK;
  }
  ULONG refs = 1;  // the test's own
  std::vector<DISPID> heard;
  std::function<void()> onEvent;

 private:
  bool m_bAnswers;
};

CInterfacePtr<IConnectionPoint> EventPoint(IUnknown* pCtrl) {
  CInterfacePtr<IConnectionPointContainer> cpc;
  EXPECT_EQ(pCtrl->QueryInterface(IID_IConnectionPointContainer, cpc.Out()), S_OK);
  CInterfacePtr<IConnectionPoint> cp;
  if (cpc) {
    EXPECT_EQ(cpc->FindConnectionPoint(kEventsIid, &cp), S_OK);
  }
  return cp;
}

TEST(ConnectionPoint, OnePointForTheEventInterface) {
  CEventCtrl* c = new CEventCtrl;
  CInterfacePtr<IConnectionPointContainer> cpc;
  ASSERT_EQ(c->QueryInterface(IID_IConnectionPointContainer, cpc.Out()), S_OK);
  CInterfacePtr<IConnectionPoint> cp;
  EXPECT_EQ(cpc->FindConnectionPoint(kPrimaryIid, &cp), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(cp.Get(), nullptr);
  ASSERT_EQ(cpc->FindConnectionPoint(kEventsIid, &cp), S_OK);
  IID iid = IID_NULL;
  EXPECT_EQ(cp->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, kEventsIid);
  CInterfacePtr<IConnectionPointContainer> back;
  EXPECT_EQ(cp->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back.Get(), cpc.Get());
  CInterfacePtr<IEnumConnections> conns;
  EXPECT_EQ(cp->EnumConnections(&conns), E_NOTIMPL);

  // The enumeration finds the same point, once.
  CInterfacePtr<IEnumConnectionPoints> e;
  ASSERT_EQ(cpc->EnumConnectionPoints(&e), S_OK);
  IConnectionPoint* got[2] = {nullptr, nullptr};
  ULONG n = 9;
  EXPECT_EQ(e->Next(2, got, &n), S_FALSE);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(got[0], cp.Get());
  got[0]->Release();
  EXPECT_EQ(e->Skip(1), S_FALSE);
  EXPECT_EQ(e->Reset(), S_OK);
  CInterfacePtr<IEnumConnectionPoints> clone;
  ASSERT_EQ(e->Clone(&clone), S_OK);
  EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);
  got[0]->Release();
  EXPECT_EQ(clone->Next(1, got, nullptr), S_FALSE);

  // The class and the event interface for a container.
  CInterfacePtr<IProvideClassInfo2> pci;
  ASSERT_EQ(c->QueryInterface(IID_IProvideClassInfo2, pci.Out()), S_OK);
  GUID g = IID_NULL;
  EXPECT_EQ(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &g), S_OK);
  EXPECT_EQ(g, kEventsIid);
  EXPECT_EQ(pci->GetGUID(2, &g), E_INVALIDARG);
  CInterfacePtr<ITypeInfo> ti;
  EXPECT_EQ(pci->GetClassInfo(&ti), TYPE_E_CANTLOADLIBRARY);  // this control has no library
  cp.Release();
  cpc.Release();
  pci.Release();
  c->Release();
}

TEST(ConnectionPoint, AdviseHoldsTheSinkUntilUnadvise) {
  CEventCtrl* c = new CEventCtrl;
  CInterfacePtr<IConnectionPoint> cp = EventPoint(c->Unknown());
  ASSERT_TRUE(cp);
  CSink a, b, deaf(false);
  DWORD ca = 0, cb = 0, cd = 5;
  EXPECT_EQ(cp->Advise(nullptr, &ca), E_POINTER);
  EXPECT_EQ(cp->Advise(&deaf, &cd), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cd, 0u);
  EXPECT_EQ(deaf.refs, 1u);
  ASSERT_EQ(cp->Advise(&a, &ca), S_OK);
  ASSERT_EQ(cp->Advise(&b, &cb), S_OK);
  EXPECT_NE(ca, 0u);
  EXPECT_NE(ca, cb);
  EXPECT_EQ(a.refs, 2u);

  c->Ping();
  EXPECT_EQ(a.heard, std::vector<DISPID>{7});
  EXPECT_EQ(b.heard, std::vector<DISPID>{7});

  EXPECT_EQ(cp->Unadvise(ca), S_OK);
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(cp->Unadvise(ca), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(cp->Unadvise(0), CONNECT_E_NOCONNECTION);
  // A cookie is never given twice, so the stale one cannot cut another sink.
  DWORD again = 0;
  ASSERT_EQ(cp->Advise(&a, &again), S_OK);
  EXPECT_NE(again, ca);
  EXPECT_EQ(cp->Unadvise(again), S_OK);
  c->Ping();
  EXPECT_EQ(a.heard.size(), 1u);
  EXPECT_EQ(b.heard.size(), 2u);

  // The control's going lets go of the sinks still connected.
  cp.Release();
  c->Release();
  EXPECT_EQ(b.refs, 1u);
}

TEST(ConnectionPoint, SinksMayComeAndGoWhileAnEventIsFired) {
  CEventCtrl* c = new CEventCtrl;
  CInterfacePtr<IConnectionPoint> cp = EventPoint(c->Unknown());
  ASSERT_TRUE(cp);
  CSink first, second, late;
  DWORD c1 = 0, c2 = 0, cLate = 0;
  ASSERT_EQ(cp->Advise(&first, &c1), S_OK);
  ASSERT_EQ(cp->Advise(&second, &c2), S_OK);
  // The first lets go of itself and of the second and connects another:
  // the second hears nothing more, the new one only the next event.
  bool bOnce = true;
  first.onEvent = [&] {
    if (!std::exchange(bOnce, false)) return;
    EXPECT_EQ(cp->Unadvise(c1), S_OK);
    EXPECT_EQ(cp->Unadvise(c2), S_OK);
    EXPECT_EQ(cp->Advise(&late, &cLate), S_OK);
  };
  c->Ping();
  EXPECT_EQ(first.heard.size(), 1u);
  EXPECT_TRUE(second.heard.empty());
  EXPECT_TRUE(late.heard.empty());
  EXPECT_EQ(first.refs, 1u);
  EXPECT_EQ(second.refs, 1u);
  c->Ping();
  EXPECT_EQ(first.heard.size(), 1u);
  EXPECT_EQ(late.heard.size(), 1u);

  // A sink that drops the container's last reference to the control while
  // it is called: the control lives until the event is over.
  cp.Release();
  late.onEvent = [&] { c->Release(); };
  c->Ping();
  EXPECT_EQ(late.refs, 1u);
}

TEST(ConnectionPoint, TheClassLibrarysHelpersCountTheSinkOrNot) {
  CEventCtrl* c = new CEventCtrl;
  CSink sink, deaf(false);
  DWORD cookie = 0;
  EXPECT_FALSE(AfxConnectionAdvise(c->Unknown(), kPrimaryIid, &sink, TRUE, &cookie));
  EXPECT_FALSE(AfxConnectionAdvise(c->Unknown(), kEventsIid, &deaf, TRUE, &cookie));
  // Counted: the source holds a reference while connected.
  ASSERT_TRUE(AfxConnectionAdvise(c->Unknown(), kEventsIid, &sink, TRUE, &cookie));
  EXPECT_EQ(sink.refs, 2u);
  c->Ping();
  EXPECT_EQ(sink.heard.size(), 1u);
  EXPECT_TRUE(AfxConnectionUnadvise(c->Unknown(), kEventsIid, &sink, TRUE, cookie));
  EXPECT_EQ(sink.refs, 1u);
  EXPECT_FALSE(AfxConnectionUnadvise(c->Unknown(), kEventsIid, &sink, TRUE, cookie));
  EXPECT_EQ(sink.refs, 1u);
  // Not counted: the sink's own references are as before, both ways.
  ASSERT_TRUE(AfxConnectionAdvise(c->Unknown(), kEventsIid, &sink, FALSE, &cookie));
  EXPECT_EQ(sink.refs, 1u);
  c->Ping();
  EXPECT_EQ(sink.heard.size(), 2u);
  EXPECT_TRUE(AfxConnectionUnadvise(c->Unknown(), kEventsIid, &sink, FALSE, cookie));
  EXPECT_EQ(sink.refs, 1u);
  EXPECT_FALSE(AfxConnectionUnadvise(c->Unknown(), kEventsIid, &sink, FALSE, cookie));
  EXPECT_EQ(sink.refs, 1u);
  c->Release();
}

class CHeardSink : public CEventSink {
 public:
  std::vector<DISPID> heard;

 protected:
  void OnEvent(DISPID dispid, DISPPARAMS*) override { heard.push_back(dispid); }
};

class CSilentCtrl : public CEventCtrl {
 public:
  CSilentCtrl() { InitializeIIDs(&kPrimaryIid, nullptr); }
};

TEST(ConnectionPoint, AnEventSinkFindsTheDefaultEventInterfaceAndLetsGo) {
  CEventCtrl* c = new CEventCtrl;
  CSilentCtrl* silent = new CSilentCtrl;
  {
    CHeardSink sink;
    EXPECT_FALSE(sink.Connect(silent->Unknown()));
    EXPECT_FALSE(sink.Connect(nullptr));
    ASSERT_TRUE(sink.Connect(c->Unknown()));
    EXPECT_EQ(sink.GetEventIID(), kEventsIid);
    c->Ping();
    EXPECT_EQ(sink.heard, std::vector<DISPID>{7});
    sink.Disconnect();
    EXPECT_FALSE(sink.IsConnected());
    c->Ping();
    EXPECT_EQ(sink.heard.size(), 1u);
    // Connected again, then gone with the sink: the control holds nothing of it.
    ASSERT_TRUE(sink.Connect(c->Unknown()));
  }
  c->Ping();
  silent->Release();
  c->Release();
}

}  // namespace
