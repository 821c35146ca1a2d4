// Speed of painting with the face name a form may give: a full repaint of the
// control (the frame and 40 rows) whose DispFont name holds 20,000
// characters without a code page 932 form, next to the same repaint with a
// short name; and the logical font alone, which painting and the caret ask
// for, with each name.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchMain.h"
#include "HostedView.h"
#include "ole/Bstr.h"

namespace {

void SetFaceName(const std::u16string& name) {
  HostedView& h = HostedView::Get();
  BSTR b = Utf16ToBstr(name);
  h.ctrl->m_dispFont.m_pFont->put_Name(b);
  SysFreeString(b);
  PumpMessages();
}

std::u16string NameFor(int64_t arg) {
  return arg == 1 ? std::u16string(20000, u'\u00E9') : arg == 2 ? std::u16string(31, u'?') : u"ＭＳ 明朝";
}

void Repaint(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  h.Load(40 * 16);
  SetFaceName(NameFor(state.range(0)));
  for (auto _ : state) {
    h.ctrl->InvalidateControl();
    ::RedrawWindow(h.ctrl->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  SetFaceName(NameFor(0));
}

void LogFont(benchmark::State& state) {
  HostedView& h = HostedView::Get();
  SetFaceName(NameFor(state.range(0)));
  LOGFONTA lf;
  for (auto _ : state) {
    h.ctrl->m_dispFont.GetLogFont(&lf);
    benchmark::DoNotOptimize(lf);
  }
  SetFaceName(NameFor(0));
}

}  // namespace

// Arg 0: the short name (the baseline); 1: 20,000 characters without a form.
BENCHMARK(Repaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LogFont)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

namespace {

// The long names against the short one.
class FontRatios : public CTimingReporter {
 public:
  void PrintRatios() const override {
    PrintTable("face name", {{"Repaint/1", "Repaint/0"}, {"Repaint/2", "Repaint/0"}, {"LogFont/1", "LogFont/0"}});
  }
};

}  // namespace

int main(int argc, char** argv) {
  FontRatios reporter;
  return RunBenchmarks(argc, argv, &reporter);
}
