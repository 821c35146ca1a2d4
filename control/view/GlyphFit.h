// Which characters of the display font keep their ink inside their cells.
// The view draws a run of cells with one text call, which shows what one call
// per cell shows as long as no character's ink reaches into the cell on its
// right: a call for that cell would have painted over it. Such a character
// ends its run. Runs need the font's characters on the cells' pitch; a font
// of another pitch is drawn cell by cell. The font is asked once per
// character and font.
#pragma once
#include <unordered_map>
#include <vector>

#include "ui/DC.h"

class CGlyphFit {
 public:
  // Takes the font selected into pDC, forgetting what it knew of another
  // font or cell width.
  void UseFont(CDC* pDC, int nCellWidth);
  // The font's characters lie on the cells' pitch, so cells can share a call.
  bool OnPitch() const { return m_bOnPitch; }
  // The font's opaque text covers its cells whole, in rows of nLineHeight
  // pixels: on the pitch and as high as the rows.
  bool CoversCells(int nLineHeight) const { return m_bOnPitch && m_nHeight == nLineHeight; }
  // A hexadecimal cell's digits keep their ink within the cell and its blank.
  bool HexRuns(CDC* pDC);
  // How far the character's ink reaches right of its cell, in pixels; 0 or
  // less when it stays inside. code is a byte, or a double-byte character as
  // lead byte << 8 | second byte.
  int Reach(CDC* pDC, unsigned code);
  // The same for a character by its code point, its cell the glyph's own
  // (two cells for a wide one).
  int ReachWide(CDC* pDC, char32_t ch);

 private:
  static constexpr signed char kUnknown = -128;
  LOGFONTA m_font{};
  bool m_bKnown = false;
  int m_nCellWidth = 0;
  bool m_bOnPitch = false;
  int m_nHeight = 0;
  int m_nHexRuns = -1;  // unknown
  std::vector<signed char> m_reach;
  std::vector<signed char> m_reachWideBmp;
  std::unordered_map<char32_t, signed char> m_reachWide;
};
