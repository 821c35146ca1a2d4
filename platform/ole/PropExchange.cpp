/*
 * Moves control properties between member variables and a property bag, a stream or their
 * defaults. The PX_ functions turn a typed member into a VARTYPE and an untyped pointer, and the
 * exchange object passed in decides the direction and the storage, so one property list serves
 * loading, saving and resetting. The pointer must match the VARTYPE: SHORT for VT_I2, LONG for
 * VT_I4, BOOL for VT_BOOL and CString for VT_BSTR. In bags and streams a failure sets m_bFailed,
 * which stays set and makes later property exchanges fail without touching the storage.
 */
#include "ole/PropExchange.h"

#include <cstring>
#include <vector>

namespace {

// Decides whether a value may be left out of a bag. BOOLs compare by truth, so 1 and 5 are the
// same; an unsupported type never equals its default.
bool SameValue(VARTYPE vt, const void* a, const void* b) {
  switch (vt) {
    case VT_I2: return *static_cast<const SHORT*>(a) == *static_cast<const SHORT*>(b);
    case VT_I4: return *static_cast<const LONG*>(a) == *static_cast<const LONG*>(b);
    case VT_BOOL: return !*static_cast<const BOOL*>(a) == !*static_cast<const BOOL*>(b);
    case VT_BSTR: return *static_cast<const CString*>(a) == *static_cast<const CString*>(b);
    default: return false;
  }
}

void CopyValue(VARTYPE vt, void* dst, const void* src) {
  switch (vt) {
    case VT_I2: *static_cast<SHORT*>(dst) = *static_cast<const SHORT*>(src); break;
    case VT_I4: *static_cast<LONG*>(dst) = *static_cast<const LONG*>(src); break;
    case VT_BOOL: *static_cast<BOOL*>(dst) = *static_cast<const BOOL*>(src); break;
    case VT_BSTR: *static_cast<CString*>(dst) = *static_cast<const CString*>(src); break;
    default: break;
  }
}

// A VT_BSTR result holds a newly allocated string, so the caller has to clear the variant. An
// unsupported type becomes VT_EMPTY.
void ToVariant(VARTYPE vt, const void* pv, VARIANT* v) {
  VariantInit(v);
  v->vt = vt;
  switch (vt) {
    case VT_I2: v->iVal = *static_cast<const SHORT*>(pv); break;
    case VT_I4: v->lVal = *static_cast<const LONG*>(pv); break;
    case VT_BOOL: v->boolVal = *static_cast<const BOOL*>(pv) ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: v->bstrVal = AnsiToBstr(*static_cast<const CString*>(pv)); break;
    default: v->vt = VT_EMPTY; break;
  }
}

// Reads the union member for vt without looking at v.vt, so the caller must have checked that the
// two agree.
void FromVariant(VARTYPE vt, const VARIANT& v, void* pv) {
  switch (vt) {
    case VT_I2: *static_cast<SHORT*>(pv) = v.iVal; break;
    case VT_I4: *static_cast<LONG*>(pv) = v.lVal; break;
    case VT_BOOL: *static_cast<BOOL*>(pv) = v.boolVal ? TRUE : FALSE; break;
    case VT_BSTR: *static_cast<CString*>(pv) = BstrToAnsi(v.bstrVal); break;
    default: break;
  }
}

}  // namespace

// ---- PX_ ----

