// Connection points: how an object calls out to its container. The object
// (IConnectionPointContainer) has one point per outgoing interface; a sink
// that answers that interface is connected with Advise, which gives a
// cookie, and let go with Unadvise. A control fires its events through the
// point of its event interface, a dispatch interface: each event is an
// Invoke on every connected sink.
#pragma once
#include <vector>

#include "ole/Dispatch.h"
#include "ole/InterfacePtr.h"

inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IEnumConnectionPoints = {
    0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IEnumConnections = {0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)
#define CONNECT_E_OVERRIDDEN ((HRESULT)0x80040203L)

struct IConnectionPoint;
struct IConnectionPointContainer;

struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IEnumConnections : public IUnknown {
  STDMETHOD(Next)(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) PURE;
  STDMETHOD(Skip)(ULONG cConnections) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnections** ppEnum) PURE;

 protected:
  ~IEnumConnections() = default;
};

struct IEnumConnectionPoints : public IUnknown {
  STDMETHOD(Next)(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) PURE;
  STDMETHOD(Skip)(ULONG cConnections) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnectionPoints** ppEnum) PURE;

 protected:
  ~IEnumConnectionPoints() = default;
};

struct IConnectionPoint : public IUnknown {
  STDMETHOD(GetConnectionInterface)(IID* pIID) PURE;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) PURE;
  // Asks the sink for the outgoing interface (CONNECT_E_CANNOTCONNECT when
  // it has none) and keeps that reference until Unadvise.
  STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) PURE;
  // CONNECT_E_NOCONNECTION for a cookie that names no connection.
  STDMETHOD(Unadvise)(DWORD dwCookie) PURE;
  STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) PURE;

 protected:
  ~IConnectionPoint() = default;
};
typedef IConnectionPoint* LPCONNECTIONPOINT;

struct IConnectionPointContainer : public IUnknown {
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) PURE;
  // CONNECT_E_NOCONNECTION when the object has no point for riid.
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) PURE;

 protected:
  ~IConnectionPointContainer() = default;
};
typedef IConnectionPointContainer* LPCONNECTIONPOINTCONTAINER;

// The class library's helpers for a container: connect pUnkSink to pUnkSrc's
// point for iid. With bRefCount FALSE the source's reference to the sink is
// not counted (the sink is released after Advise and taken again before
// Unadvise), so a sink owned by the container's object is not kept alive by
// the source it listens to.
BOOL AfxConnectionAdvise(IUnknown* pUnkSrc, REFIID iid, IUnknown* pUnkSink, BOOL bRefCount, DWORD* pdwCookie);
BOOL AfxConnectionUnadvise(IUnknown* pUnkSrc, REFIID iid, IUnknown* pUnkSink, BOOL bRefCount, DWORD dwCookie);

// One connection point of an object: its outgoing interface, its sinks and
// the calls out to them. Its references are the object's (pOwner), so it
// lives as a member of the object.
class CConnectionPoint final : public IConnectionPoint {
 public:
  explicit CConnectionPoint(IConnectionPointContainer* pOwner, const IID* piid = nullptr);
  ~CConnectionPoint();
  CConnectionPoint(const CConnectionPoint&) = delete;
  CConnectionPoint& operator=(const CConnectionPoint&) = delete;

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(GetConnectionInterface)(IID* pIID) override;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) override;
  STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  STDMETHOD(Unadvise)(DWORD dwCookie) override;
  // Not offered: none of our containers walks the connections.
  STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) override;

  // The outgoing interface; a point without one connects nothing.
  void SetIID(const IID* piid) { m_piid = piid; }
  const IID* GetIID() const { return m_piid; }
  bool IsConnected() const { return !m_sinks.empty(); }
  // Calls the method dispid of every sink connected when the call starts
  // (the outgoing interface is a dispatch interface). A sink may connect or
  // let go of sinks, or release the object, from inside its call.
  void InvokeSinks(DISPID dispid, DISPPARAMS* pParams);
  // Lets go of every sink (the object is going away).
  void UnadviseAll();

  // An enumerator over the given points (each AddRef'd by it), for an
  // object's IConnectionPointContainer::EnumConnectionPoints.
  static HRESULT EnumPoints(const std::vector<IConnectionPoint*>& points, IEnumConnectionPoints** ppEnum);

 private:
  struct Sink {
    DWORD dwCookie;
    IUnknown* pSink;  // the outgoing interface, one reference
  };
  IConnectionPointContainer* const m_pOwner;
  const IID* m_piid;
  std::vector<Sink> m_sinks;
  DWORD m_dwNextCookie = 1;
};

// Ours: a container's sink for an object's events. Connect finds the
// object's default event interface (IProvideClassInfo2) and connects to its
// point; the sink then answers that interface (and IUnknown, IDispatch) and
// hands each event's dispatch id to OnEvent. It belongs to its owner, so
// references do not count; it lets go of the object when it goes.
class CEventSink : public IDispatch {
 public:
  CEventSink() = default;
  virtual ~CEventSink();
  CEventSink(const CEventSink&) = delete;
  CEventSink& operator=(const CEventSink&) = delete;

  // Listens to pUnkSrc (and no longer to the one before); FALSE when the
  // object names no event interface or its point does not take the sink.
  BOOL Connect(IUnknown* pUnkSrc);
  void Disconnect();
  BOOL IsConnected() const { return m_dwCookie != 0; }
  // The object listened to (null when none) and its event interface.
  IUnknown* GetSource() const { return m_pSrc; }
  const IID& GetEventIID() const { return m_iid; }

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 protected:
  virtual void OnEvent(DISPID dispid, DISPPARAMS* pParams) = 0;

 private:
  CInterfacePtr<IUnknown> m_pSrc;
  IID m_iid = IID_NULL;
  DWORD m_dwCookie = 0;
};
