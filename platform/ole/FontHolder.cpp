#include "ole/FontHolder.h"

CFontHolder::CFontHolder(LPPROPERTYNOTIFYSINK pNotify) : m_pNotify(pNotify) {}

CFontHolder::~CFontHolder() { ReleaseFont(); }

void CFontHolder::Connect() {
  if (m_pFont && m_pNotify) AdviseFontChanges(m_pFont, m_pNotify, &m_dwCookie);
}

void CFontHolder::Disconnect() {
  if (m_pFont && m_dwCookie) UnadviseFontChanges(m_pFont, m_dwCookie);
  m_dwCookie = 0;
}

void CFontHolder::ReleaseFont() {
  Disconnect();
  SafeRelease(m_pFont);
}

void CFontHolder::SetFont(LPFONT pNewFont) {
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
    fallback.cySize.int64 = 80000;
    FONTDESC desc = pFontDesc ? *pFontDesc : fallback;
    OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&pNew));
  }
  SetFont(pNew);
  SafeRelease(pNew);
}

LPFONTDISP CFontHolder::GetFontDispatch() {
  if (!m_pFont) return nullptr;
  LPFONTDISP p = nullptr;
  m_pFont->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&p));
  return p;
}