BOOL PX_Short(CPropExchange* pPX, LPCSTR pszPropName, SHORT& sValue) {
  // Without a default, a value missing from a bag leaves the member as it was, and saving to a bag
  // always writes it.
  return pPX->ExchangeProp(pszPropName, VT_I2, &sValue);
}
BOOL PX_Short(CPropExchange* pPX, LPCSTR pszPropName, SHORT& sValue, SHORT sDefault) {
  return pPX->ExchangeProp(pszPropName, VT_I2, &sValue, &sDefault);
}
BOOL PX_Long(CPropExchange* pPX, LPCSTR pszPropName, LONG& lValue) {
  return pPX->ExchangeProp(pszPropName, VT_I4, &lValue);
}
BOOL PX_Long(CPropExchange* pPX, LPCSTR pszPropName, LONG& lValue, LONG lDefault) {
  return pPX->ExchangeProp(pszPropName, VT_I4, &lValue, &lDefault);
}
BOOL PX_ULong(CPropExchange* pPX, LPCSTR pszPropName, ULONG& ulValue, ULONG ulDefault) {
  // ULONG travels as VT_I4 with the same 32 bits: 0xFFFFFFFF is stored as -1 and comes back as
  // 0xFFFFFFFF.
  return pPX->ExchangeProp(pszPropName, VT_I4, &ulValue, &ulDefault);
}
BOOL PX_Bool(CPropExchange* pPX, LPCSTR pszPropName, BOOL& bValue) {
  return pPX->ExchangeProp(pszPropName, VT_BOOL, &bValue);
}
BOOL PX_Bool(CPropExchange* pPX, LPCSTR pszPropName, BOOL& bValue, BOOL bDefault) {
  return pPX->ExchangeProp(pszPropName, VT_BOOL, &bValue, &bDefault);
}
BOOL PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue, LPCSTR lpszDefault) {
  // The default is wrapped in a CString because SameValue and CopyValue read a VT_BSTR pointer as
  // a CString.
  CString def(lpszDefault);
  return pPX->ExchangeProp(pszPropName, VT_BSTR, &strValue, &def);
}
BOOL PX_Font(CPropExchange* pPX, LPCSTR pszPropName, CFontHolder& font, const FONTDESC* pFontDesc,
             LPFONTDISP pFontDispAmbient) {
  return pPX->ExchangeFontProp(pszPropName, font, pFontDesc, pFontDispAmbient);
}

// ---- property bags ----

CPropbagPropExchange::CPropbagPropExchange(IPropertyBag* pPropBag, IErrorLog* pErrorLog, BOOL bLoading,
                                           BOOL bSaveAllProperties)
    : m_pPropBag(pPropBag), m_pErrorLog(pErrorLog), m_bSaveAllProperties(bSaveAllProperties) {
  m_bLoading = bLoading;
}

BOOL CPropbagPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert) {
  LONG v = static_cast<LONG>(dwVersionDefault);
  if (m_bLoading) {
    // v serves as both value and default, so a bag without "_Version" loads as dwVersionDefault.
    ExchangeProp("_Version", VT_I4, &v, &v);
    m_dwVersion = static_cast<DWORD>(v);
    // With bConvert the caller is told the current version, while m_dwVersion keeps the one that
    // was stored.
    dwVersionLoaded = bConvert ? dwVersionDefault : m_dwVersion;
  } else {
    m_dwVersion = dwVersionDefault;
    VARIANT var;
    ToVariant(VT_I4, &v, &var);
    // The version is written even when properties equal to their defaults are skipped. A VT_I4
    // variant owns nothing, so it needs no clearing.
    if (FAILED(m_pPropBag->Write(u"_Version", &var))) m_bFailed = TRUE;
    dwVersionLoaded = dwVersionDefault;
  }
  return !m_bFailed;
}

BOOL CPropbagPropExchange::ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault) {
  if (m_bFailed) return FALSE;
  BSTR name = AnsiToBstr(pszPropName);
  BOOL ok = TRUE;
  if (m_bLoading) {
    VARIANT v;
    VariantInit(&v);
    // The wanted type goes in through vt, and the bag converts the stored value to it.
    v.vt = vtProp;
    HRESULT hr = m_pPropBag->Read(name, &v, m_pErrorLog);
    // A successful read may still come back as another type; the check keeps FromVariant from
    // reading the wrong union member, and such a value is treated as missing.
    if (SUCCEEDED(hr) && v.vt == vtProp) {
      FromVariant(vtProp, v, pvProp);
    } else if (hr == E_INVALIDARG || hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW || SUCCEEDED(hr)) {
      // Not there, or not of its type: the default stands.
      if (pvDefault) CopyValue(vtProp, pvProp, pvDefault);
    } else {
      m_bFailed = TRUE;
      ok = FALSE;
    }
    VariantClear(&v);
  } else if (m_bSaveAllProperties || !pvDefault || !SameValue(vtProp, pvProp, pvDefault)) {
    // Reached when all properties are wanted, there is no default, or the value differs from it. A
    // border style of 0 with default 0 is left out, and loading restores 0 from the default, so
    // both directions must pass the same one.
    VARIANT v;
    ToVariant(vtProp, pvProp, &v);
    if (FAILED(m_pPropBag->Write(name, &v))) m_bFailed = TRUE, ok = FALSE;
    VariantClear(&v);
  }
  SysFreeString(name);
  return ok;
}

