// System colours and their brushes. Without a palette of its own (Qt's style
// gives its standard one) the window system keeps the original platform's
// default scheme; when the desktop's platform theme or the program sets a
// palette, the colours come from that palette, so dialogs, static texts,
// buttons, edit fields and scroll bars take the desktop's colours (dark stays
// dark, high contrast stays high contrast). The colours are read again when a
// window is created and when the palette changes; then every window hears
// WM_SYSCOLORCHANGE and is repainted. A system brush keeps its handle and
// takes the new colour, as on the original platform.
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <array>
#include <atomic>
#include <map>

#include "ui/Gdi_p.h"

namespace ui {
namespace {

struct SysColor {
  int index;
  COLORREF scheme;  // the original platform's default scheme
  QPalette::ColorGroup group;
  QPalette::ColorRole role;  // where a palette keeps it
};
// The dialog face is the palette's window colour and the text on it its
// window text, the pair a palette keeps readable; fields are its base and text.
const SysColor kColors[] = {
    {COLOR_SCROLLBAR, RGB(200, 200, 200), QPalette::Active, QPalette::Mid},
    {COLOR_WINDOW, RGB(255, 255, 255), QPalette::Active, QPalette::Base},
    {COLOR_WINDOWTEXT, RGB(0, 0, 0), QPalette::Active, QPalette::Text},
    {COLOR_HIGHLIGHT, RGB(0, 120, 215), QPalette::Active, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255), QPalette::Active, QPalette::HighlightedText},
    {COLOR_BTNFACE, RGB(240, 240, 240), QPalette::Active, QPalette::Window},
    {COLOR_BTNSHADOW, RGB(160, 160, 160), QPalette::Active, QPalette::Dark},
    {COLOR_GRAYTEXT, RGB(109, 109, 109), QPalette::Disabled, QPalette::WindowText},
    {COLOR_BTNTEXT, RGB(0, 0, 0), QPalette::Active, QPalette::WindowText},
    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255), QPalette::Active, QPalette::Light},
    {COLOR_3DDKSHADOW, RGB(105, 105, 105), QPalette::Active, QPalette::Shadow},
    {COLOR_3DLIGHT, RGB(227, 227, 227), QPalette::Active, QPalette::Midlight},
};
const COLORREF kOtherColor = RGB(192, 192, 192);
constexpr int kCount = 31;  // COLOR_SCROLLBAR .. COLOR_MENUBAR

// Read from any thread; written on the window-system thread.
std::array<std::atomic<COLORREF>, kCount>& Colors() {
  static std::array<std::atomic<COLORREF>, kCount> s;
  static const bool s_filled = [] {
    for (auto& c : s) c = kOtherColor;
    for (const SysColor& c : kColors) s[static_cast<size_t>(c.index)] = c.scheme;
    return true;
  }();
  (void)s_filled;
  return s;
}

std::map<int, HBRUSH>& Brushes() {
  static std::map<int, HBRUSH> s;
  return s;
}

qint64 g_paletteKey = -1;  // the palette the colours were read from

// Reads the colours from the palette in force; true when any changed.
bool ReadColors() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !IsUiThread()) return false;
  const QPalette pal = QGuiApplication::palette();
  if (pal.cacheKey() == g_paletteKey) return false;
  g_paletteKey = pal.cacheKey();
  const bool own = !(pal == QApplication::style()->standardPalette());
  bool changed = false;
  for (const SysColor& c : kColors) {
    COLORREF v = own ? ToColorRef(pal.color(c.group, c.role).rgb()) : c.scheme;
    if (Colors()[static_cast<size_t>(c.index)].exchange(v) != v) changed = true;
  }
  for (auto& [index, brush] : Brushes())
    if (GdiObj* o = Obj(brush, OBJ_BRUSH)) o->color = Colors()[static_cast<size_t>(index)];
  return changed;
}

// The colours changed: the top-level windows hear it, and every window is
// painted again (its face is drawn with the system brushes).
void TellWindows() {
  DWORD self = GetCurrentThreadId();
  std::vector<HWND> tops, all;
  for (Window* w : WindowsWhere([self](const Window& o) { return o.threadId == self; })) {
    all.push_back(w->handle);
    if (!w->parent) tops.push_back(w->handle);
  }
  for (HWND h : tops)
    if (IsWindow(h)) SendMessageA(h, WM_SYSCOLORCHANGE, 0, 0);
  for (HWND h : all)
    if (Window* w = FromHandle(h)) InvalidateWindow(w, QRegion(QRect(QPoint(0, 0), ClientSize(w))), true);
}

class CPaletteWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == QCoreApplication::instance() && e->type() == QEvent::ApplicationPaletteChange && ReadColors())
      TellWindows();
    return false;
  }
};

}  // namespace

void SyncSysColors() { ReadColors(); }

void WatchSysColors() {
  static CPaletteWatch* s_watch = nullptr;
  if (s_watch || !QCoreApplication::instance()) return;
  s_watch = new CPaletteWatch(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(s_watch);
  ReadColors();
}

}  // namespace ui

COLORREF GetSysColor(int i) {
  if (i < 0 || i >= ui::kCount) return 0;
  return ui::Colors()[static_cast<size_t>(i)];
}

HBRUSH GetSysColorBrush(int i) {
  auto& brushes = ui::Brushes();
  auto it = brushes.find(i);
  if (it != brushes.end()) return it->second;
  HBRUSH b = CreateSolidBrush(GetSysColor(i));
  reinterpret_cast<ui::GdiObj*>(b)->stock = true;
  brushes[i] = b;
  return b;
}
