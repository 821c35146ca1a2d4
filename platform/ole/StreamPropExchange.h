// CStreamPropExchange: properties to and from a stream, which holds the values
// in exchange order.
#pragma once
#include "ole/PropExchange.h"

class CStreamPropExchange : public CPropExchange {
 public:
  CStreamPropExchange(IStream* pStream, BOOL bLoading);
  BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert) override;
  BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault = nullptr) override;
  BOOL ExchangeFontProp(LPCSTR pszPropName, CFontHolder& font, const FONTDESC* pFontDesc,
                        LPFONTDISP pFontDispAmbient) override;

 private:
  BOOL ReadBytes(void* p, ULONG cb);
  BOOL WriteBytes(const void* p, ULONG cb);
  IStream* m_pStream;
};
