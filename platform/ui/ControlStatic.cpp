// Static texts ("Static"): a label that shows the window text, with its
// mnemonic underlined.
#include <QLabel>

#include "ui/Controls_p.h"

namespace ui {
namespace {

class CStaticWidget : public QLabel {
 public:
  CStaticWidget(Window* w, QWidget* parent) : QLabel(parent), m_hWnd(w->handle) {
    setTextFormat(Qt::RichText);
    setFocusPolicy(Qt::NoFocus);
    DWORD type = w->style & SS_TYPEMASK;
    Qt::Alignment a = Qt::AlignTop;
    a |= type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(a);
    setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    if (type == 0x10) setFrameStyle(QFrame::HLine | QFrame::Sunken);  // SS_ETCHEDHORZ
    if (type == 0x11) setFrameStyle(QFrame::VLine | QFrame::Sunken);  // SS_ETCHEDVERT
    setContentsMargins(0, 0, 0, 0);
    setIndent(0);
    setMargin(0);
  }
  HWND m_hWnd;

 protected:
  bool event(QEvent* e) override { return ForwardQtInput(m_hWnd, e) || QLabel::event(e); }
};

void ShowText(HWND h) {
  Window* w = FromHandle(h);
  if (!w || !w->widget) return;
  static_cast<QLabel*>(w->widget)->setText(MnemonicHtml(w->text, !(w->style & SS_NOPREFIX)));
}

}  // namespace

QWidget* MakeStatic(Window* w, QWidget* parent) {
  auto* l = new CStaticWidget(w, parent);
  l->hide();
  return l;
}

LRESULT StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE:
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      ShowText(h);
      return r;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
  }
  return ControlDefault(h, msg, wp, lp);
}

}  // namespace ui
