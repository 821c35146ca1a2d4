// Static texts ("Static"): a label that shows the window text, with its
// mnemonic underlined.
#include <QLabel>

#include "ui/Controls_p.h"

namespace ui {
namespace {

class CStaticWidget : public QLabel, public CControl {
 public:
  CStaticWidget(Window* w, QWidget* parent) : QLabel(parent), CControl(w->handle) {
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

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_NCCREATE:
      case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(m_hWnd, msg, wp, lp);
        ShowText();
        return r;
      }
      case WM_GETDLGCODE: return DLGC_STATIC;
    }
    return Default(msg, wp, lp);
  }

 protected:
  bool event(QEvent* e) override { return ForwardQtInput(m_hWnd, e) || QLabel::event(e); }

 private:
  void ShowText() {
    if (Window* w = FromHandle(m_hWnd)) setText(MnemonicHtml(w->text, !(w->style & SS_NOPREFIX)));
  }
};

}  // namespace

QWidget* MakeStatic(Window* w, QWidget* parent) {
  auto* l = new CStaticWidget(w, parent);
  l->hide();
  return l;
}

}  // namespace ui
