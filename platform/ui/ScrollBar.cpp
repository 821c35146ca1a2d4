// Scroll bars of a window: 32-bit ranges and positions kept here, shown by a
// QScrollBar. As on the original platform the bar does not move by itself on
// line and page requests: it reports them as WM_VSCROLL / WM_HSCROLL and the
// window sets the position. While the thumb is dragged its 32-bit tracking
// position is read with GetScrollInfo(SIF_TRACKPOS).
#include <QScrollBar>
#include <algorithm>

#include "ui/Internal_p.h"
#include "ui/ScrollBarLook_p.h"

namespace ui {
namespace {

// Links each window's stored scroll state to its two Qt bars in both directions. User actions come
// in through Qt's signals to OnAction and OnReleased, which send them to the window as scroll
// messages. The window answers through SetScrollInfo, which limits the values, adds or removes the
// bar's style bit and has SyncScrollBar copy the state to the Qt bar. A message handler may
// destroy the window, so code that goes on after a send looks the handle up again first.
ScrollState* StateOf(Window* w, int bar) { return bar == SB_VERT ? &w->vs : bar == SB_HORZ ? &w->hs : nullptr; }
DWORD StyleOf(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

bool IsEmptyRange(const ScrollState& s) {
  // A page that covers the whole range leaves nothing to scroll: for 0..99 a page of 100 is empty
  // (100 > 99), while 99 still leaves one step. The sum is 64-bit because nMax - nMin can overflow
  // an int.
  return s.nMax <= s.nMin || (s.nPage > 0 && static_cast<long long>(s.nPage) > static_cast<long long>(s.nMax) - s.nMin);
}

// The last position still shows a full page: 0..99 with a page of 10 stops at 99 - 9 = 90. The
// result never falls below nMin, which keeps the bounds in order for the clamp in SetScrollInfo.
int MaxPos(const ScrollState& s) {
  long long m = static_cast<long long>(s.nMax) - std::max<long long>(static_cast<long long>(s.nPage) - 1, 0);
  return static_cast<int>(std::max<long long>(m, s.nMin));
}

void Report(Window* w, int bar, int code, int pos) {
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  // The message has room for only 16 bits of the position, so 70000 arrives as 4464.
  SendMessageA(w->handle, msg, MAKEWPARAM(code, static_cast<WORD>(pos & 0xFFFF)), 0);
}

void OnAction(HWND h, int bar, int action) {
  Window* w = FromHandle(h);
  if (!w) return;
  ScrollState* s = StateOf(w, bar);
  QScrollBar* qb = bar == SB_VERT ? w->vbar : w->hbar;
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: {
      // Tracking is set before the report, so that a handler calling GetScrollInfo already reads
      // the dragged position. The early return keeps the thumb where the user holds it and leaves
      // SB_ENDSCROLL to OnReleased.
      s->tracking = true;
      s->nTrackPos = qb->sliderPosition();
      Report(w, bar, SB_THUMBTRACK, s->nTrackPos);
      return;
    }
    default: return;
  }
  // Qt signals the action after moving the slider position but before adopting it as the value, so
  // restoring the position here cancels Qt's own step.
  qb->setSliderPosition(s->nPos);  // the window decides where the bar goes
  Report(w, bar, code, 0);
  if (FromHandle(h)) Report(w, bar, SB_ENDSCROLL, 0);
}

void OnReleased(HWND h, int bar) {
  Window* w = FromHandle(h);
  if (!w) return;
  ScrollState* s = StateOf(w, bar);
  // A release without a preceding thumb move sends nothing.
  if (!s->tracking) return;
  int pos = s->nTrackPos;
  Report(w, bar, SB_THUMBPOSITION, pos);
  if (!FromHandle(h)) return;
  // Tracking ends only after SB_THUMBPOSITION, whose handler may still ask for the 32-bit drop
  // position. The sync below then puts the thumb at nPos, so it springs back if the window did not
  // accept the move.
  s->tracking = false;
  Report(w, bar, SB_ENDSCROLL, 0);
  if (FromHandle(h)) SyncScrollBar(w, bar);
}

QScrollBar* MakeBar(Window* w, int bar) {
  auto* qb = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, w->widget);
  qb->setStyle(ScrollBarStyle());
  qb->setFocusPolicy(Qt::NoFocus);
  qb->setVisible(false);
  // The connections hold the handle, not the Window pointer, so a late signal finds no window and
  // does nothing.
  HWND h = w->handle;
  QObject::connect(qb, &QAbstractSlider::actionTriggered, qb, [h, bar](int a) { OnAction(h, bar, a); });
  QObject::connect(qb, &QAbstractSlider::sliderReleased, qb, [h, bar] { OnReleased(h, bar); });
  return qb;
}

}  // namespace

void CreateScrollBars(Window* w) {
  w->vbar = MakeBar(w, SB_VERT);
  w->hbar = MakeBar(w, SB_HORZ);
  SyncScrollBar(w, SB_VERT);
  SyncScrollBar(w, SB_HORZ);
}

