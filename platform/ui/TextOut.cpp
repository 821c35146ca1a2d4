// Text: code page 932 bytes, or UTF-16 for the wide calls, drawn on the
// surface in the selected font (on a fixed-pitch font's cells), and the
// measures of text and fonts.
#include <QFontMetrics>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "base/CodePage.h"
#include "ui/GlyphCache_p.h"

namespace ui {
namespace {

// Splits code page 932 bytes into characters placed on the font's pitch.
void Layout(GdiObj* f, LPCSTR s, int n, int x, Glyphs& out) {
  out.clear();
  std::optional<QFontMetrics> fm;  // only a proportional font needs it
  // Constructed only for a font without a pitch, the one case in which the width below reads it.
  if (!f->pitch) fm.emplace(f->qfont);
  for (int i = 0; i < n;) {
    auto c = static_cast<unsigned char>(s[i]);
    unsigned code = c;
    int len = 1;
    // A lead byte at the end of the text or before an invalid trail byte counts as a single
    // character, so s[n] is never read.
    if (IsCp932LeadByte(c) && i + 1 < n && IsCp932TrailByte(static_cast<unsigned char>(s[i + 1]))) {
      len = 2;
      // Bytes 0x82 0xA0 become code 0x82A0.
      code = c << 8 | static_cast<unsigned char>(s[i + 1]);
    }
    char16_t ch = Cp932CodeToUtf16(code);
    if (ch == 0xFFFD || (len == 1 && c < 0x20)) ch = 0;  // no glyph: a blank cell
    // On a fixed pitch the byte count sets the width: with pitch 8 and x 10, a single-byte
    // character takes 10 to 18 and a double-byte one after it 18 to 34. A blank on a proportional
    // font is as wide as a space.
    int wpx = f->pitch ? f->pitch * len : (ch ? fm->horizontalAdvance(QChar(ch)) : fm->horizontalAdvance(QChar(' ')));
    out.push_back({code, ch, x, wpx});
    x += wpx;
    i += len;
  }
}

// Splits UTF-16 text into characters: on a fixed-pitch font each takes the
// cells CharCellWidth gives it; lpDx, when given, is each code unit's
// advance (a surrogate pair's two added), and the cells between a glyph's
// own and its advance are blank.
void LayoutWide(GdiObj* f, LPCWSTR s, int n, int x, const INT* lpDx, Glyphs& out) {
  out.clear();
  std::optional<QFontMetrics> fm;
  if (!f->pitch) fm.emplace(f->qfont);
  for (int i = 0; i < n;) {
    char32_t ch = s[i];
    int units = 1;
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      units = 2;
    }
    char32_t shown = ch;
    if (ch < 0x20 || (ch >= 0xD800 && ch <= 0xDFFF) || ch == 0xFFFD) shown = 0;  // no glyph: a blank cell
    const int own = f->pitch ? f->pitch * CharCellWidth(shown)
                             : fm->horizontalAdvance(shown ? QString::fromUcs4(&shown, 1) : QStringLiteral(" "));
    int advance = own;
    if (lpDx) {
      advance = lpDx[i];
      if (units == 2) advance += lpDx[i + 1];
    }
    const int width = std::min(own, std::max(advance, 0));
    // A glyph's tile is as wide as its cell, which an advance may narrow.
    const unsigned code = kWideGlyph | static_cast<unsigned>(std::min(width, 1023)) << 21 | ch;
    out.push_back({code, shown, x, width});
    if (advance > width) out.push_back({kWideGlyph, 0, x + width, advance - width});
    x += std::max(advance, 0);
    i += units;
  }
}

}  // namespace

// The band covers the surface's full width, so as a clip it limits the text in height only.
QRect TextLine(const TextRun& r) { return QRect(0, r.y, r.cv->w->surface.width(), r.font->height); }