BOOL CPropbagPropExchange::ExchangeFontProp(LPCSTR pszPropName, CFontHolder& font, const FONTDESC* pFontDesc,
                                            LPFONTDISP pFontDispAmbient) {
  if (m_bFailed) return FALSE;
  BSTR name = AnsiToBstr(pszPropName);
  BOOL ok = TRUE;
  if (m_bLoading) {
    // A fresh font from the default description, then what the bag holds over it.
    font.InitializeFont(pFontDesc, pFontDispAmbient);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    // The font pointer is lent to the variant without AddRef. That is why no VariantClear follows
    // here or in the save branch: it would release a reference that font still holds.
    v.punkVal = font.m_pFont;
    // With no font object to load into, the property is handled like one missing from the bag,
    // which is not a failure.
    HRESULT hr = font.m_pFont ? m_pPropBag->Read(name, &v, m_pErrorLog) : E_INVALIDARG;
    if (FAILED(hr) && hr != E_INVALIDARG && hr != DISP_E_TYPEMISMATCH) m_bFailed = TRUE, ok = FALSE;
  } else if (font.m_pFont) {
    BOOL bWrite = m_bSaveAllProperties;
    if (!bWrite) {
      LPFONT pDefault = nullptr;
      if (pFontDesc) OleCreateFontIndirect(const_cast<FONTDESC*>(pFontDesc), IID_IFont, reinterpret_cast<void**>(&pDefault));
      // When no default font can be made there is nothing to compare with, so the font is written.
      // IsEqual answers S_OK only for equal fonts.
      bWrite = !pDefault || font.m_pFont->IsEqual(pDefault) != S_OK;
      SafeRelease(pDefault);
    }
    if (bWrite) {
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_UNKNOWN;
      v.punkVal = font.m_pFont;
      if (FAILED(m_pPropBag->Write(name, &v))) m_bFailed = TRUE, ok = FALSE;
    }
  }
  SysFreeString(name);
  return ok;
}

// ---- streams ----

CStreamPropExchange::CStreamPropExchange(IStream* pStream, BOOL bLoading) : m_pStream(pStream) {
  m_bLoading = bLoading;
}

BOOL CStreamPropExchange::ReadBytes(void* p, ULONG cb) {
  ULONG got = 0;
  // A short read counts as a failure because the stream reports S_OK at its end. After a failure
  // the stream is not read again, as its position no longer matches the property list.
  if (m_bFailed || FAILED(m_pStream->Read(p, cb, &got)) || got != cb) m_bFailed = TRUE;
  return !m_bFailed;
}

BOOL CStreamPropExchange::WriteBytes(const void* p, ULONG cb) {
  ULONG put = 0;
  if (m_bFailed || FAILED(m_pStream->Write(p, cb, &put)) || put != cb) m_bFailed = TRUE;
  return !m_bFailed;
}

BOOL CStreamPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert) {
  BYTE b[4];
  if (m_bLoading) {
    if (!ReadBytes(b, 4)) return FALSE;
    // Bytes are stored lowest first on any machine: 02 01 00 00 reads as 0x102, or 258. The top
    // byte is made unsigned before the shift so that its high bit does not land in a sign bit.
    m_dwVersion = static_cast<DWORD>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24);
    dwVersionLoaded = bConvert ? dwVersionDefault : m_dwVersion;
    return TRUE;
  }
  m_dwVersion = dwVersionLoaded = dwVersionDefault;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<BYTE>(dwVersionDefault >> (8 * i));
  return WriteBytes(b, 4);
}

