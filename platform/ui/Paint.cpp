// Device contexts and drawing on a window's surface; update regions.
//
// Every window keeps its client area as an image (its surface); drawing goes
// into the image at once and the widget shows it. A window of a CS_OWNDC class
// also keeps one device context for its life, so what is selected into it
// (font, colours) stays between GetDC calls.
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <set>

#include "base/CodePage.h"
#include "ui/Gdi.h"

namespace ui {
namespace {

// Drawing calls resolve a DC handle to a window, paint into its surface with QPainter or directly,
// and then have the touched rectangle shown; many also append a UiDrawCall while the window is
// recording. Canvas does the resolving, and calls such as FillRect and LineTo report success
// without drawing if the DC is live but has no surface. DCOf accepts only pointers held in g_dcs,
// which NewDC fills and DeleteDCObj empties under g_dcLock. Areas to repaint gather in a window's
// update region, which BeginPaint turns into the DC's clip and empties, and EndPaint removes that
// clip.
std::mutex g_dcLock;
std::set<DC*> g_dcs;

// Starts with stock objects selected, so drawing works before any SelectObject. A null window is
// used for screen and memory DCs.
DC* NewDC(HWND h) {
  auto* d = new DC;
  d->hwnd = h;
  d->s.font = reinterpret_cast<HFONT>(StockObj(SYSTEM_FONT));
  d->s.pen = reinterpret_cast<HPEN>(StockObj(BLACK_PEN));
  d->s.brush = reinterpret_cast<HBRUSH>(StockObj(WHITE_BRUSH));
  std::lock_guard<std::mutex> lock(g_dcLock);
  g_dcs.insert(d);
  return d;
}

void DeleteDCObj(DC* d) {
  // Called while the DC is still registered, so DCOf still resolves the handle, and without
  // g_dcLock held, since DCOf takes that lock.
  AfxOnDCDeleted(reinterpret_cast<HDC>(d));
  {
    std::lock_guard<std::mutex> lock(g_dcLock);
    g_dcs.erase(d);
  }
  delete d;
}

// Falls back to the system font if the selected handle no longer resolves to a font. Realize comes
// before callers read qfont and the metrics.
GdiObj* FontOf(DC* d) {
  GdiObj* f = Obj(d->s.font, OBJ_FONT);
  if (!f) f = StockObj(SYSTEM_FONT);
  Realize(f);
  return f;
}

// The surface a DC draws on, with a painter clipped as the DC says.
struct Canvas {
  Window* w = nullptr;
  DC* dc = nullptr;
  // Leaves dc null for an unknown handle, and w null when there is no surface to draw on. Callers
  // therefore test dc for failure first and ok() second.
  explicit Canvas(HDC h) {
    dc = DCOf(h);
    if (dc && !dc->memory) w = FromHandle(dc->hwnd);
    if (w && w->surface.isNull()) w = nullptr;
  }
  bool ok() const { return w != nullptr; }
  // The clip belongs to the QPainter, so each new painter needs this call before it draws.
  void Setup(QPainter& p) const {
    if (dc->hasClip) p.setClipRegion(dc->clip);
  }
  void Show(const QRect& r) const { ShowSurfaceRect(w, r); }
};

// Records the DC's state at the moment of the call; the caller adds the rectangle, point or text.
// Only the font's description is read, so it need not be realized.
UiDrawCall Call(DC* d, const char* name) {
  UiDrawCall c;
  c.call = name;
  GdiObj* f = Obj(d->s.font, OBJ_FONT);
  if (!f) f = StockObj(SYSTEM_FONT);
  c.face = f->lf.lfFaceName;
  c.height = f->lf.lfHeight;
  c.textColor = d->s.text;
  c.bkColor = d->s.bk;
  c.bkMode = d->s.bkMode;
  return c;
}

// Dereferences cv.w, so the caller must have checked ok().
void RecordIf(const Canvas& cv, UiDrawCall&& c) {
  if (cv.w->recording) cv.w->drawCalls.push_back(std::move(c));
}

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// Uses left + width because QRect::right() is one less: a QRect at x 10 with width 20 gives right
// = 30 here, while right() returns 29.
RECT ToRECT(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

COLORREF BrushColor(HBRUSH hbr, bool* none) {
  *none = false;
  auto v = reinterpret_cast<UINT_PTR>(hbr);
  // COLOR_WINDOW is 5, so (HBRUSH)(COLOR_WINDOW + 1) arrives as 6 and looks up colour 5. Such
  // values must be caught before Obj sees them as handles.
  if (v > 0 && v <= 31) return GetSysColor(static_cast<int>(v - 1));  // (HBRUSH)(COLOR_x + 1)
  GdiObj* b = Obj(hbr, OBJ_BRUSH);
  // A null brush and a handle that is no brush both set none, which tells FillRect to paint
  // nothing.
  if (!b || b->brushStyle == BS_NULL) {
    *none = true;
    return 0;
  }
  return b->color;
}

void FillSurface(const Canvas& cv, const QRect& r, COLORREF c) {
  QPainter p(&cv.w->surface);
  cv.Setup(p);
  p.fillRect(r, ToQColor(c));
}

// Lines leave out their last point, as on the original platform.
void Segment(const Canvas& cv, POINT a, POINT b, QRect* bounds) {
  GdiObj* pen = Obj(cv.dc->s.pen, OBJ_PEN);
  if (!pen) pen = StockObj(BLACK_PEN);
  if (pen->penStyle == PS_NULL) return;
  QPainter p(&cv.w->surface);
  cv.Setup(p);
  QColor col = ToQColor(pen->color);
  int wpx = pen->penWidth;
  // Stays empty when both ends are equal: nothing is drawn and bounds keeps its value.
  QRect r;
  if (a.y == b.y && a.x != b.x) {
    // x1 is exclusive. From 2 to 6 this fills 2 to 5; from 6 to 2 it gives x0 = 3 and x1 = 7 and
    // fills 3 to 6, so the end point is left out in either direction.
    int x0 = a.x < b.x ? a.x : b.x + 1, x1 = a.x < b.x ? b.x : a.x + 1;
    // Centres the pen width on the line: a width of 3 covers y - 1 to y + 1.
    r = QRect(x0, a.y - (wpx - 1) / 2, x1 - x0, wpx);
    p.fillRect(r, col);
  } else if (a.x == b.x && a.y != b.y) {
    int y0 = a.y < b.y ? a.y : b.y + 1, y1 = a.y < b.y ? b.y : a.y + 1;
    r = QRect(a.x - (wpx - 1) / 2, y0, wpx, y1 - y0);
    p.fillRect(r, col);
  } else if (a.x != b.x) {
    p.setPen(QPen(col, wpx));
    p.drawLine(a.x, a.y, b.x, b.y);
    r = QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
  }
  *bounds |= r;
}

struct Glyph {
  // Empty for a blank cell, which draws nothing but still takes up its width.
  QString text;
  int x;
  int width;
};

// Splits code page 932 bytes into characters placed on the font's pitch.
std::vector<Glyph> Layout(GdiObj* f, LPCSTR s, int n, int x) {
  std::vector<Glyph> out;
  QFontMetrics fm(f->qfont);
  for (int i = 0; i < n;) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = 1;
    // A lead byte without a valid trail byte inside the n bytes is handled as a single byte, so
    // the scan never reads past n.
    if (IsCp932LeadByte(c) && i + 1 < n && IsCp932TrailByte(static_cast<unsigned char>(s[i + 1]))) len = 2;
    std::u16string u = Cp932ToUtf16(std::string(s + i, static_cast<size_t>(len)));
    QString q = QString::fromStdU16String(u);
    if (q.contains(QChar(0xFFFD)) || (len == 1 && c < 0x20)) q.clear();  // no glyph: a blank cell
    // A fixed pitch counts bytes, so a double-byte character takes two cells. With pitch 8, one
    // single-byte and one double-byte character start at x and x + 8, and the text ends at x + 24.
    // A pitch of 0 means proportional, and the font's own advances are used.
    int wpx = f->pitch ? f->pitch * len : (q.isEmpty() ? fm.horizontalAdvance(QChar(' ')) : fm.horizontalAdvance(q));
    out.push_back({q, x, wpx});
    x += wpx;
    i += len;
  }
  return out;
}

}  // namespace

// The pointer is only compared with the set, not dereferenced, so a handle that was already
// deleted gives null.
DC* DCOf(HDC h) {
  auto* d = reinterpret_cast<DC*>(h);
  if (!d) return nullptr;
  std::lock_guard<std::mutex> lock(g_dcLock);
  return g_dcs.count(d) ? d : nullptr;
}

void InvalidateWindow(Window* w, const QRegion& r, bool erase) {
  QSize cs = ClientSize(w);
  QRegion add = r & QRegion(0, 0, cs.width(), cs.height());
  // An area wholly outside the client area changes nothing, not even the erase flag.
  if (add.isEmpty()) return;
  w->update |= add;
  // Only raised here, so an earlier request to erase survives a later invalidation without one.
  if (erase) w->erase = true;
  KickQueue();
}

void RecordDraw(Window* w, UiDrawCall&& call) {
  if (w->recording) w->drawCalls.push_back(std::move(call));
}

}  // namespace ui

