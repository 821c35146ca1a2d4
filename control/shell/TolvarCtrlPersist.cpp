// CTolvarCtrl: the persistent properties, their stored names and defaults,
// and the font metrics that follow the font.
#include <algorithm>
#include <cstdlib>

#include "shell/TolvarCtrl.h"

namespace {

constexpr DWORD kVersion = 0x00010000;  // 1.0
// 1.1 appends TextCodePage and SearchWholeChars. A control that has them at
// their defaults is still stored as 1.0, so its forms and streams stay what
// they always were.
constexpr DWORD kVersionCodePage = 0x00010001;

OLECHAR g_szDefaultFace[] = u"ＭＳ 明朝";

FONTDESC DefaultFont() {
  FONTDESC d = {sizeof(FONTDESC), g_szDefaultFace, {}, FW_NORMAL, 128, FALSE, FALSE, FALSE};
  d.cySize.int64 = 11 * 10000;
  return d;
}

}  // namespace

void CTolvarCtrl::DoPropExchange(CPropExchange* pPX) {
  static const FONTDESC s_defaultFont = DefaultFont();
  const bool bAppended = m_nTextCodePage != CODEPAGE_SJIS || m_bSearchWholeChars;
  ExchangeVersion(pPX, bAppended ? kVersionCodePage : kVersion);
  COleControl::DoPropExchange(pPX);
  PX_Long(pPX, "FixBackColor", reinterpret_cast<LONG&>(m_fixBackColor), 0x808080);
  PX_Long(pPX, "FixForeColor", reinterpret_cast<LONG&>(m_fixForeColor), 0x0000FF);
  PX_Long(pPX, "EditBackColor", reinterpret_cast<LONG&>(m_editBackColor), 0xFFFFFF);
  PX_Long(pPX, "EditForeColor", reinterpret_cast<LONG&>(m_editForeColor), 0x000000);
  PX_Long(pPX, "EditCurColor", reinterpret_cast<LONG&>(m_editCurColor), 0x00FF00);
  PX_Font(pPX, "DispFont", m_dispFont, &s_defaultFont);
  PX_Long(pPX, "TextEncode", m_nTextEncode, ENCODE_SJIS);
  PX_Bool(pPX, "ReadOnly", m_bReadOnly, FALSE);
  PX_Bool(pPX, "PopupMenu", m_bPopupMenu, TRUE);
  // UndoMax is kept under the name the first version stored it with.
  PX_Short(pPX, "UndoMaxCnt", m_nUndoMax, 16);
  PX_Long(pPX, "UndoBufSize", m_nUndoBufSize, 1);
  if (pPX->IsLoading() ? pPX->GetVersion() >= kVersionCodePage : bAppended) {
    PX_Long(pPX, "TextCodePage", m_nTextCodePage, CODEPAGE_SJIS);
    PX_Bool(pPX, "SearchWholeChars", m_bSearchWholeChars, FALSE);
  } else {
    m_nTextCodePage = CODEPAGE_SJIS;
    m_bSearchWholeChars = FALSE;
  }
  // A code page the control would refuse is never held: what a form says
  // beyond the three is Shift-JIS.
  if (!IsTextCodePage(m_nTextCodePage)) m_nTextCodePage = CODEPAGE_SJIS;
  RecalcMetrics();
}

void CTolvarCtrl::OnResetState() { COleControl::OnResetState(); }

void CTolvarCtrl::RecalcMetrics() {
  LOGFONTA lf{};
  HFONT hFont = m_dispFont.GetFontHandle();
  if (!hFont || GetObject(hFont, sizeof lf, &lf) != sizeof lf) m_dispFont.GetLogFont(&lf);
  // A font too small to have a pixel still gets a row of one pixel, so that
  // the row arithmetic never divides by zero.
  m_nLineHeight = std::max(1, std::abs(static_cast<int>(lf.lfHeight)));
  m_nCharWidth = (m_nLineHeight + 1) / 2;
  m_nHeaderHeight = m_nLineHeight + 2;
}


void CTolvarCtrl::SetDispFont(LPFONTDISP newValue) {
  static const FONTDESC s_defaultFont = DefaultFont();
  m_dispFont.InitializeFont(&s_defaultFont, newValue);
  OnFontChanged();
  SetModifiedFlag();
}
