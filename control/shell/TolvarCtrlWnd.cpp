// CTolvarCtrl: the control's window, a frame around the editor window: the
// header strip with the typing mode and the rulers, the separators, the
// address column's background, and the editor placed right of the address
// column and below the header.
#include <cstring>

#include "shell/TolvarCtrl.h"
#include "view/HexEditWnd.h"
#include "view/RowText.h"

namespace {

int RowsFor(int lh, int nClientHeight, int hh) {
  int r = (lh + nClientHeight - hh - 3) / lh;
  return r < 1 ? 1 : r;
}

}  // namespace

int CTolvarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (COleControl::OnCreate(lpCreateStruct) == -1) return -1;
  // Whatever data was held before the window existed is dropped.
  m_buffer.Assign(nullptr, 0);
  RenewEditor(true);
  m_pEdit->SetUndoLimits(m_nUndoMax, m_nUndoBufSize);
  if (!m_pEdit->CreateEditor(this)) return -1;
  ForgetEvents();
  PlaceEditor(lpCreateStruct->cx, lpCreateStruct->cy, false);
  return 0;
}

void CTolvarCtrl::OnSize(UINT nType, int cx, int cy) {
  COleControl::OnSize(nType, cx, cy);
  m_nVisibleRows = RowsFor(m_nLineHeight, cy, m_nHeaderHeight);
  SetControlSize(cx, cy);
  PlaceEditor(cx, cy, true);
}

// A window made anew gets an editor anew (the one of an earlier window went
// with that window); the last one goes with the control.
void CTolvarCtrl::RenewEditor(bool bMake) {
  delete m_pEdit;
  m_pEdit = bMake ? new CHexEditWnd(this) : nullptr;
}

void CTolvarCtrl::PlaceEditor(int cx, int cy, bool bSizeChange) {
  if (!m_pEdit || !m_pEdit->m_hWnd) return;
  EditorPlace r = EditorRect(m_nCharWidth, m_nHeaderHeight, cx, cy, bSizeChange);
  m_pEdit->MoveWindow(r.x, r.y, r.cx, r.cy, TRUE);
}

void CTolvarCtrl::OnFontChanged() {
  RecalcMetrics();
  if (m_hWnd) {
    CRect rc;
    GetClientRect(rc);
    m_nVisibleRows = RowsFor(m_nLineHeight, rc.bottom - rc.top, m_nHeaderHeight);
    PlaceEditor(rc.right - rc.left, rc.bottom - rc.top, false);
  }
  InvalidateControl();
  SetModifiedFlag(TRUE);
}

void CTolvarCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect&) {
  const int cw = m_nCharWidth, hh = m_nHeaderHeight;
  pdc->FillSolidRect(rcBounds, m_fixBackColor);
  POINT across[2] = {{rcBounds.left, hh}, {rcBounds.right, hh}};
  pdc->Polyline(across, 2);
  const int sepX = rcBounds.left + AddressSeparatorX(cw);
  POINT down[2] = {{sepX, hh}, {sepX, rcBounds.bottom}};
  pdc->Polyline(down, 2);
  HGDIOBJ hOldFont = pdc->SelectObject(reinterpret_cast<HGDIOBJ>(m_dispFont.GetFontHandle()));
  pdc->SetBkColor(m_fixBackColor);
  pdc->SetTextColor(m_fixForeColor);
  pdc->SetBkMode(OPAQUE);
  DrawModeIndicator(pdc);
  static const char kHexRuler[] = "00+01+02+03+04+05+06+07+08+09+0A+0B+0C+0D+0E+0F";
  const int left = EditorRect(cw, hh, 0, 0, false).x;
  for (int k = 0; k < 47; ++k) pdc->TextOut(left + k * cw, 1, &kHexRuler[k], 1);
  if (m_nTextEncode >= 0) {
    static const char kTextRuler[] = "0123456789ABCDEF";
    for (int k = 0; k < 16; ++k) pdc->TextOut(left + TextCellLeft(k, cw), 1, &kTextRuler[k], 1);
  }
  pdc->SelectObject(hOldFont);
  // Every paint of the frame repaints the panes, and with them the addresses.
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->InvalidateRect(nullptr, TRUE);
}