using namespace ui;

HDC GetDC(HWND hWnd) {
  // Gives a DC with no window. State and text measurement work on it, but drawing has no surface
  // to reach.
  if (!hWnd) return reinterpret_cast<HDC>(NewDC(nullptr));
  Window* w = FromHandle(hWnd);
  if (!w) return nullptr;
  if (w->cls->style & CS_OWNDC) {
    // Created on first request; later calls return the same handle. The own mark makes DeleteDC
    // refuse it and ReleaseDC keep it while its window exists.
    if (!w->ownDC) {
      DC* d = NewDC(hWnd);
      d->own = true;
      w->ownDC = reinterpret_cast<HDC>(d);
    }
    return w->ownDC;
  }
  return reinterpret_cast<HDC>(NewDC(hWnd));
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  DC* d = DCOf(hDC);
  if (!d) return 0;
  if (d->own && hWnd && FromHandle(hWnd)) return 1;  // an own DC stays with its window
  DeleteDCObj(d);
  return 1;
}

HDC CreateCompatibleDC(HDC) {
  DC* d = NewDC(nullptr);
  // Makes Canvas leave out the window, so drawing calls have no surface, while selecting fonts and
  // measuring text still work.
  d->memory = true;
  return reinterpret_cast<HDC>(d);
}

