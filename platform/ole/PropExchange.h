// Property exchange: one routine (a control's DoPropExchange) loads its
// properties, saves them, or resets them to their defaults, depending on the
// exchange it is given.
#pragma once
#include "base/String.h"
#include "ole/FontHolder.h"
#include "ole/Persist.h"

class CPropExchange {
 public:
  virtual ~CPropExchange() = default;

  BOOL IsLoading() const { return m_bLoading; }
  DWORD GetVersion() const { return m_dwVersion; }
  // Ours: the reset direction (neither loading from storage nor saving).
  BOOL IsResetting() const { return m_bReset; }

  // Loading: dwVersionLoaded receives the stored version (the default when
  // none is stored). Saving: writes dwVersionDefault.
  virtual BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert) = 0;
  // pvProp points at a SHORT (VT_I2), LONG (VT_I4), BOOL (VT_BOOL) or
  // CString (VT_BSTR); pvDefault at the same type, or null.
  virtual BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault = nullptr) = 0;
  virtual BOOL ExchangeFontProp(LPCSTR pszPropName, CFontHolder& font, const FONTDESC* pFontDesc,
                                LPFONTDISP pFontDispAmbient) = 0;

  // Ours: a load that met storage it cannot read (a short stream, a bag
  // that fails), or a save that could not write. The control then gives up.
  BOOL HasFailed() const { return m_bFailed; }

 protected:
  BOOL m_bLoading = FALSE;
  BOOL m_bReset = FALSE;
  BOOL m_bFailed = FALSE;
  DWORD m_dwVersion = 0;
};

BOOL PX_Short(CPropExchange* pPX, LPCSTR pszPropName, SHORT& sValue);
BOOL PX_Short(CPropExchange* pPX, LPCSTR pszPropName, SHORT& sValue, SHORT sDefault);
BOOL PX_Long(CPropExchange* pPX, LPCSTR pszPropName, LONG& lValue);
BOOL PX_Long(CPropExchange* pPX, LPCSTR pszPropName, LONG& lValue, LONG lDefault);
BOOL PX_ULong(CPropExchange* pPX, LPCSTR pszPropName, ULONG& ulValue, ULONG ulDefault);
BOOL PX_Bool(CPropExchange* pPX, LPCSTR pszPropName, BOOL& bValue);
BOOL PX_Bool(CPropExchange* pPX, LPCSTR pszPropName, BOOL& bValue, BOOL bDefault);
BOOL PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue, LPCSTR lpszDefault);
BOOL PX_Font(CPropExchange* pPX, LPCSTR pszPropName, CFontHolder& font, const FONTDESC* pFontDesc = nullptr,
             LPFONTDISP pFontDispAmbient = nullptr);

// The three directions, so that this header still gives them.
#include "ole/PropbagPropExchange.h"
#include "ole/ResetPropExchange.h"
#include "ole/StreamPropExchange.h"
