// How a window's scroll bar is laid out and drawn: as on the original
// platform, two arrow boxes as square as the bar is wide, the thumb a raised
// box of the bar's width (or of its page's share of the track), the track in
// the scroll bar's grey, all in the system colours. Qt's own styles draw the
// bar in near-white beside a white client area, where a person does not see
// it; and the same drawing headless and on a display keeps pictures equal.
#include "ui/ScrollBarLook_p.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "ui/Gdi_p.h"

namespace ui {
namespace {

QColor Sys(int i) { return ToQColor(GetSysColor(i)); }

// Along the bar: start and length of the arrow boxes, the track and the thumb.
struct BarParts {
  int length, arrow, thumbAt, thumb;  // thumb 0: none
};

BarParts PartsOf(const QStyleOptionSlider& o) {
  const bool vert = o.orientation == Qt::Vertical;
  const int length = vert ? o.rect.height() : o.rect.width();
  const int extent = vert ? o.rect.width() : o.rect.height();
  BarParts p{length, std::min(extent, length / 2), 0, 0};
  const int track = length - 2 * p.arrow;
  const long long span = static_cast<long long>(o.maximum) - o.minimum;
  int thumb = extent;
  if (o.pageStep > 1) {
    long long share = static_cast<long long>(track) * o.pageStep / (span + o.pageStep);
    thumb = static_cast<int>(std::max<long long>(share, 8));
  }
  // No thumb on a disabled bar or where the track has no room for it.
  if (!(o.state & QStyle::State_Enabled) || span <= 0 || thumb > track) return p;
  p.thumb = thumb;
  p.thumbAt = p.arrow + QStyle::sliderPositionFromValue(o.minimum, o.maximum, o.sliderPosition, track - thumb,
                                                        o.upsideDown);
  return p;
}

// A stretch [from, from + len) of the bar, across its whole width.
QRect Along(const QStyleOptionSlider& o, int from, int len) {
  const QRect& r = o.rect;
  return o.orientation == Qt::Vertical ? QRect(r.left(), r.top() + from, r.width(), len)
                                       : QRect(r.left() + from, r.top(), len, r.height());
}

// A raised box: light and highlight on the top and left, dark shadow and
// shadow on the bottom and right; pressed, a flat shadow frame.
void DrawBox(QPainter* p, const QRect& r, bool pressed) {
  p->fillRect(r, Sys(COLOR_3DFACE));
  if (r.width() < 2 || r.height() < 2) return;
  auto frame = [p](const QRect& b, const QColor& tl, const QColor& br) {
    p->fillRect(QRect(b.left(), b.top(), b.width(), 1), tl);
    p->fillRect(QRect(b.left(), b.top(), 1, b.height()), tl);
    p->fillRect(QRect(b.left(), b.bottom(), b.width(), 1), br);
    p->fillRect(QRect(b.right(), b.top(), 1, b.height()), br);
  };
  if (pressed) {
    frame(r, Sys(COLOR_3DSHADOW), Sys(COLOR_3DSHADOW));
    return;
  }
  frame(r, Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW));
  if (r.width() > 3 && r.height() > 3) frame(r.adjusted(1, 1, -1, -1), Sys(COLOR_3DHILIGHT), Sys(COLOR_3DSHADOW));
}

// A solid triangle pointing up, down, left or right, centred in the box.
void DrawArrow(QPainter* p, const QRect& box, Qt::ArrowType dir, bool enabled, bool pressed) {
  const int size = std::max(1, std::min(box.width(), box.height()) / 4);  // rows of the triangle
  QPoint c = box.center() + (pressed ? QPoint(1, 1) : QPoint(0, 0));
  const QColor ink = Sys(enabled ? COLOR_BTNTEXT : COLOR_3DSHADOW);
  for (int i = 0; i < size; ++i) {
    int half = i, at = i - size / 2;  // the tip's row first
    switch (dir) {
      case Qt::UpArrow: p->fillRect(QRect(c.x() - half, c.y() + at, 2 * half + 1, 1), ink); break;
      case Qt::DownArrow: p->fillRect(QRect(c.x() - half, c.y() - at, 2 * half + 1, 1), ink); break;
      case Qt::LeftArrow: p->fillRect(QRect(c.x() + at, c.y() - half, 1, 2 * half + 1), ink); break;
      default: p->fillRect(QRect(c.x() - at, c.y() - half, 1, 2 * half + 1), ink); break;
    }
  }
}

class CBarStyle : public QProxyStyle {
 public:
  CBarStyle() : QProxyStyle("Fusion") {}

  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    if (m == PM_ScrollBarExtent) return GetSystemMetrics(SM_CXVSCROLL);
    if (m == PM_ScrollBarSliderMin) return 8;
    return QProxyStyle::pixelMetric(m, o, w);
  }

