// CResetPropExchange: every property back to its default.
#pragma once
#include "ole/PropExchange.h"

// Takes no stream or bag, unlike the other two directions: the defaults passed to each exchange
// call are the only source it is given for the values.
class CResetPropExchange : public CPropExchange {
 public:
  CResetPropExchange();
  BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert) override;
  BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault = nullptr) override;
  BOOL ExchangeFontProp(LPCSTR pszPropName, CFontHolder& font, const FONTDESC* pFontDesc,
                        LPFONTDISP pFontDispAmbient) override;
};
