// Speed of moving through the data with the screen kept up to date: 10,000
// caret moves down from the top at 1 MiB and at 16 MiB (the cost must not
// depend on the size), and paging down through the whole of 16 MiB; one
// caret move down (within the view and at its bottom, where it scrolls) and
// one Page Down with the screen shown after each, next to what a plain Qt
// widget showing the same rows as whole-row strings does for the same step
// (two rows drawn; scrolling, its image moved up a row and two rows drawn;
// a page, all rows drawn); and the caret step over the same Japanese prose
// in EUC-JP and UTF-8 next to Shift-JIS.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchData.h"
#include "BenchMain.h"
#include "HostedView.h"

namespace {

void CaretDown10000(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  h.Load(static_cast<int>(state.range(0)));
  CHexEditWnd* e = h.Edit();
  for (auto _ : state) {
    e->GoToOffset(0);
    for (int i = 0; i < 10000; ++i) e->MoveCaret(16);
    PumpMessages();
    if (e->View().Caret() != 160000) state.SkipWithError("the caret did not arrive");
  }
}

void PageDownThrough16MiB(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  h.Load(kMaxDataLength);
  CHexEditWnd* e = h.Edit();
  const int page = 16 * (h.ctrl->m_nVisibleRows - 1);
  int64_t pages = 0;
  for (auto _ : state) {
    e->GoToOffset(0);
    while (e->View().Caret() < kMaxDataLength) {
      e->MoveCaret(page);
      ++pages;
    }
    PumpMessages();
    if (e->View().TopRow() != e->View().MaxTopRow()) state.SkipWithError("the view did not reach the end");
  }
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}

// One step with the screen shown after it. Arg 0: the caret moves within the
// view (down and back up again); 1: it moves down at the view's bottom row,
// so that every step scrolls one row.
// The timed steps of the caret-move benchmarks: from the view's middle row
// down and back up again, or, scrolling, down from its bottom row, starting
// there again (untimed) once the caret comes within nMargin of the end.
void StepCaretDown(benchmark::State& state, HostedView& h, bool scrolling, int nMargin) {
  CHexEditWnd* e = h.Edit();
  const int R = h.ctrl->m_nVisibleRows;
  e->GoToOffset(scrolling ? 16 * (R - 1) : 16 * (R / 2));
  PumpMessages();
  int step = 0;
  for (auto _ : state) {
    if (scrolling && e->View().Caret() >= kMaxDataLength - nMargin) {
      state.PauseTiming();
      e->GoToOffset(16 * (R - 1));
      PumpMessages();
      state.ResumeTiming();
    }
    e->MoveCaret(scrolling || step++ % 2 == 0 ? 16 : -16);
    PumpMessages();
  }
}

void CaretMoveDown_View(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  h.Load(kMaxDataLength);
  StepCaretDown(state, h, state.range(0) != 0, 16);
}

void PageDown_View(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  h.Load(kMaxDataLength);
  CHexEditWnd* e = h.Edit();
  const int page = 16 * (h.ctrl->m_nVisibleRows - 1);
  e->GoToOffset(0);
  PumpMessages();
  for (auto _ : state) {
    if (e->View().TopRow() >= e->View().MaxTopRow()) {
      state.PauseTiming();
      e->GoToOffset(0);
      PumpMessages();
      state.ResumeTiming();
    }
    e->MoveCaret(page);
    PumpMessages();
  }
}

// One caret step down as CaretMoveDown_View, over the same Japanese prose in
// each code page of the multi-byte mode (arg 0) within the view or
// scrolling (arg 1): EUC-JP and UTF-8 against Shift-JIS.
void CaretMoveDown_CodePage(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  const auto cp = static_cast<LONG>(state.range(0));
  const bool scrolling = state.range(1) != 0;
  h.ctrl->m_nTextCodePage = cp;
  h.SetBytes(JapaneseTextIn(static_cast<unsigned>(cp), kMaxDataLength));
  StepCaretDown(state, h, scrolling, 64);
  h.ctrl->m_nTextCodePage = CODEPAGE_SJIS;
  h.loaded = -1;
}

// The baseline: a plain widget that keeps the rows in an image the size of
// the editor and draws a row as two strings (the digits and the text) with
// one painter, then asks for the rows it changed to be shown.
class CPlainRows : public QWidget {
 public:
  CPlainRows() : m_img(680, 605, QImage::Format_RGB32) {
    m_font.setFamily("IPAGothic");
    m_font.setPixelSize(15);
    m_font.setStyleHint(QFont::Monospace);
    m_img.fill(Qt::white);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(m_img.size());
    show();
  }
  void DrawRows(int topRow, int first, int count, int caretRow) {
    QPainter p(&m_img);
    p.setFont(m_font);
    for (int r = first; r < first + count; ++r) {
      int d = (topRow + r) * 16;
      char hex[49], text[17];
      for (int i = 0; i < 16; ++i) {
        auto b = static_cast<BYTE>((d + i) * 7 + (d + i) / 256);
        std::snprintf(hex + 3 * i, 4, "%02X ", b);
        text[i] = b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
      }
      text[16] = 0;
      QRect row(0, r * kH, m_img.width(), kH);
      p.fillRect(row, Qt::white);
      p.setPen(topRow + r == caretRow ? Qt::red : Qt::black);
      p.drawText(0, r * kH + 13, QString::fromLatin1(hex, 48));
      p.drawText(48 * kW + 1, r * kH + 13, QString::fromLatin1(text, 16));
      update(row);
    }
  }
  // The rows move up by one in the image; all of it is to be shown again.
  void ScrollOneRow() {
    const qsizetype bpl = m_img.bytesPerLine();
    std::memmove(m_img.bits(), m_img.bits() + kH * bpl, static_cast<size_t>((m_img.height() - kH) * bpl));
    update();
  }
  static constexpr int kH = 15, kW = 8;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    for (const QRect& r : e->region()) p.drawImage(r.topLeft(), m_img, r);
  }

