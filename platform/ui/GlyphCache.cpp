// Glyph tiles: a character's cell rendered once per (font, code, text colour,
// background, opaque or transparent) and copied into the surface after that.
// Fonts are known by their serial number, which no later font takes again.
//
// A tile holds only its cell, so it stands for the glyph only when the glyph's
// ink stays inside the cell. A glyph whose ink leaves it, and a cell that an
// earlier glyph's ink reached, take the direct path in the order the direct
// drawing uses, so every pixel comes out as that drawing would leave it.
// A transparent cell is taken from a tile only when what lies under it is one
// colour: the glyph over that colour is the opaque tile on it.
//
// The tiles are bounded by their pixels' bytes (kLimit); past it the least
// recently used go first.
#include <QImage>
#include <QVarLengthArray>
#include <atomic>
#include <climits>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include "ui/GlyphCache_p.h"
#include "ui/TestHooks.h"

namespace ui {
namespace {

constexpr size_t kLimit = 4u << 20;
constexpr size_t kEntryOverhead = 96;  // the entry, its list node and map slot, roughly

std::atomic<bool> g_enabled{true};

struct Key {
  uint64_t font;
  uint32_t code;
  uint32_t text, bk;
  bool opaque;
  bool operator==(const Key& o) const {
    return font == o.font && code == o.code && text == o.text && bk == o.bk && opaque == o.opaque;
  }
};

struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = k.font * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(k.code) << 1 | k.opaque) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= (static_cast<uint64_t>(k.text) << 32 | k.bk) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

struct Tile {
  Key key;
  int width = 0, height = 0;
  bool inside = true;   // the ink stays in the cell
  int inkRight = 0;     // how far right of the cell's left edge the ink reaches
  std::vector<QRgb> px;  // the cell, row by row
  size_t Bytes() const { return px.size() * sizeof(QRgb) + kEntryOverhead; }
};

class Cache {
 public:
  std::mutex lock;

  // The tile of a key, rendered on a miss; valid until the next Find.
  const Tile& Find(const Key& k, GdiObj* f, const Glyph& g) {
    auto it = m_index.find(k);
    if (it != m_index.end()) {
      m_tiles.splice(m_tiles.begin(), m_tiles, it->second);
      return *it->second;
    }
    m_tiles.push_front(Render(k, f, g));
    m_index.emplace(k, m_tiles.begin());
    m_bytes += m_tiles.front().Bytes();
    while (m_bytes > kLimit && m_tiles.size() > 1) {
      m_bytes -= m_tiles.back().Bytes();
      m_index.erase(m_tiles.back().key);
      m_tiles.pop_back();
    }
    return m_tiles.front();
  }
  UiGlyphCacheUse Use() const { return {m_bytes, kLimit, m_tiles.size()}; }

 private:
  static Tile Render(const Key& k, GdiObj* f, const Glyph& g) {
    Tile t;
    t.key = k;
    t.width = g.width;
    t.height = f->height;
    const QString s(QChar(g.ch));
    // Where the ink goes in the line (TextLine cuts off the rest): white on
    // black, with a margin of a cell's height on either side; ink at the
    // margin's edge may go further.
    const int m = f->height;
    QImage probe(g.width + 2 * m, f->height, QImage::Format_RGB32);
    probe.fill(Qt::black);
    {
      QPainter p(&probe);
      p.setFont(f->qfont);
      p.setPen(Qt::white);
      p.drawText(QPoint(m, f->ascent), s);
    }
    int left = probe.width(), right = -1;
    for (int y = 0; y < probe.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
      for (int x = 0; x < probe.width(); ++x)
        if (row[x] & 0xFFFFFF) left = std::min(left, x), right = std::max(right, x);
    }
    if (right >= 0) {
      t.inside = left >= m && right < m + g.width;
      t.inkRight = left == 0 || right == probe.width() - 1 ? 1 << 28 : right + 1 - m;
    }
    if (!t.inside) return t;  // drawn directly every time
    QImage cell(g.width, f->height, QImage::Format_RGB32);
    cell.fill(ToQColor(k.bk));
    {
      QPainter p(&cell);
      p.setFont(f->qfont);
      p.setPen(ToQColor(k.text));
      p.drawText(QPoint(0, f->ascent), s);
    }
    t.px.resize(static_cast<size_t>(g.width) * static_cast<size_t>(f->height));
    for (int y = 0; y < f->height; ++y)
      std::memcpy(&t.px[static_cast<size_t>(y) * static_cast<size_t>(g.width)], cell.constScanLine(y),
                  static_cast<size_t>(g.width) * sizeof(QRgb));
    return t;
  }

