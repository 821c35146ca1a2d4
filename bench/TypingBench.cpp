// Speed of typing with the screen kept up to date: 10,000 characters typed
// into the text pane of 16 MiB of data, each a character message through the
// control's pre-translation, the editor, the edit primitive and its history
// record, the classification and the repaint of the rest of the view; next
// to the same 10,000 edits made on the byte store alone. Inserting starts
// 10,000 bytes below the ceiling and ends on it; overwriting runs at it.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchMain.h"
#include "HostedView.h"

namespace {

constexpr int kTyped = 10000;
constexpr int kAt = 8 << 20;  // the middle of the data

int LengthFor(bool bOverwrite) { return bOverwrite ? kMaxDataLength : kMaxDataLength - kTyped; }

const std::vector<BYTE>& Pattern() {
  static const std::vector<BYTE> v = [] {
    std::vector<BYTE> b(kMaxDataLength);
    for (int i = 0; i < kMaxDataLength; ++i) b[static_cast<size_t>(i)] = static_cast<BYTE>(i * 7 + i / 256);
    return b;
  }();
  return v;
}

void TypeText10000(benchmark::State& state) {
  const bool bOverwrite = state.range(0) != 0;
  HostedView& h = HostedView::Get();
  CHexEditWnd* e = h.Edit();
  for (auto _ : state) {
    state.PauseTiming();
    h.loaded = -1;
    h.Load(LengthFor(bOverwrite));
    h.ctrl->m_bOverwrite = bOverwrite;
    if (!e->View().IsTextPane()) e->SwitchPane();
    e->GoToOffset(kAt);
    PumpMessages();
    state.ResumeTiming();
    for (int i = 0; i < kTyped; ++i) {
      PostMessageA(e->GetSafeHwnd(), WM_CHAR, static_cast<WPARAM>('a' + i % 26), 1);
      PumpMessages();
    }
    if (e->View().Caret() != kAt + kTyped || e->DataLength() != kMaxDataLength) state.SkipWithError("the text did not arrive");
  }
}

void StoreEdits10000(benchmark::State& state) {
  const bool bOverwrite = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    CByteBuffer b;
    b.Assign(Pattern().data(), LengthFor(bOverwrite));
    state.ResumeTiming();
    for (int i = 0; i < kTyped; ++i) {
      CELL c = static_cast<CELL>('a' + i % 26);
      b.Replace(kAt + i, &c, bOverwrite ? 1 : 0, 1);
    }
    if (b.GetLength() != kMaxDataLength) state.SkipWithError("the store refused an edit");
  }
}

}  // namespace

// Arg 0: insert mode, 1: overwrite mode.
BENCHMARK(TypeText10000)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreEdits10000)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

namespace {

class TypingRatios : public CTimingReporter {
 public:
  void PrintRatios() const override { PrintTable("typing against the store alone", PairsBy("TypeText10000", "StoreEdits10000")); }
};

}  // namespace

int main(int argc, char** argv) {
  TypingRatios reporter;
  return RunBenchmarks(argc, argv, &reporter);
}
