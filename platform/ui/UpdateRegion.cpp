// Update regions: what is invalid gathers until WM_PAINT, which BeginPaint
// clips to and empties.
#include <cstring>
#include <vector>

#include "ui/Canvas_p.h"
#include "ui/WindowWidget_p.h"

namespace ui {
namespace {

// What was drawn on surfaces since the thread last went back to Qt, by
// window. A drawing call asking its widget for an update each would cost
// more than many of the calls themselves; the rectangles wait here and go to
// each widget as one request. The window-system thread's own.
struct Drawn {
  HWND hwnd;
  std::vector<QRect> rects;
};
std::vector<Drawn> g_drawn;

void AddDrawn(std::vector<QRect>& v, const QRect& r) {
  if (!v.empty()) {
    QRect& last = v.back();
    if (last.contains(r)) return;
    // A row is drawn cell after cell: what touches the last one on its band joins it.
    if (r.top() == last.top() && r.bottom() == last.bottom() && r.left() <= last.right() + 1 &&
        r.right() + 1 >= last.left()) {
      last |= r;
      return;
    }
  }
  if (v.size() >= 64) {
    QRect all = r;
    for (const QRect& x : v) all |= x;
    v.assign(1, all);
    return;
  }
  v.push_back(r);
}

}  // namespace

void ShowSurfaceRect(Window* w, const QRect& r) {
  if (!w->widget || r.isEmpty()) return;
  if (!IsUiThread()) {
    w->widget->update(r.translated(ClientOrigin(w)));
    return;
  }
  // A loop of Qt's own (a modal dialog, a menu) shows it on its next turn.
  if (g_drawn.empty()) KickQueue();
  for (Drawn& d : g_drawn)
    if (d.hwnd == w->handle) return AddDrawn(d.rects, r);
  g_drawn.push_back({w->handle, {r}});
}

namespace {

void ShowDrawn(Window* w, const std::vector<QRect>& rects) {
  QRegion region;
  for (const QRect& r : rects) region |= r;
  w->widget->update(region.translated(ClientOrigin(w)));
}

}  // namespace

void ShowDrawnSurfaces() {
  if (g_drawn.empty() || !IsUiThread()) return;
  std::vector<Drawn> all;
  all.swap(g_drawn);
  for (const Drawn& d : all)
    if (Window* w = FromHandle(d.hwnd); w && w->widget) ShowDrawn(w, d.rects);
}

bool ShowSurfaceScrolled(Window* w, const QRect& r, int dx, int dy) {
  // The composition is drawn over the surface at a point of its own: it must not move.
  if (!w->nativeWidget || !w->widget || !w->widget->isVisible() || !IsUiThread() || ShowsComposition(w))
    return false;
  // Qt would move the pixels of a child window in r too, but not the child.
  const QRect shown = r.translated(ClientOrigin(w));
  for (QObject* o : w->widget->children())
    if (auto* c = qobject_cast<QWidget*>(o); c && c->isVisible() && c->geometry().intersects(shown)) return false;
  // What was drawn before the move has moved with the pixels: Qt moves it too.
  for (auto d = g_drawn.begin(); d != g_drawn.end(); ++d)
    if (d->hwnd == w->handle) {
      ShowDrawn(w, d->rects);
      g_drawn.erase(d);
      break;
    }
  w->widget->scroll(dx, dy, shown);
  return true;
}

void InvalidateWindow(Window* w, const QRegion& r, bool erase) {
  QSize cs = ClientSize(w);
  QRegion add = r & QRegion(0, 0, cs.width(), cs.height());
  if (add.isEmpty()) return;
  w->update |= add;
  if (erase) w->erase = true;
  KickQueue();
}

}  // namespace ui

using namespace ui;

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
  Window* w = FromHandle(hWnd);
  if (!w || !ps) return nullptr;
  std::memset(ps, 0, sizeof *ps);
  HDC h = GetDC(hWnd);
  DC* d = DCOf(h);
  d->hasClip = true;
  d->clip = w->update;
  ps->hdc = h;
  ps->rcPaint = ToRECT(w->update.boundingRect());
  bool erase = w->erase;
  w->update = QRegion();
  w->erase = false;
  if (erase) ps->fErase = SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(h), 0) ? FALSE : TRUE;
  return h;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  DC* d = DCOf(ps->hdc);
  if (!d) return FALSE;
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
  if (w->update.isEmpty()) w->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT r, BOOL) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  if (r) *r = w->update.isEmpty() ? RECT{0, 0, 0, 0} : ToRECT(w->update.boundingRect());
  return !w->update.isEmpty();
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  if (!w->update.isEmpty() && IsWindowVisible(hWnd)) SendMessageA(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, LPCRECT r, HRGN, UINT flags) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(hWnd, r, (flags & RDW_ERASE) != 0);
  if (flags & RDW_VALIDATE) ValidateRect(hWnd, r);
  if (flags & RDW_ALLCHILDREN)
    for (HWND c : std::vector<HWND>(w->children)) RedrawWindow(c, nullptr, nullptr, flags);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hWnd);
  return TRUE;
}