BOOL DeleteDC(HDC h) {
  DC* d = DCOf(h);
  if (!d || d->own) return FALSE;
  DeleteDCObj(d);
  return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
  Window* w = FromHandle(hWnd);
  if (!w || !ps) return nullptr;
  std::memset(ps, 0, sizeof *ps);
  HDC h = GetDC(hWnd);
  DC* d = DCOf(h);
  // The clip must be taken from the update region before that region is emptied below. It also
  // limits what the WM_ERASEBKGND handler draws.
  d->hasClip = true;
  d->clip = w->update;
  ps->hdc = h;
  ps->rcPaint = ToRECT(w->update.boundingRect());
  bool erase = w->erase;
  // Cleared before the message is sent, so anything the handler invalidates is kept for the next
  // paint and not wiped out here.
  w->update = QRegion();
  w->erase = false;
  // fErase is TRUE when the handler returned 0, meaning the background is still to be erased by
  // the painter.
  if (erase) ps->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(h), 0) ? FALSE : TRUE;
  return h;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  DC* d = DCOf(ps->hdc);
  if (!d) return FALSE;
  // Matters for an own DC, which outlives ReleaseDC and would otherwise keep clipping later
  // drawing to this paint's region.
  d->hasClip = false;
  d->clip = QRegion();
  ReleaseDC(hWnd, ps->hdc);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, LPCRECT r, BOOL bErase) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  QSize cs = ClientSize(w);
  InvalidateWindow(w, r ? QRegion(ToQRect(*r)) : QRegion(0, 0, cs.width(), cs.height()), bErase != 0);
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, LPCRECT r) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  if (r)
    w->update -= QRegion(ToQRect(*r));
  else
    w->update = QRegion();
  // The erase request is dropped only once nothing is left to paint; validating a part keeps it.
  if (w->update.isEmpty()) w->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT r, BOOL) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  // r may be null for a caller that only wants to know whether anything is waiting.
  if (r) *r = w->update.isEmpty() ? RECT{0, 0, 0, 0} : ToRECT(w->update.boundingRect());
  return !w->update.isEmpty();
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  // Sends WM_PAINT directly instead of waiting for the queue to run dry. The region is not cleared
  // here; that is left to BeginPaint or ValidateRect in the handler.
  if (!w->update.isEmpty() && IsWindowVisible(hWnd)) SendMessageA(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, LPCRECT r, HRGN, UINT flags) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(hWnd, r, (flags & RDW_ERASE) != 0);
  if (flags & RDW_VALIDATE) ValidateRect(hWnd, r);
  // Children are redrawn whole, and before this window's own update. The list is copied because
  // the handlers that run meanwhile may change it.
  if (flags & RDW_ALLCHILDREN)
    for (HWND c : std::vector<HWND>(w->children)) RedrawWindow(c, nullptr, nullptr, flags);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hWnd);
  return TRUE;
}

