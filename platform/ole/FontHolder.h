// CFontHolder: a control's hold on one font object, which tells the
// control's notification sink whenever one of its properties changes.
#pragma once
#include "ole/Font.h"
#include "ui/WinGdi.h"

class CFontHolder {
 public:
  explicit CFontHolder(LPPROPERTYNOTIFYSINK pNotify);
  ~CFontHolder();
  CFontHolder(const CFontHolder&) = delete;
  CFontHolder& operator=(const CFontHolder&) = delete;

  // A copy of pFontDispAmbient's font when given (and a font), otherwise a
  // new font from pFontDesc (or the holder's fallback description).
  void InitializeFont(const FONTDESC* pFontDesc = nullptr, LPDISPATCH pFontDispAmbient = nullptr);
  // Holds pNewFont itself (AddRef).
  void SetFont(LPFONT pNewFont);
  void ReleaseFont();
  // The font's dispatch interface, AddRef'd; null without a font.
  LPFONTDISP GetFontDispatch();
  // The font as a logical font description: the height from the size at 96
  // dots per inch, weight, styles, character set and face name.
  void GetLogFont(LOGFONTA* pLogFont) const;
  // A GDI font made from GetLogFont, kept by the holder and made afresh when
  // the font's description has changed since; null without a font.
  HFONT GetFontHandle();
  void SetFontNotification(LPPROPERTYNOTIFYSINK pNotify);

  LPFONT m_pFont = nullptr;

 private:
  void Connect();
  void Disconnect();

  void ReleaseFontHandle();

  LPPROPERTYNOTIFYSINK m_pNotify;
  DWORD m_dwCookie = 0;
  HFONT m_hFont = nullptr;
  LOGFONTA m_lfFont{};
};