void SyncScrollBar(Window* w, int bar) {
  QScrollBar* qb = bar == SB_VERT ? w->vbar : w->hbar;
  ScrollState* s = StateOf(w, bar);
  if (!qb || !s) return;
  QSignalBlocker block(qb);
  qb->setRange(s->nMin, MaxPos(*s));
  // Qt takes a signed page step, so larger values are capped. No page becomes 1, for which the
  // bar's style draws a thumb of fixed size.
  qb->setPageStep(s->nPage ? static_cast<int>(std::min<UINT>(s->nPage, 0x7FFFFFFF)) : 1);
  qb->setSingleStep(1);
  // During a drag the value is left alone, or a handler that sets the position would pull the
  // thumb from under the mouse.
  if (!s->tracking) qb->setValue(s->nPos);
  qb->setEnabled(!IsEmptyRange(*s));
}

}  // namespace ui

using namespace ui;

int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO si, BOOL) {
  Window* w = FromHandle(hWnd);
  if (!w || !si) return 0;
  ScrollState* s = StateOf(w, nBar);
  if (!s) return 0;
  if (si->fMask & SIF_RANGE) {
    s->nMin = si->nMin;
    s->nMax = si->nMax;
  }
  if (si->fMask & SIF_PAGE) {
    long long span = static_cast<long long>(s->nMax) - s->nMin + 1;
    // The page is limited to the number of positions, so 500 on 0..99 becomes 100. The range must
    // be stored first, since the limit comes from it.
    s->nPage = static_cast<UINT>(std::clamp<long long>(si->nPage, 0, std::max<long long>(span, 0)));
  }
  if (si->fMask & SIF_POS) s->nPos = si->nPos;
  // This runs whatever the mask says, so a smaller range or larger page also pulls the position
  // in: 95 on 0..99 with a page of 10 becomes 90.
  s->nPos = std::clamp(s->nPos, s->nMin, MaxPos(*s));
  s->disabledNoScroll = (si->fMask & SIF_DISABLENOSCROLL) != 0;
  // An empty range takes the bar away with its style; a range again brings
  // both back (and changes the client area).
  bool want = !IsEmptyRange(*s) || s->disabledNoScroll;
  DWORD bit = StyleOf(nBar);
  if (want != ((w->style & bit) != 0)) {
    if (want)
      w->style |= bit;
    else
      w->style &= ~bit;
    LayoutFrame(w, true);
    if (!FromHandle(hWnd)) return 0;
  }
  SyncScrollBar(w, nBar);
  return s->nPos;
}

BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO si) {
  Window* w = FromHandle(hWnd);
  if (!w || !si) return FALSE;
  ScrollState* s = StateOf(w, nBar);
  if (!s) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = s->nMin;
    si->nMax = s->nMax;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s->nPage;
  if (si->fMask & SIF_POS) si->nPos = s->nPos;
  // Outside a drag the tracking position is simply the current one.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->tracking ? s->nTrackPos : s->nPos;
  return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  Window* w = FromHandle(hWnd);
  if (!w) return 0;
  ScrollState* s = StateOf(w, nBar);
  if (!s) return 0;
  int old = s->nPos;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, nPos, 0};
  // SetScrollInfo replaces the flag on each call, so it is passed on here to keep the bar of an
  // empty range in place.
  if (s->disabledNoScroll) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return old;
}

int GetScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMin, int nMax, BOOL bRedraw) {
  // The width is checked in 64 bits: -1..0x7FFFFFFF is one too wide and is refused.
  if (!FromHandle(hWnd) || static_cast<long long>(nMax) - nMin > 0x7FFFFFFF) return FALSE;
  SCROLLINFO si{sizeof si, SIF_RANGE, nMin, nMax, 0, 0, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lo, LPINT hi) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &si)) return FALSE;
  if (lo) *lo = si.nMin;
  if (hi) *hi = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  DWORD bits = wBar == SB_BOTH ? (WS_VSCROLL | WS_HSCROLL) : StyleOf(wBar);
  DWORD old = w->style;
  if (bShow)
    w->style |= bits;
  else
    w->style &= ~bits;
  // Only a real change of style causes a new layout. The stored range and position stay as they
  // were.
  if (old != w->style) LayoutFrame(w, true);
  return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  Window* w = FromHandle(hWnd);
  if (!w) return FALSE;
  bool on = wArrows != ESB_DISABLE_BOTH;
  if ((wSBflags == SB_VERT || wSBflags == SB_BOTH) && w->vbar) w->vbar->setEnabled(on);
  if ((wSBflags == SB_HORZ || wSBflags == SB_BOTH) && w->hbar) w->hbar->setEnabled(on);
  return TRUE;
}

void UiScrollBarAction(HWND hWnd, int nBar, int code, int pos) {
  Window* w = FromHandle(hWnd);
  if (!w) return;
  QScrollBar* qb = nBar == SB_VERT ? w->vbar : w->hbar;
  if (!qb) return;
  switch (code) {
    case SB_LINEDOWN: qb->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_LINEUP: qb->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_PAGEDOWN: qb->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_PAGEUP: qb->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_TOP: qb->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case SB_BOTTOM: qb->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case SB_THUMBTRACK:
      // The slider must be down before it moves, as in a real drag. Moving it makes Qt raise
      // SliderMove, which reaches OnAction, and a position equal to the present one raises
      // nothing.
      qb->setSliderDown(true);
      qb->setSliderPosition(pos);
      break;
    // Letting the slider up emits sliderReleased, so OnReleased finishes the drag.
    case SB_THUMBPOSITION: qb->setSliderDown(false); break;
  }
}
