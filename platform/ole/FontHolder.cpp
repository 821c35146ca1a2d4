/*
 * Keeps one counted reference to a font, the sink's subscription to it, and a GDI font cached with
 * the LOGFONTA it was made from. SetFont and ReleaseFont hand the cookie back to the font that
 * issued it before letting that font go. The GDI handle is not dropped at that moment:
 * GetFontHandle compares descriptions and replaces it on its next call with a font whose
 * description differs.
 */
#include "ole/FontHolder.h"

#include <cstring>

#include "base/CodePage.h"

CFontHolder::CFontHolder(LPPROPERTYNOTIFYSINK pNotify) : m_pNotify(pNotify) {}

CFontHolder::~CFontHolder() {
  ReleaseFont();
  ReleaseFontHandle();
}

void CFontHolder::ReleaseFontHandle() {
  if (m_hFont) DeleteObject(reinterpret_cast<HGDIOBJ>(m_hFont));
  m_hFont = nullptr;
}

void CFontHolder::GetLogFont(LOGFONTA* plf) const {
  // Zeroing also terminates the face name and fills the bytes after it, so that GetFontHandle can
  // compare whole structures with memcmp.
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
  // not fit whole.
  CString face = BstrToAnsi(name);
  SysFreeString(name);
  // With LF_FACESIZE 32, 31 bytes are usable: after 30 single bytes a two-byte character would
  // make 32, so the name stops at 30.
  int n = 0;
  while (n < face.GetLength()) {
    int w = IsCp932LeadByte(static_cast<unsigned char>(face[n])) && n + 1 < face.GetLength() ? 2 : 1;
    if (n + w > LF_FACESIZE - 1) break;
    n += w;
  }
  std::memcpy(plf->lfFaceName, static_cast<LPCSTR>(face), static_cast<size_t>(n));
}

HFONT CFontHolder::GetFontHandle() {
  if (!m_pFont) return nullptr;
  LOGFONTA lf;
  GetLogFont(&lf);
  // A null handle from a failed creation never matches, so the next call tries again.
  if (m_hFont && std::memcmp(&lf, &m_lfFont, sizeof lf) == 0) return m_hFont;
  ReleaseFontHandle();
  m_lfFont = lf;
  m_hFont = CreateFontIndirectA(&lf);
  return m_hFont;
}

void CFontHolder::Connect() {
  if (m_pFont && m_pNotify) AdviseFontChanges(m_pFont, m_pNotify, &m_dwCookie);
}

// Cookie 0 means not connected; a second call therefore does nothing more.
void CFontHolder::Disconnect() {
  if (m_pFont && m_dwCookie) UnadviseFontChanges(m_pFont, m_dwCookie);
  m_dwCookie = 0;
}

void CFontHolder::ReleaseFont() {
  Disconnect();
  SafeRelease(m_pFont);
}

void CFontHolder::SetFont(LPFONT pNewFont) {
  // Taken before the release, as pNewFont may be the font already held and that could be its last
  // reference.
  if (pNewFont) pNewFont->AddRef();
  ReleaseFont();
  m_pFont = pNewFont;
  Connect();
}

void CFontHolder::SetFontNotification(LPPROPERTYNOTIFYSINK pNotify) {
  Disconnect();
  m_pNotify = pNotify;
  Connect();
}

void CFontHolder::InitializeFont(const FONTDESC* pFontDesc, LPDISPATCH pFontDispAmbient) {
  LPFONT pNew = nullptr;
  if (pFontDispAmbient) {
    LPFONT pGiven = nullptr;
    if (SUCCEEDED(pFontDispAmbient->QueryInterface(IID_IFont, reinterpret_cast<void**>(&pGiven)))) {
      pGiven->Clone(&pNew);
      pGiven->Release();
    }
  }
  if (!pNew) {
    static OLECHAR s_system[] = u"System";
    FONTDESC fallback = {sizeof(FONTDESC), s_system, {}, FW_NORMAL, 0, FALSE, FALSE, FALSE};
    // Currency counts ten-thousandths: 80000 is 8 points.
    fallback.cySize.int64 = 80000;
    FONTDESC desc = pFontDesc ? *pFontDesc : fallback;
    OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&pNew));
  }
  SetFont(pNew);
  // SetFont took its own reference; this gives up the one from creation.
  SafeRelease(pNew);
}

LPFONTDISP CFontHolder::GetFontDispatch() {
  if (!m_pFont) return nullptr;
  LPFONTDISP p = nullptr;
  m_pFont->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&p));
  return p;
}
