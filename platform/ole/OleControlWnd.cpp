// COleControl: the control's window while it is active in place in a
// container's window: creation, moving, painting through OnDraw, the
// container's messages offered to PreTranslateMessage, and the stock
// BorderStyle and Enabled applied to the window.
#include "ole/OleControl.h"
#include "ui/DC.h"

namespace {

// The class is registered on first use and its name kept; a failed registration leaves the pointer
// null, so the next call tries again. CS_DBLCLKS is what makes Windows send double-click messages,
// and without a background brush the class erases nothing, which leaves the background to the
// drawing code.
LPCSTR ControlWindowClass() {
  static LPCSTR s_name = nullptr;
  if (!s_name) s_name = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  return s_name;
}

}  // namespace

// An existing window is only moved, so repeated activation is harmless; hWndParent and the stock
// styles count only when the window is created.
BOOL COleControl::CreateControlWindow(HWND hWndParent, const CRect& rcPos) {
  if (m_hWnd) {
    MoveWindow(rcPos, TRUE);
    return TRUE;
  }
  LPCSTR cls = ControlWindowClass();
  if (!cls) return FALSE;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // These two styles catch up with property changes made while there was no window, when
  // OnBorderStyleChanged and OnEnabledChanged had nothing to apply them to.
  if (m_sBorderStyle == 1) style |= WS_BORDER;
  if (!m_bEnabled) style |= WS_DISABLED;
  if (!CreateEx(0, cls, nullptr, style, rcPos.left, rcPos.top, rcPos.Width(), rcPos.Height(), hWndParent, nullptr))
    return FALSE;
  SetControlSize(rcPos.Width(), rcPos.Height());
  return TRUE;
}

BOOL COleControl::OnEdit(LPMSG, HWND hWndParent, LPCRECT lpRect) {
  // Without a rectangle the window goes to the parent's origin at the stored extent, which is in
  // pixels.
  CRect rc = lpRect ? CRect(lpRect) : CRect(0, 0, m_cxExtent, m_cyExtent);
  if (!m_hWnd && !hWndParent) return FALSE;
  return CreateControlWindow(hWndParent, rc);
}

BOOL COleControl::OnProperties(LPMSG, HWND, LPCRECT) { return FALSE; }

HRESULT COleControl::DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite*, LONG, HWND hwndParent, LPCRECT lprcPosRect) {
  switch (iVerb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
      if (!OnEdit(lpmsg, hwndParent, lprcPosRect)) return E_FAIL;
      // OLEIVERB_INPLACEACTIVATE shows the window but leaves the focus where it is.
      if (iVerb != OLEIVERB_INPLACEACTIVATE) ::SetFocus(m_hWnd);
      return S_OK;
    case OLEIVERB_HIDE:
      if (m_hWnd) ShowWindow(SW_HIDE);
      return S_OK;
    case OLEIVERB_PROPERTIES: return OnProperties(lpmsg, hwndParent, lprcPosRect) ? S_OK : E_NOTIMPL;
    // Unknown verbs split by sign: -2 (OLEIVERB_OPEN) fails with E_NOTIMPL, while 5 gets
    // OLEOBJ_S_INVALIDVERB, which is a success code and passes SUCCEEDED.
    default: return iVerb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
  }
}

HRESULT COleControl::GetWindow(HWND* phwnd) {
  if (!phwnd) return E_POINTER;
  *phwnd = m_hWnd;
  return m_hWnd ? S_OK : E_FAIL;
}

HRESULT COleControl::InPlaceDeactivate() {
  if (m_hWnd) DestroyWindow();
  return S_OK;
}

HRESULT COleControl::UIDeactivate() { return S_OK; }

HRESULT COleControl::SetObjectRects(LPCRECT lprcPosRect, LPCRECT) {
  if (!lprcPosRect) return E_POINTER;
  if (!m_hWnd) return E_UNEXPECTED;
  MoveWindow(lprcPosRect, TRUE);
  return S_OK;
}

HRESULT COleControl::TranslateAccelerator(LPMSG lpmsg) {
  // S_FALSE hands the message back to the container for normal dispatch.
  if (!lpmsg || !m_hWnd) return S_FALSE;
  return PreTranslateMessage(lpmsg) ? S_OK : S_FALSE;
}

void COleControl::OnPaint() {
  // The paint DC must be made even when OnDraw draws nothing: it validates the update region,
  // without which WM_PAINT would keep coming.
  CPaintDC dc(this);
  CRect rcBounds;
  GetClientRect(rcBounds);
  OnDraw(&dc, rcBounds, CRect(dc.m_ps.rcPaint));
}

void COleControl::OnDraw(CDC*, const CRect&, const CRect&) {}

void COleControl::OnEnabledChanged() {
  if (m_hWnd) EnableWindow(m_bEnabled);
  InvalidateControl();
}

void COleControl::OnBorderStyleChanged() {
  // The frame takes a pixel on each side; the client area and with it the
  // layout change (WM_SIZE).
  if (m_hWnd) ModifyStyle(m_sBorderStyle ? 0 : WS_BORDER, m_sBorderStyle ? WS_BORDER : 0, SWP_FRAMECHANGED);
  InvalidateControl();
}

// The nested interface has no count or identity of its own; forwarding all three IUnknown calls
// makes a reference to it keep the whole control alive.
HRESULT COleControl::XOleControl::QueryInterface(REFIID riid, void** ppv) {
  return m_pThis->QueryInterface(riid, ppv);
}
ULONG COleControl::XOleControl::AddRef() { return m_pThis->AddRef(); }
ULONG COleControl::XOleControl::Release() { return m_pThis->Release(); }

HRESULT COleControl::XOleControl::OnAmbientPropertyChange(DISPID dispID) {
  m_pThis->OnAmbientPropertyChange(dispID);
  return S_OK;
}