void OpenTextPainter(QPainter& p, const TextRun& r) {
  p.begin(&r.cv->w->surface);
  r.cv->Setup(p);
  // Each clip is intersected with the one before, so the order does not matter but replacing one
  // would lose the others.
  if (r.etoClip) p.setClipRect(*r.etoClip, Qt::IntersectClip);
  p.setClipRect(TextLine(r), Qt::IntersectClip);
  p.setFont(r.font->qfont);
  p.setPen(ToQColor(r.text));
}

void DrawGlyphDirect(QPainter& p, const TextRun& r, const Glyph& g) {
  if (g.ch) p.drawText(QPoint(g.x, r.y + r.font->ascent), GlyphText(g));
}

}  // namespace ui

using namespace ui;

namespace ui {
namespace {

// The body of both text calls, on glyphs laid out already; text gives what
// the record of drawing calls keeps, made only when it is kept.
BOOL DrawTextCall(HDC hdc, int x, int y, UINT options, LPCRECT rc, bool bAny, const char* call,
              const std::function<void(GdiObj*, Glyphs&)>& layout, const std::function<std::string()>& text) {
  Canvas cv(hdc);
  if (!cv.dc) return FALSE;
  if (!cv.ok()) return TRUE;  // a screen or memory DC: nothing to show
  GdiObj* f = FontOf(cv.dc);
  if ((options & ETO_OPAQUE) && rc) {
    FillSurface(cv, ToQRect(*rc), cv.dc->s.bk);
    cv.Show(ToQRect(*rc));
    if (Recording(cv)) {
      UiDrawCall c = Call(cv.dc, "FillRect");
      c.rect = *rc;
      RecordIf(cv, std::move(c));
    }
  }
  if (!bAny) return TRUE;
  Glyphs glyphs;
  layout(f, glyphs);
  int total = glyphs.empty() ? 0 : glyphs.back().x + glyphs.back().width - x;
  QRect box(x, y, total, f->height);
  const bool clipped = (options & ETO_CLIPPED) && rc;
  const QRect etoClip = clipped ? ToQRect(*rc) : QRect();
  const TextRun run{&cv, f, y, cv.dc->s.text, cv.dc->s.bk, cv.dc->s.bkMode == OPAQUE, clipped ? &etoClip : nullptr};
  if (!DrawGlyphsFromTiles(run, glyphs)) {
    QPainter p;
    OpenTextPainter(p, run);
    if (run.opaque) p.fillRect(box, ToQColor(run.bk));
    for (const Glyph& g : glyphs) DrawGlyphDirect(p, run, g);
  }
  cv.Show(box.adjusted(-2, 0, 2, 0));
  if (Recording(cv)) {
    UiDrawCall c = Call(cv.dc, call);
    c.pt = {x, y};
    c.rect = ToRECT(box);
    c.text = text();
    RecordIf(cv, std::move(c));
  }
  return TRUE;
}

}  // namespace
}  // namespace ui

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, LPCRECT rc, LPCSTR s, UINT n, const INT*) {
  return DrawTextCall(
      hdc, x, y, options, rc, s && n, "TextOut",
      [&](GdiObj* f, Glyphs& g) { Layout(f, s, static_cast<int>(n), x, g); },
      [&] { return s ? std::string(s, n) : std::string(); });
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, LPCRECT rc, LPCWSTR s, UINT n, const INT* lpDx) {
  return DrawTextCall(
      hdc, x, y, options, rc, s && n, "TextOutW",
      [&](GdiObj* f, Glyphs& g) { LayoutWide(f, s, static_cast<int>(n), x, lpDx, g); },
      [&] { return s ? Utf16ToUtf8(std::u16string(s, n)) : std::string(); });
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR s, int n) {
  if (n < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, s, static_cast<UINT>(n), nullptr);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR s, int n) {
  // A negative count would turn into a huge one in the cast to UINT.
  if (n < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, s, static_cast<UINT>(n), nullptr);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR s, int n, LPSIZE sz) {
  DC* d = DCOf(hdc);
  if (!d || !sz || n < 0) return FALSE;
  GdiObj* f = FontOf(d);
  Glyphs g;
  // The same layout as for drawing, started at 0, so the last cell's right edge is the width and
  // measure and picture agree.
  Layout(f, s, n, 0, g);
  sz->cx = g.empty() ? 0 : g.back().x + g.back().width;
  sz->cy = f->height;
  return TRUE;
}

