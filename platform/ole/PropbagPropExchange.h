// CPropbagPropExchange: properties to and from a property bag. A save leaves
// out values equal to their defaults unless all properties are asked for; a
// load takes a missing or ill-typed value as its default.
#pragma once
#include "ole/PropExchange.h"

class CPropbagPropExchange : public CPropExchange {
 public:
  CPropbagPropExchange(IPropertyBag* pPropBag, IErrorLog* pErrorLog, BOOL bLoading, BOOL bSaveAllProperties = FALSE);
  BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert) override;
  BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault = nullptr) override;
  BOOL ExchangeFontProp(LPCSTR pszPropName, CFontHolder& font, const FONTDESC* pFontDesc,
                        LPFONTDISP pFontDispAmbient) override;

 private:
  IPropertyBag* m_pPropBag;
  IErrorLog* m_pErrorLog;
  BOOL m_bSaveAllProperties;
};
