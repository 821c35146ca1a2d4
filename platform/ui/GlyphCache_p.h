// Text on a fixed-pitch font's cells drawn from tiles: each character's cell
// is rendered once per font, code and colours and then copied into the
// surface, so that a repaint costs copies and not shaping per character.
#pragma once
#include <QPainter>
#include <QVarLengthArray>

#include "ui/Canvas_p.h"

namespace ui {

// One character of a text call: its code page 932 code (a byte, or lead
// byte << 8 | second byte; for wide text kWideGlyph, the cell's width << 21
// and the code point), the
// character it shows (none for a blank cell) and its cell's place and width.
struct Glyph {
  unsigned code;
  char32_t ch;  // 0: nothing drawn, only the background
  int x;
  int width;
};
constexpr unsigned kWideGlyph = 0x80000000u;
// The glyph's text for Qt.
inline QString GlyphText(const Glyph& g) { return QString::fromUcs4(&g.ch, 1); }
// A text call's characters; a call seldom has more than a row's worth, which
// then stay on the stack.
typedef QVarLengthArray<Glyph, 48> Glyphs;

// What a text call draws with: the surface, the font, the row and the colours
// and clips of the device context at the time.
struct TextRun {
  const Canvas* cv;
  GdiObj* font;
  int y;
  COLORREF text, bk;
  bool opaque;
  const QRect* etoClip;  // ETO_CLIPPED's rectangle, or null
};

// The band of the run's line. Ink above or below it is cut off, as the
// original platform cuts a glyph at its font's cell: a font here keeps its
// cell height while some glyphs reach a pixel beyond it, and ink left in the
// neighbouring line would depend on the order lines were painted in.
QRect TextLine(const TextRun& r);
// A painter on the run's surface as direct text drawing sets it up.
void OpenTextPainter(QPainter& p, const TextRun& r);
void DrawGlyphDirect(QPainter& p, const TextRun& r, const Glyph& g);

// Where a glyph's ink lies on its line, in pixels from the left edge of its
// cell: any is false for a glyph that leaves no ink. Ink at the edge of the
// margin looked at (a cell's height either side) may go further.
struct GlyphInk {
  bool any = false;
  int left = 0, right = 0;  // right exclusive
  bool atMargin = false;
};
GlyphInk InkOf(GdiObj* f, const Glyph& g);

// Draws the glyphs from tiles, pixel for pixel as OpenTextPainter and
// DrawGlyphDirect would after the background; false when the run cannot be
// drawn so (a proportional font, a surface of another format, the cache
// switched off), and nothing was drawn.
bool DrawGlyphsFromTiles(const TextRun& r, const Glyphs& glyphs);

}  // namespace ui