namespace {
// A character's widths from its ink: the space before it, the ink, the rest
// of its cell (a character without ink is all space after).
void CharABC(GdiObj* f, const Glyph& glyph, LPABC abc) {
  const GlyphInk ink = InkOf(f, glyph);
  abc->abcA = ink.any ? ink.left : 0;
  abc->abcB = ink.any ? static_cast<UINT>(ink.right - ink.left) : 0;
  abc->abcC = glyph.width - abc->abcA - static_cast<int>(abc->abcB);
}
}  // namespace

BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, LPABC abc) {
  DC* d = DCOf(hdc);
  if (!d || !abc || first > last) return FALSE;
  GdiObj* f = FontOf(d);
  for (UINT code = first; code <= last; ++code, ++abc) {
    // A code above 0xFF is a double-byte character, lead byte first.
    const char bytes[2] = {static_cast<char>(code > 0xFF ? code >> 8 : code), static_cast<char>(code)};
    Glyphs g;
    Layout(f, bytes, code > 0xFF ? 2 : 1, 0, g);
    CharABC(f, g.front(), abc);
    if (code == last) break;  // last may be the largest UINT
  }
  return TRUE;
}

BOOL GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC abc) {
  DC* d = DCOf(hdc);
  if (!d || !abc || first > last) return FALSE;
  GdiObj* f = FontOf(d);
  for (UINT code = first; code <= last; ++code, ++abc) {
    // Ours: a code point past the BMP is taken as it is.
    WCHAR units[2];
    int n = 1;
    if (code >= 0x10000 && code <= 0x10FFFF) {
      units[0] = static_cast<WCHAR>(0xD800 + ((code - 0x10000) >> 10));
      units[1] = static_cast<WCHAR>(0xDC00 + ((code - 0x10000) & 0x3FF));
      n = 2;
    } else {
      units[0] = static_cast<WCHAR>(code);
    }
    Glyphs g;
    LayoutWide(f, units, n, 0, nullptr, g);
    CharABC(f, g.front(), abc);
    if (code == last) break;
  }
  return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  DC* d = DCOf(hdc);
  if (!d || !tm) return FALSE;
  GdiObj* f = FontOf(d);
  std::memset(tm, 0, sizeof *tm);
  tm->tmHeight = f->height;
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->height - f->ascent;
  tm->tmAveCharWidth = f->avgWidth;
  tm->tmMaxCharWidth = f->maxWidth;
  // A weight of 0 in a LOGFONT means "don't care" and is reported as normal.
  tm->tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFC;
  tm->tmDefaultChar = 0x81;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->lf.lfItalic;
  tm->tmUnderlined = f->lf.lfUnderline;
  tm->tmStruckOut = f->lf.lfStrikeOut;
  // The original platform's bit means "variable pitch" despite its name.
  tm->tmPitchAndFamily = static_cast<BYTE>((f->lf.lfPitchAndFamily & 0xF0) | (f->pitch ? 0 : TMPF_FIXED_PITCH));
  tm->tmCharSet = f->lf.lfCharSet;
  return TRUE;
}

int GetTextFaceA(HDC hdc, int c, LPSTR name) {
  DC* d = DCOf(hdc);
  if (!d) return 0;
  GdiObj* f = FontOf(d);
  int len = static_cast<int>(std::strlen(f->lf.lfFaceName));
  // Without a buffer the answer is the size needed, terminator included.
  if (!name) return len + 1;
  // One place is kept for the terminator: with c 5, "Courier" is stored as "Cour" and 4 is
  // returned. With c 0 nothing is written.
  int n = std::min(len, c - 1);
  if (n < 0) return 0;
  std::memcpy(name, f->lf.lfFaceName, static_cast<size_t>(n));
  name[n] = 0;
  return n;
}