// Moves the pixels of the rectangle (the client area by default); they may
// land outside it, within the clip (the client area by default). The band
// that nothing moves into keeps its pixels.
int ScrollWindowEx(HWND hWnd, int dx, int dy, LPCRECT prcScroll, LPCRECT prcClip, HRGN, LPRECT prcUpdate,
                   UINT flags) {
  Window* w = FromHandle(hWnd);
  if (!w) return 0;
  QSize cs = ClientSize(w);
  QRect client(0, 0, cs.width(), cs.height());
  QRect R = prcScroll ? ToQRect(*prcScroll).intersected(client) : client;
  QRect C = prcClip ? ToQRect(*prcClip).intersected(client) : client;
  QRect area = R.intersected(C);
  // In a client of 100 by 100 with dy = -10 and no rectangles, dest is rows 0 to 89, filled from
  // rows 10 to 99. A shift larger than the area leaves dest empty, and no pixels move.
  QRect dest = R.intersected(C).translated(dx, dy).intersected(C);
  if (!w->surface.isNull() && !dest.isEmpty()) {
    // Copied out first because source and destination usually overlap.
    QImage src = w->surface.copy(dest.translated(-dx, -dy));
    QPainter p(&w->surface);
    // Replaces the destination pixels outright, with no blending by alpha.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(dest.topLeft(), src);
  }
  // The part of the source that received no moved pixels: rows 90 to 99 in the example above.
  QRegion uncovered = QRegion(area) - QRegion(dest);
  // What was waiting to be painted moves with the pixels.
  QRegion inside = w->update & QRegion(R);
  // Pending rows 50 to 59 become 40 to 49 when dy is -10; what leaves the clip is dropped. Pending
  // areas outside the scrolled rectangle stay where they are.
  if (!inside.isEmpty()) w->update = (w->update - inside) | (inside.translated(dx, dy) & QRegion(C));
  // Comes after the pending region has moved, so that the newly uncovered band is not shifted
  // along with it.
  if (flags & SW_INVALIDATE) InvalidateWindow(w, uncovered, (flags & SW_ERASE) != 0);
  // Reported whether or not SW_INVALIDATE is set, so a caller can repaint the band itself.
  if (prcUpdate) *prcUpdate = ToRECT(uncovered.boundingRect());
  ShowSurfaceRect(w, area.united(dest));
  if (w->recording) {
    UiDrawCall c;
    c.call = "ScrollWindowEx";
    c.rect = ToRECT(area);
    c.dx = dx;
    c.dy = dy;
    w->drawCalls.push_back(c);
  }
  return uncovered.isEmpty() ? 1 /* NULLREGION */ : 2 /* SIMPLEREGION */;
}

