// The input method of a window on Qt's: the open state says whether the
// window's widget takes input-method input at all, the composition window is
// the cursor rectangle the input method is told, and the composition string
// is drawn over the window at the composition point in the composition font,
// as the system's composition window shows it (input methods reached through
// Qt, fcitx5 among them, leave drawing the composition to the client).
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <QWindow>

#include "base/CodePage.h"
#include "ui/Gdi_p.h"
#include "ui/WindowWidget_p.h"

namespace ui {
namespace {

Window* ImcWindow(HIMC h) { return FromHandle(reinterpret_cast<HWND>(h)); }

bool Focused(const Window* w) { return w->widget && w->widget->hasFocus(); }

// The composition font as drawn: the font set for the window, else the
// system's.
GdiObj CompositionFont(const Window* w) {
  GdiObj f;
  f.type = OBJ_FONT;
  f.lf = w->hasCompFont ? w->compFont : StockObj(DEFAULT_GUI_FONT)->lf;
  Realize(&f);
  return f;
}

// Where the composition starts, in client coordinates: the point set, or the
// caret when none was.
QPoint CompositionPoint(const Window* w) {
  if (w->compForm.dwStyle == CFS_DEFAULT) {
    UiCaretState c = UiGetCaretState();
    return c.hwnd == w->handle ? QPoint(c.x, c.y) : QPoint(0, 0);
  }
  return QPoint(w->compForm.ptCurrentPos.x, w->compForm.ptCurrentPos.y);
}

// The width of a character of the composition: on the fixed pitch a
// double-byte character of code page 932 takes two cells.
int CharWidth(const GdiObj& f, const QFontMetrics& fm, const QString& ch) {
  if (!f.pitch) return fm.horizontalAdvance(ch);
  std::string bytes = Utf16ToCp932(ch.toStdU16String());
  return f.pitch * (bytes.size() >= 2 ? 2 : 1);
}

// A committed string as the window's characters: one WM_CHAR per code page
// 932 byte, all posted before the first is handled.
void PostCommitted(HWND target, const std::u16string& text) {
  std::string bytes = Utf16ToCp932(text);
  for (unsigned char b : bytes) PostMessageA(target, WM_CHAR, b, 1);
}

// The composition is drawn over the surface at its point: only while there
// is one does moving it (on every caret move) need the widget drawn again.
void ShowCompositionMoved(Window* w) {
  if (ShowsComposition(w)) w->widget->update();
}

}  // namespace

void CWindowWidget::inputMethodEvent(QInputMethodEvent* e) {
  e->accept();
  if (!m_wnd) return;
  // Closed, the window shows no composition; what an input method still
  // commits then is not the window's.
  bool open = m_wnd->imeOpen;
  m_preedit = open ? e->preeditString() : QString();
  m_preeditAttrs = open ? e->attributes() : QList<QInputMethodEvent::Attribute>();
  update();
  if (!open || e->commitString().isEmpty()) return;
  ++m_commits;
  PostCommitted(m_wnd->handle, e->commitString().toStdU16String());
}

QVariant CWindowWidget::inputMethodQuery(Qt::InputMethodQuery q) const {
  if (!m_wnd) return QWidget::inputMethodQuery(q);
  switch (q) {
    case Qt::ImEnabled: return m_wnd->imeOpen;
    case Qt::ImCursorRectangle: {
      GdiObj f = CompositionFont(m_wnd);
      return QRect(ClientOrigin(m_wnd) + CompositionPoint(m_wnd), QSize(1, f.height));
    }
    case Qt::ImFont: return CompositionFont(m_wnd).qfont;
    default: return QWidget::inputMethodQuery(q);
  }
}

void CWindowWidget::PaintComposition(QPainter& p) {
  if (!m_wnd || m_preedit.isEmpty()) return;
  GdiObj f = CompositionFont(m_wnd);
  QFontMetrics fm(f.qfont);
  QPoint at = ClientOrigin(m_wnd) + CompositionPoint(m_wnd);
  // Each character's cell, then the formats the input method gave.
  std::vector<int> left;
  int x = at.x();
  for (qsizetype i = 0; i < m_preedit.size();) {
    qsizetype n = m_preedit.at(i).isHighSurrogate() && i + 1 < m_preedit.size() ? 2 : 1;
    for (qsizetype k = 0; k < n; ++k) left.push_back(x);
    x += CharWidth(f, fm, m_preedit.mid(i, n));
    i += n;
  }
  left.push_back(x);
  auto xAt = [&](qsizetype i) { return left[static_cast<size_t>(std::clamp<qsizetype>(i, 0, m_preedit.size()))]; };
  const QColor window = ToQColor(GetSysColor(COLOR_WINDOW)), text = ToQColor(GetSysColor(COLOR_WINDOWTEXT));
  QRect box(at.x(), at.y(), x - at.x() + 1, f.height);  // the cursor may stand after the last character
  p.save();
  p.setClipRect(box);
  p.fillRect(box.adjusted(0, 0, -1, 0), window);
  p.setFont(f.qfont);
  std::vector<QColor> fg(static_cast<size_t>(m_preedit.size()), text);
  for (const QInputMethodEvent::Attribute& a : m_preeditAttrs) {
    if (a.type != QInputMethodEvent::TextFormat) continue;
    QTextCharFormat cf = qvariant_cast<QTextFormat>(a.value).toCharFormat();
    QRect span(xAt(a.start), at.y(), xAt(a.start + a.length) - xAt(a.start), f.height);
    if (cf.background().style() != Qt::NoBrush) p.fillRect(span, cf.background());
    if (cf.foreground().style() == Qt::NoBrush) continue;
    qsizetype end = std::min<qsizetype>(a.start + a.length, m_preedit.size());
    for (qsizetype i = std::max<qsizetype>(a.start, 0); i < end; ++i)
      fg[static_cast<size_t>(i)] = cf.foreground().color();
  }
  for (qsizetype i = 0; i < m_preedit.size(); ++i) {
    if (m_preedit.at(i).isLowSurrogate()) continue;
    qsizetype n = m_preedit.at(i).isHighSurrogate() && i + 1 < m_preedit.size() ? 2 : 1;
    p.setPen(fg[static_cast<size_t>(i)]);
    p.drawText(QPoint(xAt(i), at.y() + f.ascent), m_preedit.mid(i, n));
  }
  // The whole composition is underlined, as the system's composition window
  // shows it; the input method's cursor stands where it says.
  p.fillRect(QRect(at.x(), at.y() + f.height - 1, x - at.x(), 1), text);
  for (const QInputMethodEvent::Attribute& a : m_preeditAttrs)
    if (a.type == QInputMethodEvent::Cursor && a.length > 0) p.fillRect(QRect(xAt(a.start), at.y(), 1, f.height), text);
  p.restore();
}

void CWindowWidget::FinishComposition() {
  // Some input methods commit what they compose when reset (fcitx5's does),
  // others drop it; what is shown is posted unless a commit came.
  QString shown = m_preedit;
  int commits = m_commits;
  if (hasFocus()) QGuiApplication::inputMethod()->reset();
  if (m_commits == commits && !shown.isEmpty() && m_wnd) PostCommitted(m_wnd->handle, shown.toStdU16String());
  if (m_preedit.isEmpty() && shown.isEmpty()) return;
  m_preedit.clear();
  m_preeditAttrs.clear();
  update();
}

}  // namespace ui

