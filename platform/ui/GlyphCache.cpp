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
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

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
    // A repaint asks for the same few hundred tiles over and over: a small
    // table in front of the map answers most of them without hashing.
    Front& fr = m_front[Slot(k)];
    if (fr.tile && fr.key == k) {
      m_tiles.splice(m_tiles.begin(), m_tiles, fr.it);
      return *fr.tile;
    }
    auto it = m_index.find(k);
    if (it != m_index.end()) {
      m_tiles.splice(m_tiles.begin(), m_tiles, it->second);
      fr = {k, &*it->second, it->second};
      return *it->second;
    }
    m_tiles.push_front(Render(k, f, g));
    m_index.emplace(k, m_tiles.begin());
    m_bytes += m_tiles.front().Bytes();
    while (m_bytes > kLimit && m_tiles.size() > 1) {
      const Tile& old = m_tiles.back();
      m_bytes -= old.Bytes();
      Front& of = m_front[Slot(old.key)];
      if (of.tile == &old) of.tile = nullptr;
      m_index.erase(old.key);
      m_tiles.pop_back();
    }
    fr = {k, &m_tiles.front(), m_tiles.begin()};
    return m_tiles.front();
  }
  UiGlyphCacheUse Use() const { return {m_bytes, kLimit, m_tiles.size()}; }

 private:
  static Tile Render(const Key& k, GdiObj* f, const Glyph& g) {
    Tile t;
    t.key = k;
    t.width = g.width;
    t.height = f->height;
    const QString s = GlyphText(g);
    const GlyphInk ink = InkOf(f, g);
    if (ink.any) {
      t.inside = ink.left >= 0 && ink.right <= g.width;
      t.inkRight = ink.atMargin ? 1 << 28 : ink.right;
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

  struct Front {
    Key key;
    const Tile* tile;  // null: empty
    std::list<Tile>::iterator it;
  };
  static constexpr int kFrontBits = 10;
  static size_t Slot(const Key& k) {
    uint32_t h = k.code * 0x9E3779B1u ^ k.text * 0x85EBCA77u ^ k.bk * 0xC2B2AE3Du ^
                 static_cast<uint32_t>(k.font) * 0x27D4EB2Fu ^ static_cast<uint32_t>(k.opaque) * 0x165667B1u;
    return (h ^ h >> 15) * 0x2C1B3C6Du >> (32 - kFrontBits);
  }

  std::list<Tile> m_tiles;  // most recently used first
  std::unordered_map<Key, std::list<Tile>::iterator, KeyHash> m_index;
  std::array<Front, size_t{1} << kFrontBits> m_front{};
  size_t m_bytes = 0;
};

Cache& TheCache() {
  static Cache* s_cache = new Cache;  // outlives every window, like the fonts
  return *s_cache;
}

typedef QVarLengthArray<QRect, 4> Clips;

// a & b, inline: a text call meets its clips once per cell.
inline QRect Meet(const QRect& a, const QRect& b) {
  const int l = std::max(a.left(), b.left()), t = std::max(a.top(), b.top());
  const int r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
  return QRect(QPoint(l, t), QPoint(r, btm));
}

// Rows of a cell are short: a copy of a width known at compile time is a few
// vector moves, where a loop checks lengths and overlap and a call costs more
// than the row.
template <int N>
void CopyRows(uchar* dst, size_t bpl, const QRgb* src, int stride, int rows, int) {
  for (int y = 0; y < rows; ++y, dst += bpl, src += stride) std::memcpy(dst, src, N * sizeof(QRgb));
}
inline void CopyRowsAny(uchar* dst, size_t bpl, const QRgb* src, int stride, int rows, int n) {
  for (int y = 0; y < rows; ++y, dst += bpl, src += stride) std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(QRgb));
}
typedef void (*CopyRowsFn)(uchar*, size_t, const QRgb*, int, int, int);
template <size_t... I>
constexpr std::array<CopyRowsFn, sizeof...(I)> MakeCopyRows(std::index_sequence<I...>) {
  return {&CopyRows<static_cast<int>(I)>...};
}
constexpr auto kCopyRows = MakeCopyRows(std::make_index_sequence<33>());

// The surface's pixels inside the visible rectangles.
class Pixels {
 public:
  Pixels(QImage& img, const Clips& clips)
      : m_bits(img.bits()), m_bpl(static_cast<size_t>(img.bytesPerLine())), m_clips(clips) {}
  QRgb* Row(int y) const { return reinterpret_cast<QRgb*>(m_bits + static_cast<size_t>(y) * m_bpl); }

  void Fill(const QRect& r, QRgb c) const {
    for (const QRect& clip : m_clips) {
      const QRect a = Meet(r, clip);
      if (a.width() <= 0) continue;
      for (int y = a.top(); y <= a.bottom(); ++y) std::fill(Row(y) + a.left(), Row(y) + a.left() + a.width(), c);
    }
  }
  void Copy(const QRect& cell, const Tile& t) const {
    for (const QRect& clip : m_clips) {
      const QRect a = Meet(cell, clip);
      const int n = a.width();
      if (n <= 0 || a.height() <= 0) continue;
      const QRgb* src = t.px.data() + (a.top() - cell.top()) * t.width + (a.left() - cell.left());
      const CopyRowsFn copy = n < static_cast<int>(kCopyRows.size()) ? kCopyRows[static_cast<size_t>(n)] : CopyRowsAny;
      copy(reinterpret_cast<uchar*>(Row(a.top()) + a.left()), m_bpl, src, t.width, a.height(), n);
    }
  }
  // The one colour of the visible part of r (true when there is one; an
  // invisible cell has any).
  bool Uniform(const QRect& r, QRgb* c) const {
    bool found = false;
    for (const QRect& clip : m_clips) {
      const QRect a = Meet(r, clip);
      if (a.width() <= 0) continue;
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

}  // namespace

GlyphInk InkOf(GdiObj* f, const Glyph& g) {
  GlyphInk ink;
  if (!g.ch) return ink;
  // Where the ink goes in the line (TextLine cuts off the rest): white on
  // black, with a margin of a cell's height on either side.
  const int m = f->height;
  QImage probe(g.width + 2 * m, f->height, QImage::Format_RGB32);
  probe.fill(Qt::black);
  {
    QPainter p(&probe);
    p.setFont(f->qfont);
    p.setPen(Qt::white);
    p.drawText(QPoint(m, f->ascent), GlyphText(g));
  }
  int left = probe.width(), right = -1;
  for (int y = 0; y < probe.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
    for (int x = 0; x < probe.width(); ++x)
      if (row[x] & 0xFFFFFF) left = std::min(left, x), right = std::max(right, x);
  }
  if (right < 0) return ink;
  ink.any = true;
  ink.left = left - m;
  ink.right = right + 1 - m;
  ink.atMargin = left == 0 || right == probe.width() - 1;
  return ink;
}

bool DrawGlyphsFromTiles(const TextRun& r, const Glyphs& glyphs) {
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
