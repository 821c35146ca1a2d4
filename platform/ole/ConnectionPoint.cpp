// Connection points: an object's sinks, the calls out to them, and the
// class library's helpers that connect a container's sink.
#include "ole/ConnectionPoint.h"

#include <atomic>
#include <new>

#include "ole/InterfacePtr.h"
#include "ole/OleObject.h"

// The owner is kept without AddRef: the point is a member of it, and a counted reference would
// keep the owner alive for ever.
CConnectionPoint::CConnectionPoint(IConnectionPointContainer* pOwner, const IID* piid) : m_pOwner(pOwner), m_piid(piid) {}

CConnectionPoint::~CConnectionPoint() { UnadviseAll(); }

// IID_IUnknown yields the point itself and not its owner; the way back to the owner is
// GetConnectionPointContainer.
HRESULT CConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
  *ppv = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

// Counting on the owner means that whoever holds the point keeps the whole object alive, and with
// it the memory of the point.
ULONG CConnectionPoint::AddRef() { return m_pOwner->AddRef(); }

ULONG CConnectionPoint::Release() { return m_pOwner->Release(); }

HRESULT CConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  if (!m_piid) return E_UNEXPECTED;
  *pIID = *m_piid;
  return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  *ppCPC = m_pOwner;
  m_pOwner->AddRef();
  return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (pdwCookie) *pdwCookie = 0;
  if (!pUnkSink || !pdwCookie) return E_POINTER;
  if (!m_piid) return CONNECT_E_CANNOTCONNECT;
  IUnknown* pSink = nullptr;
  // What is stored is the pointer the sink returns for the outgoing interface, not pUnkSink. The
  // reference that comes with it belongs to m_sinks until Unadvise or UnadviseAll releases it.
  if (FAILED(pUnkSink->QueryInterface(*m_piid, reinterpret_cast<void**>(&pSink))) || !pSink)
    return CONNECT_E_CANNOTCONNECT;
  // Cookies are never used twice, so a stale one cannot cut another's sink.
  if (m_dwNextCookie == 0) {
    // Cookies start at 1, so 0 comes up only after 0xFFFFFFFF has been given out and the counter
    // has wrapped. The reference just obtained has no list entry to own it and is given back.
    pSink->Release();
    return CONNECT_E_ADVISELIMIT;
  }
  m_sinks.push_back({m_dwNextCookie, pSink});
  *pdwCookie = m_dwNextCookie++;
  return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD dwCookie) {
  for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
    if (it->dwCookie != dwCookie) continue;
    // Taken out of the entry first, because erase invalidates the iterator.
    IUnknown* pSink = it->pSink;
    m_sinks.erase(it);
    pSink->Release();  // last: the sink's going may reach back here
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  return E_NOTIMPL;
}

// Works on a snapshot of the list, in order of connection, and checks each entry against the live
// list just before its call. With cookies 1, 2 and 3, if sink 1 unadvises 2 and connects a new
// sink as 4, then 3 is still called, 2 is not, and 4 waits for the next event.
void CConnectionPoint::InvokeSinks(DISPID dispid, DISPPARAMS* pParams) {
  if (m_sinks.empty()) return;
  // The sinks of this moment, each held for its call: a sink may change the
  // list or drop the object's last other reference while it runs.
  CInterfacePtr<IConnectionPointContainer> keep = CInterfacePtr<IConnectionPointContainer>::Share(m_pOwner);
  std::vector<CInterfacePtr<IDispatch>> sinks;
  std::vector<DWORD> cookies;
  for (const Sink& s : m_sinks) {
    // The cast holds only if the point's interface is a dispatch interface, since the pointer came
    // from a query for that very interface. A point for another kind of interface must not be
    // fired through here.
    sinks.push_back(CInterfacePtr<IDispatch>::Share(static_cast<IDispatch*>(s.pSink)));
    cookies.push_back(s.dwCookie);
  }
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  for (size_t i = 0; i < sinks.size(); ++i) {
    // One that was let go by an earlier sink's call hears nothing more.
    bool bStill = false;
    // Compared by cookie and not by pointer, because the same sink may be connected twice and let
    // go once.
    for (const Sink& s : m_sinks) bStill = bStill || s.dwCookie == cookies[i];
    if (!bStill) continue;
    // What a sink answers is its own affair: an event has no result.
    sinks[i]->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, pParams ? pParams : &none, nullptr,
                     nullptr, nullptr);
  }
}

