// Speed of moving through the data with the screen kept up to date: 10,000
// caret moves down from the top at 1 MiB and at 16 MiB (the cost must not
// depend on the size), and paging down through the whole of 16 MiB.
#include <benchmark/benchmark.h>

#include <cstdlib>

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
    if (e->m_nCaret != 160000) state.SkipWithError("the caret did not arrive");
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
    while (e->m_nCaret < kMaxDataLength) {
      e->MoveCaret(page);
      ++pages;
    }
    PumpMessages();
    if (e->m_nTopRow != e->m_nMaxTopRow) state.SkipWithError("the view did not reach the end");
  }
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(CaretDown10000)->Arg(1 << 20)->Arg(kMaxDataLength)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDownThrough16MiB)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
