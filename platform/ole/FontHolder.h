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
  // dots per inch, weight, styles, character set and face name (in code page
  // 932, cut at the face-name limit before a character that would not fit).
  // Made once per change of the font, which painting asks for all the time.
  void GetLogFont(LOGFONTA* pLogFont) const;
  // A GDI font made from GetLogFont, kept by the holder and made afresh when
  // the font's description has changed since; null without a font.
  HFONT GetFontHandle();
  void SetFontNotification(LPPROPERTYNOTIFYSINK pNotify);

  LPFONT m_pFont = nullptr;

 private:
  // Hears the font's changes for the holder: the description made from the
  // font goes stale, and the control's sink is told.
  class CChangeSink final : public IPropertyNotifySink {
   public:
    explicit CChangeSink(CFontHolder* pHolder) : m_pHolder(pHolder) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    // The holder owns it and outlives every advice it gives.
    STDMETHOD_(ULONG, AddRef)() override { return 2; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(OnChanged)(DISPID dispID) override;
    STDMETHOD(OnRequestEdit)(DISPID dispID) override;

   private:
    CFontHolder* m_pHolder;
  };

  void Connect();
  void Disconnect();

  void ReleaseFontHandle();

  LPPROPERTYNOTIFYSINK m_pNotify;
  CChangeSink m_sink{this};
  DWORD m_dwCookie = 0;
  HFONT m_hFont = nullptr;
  LOGFONTA m_lfFont{};
  // GetLogFont's last answer, valid while the font tells the holder of its
  // changes (a font of another implementation does not).
  mutable LOGFONTA m_lfMade{};
  mutable bool m_bMade = false;
};
