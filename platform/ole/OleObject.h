// The part of the embedding protocol a container uses to give a control its
// site; the site answers ambient properties through its IDispatch.
#pragma once
#include "ole/Dispatch.h"
// GetClassInfo is the window system's name for its ANSI form, as on the
// original: read first, so that IProvideClassInfo's member is named alike
// wherever this header is read.
#include "ui/WinUser.h"

struct HWND__;
typedef HWND__* HWND;
struct tagRECT;
struct tagMSG;

inline constexpr IID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleClientSite = {0x00000118, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleInPlaceObject = {0x00000113, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleInPlaceActiveObject = {0x00000117, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleControl = {0xB196B288, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IPropertyNotifySink = {0x9BFBBC02, 0xEFF1, 0x101A, {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

#define DVASPECT_CONTENT 1

#define OLEMISC_RECOMPOSEONRESIZE 0x00000001
#define OLEMISC_ONLYICONIC 0x00000002
#define OLEMISC_INSERTNOTREPLACE 0x00000004
#define OLEMISC_STATIC 0x00000008
#define OLEMISC_CANTLINKINSIDE 0x00000010
#define OLEMISC_CANLINKBYOLE1 0x00000020
#define OLEMISC_ISLINKOBJECT 0x00000040
#define OLEMISC_INSIDEOUT 0x00000080
#define OLEMISC_ACTIVATEWHENVISIBLE 0x00000100
#define OLEMISC_RENDERINGISDEVICEINDEPENDENT 0x00000200
#define OLEMISC_INVISIBLEATRUNTIME 0x00000400
#define OLEMISC_ALWAYSRUN 0x00000800
#define OLEMISC_ACTSLIKEBUTTON 0x00001000
#define OLEMISC_ACTSLIKELABEL 0x00002000
#define OLEMISC_NOUIACTIVATE 0x00004000
#define OLEMISC_ALIGNABLE 0x00008000
#define OLEMISC_SIMPLEFRAME 0x00010000
#define OLEMISC_SETCLIENTSITEFIRST 0x00020000

#define OLEIVERB_PRIMARY 0
#define OLEIVERB_SHOW (-1)
#define OLEIVERB_OPEN (-2)
#define OLEIVERB_HIDE (-3)
#define OLEIVERB_UIACTIVATE (-4)
#define OLEIVERB_INPLACEACTIVATE (-5)
#define OLEIVERB_DISCARDUNDOSTATE (-6)
#define OLEIVERB_PROPERTIES (-7)

#define OLEOBJ_E_NOVERBS ((HRESULT)0x80040180L)
#define OLEOBJ_S_INVALIDVERB ((HRESULT)0x00040180L)

#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

struct IOleClientSite : public IUnknown {
  STDMETHOD(SaveObject)() PURE;
  STDMETHOD(ShowObject)() PURE;
  STDMETHOD(OnShowWindow)(BOOL fShow) PURE;
  STDMETHOD(RequestNewObjectLayout)() PURE;

 protected:
  ~IOleClientSite() = default;
};
typedef IOleClientSite* LPOLECLIENTSITE;

struct IOleObject : public IUnknown {
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) PURE;
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) PURE;
  STDMETHOD(Close)(DWORD dwSaveOption) PURE;
  STDMETHOD(GetUserClassID)(CLSID* pClsid) PURE;
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) PURE;
  // The in-place verbs (OLEIVERB_PRIMARY, _SHOW, _UIACTIVATE, _INPLACEACTIVATE)
  // create the object's window as a child of hwndParent at lprcPosRect (parent
  // client coordinates), or move it there when it exists.
  STDMETHOD(DoVerb)(LONG iVerb, tagMSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                    const tagRECT* lprcPosRect) PURE;

 protected:
  ~IOleObject() = default;
};
typedef IOleObject* LPOLEOBJECT;

struct IOleWindow : public IUnknown {
  STDMETHOD(GetWindow)(HWND* phwnd) PURE;

 protected:
  ~IOleWindow() = default;
};

// The object while it is active in place: deactivating destroys its window,
// SetObjectRects moves and sizes it.
struct IOleInPlaceObject : public IOleWindow {
  STDMETHOD(InPlaceDeactivate)() PURE;
  STDMETHOD(UIDeactivate)() PURE;
  STDMETHOD(SetObjectRects)(const tagRECT* lprcPosRect, const tagRECT* lprcClipRect) PURE;

 protected:
  ~IOleInPlaceObject() = default;
};
typedef IOleInPlaceObject* LPOLEINPLACEOBJECT;

// The container's message loop offers messages here first: S_OK when the
// object consumed the message, S_FALSE when it is to be dispatched as usual.
struct IOleInPlaceActiveObject : public IOleWindow {
  STDMETHOD(TranslateAccelerator)(tagMSG* lpmsg) PURE;

 protected:
  ~IOleInPlaceActiveObject() = default;
};
typedef IOleInPlaceActiveObject* LPOLEINPLACEACTIVEOBJECT;

// The container tells the control that an ambient property changed
// (DISPID_UNKNOWN: any of them).
struct IOleControl : public IUnknown {
  STDMETHOD(OnAmbientPropertyChange)(DISPID dispID) PURE;

 protected:
  ~IOleControl() = default;
};
typedef IOleControl* LPOLECONTROL;

struct IPropertyNotifySink : public IUnknown {
  STDMETHOD(OnChanged)(DISPID dispID) PURE;
  STDMETHOD(OnRequestEdit)(DISPID dispID) PURE;

 protected:
  ~IPropertyNotifySink() = default;
};
typedef IPropertyNotifySink* LPPROPERTYNOTIFYSINK;

inline constexpr IID IID_IProvideClassInfo = {0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IProvideClassInfo2 = {0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

#define GUIDKIND_DEFAULT_SOURCE_DISP_IID 1

// An object's class as its type library describes it (the coclass), and
// the interface id of its default event interface, which a container needs
// to connect a sink to the object's events.
struct IProvideClassInfo : public IUnknown {
  STDMETHOD(GetClassInfo)(ITypeInfo** ppTI) PURE;

 protected:
  ~IProvideClassInfo() = default;
};

struct IProvideClassInfo2 : public IProvideClassInfo {
  STDMETHOD(GetGUID)(DWORD dwGuidKind, GUID* pGUID) PURE;

 protected:
  ~IProvideClassInfo2() = default;
};