void CConnectionPoint::UnadviseAll() {
  std::vector<Sink> sinks;
  // The list is emptied before the first release. A sink that calls Unadvise while it goes then
  // gets CONNECT_E_NOCONNECTION, and its reference is not released a second time.
  sinks.swap(m_sinks);
  for (const Sink& s : sinks) s.pSink->Release();
}

namespace {

// Enumerates a fixed copy of the points, each held by a reference, from a position that moves with
// Next and Skip. It is born with a count of one, which belongs to whoever receives it from
// EnumPoints or Clone.
class CEnumPoints final : public IEnumConnectionPoints {
 public:
  CEnumPoints(const std::vector<IConnectionPoint*>& points, ULONG nPos) : m_nPos(nPos) {
    for (IConnectionPoint* p : points) m_points.push_back(CInterfacePtr<IConnectionPoint>::Share(p));
  }
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IEnumConnectionPoints) return E_NOINTERFACE;
    *ppv = static_cast<IEnumConnectionPoints*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }
  STDMETHOD(Next)(ULONG c, IConnectionPoint** ppCP, ULONG* pcFetched) override {
    // The count may be left out only when at most one point is asked for; there S_OK or S_FALSE
    // already tells the caller what came back.
    if (!ppCP || (c > 1 && !pcFetched)) return E_POINTER;
    ULONG n = 0;
    // Stops at the end of the list: with 3 points and position 2, Next(2) hands out one point,
    // reports 1 and returns S_FALSE. The caller owns a reference to each point handed out.
    for (; n < c && m_nPos < m_points.size(); ++n, ++m_nPos) {
      ppCP[n] = m_points[m_nPos];
      ppCP[n]->AddRef();
    }
    if (pcFetched) *pcFetched = n;
    return n == c ? S_OK : S_FALSE;
  }
  STDMETHOD(Skip)(ULONG c) override {
    ULONG left = static_cast<ULONG>(m_points.size()) - m_nPos;
    // Held at the end of the list: with 3 points and position 1, Skip(5) moves by 2 to position 3
    // and returns S_FALSE. Were the position to pass the size, the unsigned subtraction above
    // would wrap.
    m_nPos += c < left ? c : left;
    return c <= left ? S_OK : S_FALSE;
  }
  STDMETHOD(Reset)() override {
    m_nPos = 0;
    return S_OK;
  }
  STDMETHOD(Clone)(IEnumConnectionPoints** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    std::vector<IConnectionPoint*> raw;
    // Plain pointers are enough here, as m_points holds them until the new enumerator's
    // constructor has taken its own references. The clone starts at the current position, not at
    // the beginning.
    for (const auto& p : m_points) raw.push_back(p);
    *ppEnum = new (std::nothrow) CEnumPoints(raw, m_nPos);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Private, so the enumerator cannot live on the stack or be deleted from outside; Release ends
  // it.
  ~CEnumPoints() = default;
  std::atomic<ULONG> m_cRef{1};
  std::vector<CInterfacePtr<IConnectionPoint>> m_points;
  ULONG m_nPos;
};

}  // namespace

