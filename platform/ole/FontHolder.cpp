/*
 * Holds one font object for a control and derives from it, on demand, a LOGFONTA and a GDI font.
 * SetFont takes the sink off the old font before it registers it with the new one, and
 * InitializeFont ends there too. A change heard through the sink only marks the kept description
 * stale. The GDI font is remade later, when GetFontHandle finds that the description really
 * differs.
 */
#include "ole/FontHolder.h"

#include <cstring>

#include "base/CodePage.h"

CFontHolder::CFontHolder(LPPROPERTYNOTIFYSINK pNotify) : m_pNotify(pNotify) {}

CFontHolder::~CFontHolder() {
  // Goes first, so that the font no longer points to m_sink when the holder's members go away.
  ReleaseFont();
  ReleaseFontHandle();
}

void CFontHolder::ReleaseFontHandle() {
  if (m_hFont) DeleteObject(reinterpret_cast<HGDIOBJ>(m_hFont));
  m_hFont = nullptr;
}

void CFontHolder::GetLogFont(LOGFONTA* plf) const {
  if (m_bMade) {
    *plf = m_lfMade;
    return;
  }
  // Clears padding and the tail of the face name too: GetFontHandle compares whole structures byte
  // by byte, and the copied name gets its terminator from here.
  std::memset(plf, 0, sizeof *plf);
  if (!m_pFont) return;
  CY size{};
  SHORT weight = FW_NORMAL, charset = 0;
  BOOL italic = FALSE, underline = FALSE, strike = FALSE;
  BSTR name = nullptr;
  m_pFont->get_Size(&size);
  m_pFont->get_Weight(&weight);
  m_pFont->get_Charset(&charset);
  m_pFont->get_Italic(&italic);
  m_pFont->get_Underline(&underline);
  m_pFont->get_Strikethrough(&strike);
  m_pFont->get_Name(&name);
  plf->lfHeight = FontHeightFromSize(size);
  plf->lfWeight = weight;
  plf->lfItalic = italic ? 1 : 0;
  plf->lfUnderline = underline ? 1 : 0;
  plf->lfStrikeOut = strike ? 1 : 0;
  plf->lfCharSet = static_cast<BYTE>(charset);
  plf->lfOutPrecision = OUT_DEFAULT_PRECIS;
  plf->lfQuality = DEFAULT_QUALITY;
  // The face name as code page 932 bytes, cut before a character that would
  // not fit whole. Every character takes a byte at least (a surrogate pair
  // one '?'), so only the characters that can fit are converted, however
  // long the name.
  UINT units = SysStringLen(name);
  const UINT kMaxUnits = 2 * (LF_FACESIZE - 1);
  if (units > kMaxUnits) units = kMaxUnits;
  CString face(Utf16ToCp932(std::u16string(name ? name : u"", units)));
  SysFreeString(name);
  int n = 0;
  while (n < face.GetLength()) {
    // A two-byte character counts as a whole: with 30 bytes taken and a limit of 31, it is dropped
    // and the name ends at 30.
    int w = IsCp932LeadByte(static_cast<unsigned char>(face[n])) && n + 1 < face.GetLength() ? 2 : 1;
    if (n + w > LF_FACESIZE - 1) break;
    n += w;
  }
  std::memcpy(plf->lfFaceName, static_cast<LPCSTR>(face), static_cast<size_t>(n));
  // Kept only while the sink is registered; without a cookie nothing would clear m_bMade, so each
  // call reads the font anew.
  if (m_dwCookie) {
    m_lfMade = *plf;
    m_bMade = true;
  }
}

HFONT CFontHolder::GetFontHandle() {
  if (!m_pFont) return nullptr;
  LOGFONTA lf;
  GetLogFont(&lf);
  // The handle stays the holder's, and a later call may delete it once the font has changed.
  if (m_hFont && std::memcmp(&lf, &m_lfFont, sizeof lf) == 0) return m_hFont;
  ReleaseFontHandle();
  m_lfFont = lf;
  m_hFont = CreateFontIndirectA(&lf);
  return m_hFont;
}

STDMETHODIMP CFontHolder::CChangeSink::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IPropertyNotifySink) return E_NOINTERFACE;
  *ppv = static_cast<IPropertyNotifySink*>(this);
  return S_OK;
}

STDMETHODIMP CFontHolder::CChangeSink::OnChanged(DISPID dispID) {
  // Marked stale before the control is told, so a GetLogFont from inside its handler already sees
  // the new values.
  m_pHolder->m_bMade = false;
  return m_pHolder->m_pNotify ? m_pHolder->m_pNotify->OnChanged(dispID) : S_OK;
}

STDMETHODIMP CFontHolder::CChangeSink::OnRequestEdit(DISPID dispID) {
  return m_pHolder->m_pNotify ? m_pHolder->m_pNotify->OnRequestEdit(dispID) : S_OK;
}

void CFontHolder::Connect() {
  m_bMade = false;
  if (m_pFont && FAILED(AdviseFontChanges(m_pFont, &m_sink, &m_dwCookie))) m_dwCookie = 0;
}

void CFontHolder::Disconnect() {
  if (m_pFont && m_dwCookie) UnadviseFontChanges(m_pFont, m_dwCookie);
  m_dwCookie = 0;
  m_bMade = false;
}

void CFontHolder::ReleaseFont() {
  Disconnect();
  SafeRelease(m_pFont);
}

void CFontHolder::SetFont(LPFONT pNewFont) {
  // Taken before the release: setting the font already held could otherwise destroy it.
  if (pNewFont) pNewFont->AddRef();
  ReleaseFont();
  m_pFont = pNewFont;
  Connect();
}

void CFontHolder::SetFontNotification(LPPROPERTYNOTIFYSINK pNotify) { m_pNotify = pNotify; }

void CFontHolder::InitializeFont(const FONTDESC* pFontDesc, LPDISPATCH pFontDispAmbient) {
  LPFONT pNew = nullptr;
  if (pFontDispAmbient) {
    LPFONT pGiven = nullptr;
    if (SUCCEEDED(pFontDispAmbient->QueryInterface(IID_IFont, reinterpret_cast<void**>(&pGiven)))) {
      // A clone, so later edits of the container's font do not reach this control.
      pGiven->Clone(&pNew);
      pGiven->Release();
    }
  }
  if (!pNew) {
    static OLECHAR s_system[] = u"System";
    FONTDESC fallback = {sizeof(FONTDESC), s_system, {}, FW_NORMAL, 0, FALSE, FALSE, FALSE};
    // Currency counts ten-thousandths, so this is 8 points.
    fallback.cySize.int64 = 80000;
    FONTDESC desc = pFontDesc ? *pFontDesc : fallback;
    OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&pNew));
  }
  SetFont(pNew);
  // SetFont took its own reference; this drops the one from creation.
  SafeRelease(pNew);
}

LPFONTDISP CFontHolder::GetFontDispatch() {
  if (!m_pFont) return nullptr;
  LPFONTDISP p = nullptr;
  m_pFont->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&p));
  return p;
}