 private:
  QImage m_img;
  QFont m_font;
};

CPlainRows& PlainRows() {
  HostedView::Get();  // the window system, with Qt's application object
  static CPlainRows* s = new CPlainRows;
  return *s;
}

void CaretMoveDown_Plain(benchmark::State& state) {
  CPlainRows& w = PlainRows();
  const bool scrolling = state.range(0) != 0;
  int caret = 20, top = 0;
  PumpMessages();
  for (auto _ : state) {
    if (scrolling) {
      // The rows scroll: the old caret row loses its colour, the new last row is drawn.
      ++top, ++caret;
      w.ScrollOneRow();
      w.DrawRows(top, 38, 2, caret);
    } else {
      int old = caret;
      caret += caret == 20 ? 1 : -1;
      w.DrawRows(top, old - top, 1, caret);
      w.DrawRows(top, caret - top, 1, caret);
    }
    PumpMessages();
  }
}

void PageDown_Plain(benchmark::State& state) {
  CPlainRows& w = PlainRows();
  int top = 0;
  PumpMessages();
  for (auto _ : state) {
    top += 39;
    w.DrawRows(top, 0, 40, top + 39);
    PumpMessages();
  }
}

class StepReporter : public CTimingReporter {
 public:
  void PrintRatios() const override {
    PrintTable("step", PairsBy("_View", "_Plain"));
    auto pairs = PairsBy("CaretMoveDown_CodePage/51932/", "CaretMoveDown_CodePage/932/");
    for (const auto& p : PairsBy("CaretMoveDown_CodePage/65001/", "CaretMoveDown_CodePage/932/")) pairs.push_back(p);
    PrintTable("against Shift-JIS", pairs);
  }
};

}  // namespace

BENCHMARK(CaretMoveDown_View)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CaretMoveDown_Plain)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CaretMoveDown_CodePage)
    ->ArgsProduct({{CODEPAGE_SJIS, CODEPAGE_EUCJP, CODEPAGE_UTF8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PageDown_View)->Unit(benchmark::kMicrosecond);
BENCHMARK(PageDown_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(CaretDown10000)->Arg(1 << 20)->Arg(kMaxDataLength)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDownThrough16MiB)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  StepReporter reporter;
  return RunBenchmarks(argc, argv, &reporter);
}