HRESULT CConnectionPoint::EnumPoints(const std::vector<IConnectionPoint*>& points, IEnumConnectionPoints** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = new (std::nothrow) CEnumPoints(points, 0);
  return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

namespace {

// Null stands for every failure alike: no source, a source that is no container, or no point for
// iid.
CInterfacePtr<IConnectionPoint> PointOf(IUnknown* pUnkSrc, REFIID iid) {
  CInterfacePtr<IConnectionPointContainer> cpc;
  CInterfacePtr<IConnectionPoint> cp;
  if (pUnkSrc && SUCCEEDED(pUnkSrc->QueryInterface(IID_IConnectionPointContainer, cpc.Out())) && cpc)
    cpc->FindConnectionPoint(iid, &cp);
  return cp;
}

}  // namespace

BOOL AfxConnectionAdvise(IUnknown* pUnkSrc, REFIID iid, IUnknown* pUnkSink, BOOL bRefCount, DWORD* pdwCookie) {
  if (!pUnkSink || !pdwCookie) return FALSE;
  CInterfacePtr<IConnectionPoint> cp = PointOf(pUnkSrc, iid);
  if (!cp || FAILED(cp->Advise(pUnkSink, pdwCookie))) return FALSE;
  // The point still stores the pointer after this release, so the caller must keep the sink alive
  // until it disconnects, and must pass the same bRefCount to AfxConnectionUnadvise.
  if (!bRefCount) pUnkSink->Release();
  return TRUE;
}

BOOL AfxConnectionUnadvise(IUnknown* pUnkSrc, REFIID iid, IUnknown* pUnkSink, BOOL bRefCount, DWORD dwCookie) {
  if (!pUnkSink) return FALSE;
  CInterfacePtr<IConnectionPoint> cp = PointOf(pUnkSrc, iid);
  if (!cp) return FALSE;
  // The reference Advise gave away is the one Unadvise releases.
  if (!bRefCount) pUnkSink->AddRef();
  if (FAILED(cp->Unadvise(dwCookie))) {
    // Nothing was disconnected, so the reference added above has not been used up and is taken
    // back.
    if (!bRefCount) pUnkSink->Release();
    return FALSE;
  }
  return TRUE;
}

CEventSink::~CEventSink() { Disconnect(); }

BOOL CEventSink::Connect(IUnknown* pUnkSrc) {
  // The former source is dropped before the new one is examined, so a failed Connect leaves the
  // sink connected to nothing.
  Disconnect();
  CInterfacePtr<IProvideClassInfo2> pci;
  IID iid = IID_NULL;
  if (!pUnkSrc || FAILED(pUnkSrc->QueryInterface(IID_IProvideClassInfo2, pci.Out())) || !pci ||
      FAILED(pci->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iid)))
    return FALSE;
  // The point asks the sink for this interface.
  m_iid = iid;
  if (!AfxConnectionAdvise(pUnkSrc, iid, static_cast<IDispatch*>(this), TRUE, &m_dwCookie)) {
    m_iid = IID_NULL;
    m_dwCookie = 0;
    return FALSE;
  }
  m_pSrc = CInterfacePtr<IUnknown>::Share(pUnkSrc);
  return TRUE;
}

// The unadvise comes first because it needs the source, interface and cookie that are cleared
// after it. A cookie of 0 means not connected, which makes a repeated call harmless.
void CEventSink::Disconnect() {
  if (m_pSrc && m_dwCookie) AfxConnectionUnadvise(m_pSrc, m_iid, static_cast<IDispatch*>(this), TRUE, m_dwCookie);
  m_dwCookie = 0;
  m_iid = IID_NULL;
  m_pSrc.Release();
}

HRESULT CEventSink::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // While unconnected m_iid is IID_NULL, so a query for IID_NULL has to be refused by name or it
  // would match. No AddRef follows on success, since this sink's references do not count.
  if (riid != IID_IUnknown && riid != IID_IDispatch && (riid == IID_NULL || riid != m_iid)) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  return S_OK;
}

HRESULT CEventSink::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT CEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT CEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId) {
  for (UINT i = 0; rgDispId && i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

// Passes on only the dispatch id and the parameters, and answers S_OK whatever OnEvent does with
// them.
HRESULT CEventSink::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams, VARIANT*, EXCEPINFO*,
                           UINT*) {
  OnEvent(dispIdMember, pDispParams);
  return S_OK;
}