using namespace ui;

// The input context of a window is the window itself.
HIMC ImmGetContext(HWND hWnd) { return FromHandle(hWnd) ? reinterpret_cast<HIMC>(hWnd) : nullptr; }
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC) { return FromHandle(hWnd) && hIMC; }

BOOL ImmGetOpenStatus(HIMC hIMC) {
  Window* w = ImcWindow(hIMC);
  return w && w->imeOpen;
}

BOOL ImmSetOpenStatus(HIMC hIMC, BOOL fOpen) {
  Window* w = ImcWindow(hIMC);
  if (!w) return FALSE;
  bool open = fOpen != 0;
  if (open == w->imeOpen) return TRUE;
  // Closing finishes what is being composed, so that no typing is lost.
  if (!open && w->nativeWidget) static_cast<CWindowWidget*>(w->widget)->FinishComposition();
  w->imeOpen = open;
  if (w->widget) {
    w->widget->setAttribute(Qt::WA_InputMethodEnabled, open);
    if (Focused(w)) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImFont);
  }
  return TRUE;
}

BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM f) {
  Window* w = ImcWindow(hIMC);
  if (!w || !f) return FALSE;
  w->compForm = *f;
  if (Focused(w)) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  ShowCompositionMoved(w);
  return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM f) {
  Window* w = ImcWindow(hIMC);
  if (!w || !f) return FALSE;
  *f = w->compForm;
  return TRUE;
}

BOOL ImmSetCompositionFontA(HIMC hIMC, LPLOGFONTA lf) {
  Window* w = ImcWindow(hIMC);
  if (!w || !lf) return FALSE;
  w->compFont = *lf;
  w->compFont.lfFaceName[LF_FACESIZE - 1] = 0;
  w->hasCompFont = true;
  if (Focused(w)) QGuiApplication::inputMethod()->update(Qt::ImFont | Qt::ImCursorRectangle);
  ShowCompositionMoved(w);
  return TRUE;
}

BOOL ImmGetCompositionFontA(HIMC hIMC, LPLOGFONTA lf) {
  Window* w = ImcWindow(hIMC);
  if (!w || !lf || !w->hasCompFont) return FALSE;
  *lf = w->compFont;
  return TRUE;
}

std::u16string UiGetImeComposition(HWND hWnd) {
  Window* w = FromHandle(hWnd);
  if (!w || !w->nativeWidget) return std::u16string();
  return static_cast<CWindowWidget*>(w->widget)->Composition().toStdU16String();
}

BOOL UiGetInputMethodCursorRect(RECT* r) {
  if (!r || !QCoreApplication::instance()) return FALSE;
  QWindow* win = QGuiApplication::focusWindow();
  if (!win || !QGuiApplication::focusObject()) return FALSE;
  QRect c = QGuiApplication::inputMethod()->cursorRectangle().toAlignedRect();
  QPoint g = win->mapToGlobal(c.topLeft());
  *r = {g.x(), g.y(), g.x() + c.width(), g.y() + c.height()};
  return TRUE;
}

std::vector<COLORREF> UiGetShownPixels(HWND hWnd, SIZE* size) {
  std::vector<COLORREF> out;
  Window* w = FromHandle(hWnd);
  if (!w || !w->widget) return out;
  QImage img = w->widget->grab(QRect(ClientOrigin(w), ClientSize(w))).toImage().convertToFormat(QImage::Format_RGB32);
  if (size) *size = {img.width(), img.height()};
  out.reserve(static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()));
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) out.push_back(ToColorRef(line[x]));
  }
  return out;
}