BOOL ScrollWindow(HWND hWnd, int dx, int dy, LPCRECT r, LPCRECT clip) {
  // ScrollWindowEx returns 0 only for an unknown window, so other results count as success.
  return ScrollWindowEx(hWnd, dx, dy, r, clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE) != 0;
}

// The object's own type decides which slot is replaced, and the previous handle is returned so the
// caller can select it again. An object of another type changes nothing and gives null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DC* d = DCOf(hdc);
  GdiObj* o = Obj(h, 0);
  if (!d || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->type) {
    case OBJ_FONT: old = reinterpret_cast<HGDIOBJ>(d->s.font); d->s.font = reinterpret_cast<HFONT>(h); break;
    case OBJ_PEN: old = reinterpret_cast<HGDIOBJ>(d->s.pen); d->s.pen = reinterpret_cast<HPEN>(h); break;
    case OBJ_BRUSH: old = reinterpret_cast<HGDIOBJ>(d->s.brush); d->s.brush = reinterpret_cast<HBRUSH>(h); break;
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DC* d = DCOf(hdc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_FONT: return reinterpret_cast<HGDIOBJ>(d->s.font);
    case OBJ_PEN: return reinterpret_cast<HGDIOBJ>(d->s.pen);
    case OBJ_BRUSH: return reinterpret_cast<HGDIOBJ>(d->s.brush);
  }
  return nullptr;
}