  std::list<Tile> m_tiles;  // most recently used first
  std::unordered_map<Key, std::list<Tile>::iterator, KeyHash> m_index;
  size_t m_bytes = 0;
};

Cache& TheCache() {
  static Cache* s_cache = new Cache;  // outlives every window, like the fonts
  return *s_cache;
}

typedef QVarLengthArray<QRect, 4> Clips;

// The surface's pixels inside the visible rectangles.
class Pixels {
 public:
  Pixels(QImage& img, const Clips& clips)
      : m_bits(img.bits()), m_bpl(static_cast<size_t>(img.bytesPerLine())), m_clips(clips) {}
  QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(m_bits + static_cast<size_t>(y) * m_bpl); }

  void Fill(const QRect& r, QRgb c) const {
    for (const QRect& clip : m_clips) {
      QRect a = r & clip;
      for (int y = a.top(); y <= a.bottom(); ++y) std::fill(Row(y) + a.left(), Row(y) + a.left() + a.width(), c);
    }
  }
  void Copy(const QRect& cell, const Tile& t) const {
    for (const QRect& clip : m_clips) {
      QRect a = cell & clip;
      const int n = a.width();
      const QRgb* src = t.px.data() + (a.top() - cell.top()) * t.width + (a.left() - cell.left());
      // Rows of a cell are short: a plain loop beats a call per row.
      for (int y = a.top(); y <= a.bottom(); ++y, src += t.width) {
        QRgb* dst = Row(y) + a.left();
        for (int i = 0; i < n; ++i) dst[i] = src[i];
      }
    }
  }
  // The one colour of the visible part of r (true when there is one; an
  // invisible cell has any).
  bool Uniform(const QRect& r, QRgb* c) const {
    bool found = false;
    for (const QRect& clip : m_clips) {
      QRect a = r & clip;
      for (int y = a.top(); y <= a.bottom(); ++y)
        for (const QRgb* p = Row(y) + a.left(); p != Row(y) + a.left() + a.width(); ++p) {
          if (!found) *c = *p, found = true;
          if (*p != *c) return false;
        }
    }
    if (!found) *c = 0xFF000000;
    return true;
  }

 private:
  uchar* m_bits;
  size_t m_bpl;
  const Clips& m_clips;
};

COLORREF ToColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

}  // namespace

bool DrawGlyphsFromTiles(const TextRun& r, const std::vector<Glyph>& glyphs) {
  QImage& img = r.cv->w->surface;
  if (!g_enabled.load(std::memory_order_relaxed) || !r.font->pitch || !r.font->serial ||
      img.format() != QImage::Format_RGB32)
    return false;
  const DC* dc = r.cv->dc;
  Clips clips;
  const QRect line = TextLine(r) & img.rect();
  if (!dc->hasClip && !r.etoClip) {
    if (!line.isEmpty()) clips.append(line);
  } else {
    QRegion visible(line);
    if (dc->hasClip) visible &= dc->clip;
    if (r.etoClip) visible &= *r.etoClip;
    for (const QRect& c : visible) clips.append(c);
  }
  if (clips.isEmpty() || glyphs.empty()) return true;
  const Pixels px(img, clips);
  const int h = r.font->height;
  const int boxRight = glyphs.back().x + glyphs.back().width;
  const QRgb bk = ToQColor(r.bk).rgb();

  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.lock);
  QPainter p;             // opened for the first glyph drawn directly
  int filled = boxRight;  // an opaque run's background is laid from here on
  int reached = INT_MIN;  // how far right the directly drawn ink may have gone
  for (const Glyph& g : glyphs) {
    const QRect cell(g.x, r.y, g.width, h);
    bool direct = g.x < reached;
    if (!direct && !g.ch) {
      if (r.opaque) px.Fill(cell, bk);
      continue;
    }
    QRgb under = bk;
    if (!direct && !r.opaque && !px.Uniform(cell, &under)) direct = true;
    if (g.ch) {
      const Tile& t = cache.Find({r.font->serial, g.code, r.text, ToColorRef(under), r.opaque}, r.font, g);
      if (!direct && t.inside) {
        px.Copy(cell, t);
        continue;
      }
      if (!t.inside) reached = std::max(reached, g.x + t.inkRight);
    }
    // As the direct drawing has it: the background of the rest of the run is
    // laid before this glyph's ink, which may reach into it.
    if (r.opaque && g.x < filled) {
      px.Fill(QRect(g.x, r.y, filled - g.x, h), bk);
      filled = g.x;
    }
    if (!p.isActive()) OpenTextPainter(p, r);
    DrawGlyphDirect(p, r, g);
  }
  return true;
}

}  // namespace ui

void UiSetGlyphCache(BOOL bOn) { ui::g_enabled = bOn != 0; }

UiGlyphCacheUse UiGetGlyphCacheUse() {
  ui::Cache& c = ui::TheCache();
  std::lock_guard<std::mutex> lock(c.lock);
  return c.Use();
}
