// COleControl: the property exchange in its three directions, through
// streams and property bags.
#include "ole/OleControl.h"

#include <algorithm>

namespace {

// The largest extent a load takes, in HIMETRIC units (0.01 mm); a save never
// writes more, so that what is saved loads again.
constexpr LONGLONG kMaxExtent = 0x7FFFFF;

// HIMETRIC units of a length in pixels at 96 dots per inch, within what loads.
LONG HimetricFromPixels(int px) {
  return static_cast<LONG>(std::clamp<LONGLONG>((static_cast<LONGLONG>(px) * 2540 + 48) / 96, 0, kMaxExtent));
}
int PixelsFromHimetric(LONG hm) { return static_cast<int>((static_cast<LONGLONG>(hm) * 96 + 1270) / 2540); }

}  // namespace

BOOL COleControl::ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL bConvert) {
  DWORD dwLoaded = dwVersionDefault;
  return pPX->ExchangeVersion(dwLoaded, dwVersionDefault, bConvert);
}

BOOL COleControl::ExchangeExtent(CPropExchange* pPX) {
  LONG cx = HimetricFromPixels(m_cxExtent), cy = HimetricFromPixels(m_cyExtent);
  BOOL ok = PX_Long(pPX, "_ExtentX", cx) && PX_Long(pPX, "_ExtentY", cy);
  if (ok && pPX->IsLoading() && cx >= 0 && cy >= 0 && cx <= kMaxExtent && cy <= kMaxExtent) {
    m_cxExtent = PixelsFromHimetric(cx);
    m_cyExtent = PixelsFromHimetric(cy);
  }
  return ok;
}

void COleControl::ExchangeStockProps(CPropExchange* pPX) {
  bool bBorderStyle = false, bEnabled = false;
  for (const AFX_DISPMAP_ENTRY& e : GetDispatchMap()) {
    if (!e.bStock) continue;
    if (e.lDispID == DISPID_BORDERSTYLE) bBorderStyle = true;
    if (e.lDispID == DISPID_ENABLED) bEnabled = true;
  }
  if (bBorderStyle) {
    SHORT s = m_sBorderStyle;
    PX_Short(pPX, "BorderStyle", s, 0);
    // A stored style the control does not have falls back to none.
    if (pPX->IsLoading()) m_sBorderStyle = (s == 0 || s == 1) ? s : 0;
  }
  if (bEnabled) PX_Bool(pPX, "Enabled", m_bEnabled, TRUE);
}

void COleControl::DoPropExchange(CPropExchange* pPX) {
  ExchangeExtent(pPX);
  ExchangeStockProps(pPX);
}

void COleControl::OnResetState() {
  CResetPropExchange px;
  DoPropExchange(&px);
}

HRESULT COleControl::LoadFrom(CPropExchange* pPX) {
  int cx = m_cxExtent, cy = m_cyExtent;
  DoPropExchange(pPX);
  if (pPX->HasFailed()) {
    // Whatever was read before the failure goes; the control starts afresh,
    // at the size it had.
    OnResetState();
    m_cxExtent = cx;
    m_cyExtent = cy;
    SetModifiedFlag(TRUE);
    return E_FAIL;
  }
  SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT COleControl::InitNew() {
  OnResetState();
  SetModifiedFlag(TRUE);
  return S_OK;
}

HRESULT COleControl::IsDirty() { return m_bModified ? S_OK : S_FALSE; }

HRESULT COleControl::Load(IStream* pStm) {
  if (!pStm) return E_POINTER;
  CStreamPropExchange px(pStm, TRUE);
  HRESULT hr = LoadFrom(&px);
  return FAILED(hr) ? STG_E_READFAULT : hr;
}

HRESULT COleControl::Save(IStream* pStm, BOOL fClearDirty) {
  if (!pStm) return E_POINTER;
  CStreamPropExchange px(pStm, FALSE);
  DoPropExchange(&px);
  if (px.HasFailed()) return STG_E_WRITEFAULT;
  if (fClearDirty) SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT COleControl::GetSizeMax(ULARGE_INTEGER* pcbSize) {
  if (!pcbSize) return E_POINTER;
  LPSTREAM pStm = nullptr;
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &pStm);
  if (FAILED(hr)) return hr;
  BOOL bModified = m_bModified;
  hr = Save(pStm, FALSE);
  m_bModified = bModified;
  if (SUCCEEDED(hr)) {
    LARGE_INTEGER zero{};
    hr = pStm->Seek(zero, STREAM_SEEK_CUR, pcbSize);
  }
  pStm->Release();
  return hr;
}

HRESULT COleControl::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
  if (!pPropBag) return E_POINTER;
  CPropbagPropExchange px(pPropBag, pErrorLog, TRUE);
  return LoadFrom(&px);
}

HRESULT COleControl::Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) {
  if (!pPropBag) return E_POINTER;
  CPropbagPropExchange px(pPropBag, nullptr, FALSE, fSaveAllProperties);
  DoPropExchange(&px);
  if (px.HasFailed()) return E_FAIL;
  if (fClearDirty) SetModifiedFlag(FALSE);
  return S_OK;
}