COLORREF SetBkColor(HDC hdc, COLORREF c) {
  DC* d = DCOf(hdc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->s.bk;
  // Keeps the three colour bytes only, so a stored colour can never equal CLR_INVALID, the value
  // that reports a bad DC.
  d->s.bk = c & 0x00FFFFFF;
  return old;
}
COLORREF GetBkColor(HDC hdc) {
  DC* d = DCOf(hdc);
  return d ? d->s.bk : CLR_INVALID;
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  DC* d = DCOf(hdc);
  if (!d) return CLR_INVALID;
  COLORREF old = d->s.text;
  d->s.text = c & 0x00FFFFFF;
  return old;
}
COLORREF GetTextColor(HDC hdc) {
  DC* d = DCOf(hdc);
  return d ? d->s.text : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  DC* d = DCOf(hdc);
  // Modes other than OPAQUE and TRANSPARENT are refused with 0 and leave the DC as it was.
  if (!d || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = d->s.bkMode;
  d->s.bkMode = mode;
  return old;
}
int GetBkMode(HDC hdc) {
  DC* d = DCOf(hdc);
  return d ? d->s.bkMode : 0;
}

int SaveDC(HDC hdc) {
  DC* d = DCOf(hdc);
  if (!d) return 0;
  // Copies the state in s; the paint clip lies outside it and is neither saved nor restored. The
  // returned level counts from 1.
  d->saved.push_back(d->s);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC hdc, int n) {
  DC* d = DCOf(hdc);
  if (!d || d->saved.empty()) return FALSE;
  // Negative n counts back from the newest: with three levels saved, -1 gives 3 + 1 - 1 = 3. With
  // -5 the unsigned result wraps to a huge number, which the range check below rejects along with
  // 0.
  size_t level = n < 0 ? d->saved.size() + 1 - static_cast<size_t>(-n) : static_cast<size_t>(n);
  if (level < 1 || level > d->saved.size()) return FALSE;
  d->s = d->saved[level - 1];
  // Drops the restored level and those saved after it, so restoring level 1 empties the stack.
  d->saved.resize(level - 1);
  return TRUE;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, LPCRECT rc, LPCSTR s, UINT n, const INT*) {
  Canvas cv(hdc);
  if (!cv.dc) return FALSE;
  if (!cv.ok()) return TRUE;  // a screen or memory DC: nothing to show
  GdiObj* f = FontOf(cv.dc);
  // The rectangle is filled in the background colour whatever the background mode, and is recorded
  // as a FillRect of its own ahead of the text.
  if ((options & ETO_OPAQUE) && rc) {
    FillSurface(cv, ToQRect(*rc), cv.dc->s.bk);
    cv.Show(ToQRect(*rc));
    UiDrawCall c = Call(cv.dc, "FillRect");
    c.rect = *rc;
    RecordIf(cv, std::move(c));
  }
  // With ETO_OPAQUE and no text, the call serves as a plain rectangle fill.
  if (!s || n == 0) return TRUE;
  std::vector<Glyph> glyphs = Layout(f, s, static_cast<int>(n), x);
  // The end of the last cell less the start, so blank cells count towards the width.
  int total = glyphs.empty() ? 0 : glyphs.back().x + glyphs.back().width - x;
  QRect box(x, y, total, f->height);
  {
    // The block ends the painter before the surface is shown.
    QPainter p(&cv.w->surface);
    cv.Setup(p);
    // Intersecting keeps the paint clip from Setup in force; replacing it would let text escape
    // the update region.
    if ((options & ETO_CLIPPED) && rc) p.setClipRect(ToQRect(*rc), Qt::IntersectClip);
    if (cv.dc->s.bkMode == OPAQUE) p.fillRect(box, ToQColor(cv.dc->s.bk));
    p.setFont(f->qfont);
    p.setPen(ToQColor(cv.dc->s.text));
    // y is the top of the cell, but Qt places text by its baseline, hence the added ascent.
    for (const Glyph& g : glyphs)
      if (!g.text.isEmpty()) p.drawText(QPoint(g.x, y + f->ascent), g.text);
  }
  // Shows two pixels more on either side, since glyphs can reach beyond their cells.
  cv.Show(box.adjusted(-2, 0, 2, 0));
  UiDrawCall c = Call(cv.dc, "TextOut");
  c.pt = {x, y};
  c.rect = ToRECT(box);
  c.text.assign(s, n);
  RecordIf(cv, std::move(c));
  return TRUE;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR s, int n) {
  // A negative count would turn into a huge one when cast to UINT.
  if (n < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, s, static_cast<UINT>(n), nullptr);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR s, int n, LPSIZE sz) {
  DC* d = DCOf(hdc);
  if (!d || !sz || n < 0) return FALSE;
  GdiObj* f = FontOf(d);
  // Uses the same layout as ExtTextOutA, so measured and drawn widths agree. Starting at 0 makes
  // the end of the last cell the width.
  std::vector<Glyph> g = Layout(f, s, n, 0);
  sz->cx = g.empty() ? 0 : g.back().x + g.back().width;
  sz->cy = f->height;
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
  // A weight of 0 in the font's description means unspecified and is reported as normal.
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
  // Without a buffer the result counts the terminator; with one, it is the number of characters
  // copied without it.
  if (!name) return len + 1;
  // Leaves room for the terminator: a six-letter name with c = 4 copies 3 letters and returns 3.
  // With c = 0, n is -1 and nothing is written.
  int n = std::min(len, c - 1);
  if (n < 0) return 0;
  std::memcpy(name, f->lf.lfFaceName, static_cast<size_t>(n));
  name[n] = 0;
  return n;
}

int FillRect(HDC hdc, LPCRECT r, HBRUSH hbr) {
  Canvas cv(hdc);
  if (!cv.dc || !r) return 0;
  if (!cv.ok()) return 1;
  bool none;
  COLORREF c = BrushColor(hbr, &none);
  // A null brush counts as success but draws and records nothing.
  if (none) return 1;
  FillSurface(cv, ToQRect(*r), c);
  cv.Show(ToQRect(*r));
  UiDrawCall call = Call(cv.dc, "FillRect");
  call.rect = *r;
  // Replaces the DC's background colour in the record with the colour that was really filled.
  call.bkColor = c;
  RecordIf(cv, std::move(call));
  return 1;
}

// Every colour bit inverted, so that inverting twice gives the pixels back.
BOOL InvertRect(HDC hdc, LPCRECT r) {
  Canvas cv(hdc);
  if (!cv.dc || !r) return FALSE;
  if (!cv.ok()) return TRUE;
  // Limits the loops to the surface, because scanLine and line[x] are written directly.
  QRect q = ToQRect(*r).intersected(cv.w->surface.rect());
  // No QPainter takes part here, so the clip has to be applied by hand.
  QRegion area = cv.dc->hasClip ? (QRegion(q) & cv.dc->clip) : QRegion(q);
  for (const QRect& part : area) {
    for (int y = part.top(); y <= part.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(cv.w->surface.scanLine(y));
      // The mask leaves the top byte, alpha, alone. Indexing as QRgb requires a surface with 32
      // bits per pixel.
      for (int x = part.left(); x <= part.right(); ++x) line[x] ^= 0x00FFFFFF;
    }
  }
  cv.Show(q);
  UiDrawCall c = Call(cv.dc, "InvertRect");
  c.rect = *r;
  RecordIf(cv, std::move(c));
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  RECT r{x, y, x + w, y + h};
  // A negative size extends to the left or upwards: x = 50 with w = -10 becomes 40 to 50.
  if (w < 0) std::swap(r.left, r.right);
  if (h < 0) std::swap(r.top, r.bottom);
  DC* d = DCOf(hdc);
  if (!d) return FALSE;
  switch (rop) {
    case DSTINVERT: return InvertRect(hdc, &r);
    case BLACKNESS: return FillRect(hdc, &r, reinterpret_cast<HBRUSH>(StockObj(BLACK_BRUSH)));
    case WHITENESS: return FillRect(hdc, &r, reinterpret_cast<HBRUSH>(StockObj(WHITE_BRUSH)));
    // Other codes, PATCOPY among them, fill with the DC's current brush.
    default: return FillRect(hdc, &r, d->s.brush);
  }
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DC* d = DCOf(hdc);
  if (!d) return FALSE;
  if (old) *old = d->s.cur;
  d->s.cur = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Canvas cv(hdc);
  if (!cv.dc) return FALSE;
  POINT a = cv.dc->s.cur, b{x, y};
  // The position advances even when there is no surface, so a following LineTo starts from the
  // right point.
  cv.dc->s.cur = b;
  if (!cv.ok()) return TRUE;
  QRect bounds;
  Segment(cv, a, b, &bounds);
  cv.Show(bounds.adjusted(-1, -1, 1, 1));
  UiDrawCall c = Call(cv.dc, "LineTo");
  c.pt = b;
  c.rect = ToRECT(bounds);
  RecordIf(cv, std::move(c));
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int n) {
  Canvas cv(hdc);
  if (!cv.dc || !pts || n < 2) return FALSE;
  if (!cv.ok()) return TRUE;
  QRect bounds;
  // Passes bounds along so that it grows to cover all segments. The DC's current position is
  // neither used nor moved.
  for (int i = 0; i + 1 < n; ++i) Segment(cv, pts[i], pts[i + 1], &bounds);
  cv.Show(bounds.adjusted(-1, -1, 1, 1));
  UiDrawCall c = Call(cv.dc, "Polyline");
  c.pt = pts[0];
  c.rect = ToRECT(bounds);
  RecordIf(cv, std::move(c));
  return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DC* d = DCOf(hdc);
  if (!d) return FALSE;
  // r and b are exclusive: for l = 0 and r = 10 the border lies in columns 0 and 9 and the fill
  // covers 1 to 8.
  RECT inner{l + 1, t + 1, r - 1, b - 1};
  FillRect(hdc, &inner, d->s.brush);
  // The path closes on its first point. Each side leaves out its last pixel, which the start of
  // the next side supplies, so no corner is missed.
  POINT pts[5] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}};
  return Polyline(hdc, pts, 5);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
  Canvas cv(hdc);
  // setPixel needs coordinates inside the image, so points outside report CLR_INVALID.
  if (!cv.ok() || !cv.w->surface.rect().contains(x, y)) return CLR_INVALID;
  cv.w->surface.setPixel(x, y, ToQColor(c).rgb());
  cv.Show(QRect(x, y, 1, 1));
  return c;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Canvas cv(hdc);
  if (!cv.ok() || !cv.w->surface.rect().contains(x, y)) return CLR_INVALID;
  QRgb p = cv.w->surface.pixel(x, y);
  // Reorders the channels: QRgb holds red in its high colour byte and COLORREF in its low one, so
  // 0xFFFF0000 becomes 0x000000FF.
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

int GetDeviceCaps(HDC, int i) {
  switch (i) {
    case LOGPIXELSX:
    // Fixed at 96, the same figure GetTextMetricsA reports as the digitized aspect.
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
  }
  return 0;
}

// Surfaces for the testkit.
BOOL UiGetSurfaceSize(HWND hWnd, SIZE* sz) {
  Window* w = FromHandle(hWnd);
  if (!w || !sz) return FALSE;
  sz->cx = w->surface.width();
  sz->cy = w->surface.height();
  return TRUE;
}

COLORREF UiGetSurfacePixel(HWND hWnd, int x, int y) {
  Window* w = FromHandle(hWnd);
  if (!w || !w->surface.rect().contains(x, y)) return CLR_INVALID;
  QRgb p = w->surface.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

BOOL UiSaveSurfacePng(HWND hWnd, const char* path, BOOL withCaret) {
  Window* w = FromHandle(hWnd);
  if (!w || w->surface.isNull() || !path) return FALSE;
  // The caret is inverted into a copy, so the window's own surface keeps its pixels.
  QImage img = w->surface.copy();
  if (withCaret) {
    UiCaretState c = UiGetCaretState();
    if (c.hwnd == hWnd && c.shown) {
      // Cuts a caret at the edge to the image, which keeps the direct pixel writes below in
      // bounds.
      QRect r = QRect(c.x, c.y, c.width, c.height).intersected(img.rect());
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) line[x] ^= 0x00FFFFFF;
      }
    }
  }
  return img.save(QString::fromUtf8(path), "PNG");
}

BOOL UiSaveWidgetPng(HWND hWnd, const char* path) {
  Window* w = FromHandle(hWnd);
  if (!w || !path) return FALSE;
  // Renders the widget through Qt, so the result is what the widget paints and not just the
  // surface image.
  return w->widget->grab().save(QString::fromUtf8(path), "PNG");
}

void UiSetDrawRecording(HWND hWnd, BOOL on) {
  if (Window* w = FromHandle(hWnd)) {
    w->recording = on != 0;
    // Turning recording off discards the calls not yet taken, so fetch them with UiTakeDrawCalls
    // first.
    if (!on) w->drawCalls.clear();
  }
}

std::vector<UiDrawCall> UiTakeDrawCalls(HWND hWnd) {
  std::vector<UiDrawCall> out;
  // The swap hands over the recorded calls and leaves the window's list empty, while recording
  // stays as it was. An unknown window gives an empty result.
  if (Window* w = FromHandle(hWnd)) out.swap(w->drawCalls);
  return out;
}