LPCSTR CTolvarCtrl::ModeText() const { return m_bReadOnly ? "書禁" : (m_bOverwrite ? "上書" : "挿入"); }

void CTolvarCtrl::DrawModeIndicator(CDC* pdc) {
  LPCSTR mode = ModeText();
  pdc->TextOut(1, 1, mode, static_cast<int>(std::strlen(mode)));
  // The editor's description for readers names the mode as shown here.
  if (m_pEdit && m_pEdit->m_hWnd) NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, m_pEdit->m_hWnd, OBJID_CLIENT, CHILDID_SELF);
}

void CTolvarCtrl::OnSetFocus(CWnd* pOldWnd) {
  COleControl::OnSetFocus(pOldWnd);
  if (m_pEdit && m_pEdit->m_hWnd) m_pEdit->SetFocus();
}

void CTolvarCtrl::OnDestroy() {
  COleControl::OnDestroy();
  DestroyCaret();
}

BOOL CTolvarCtrl::PreTranslateMessage(MSG* pMsg) {
  CEventBatch batch(this);
  // Not tested for its target: while the control is active, its keys and
  // characters are the editor's.
  if (m_pEdit && m_pEdit->m_hWnd) {
    if (pMsg->message == WM_KEYDOWN) return m_pEdit->TranslateKey(static_cast<UINT>(pMsg->wParam), pMsg->lParam);
    if (pMsg->message == WM_CHAR) return m_pEdit->TranslateChar(static_cast<UINT>(pMsg->wParam), pMsg->lParam);
  }
  return COleControl::PreTranslateMessage(pMsg);
}

void CTolvarCtrl::ScrollAddresses(int n) {
  if (n == 0 || !m_hWnd) return;
  CRect rc;
  GetClientRect(rc);
  rc.top = m_nHeaderHeight + 1 + (n > 0 ? n * m_nLineHeight : 0);
  rc.right = AddressColumnWidth(m_nCharWidth);
  // Only where rows are drawn: a pixel row below the last one is never
  // painted again, so nothing may move into it.
  CRect clip(0, m_nHeaderHeight + 1, rc.right, rc.bottom);
  clip.bottom = std::min<LONG>(clip.bottom, clip.top + m_nVisibleRows * m_nLineHeight);
  ScrollWindowEx(0, -n * m_nLineHeight, rc, clip, nullptr, nullptr, 0);
}

void CTolvarCtrl::DrawAddresses(int nFrom, int nTo) {
  if (!m_hWnd || !m_pEdit) return;
  const int top = m_pEdit->View().TopRow(), h = m_nLineHeight, w = m_nCharWidth;
  int i0 = 0, i1 = m_nVisibleRows;
  if (nFrom >= 0 && nTo >= 0) {
    // A range widened back into the row above the view (a character that
    // starts there) still draws its rows in view.
    i0 = std::max(nFrom / 16 - top, 0);
    // Rows out of view have no place in the column.
    i1 = std::min((nTo + 15) / 16 - top, m_nVisibleRows);
  }
  const int n = m_buffer.GetLength();
  CClientDC dc(this);
  HGDIOBJ hOldFont = dc.SelectObject(reinterpret_cast<HGDIOBJ>(m_dispFont.GetFontHandle()));
  dc.SetBkColor(m_fixBackColor);
  dc.SetTextColor(m_fixForeColor);
  for (int i = i0; i < i1; ++i) {
    long long a = (static_cast<long long>(i) + top) * 16;
    int y = AddressRowTop(i, 0, h, m_nHeaderHeight);
    if (a > n) {
      dc.FillSolidRect(0, y, AddressColumnWidth(w), h, m_fixBackColor);
    } else {
      char text[7];
      FormatAddress(a, text);
      dc.TextOut(0, y, text, 6);
    }
  }
  dc.SelectObject(hOldFont);
}