// Neither name nor default is used: a value is known only by its position. Loading must therefore
// ask for the same properties, with the same types and order, as the save that wrote the stream.
BOOL CStreamPropExchange::ExchangeProp(LPCSTR, VARTYPE vtProp, void* pvProp, const void*) {
  if (vtProp == VT_BSTR) {
    CString& s = *static_cast<CString*>(pvProp);
    BYTE len[4];
    if (m_bLoading) {
      if (!ReadBytes(len, 4)) return FALSE;
      DWORD n = static_cast<DWORD>(len[0] | len[1] << 8 | len[2] << 16 | static_cast<DWORD>(len[3]) << 24);
      // The count is checked before the buffer is allocated, so a damaged stream cannot demand a
      // huge block; 0x100000 (1,048,576) bytes is still accepted.
      if (n > 0x100000) return m_bFailed = TRUE, FALSE;
      std::vector<char> buf(n);
      // An empty string has a count and no bytes, so there is nothing to read.
      if (n && !ReadBytes(buf.data(), n)) return FALSE;
      s = CString(buf.data(), static_cast<int>(n));
      return TRUE;
    }
    DWORD n = static_cast<DWORD>(s.GetLength());
    // The count leaves out the terminating null: "abc" is stored as 03 00 00 00 61 62 63.
    for (int i = 0; i < 4; ++i) len[i] = static_cast<BYTE>(n >> (8 * i));
    return WriteBytes(len, 4) && WriteBytes(static_cast<LPCSTR>(s), n);
  }
  // VT_I4 takes 4 bytes; VT_I2 and VT_BOOL take 2, although a BOOL in memory is wider.
  ULONG size = vtProp == VT_I4 ? 4 : 2;
  BYTE b[4] = {};
  if (m_bLoading) {
    if (!ReadBytes(b, size)) return FALSE;
    // The narrowing below restores the sign: bytes FE FF give 0xFFFE, which becomes -2 as a SHORT.
    ULONG raw = b[0] | b[1] << 8 | (size == 4 ? (b[2] << 16 | static_cast<ULONG>(b[3]) << 24) : 0);
    if (vtProp == VT_I4) *static_cast<LONG*>(pvProp) = static_cast<LONG>(raw);
    else if (vtProp == VT_I2) *static_cast<SHORT*>(pvProp) = static_cast<SHORT>(raw);
    else *static_cast<BOOL*>(pvProp) = raw ? TRUE : FALSE;
    return TRUE;
  }
  // The USHORT cast keeps a negative SHORT within 16 bits. A true BOOL is stored as 0xFFFF, the
  // bits of VARIANT_TRUE, and any nonzero value loads as TRUE.
  ULONG raw = vtProp == VT_I4 ? static_cast<ULONG>(*static_cast<LONG*>(pvProp))
              : vtProp == VT_I2 ? static_cast<USHORT>(*static_cast<SHORT*>(pvProp))
                                : (*static_cast<BOOL*>(pvProp) ? 0xFFFFu : 0u);
  for (ULONG i = 0; i < size; ++i) b[i] = static_cast<BYTE>(raw >> (8 * i));
  return WriteBytes(b, size);
}

BOOL CStreamPropExchange::ExchangeFontProp(LPCSTR, CFontHolder& font, const FONTDESC* pFontDesc,
                                           LPFONTDISP pFontDispAmbient) {
  if (m_bLoading) {
    // The font object has to exist before it can load itself, so a default one is made first.
    font.InitializeFont(pFontDesc, pFontDispAmbient);
    IPersistStream* pPersist = nullptr;
    if (!font.m_pFont || FAILED(font.m_pFont->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist))))
      return m_bFailed = TRUE, FALSE;
    // The font reads its own bytes straight from the shared stream, and the next property starts
    // wherever it stops.
    if (FAILED(pPersist->Load(m_pStream))) m_bFailed = TRUE;
    pPersist->Release();
    // A load that broke off may have changed part of the font, so it is built again from the
    // default.
    if (m_bFailed) font.InitializeFont(pFontDesc, pFontDispAmbient);
    return !m_bFailed;
  }
  if (m_bFailed) return FALSE;
  IPersistStream* pPersist = nullptr;
  // A missing font fails the save here, whereas a bag just skips it: leaving it out of a stream
  // would shift everything after it.
  if (!font.m_pFont || FAILED(font.m_pFont->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist))))
    return m_bFailed = TRUE, FALSE;
  // FALSE leaves the font's own modified state alone.
  if (FAILED(pPersist->Save(m_pStream, FALSE))) m_bFailed = TRUE;
  pPersist->Release();
  return !m_bFailed;
}

// ---- reset ----

CResetPropExchange::CResetPropExchange() {
  // A reset poses as a load, so code that stores values only when IsLoading() is true, such as the
  // border style in ExchangeStockProps, runs for it too.
  m_bLoading = TRUE;
  m_bReset = TRUE;
}

BOOL CResetPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL) {
  m_dwVersion = dwVersionLoaded = dwVersionDefault;
  return TRUE;
}

BOOL CResetPropExchange::ExchangeProp(LPCSTR, VARTYPE vtProp, void* pvProp, const void* pvDefault) {
  // A property without a default keeps its current value, which is how the control's extent
  // survives a reset.
  if (pvDefault) CopyValue(vtProp, pvProp, pvDefault);
  return TRUE;
}

BOOL CResetPropExchange::ExchangeFontProp(LPCSTR, CFontHolder& font, const FONTDESC* pFontDesc,
                                          LPFONTDISP pFontDispAmbient) {
  // The font is rebuilt from the same description and ambient font that a load starts from.
  font.InitializeFont(pFontDesc, pFontDispAmbient);
  return TRUE;
}