  int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
    if (h == SH_ScrollBar_Transient || h == SH_ScrollBar_ContextMenu) return 0;
    return QProxyStyle::styleHint(h, o, w, r);
  }

  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    if (cc != CC_ScrollBar || !o) return QProxyStyle::subControlRect(cc, opt, sc, w);
    BarParts b = PartsOf(*o);
    const int trackEnd = b.length - b.arrow;
    const int thumbEnd = b.thumb ? b.thumbAt + b.thumb : b.arrow;
    switch (sc) {
      case SC_ScrollBarSubLine: return Along(*o, 0, b.arrow);
      case SC_ScrollBarAddLine: return Along(*o, trackEnd, b.arrow);
      case SC_ScrollBarGroove: return Along(*o, b.arrow, trackEnd - b.arrow);
      case SC_ScrollBarSlider: return b.thumb ? Along(*o, b.thumbAt, b.thumb) : QRect();
      case SC_ScrollBarSubPage: return b.thumb ? Along(*o, b.arrow, b.thumbAt - b.arrow) : QRect();
      case SC_ScrollBarAddPage: return b.thumb ? Along(*o, thumbEnd, trackEnd - thumbEnd) : QRect();
      default: return QRect();
    }
  }

  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override {
    const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(opt);
    if (cc != CC_ScrollBar || !o) return QProxyStyle::drawComplexControl(cc, opt, p, w);
    const bool vert = o->orientation == Qt::Vertical, enabled = (o->state & State_Enabled) != 0;
    auto pressed = [o](SubControl sc) { return (o->activeSubControls & sc) && (o->state & State_Sunken); };
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->fillRect(subControlRect(cc, o, SC_ScrollBarGroove, w), Sys(COLOR_SCROLLBAR));
    // A page request held down shows its part of the track dark.
    for (SubControl page : {SC_ScrollBarSubPage, SC_ScrollBarAddPage})
      if (pressed(page)) p->fillRect(subControlRect(cc, o, page, w), Sys(COLOR_3DDKSHADOW));
    QRect up = subControlRect(cc, o, SC_ScrollBarSubLine, w), down = subControlRect(cc, o, SC_ScrollBarAddLine, w);
    DrawBox(p, up, pressed(SC_ScrollBarSubLine));
    DrawArrow(p, up, vert ? Qt::UpArrow : Qt::LeftArrow, enabled, pressed(SC_ScrollBarSubLine));
    DrawBox(p, down, pressed(SC_ScrollBarAddLine));
    DrawArrow(p, down, vert ? Qt::DownArrow : Qt::RightArrow, enabled, pressed(SC_ScrollBarAddLine));
    QRect thumb = subControlRect(cc, o, SC_ScrollBarSlider, w);
    if (!thumb.isEmpty()) DrawBox(p, thumb, false);
    p->restore();
  }
};

}  // namespace

QStyle* ScrollBarStyle() {
  static QStyle* s_style = new CBarStyle;  // for the process, as the bars' look is
  return s_style;
}

}  // namespace ui
