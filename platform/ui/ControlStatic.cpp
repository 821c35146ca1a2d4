// Static texts ("Static"): the window text on the dialog's face, in the
// window system's colours, each line on the font's cell as text output puts
// it, with the mnemonic underlined inside that cell.
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include "ui/Controls_p.h"
#include "ui/Gdi_p.h"

namespace ui {
namespace {

// The text as shown and the index of its mnemonic character (-1: none).
QString PlainText(const std::string& cp932, bool prefix, int* pMnemonic) {
  QString t = QtText(cp932), out;
  *pMnemonic = -1;
  for (int i = 0; i < t.size(); ++i) {
    QChar c = t[i];
    if (c == u'\r') continue;
    if (prefix && c == u'&' && i + 1 < t.size()) {
      c = t[++i];
      if (c != u'&' && *pMnemonic < 0) *pMnemonic = static_cast<int>(out.size());
    }
    out += c;
  }
  return out;
}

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
  void paintEvent(QPaintEvent*) override;

 private:
  // The label keeps the text too (its size and what it says to others).
  void ShowText() {
    if (Window* w = FromHandle(m_hWnd)) setText(MnemonicHtml(w->text, !(w->style & SS_NOPREFIX)));
  }
};

void CStaticWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawFrame(&p);
  Window* w = FromHandle(m_hWnd);
  if (!w || w->text.empty()) return;
  GdiObj* f = Obj(reinterpret_cast<HFONT>(property("tolvarFont").toULongLong()), OBJ_FONT);
  if (!f) f = Obj(DialogFont(m_hWnd), OBJ_FONT);
  if (!f) f = StockObj(DEFAULT_GUI_FONT);
  Realize(f);
  int mnemonic = -1;
  const QString text = PlainText(w->text, !(w->style & SS_NOPREFIX), &mnemonic);
  const DWORD type = w->style & SS_TYPEMASK;
  const bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
  p.setFont(f->qfont);
  p.setPen(ToQColor(GetSysColor(isEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT)));
  // Line by line on the cell of the font, the baseline where text output
  // puts it; Qt's own line spacing would push the underline out of a
  // control that is one cell high.
  int top = 0, start = 0;
  for (const QString& para : text.split(u'\n')) {
    QTextLayout layout(para, f->qfont);
    QTextOption opt;
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width());
      qreal x = 0;
      if (type == SS_CENTER) x = (width() - line.naturalTextWidth()) / 2;
      else if (type == SS_RIGHT) x = width() - line.naturalTextWidth();
      line.setPosition(QPointF(x, top + f->ascent - line.ascent()));
      if (mnemonic >= start + line.textStart() && mnemonic < start + line.textStart() + line.textLength()) {
        int at = mnemonic - start;
        int base = top + f->ascent + 1;
        p.drawLine(QPointF(line.cursorToX(at), base), QPointF(line.cursorToX(at + 1) - 1, base));
      }
      top += f->height;
    }
    layout.endLayout();
    layout.draw(&p, QPointF(0, 0));
    start += static_cast<int>(para.size()) + 1;
  }
}

}  // namespace

QWidget* MakeStatic(Window* w, QWidget* parent) {
  auto* l = new CStaticWidget(w, parent);
  l->hide();
  return l;
}

}  // namespace ui
