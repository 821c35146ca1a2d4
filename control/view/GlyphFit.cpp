#include "view/GlyphFit.h"

#include <algorithm>
#include <cstring>

void CGlyphFit::UseFont(CDC* pDC, int nCellWidth) {
  LOGFONTA lf{};
  HGDIOBJ hFont = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
  if (!hFont || ::GetObjectA(hFont, sizeof lf, &lf) != sizeof lf) {
    m_bKnown = m_bOnPitch = false;
    return;
  }
  if (m_bKnown && nCellWidth == m_nCellWidth && std::memcmp(&lf, &m_font, sizeof lf) == 0) return;
  m_font = lf;
  m_bKnown = true;
  m_nCellWidth = nCellWidth;
  m_nHexRuns = -1;
  m_reach.assign(0x10000, kUnknown);
  m_reachWide.clear();
  m_reachWideBmp.clear();
  TEXTMETRICA tm{};
  // The bit set means a variable pitch.
  const bool bMetrics = pDC->GetTextMetrics(&tm) != FALSE;
  m_bOnPitch = bMetrics && !(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) && tm.tmAveCharWidth == nCellWidth;
  m_nHeight = bMetrics ? tm.tmHeight : 0;
}

int CGlyphFit::Reach(CDC* pDC, unsigned code) {
  signed char& r = m_reach[code & 0xFFFF];
  if (r == kUnknown) {
    ABC abc{};
    // A font that cannot tell is taken to spill: cell by cell is always right.
    const int reach = pDC->GetCharABCWidths(code, code, &abc) ? -abc.abcC : 1;
    r = static_cast<signed char>(std::clamp(reach, -127, 127));
  }
  return r;
}

int CGlyphFit::ReachWide(CDC* pDC, char32_t ch) {
  // The basic plane in a table as Reach's, made when first asked; the rest,
  // rare, in a map.
  if (ch < 0x10000 && m_reachWideBmp.empty()) m_reachWideBmp.assign(0x10000, kUnknown);
  auto it = m_reachWide.end();
  if (ch < 0x10000) {
    if (m_reachWideBmp[ch] != kUnknown) return m_reachWideBmp[ch];
  } else if ((it = m_reachWide.find(ch)) != m_reachWide.end()) {
    return it->second;
  }
  ABC abc{};
  const int reach = pDC->GetCharABCWidthsW(ch, ch, &abc) ? -abc.abcC : 1;
  const auto r = static_cast<signed char>(std::clamp(reach, -127, 127));
  if (ch < 0x10000) m_reachWideBmp[ch] = r;
  else m_reachWide.emplace(ch, r);
  return r;
}

bool CGlyphFit::HexRuns(CDC* pDC) {
  if (m_nHexRuns < 0) {
    bool fits = m_bOnPitch;
    for (const char* d = "0123456789ABCDEF"; *d && fits; ++d)
      fits = Reach(pDC, static_cast<unsigned char>(*d)) <= m_nCellWidth;
    m_nHexRuns = fits ? 1 : 0;
  }
  return m_nHexRuns == 1;
}
