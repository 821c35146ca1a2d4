// Speed of finding and replacing in 16 MiB next to a flat array: the block
// scanner against memmem over a copy of the same bytes (clean and after 2,000
// random edits), and a replace-all of 1,000,000 one-byte matches against
// building the same result with std::vector in one pass (the editor's part
// includes bringing the view to the last replacement, which classifies the
// text up to there).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "HostedView.h"
#include "ole/ControlSite.h"
#include "ole/SafeArray.h"
#include "search/Matcher.h"
#include "shell/TolvarCtrl.h"
#include "store/ByteBuffer.h"
#include "testkit/MessageBoxRecorder.h"
#include "testkit/TempFolder.h"
#include "testkit/UiDriver.h"
#include "ui/Ui.h"
#include "view/HexEditWnd.h"

namespace {

constexpr int kSize = kMaxDataLength;

// Data without the byte 0x5A; every byte 0x41 in the "everywhere" variant.
std::vector<BYTE> Source(bool everywhere) {
  std::vector<BYTE> v(kSize);
  std::mt19937 rng(3);
  for (auto& b : v) b = everywhere ? 0x41 : static_cast<BYTE>(rng() % 0x5A);
  return v;
}

struct Store {
  CByteBuffer buf;
  std::vector<BYTE> flat;
  Store(bool everywhere, bool edited) {
    std::vector<BYTE> s = Source(everywhere);
    buf.Assign(s.data(), kSize);
    if (edited) {
      std::mt19937 rng(9);
      for (int i = 0; i < 2000; ++i) {
        int len = buf.GetLength();
        int at = static_cast<int>(rng() % static_cast<unsigned>(len));
        CELL c = everywhere ? 0x41 : static_cast<CELL>(rng() % 0x5A);
        if (i % 2) buf.Replace(at, &c, 0, 1);
        else buf.Replace(at, nullptr, 1, 0);
      }
    }
    flat.resize(static_cast<size_t>(buf.GetLength()));
    buf.CopyOut(0, buf.GetLength(), flat.data());
  }
};

Store& Get(int variant) {
  static std::map<int, Store*> stores;
  auto it = stores.find(variant);
  if (it != stores.end()) return *it->second;
  return *(stores[variant] = new Store(variant & 1, variant & 2));
}

// Patterns that are never found: a rare last byte, and (for the data of one
// byte value) a first byte that occurs everywhere.
const BYTE kPattern[] = {0x41, 0x42, 0x43, 0x5A};
const BYTE kEverywhere[] = {0x41, 0x41, 0x41, 0x5A};

void Find_Buffer(benchmark::State& state) {
  Store& s = Get(static_cast<int>(state.range(0)));
  const BYTE* pat = state.range(0) & 1 ? kEverywhere : kPattern;
  for (auto _ : state) benchmark::DoNotOptimize(FindForward(s.buf, pat, 4, 0, kSize));
}
void Find_Memmem(benchmark::State& state) {
  Store& s = Get(static_cast<int>(state.range(0)));
  const BYTE* pat = state.range(0) & 1 ? kEverywhere : kPattern;
  for (auto _ : state) benchmark::DoNotOptimize(memmem(s.flat.data(), s.flat.size(), pat, 4));
}

// 15 MiB with a 0x7A every 15 bytes: 1,048,576 one-byte matches, so that
// replacing each by two bytes just reaches the ceiling.
constexpr int kReplaceSize = kSize - kSize / 16;
const std::vector<BYTE>& ReplaceSource() {
  static const std::vector<BYTE> v = [] {
    std::vector<BYTE> d(kReplaceSize);
    for (int i = 0; i < kReplaceSize; ++i)
      d[static_cast<size_t>(i)] = i % 15 == 0 ? 0x7A : static_cast<BYTE>(0x30 + i % 10);
    return d;
  }();
  return v;
}

void ReplaceAll_Buffer(benchmark::State& state) {
  HostedView* h = &HostedView::Get();
  CMessageBoxRecorder boxes;
  const int r = static_cast<int>(state.range(0));
  const std::vector<BYTE>& src = ReplaceSource();
  for (auto _ : state) {
    state.PauseTiming();
    h->ctrl->m_buffer.Assign(src.data(), kReplaceSize);
    h->ctrl->m_pEdit->ResetView();
    CHexEditWnd* e = h->ctrl->m_pEdit;
    const BYTE find = 0x7A, put[2] = {0x78, 0x78};
    e->Search().SetData(&find, 1);
    e->Search().SetReplaceData(put, r);
    state.ResumeTiming();
    benchmark::DoNotOptimize(e->ReplaceAll(FALSE, TRUE));
  }
}
void ReplaceAll_Vector(benchmark::State& state) {
  const int r = static_cast<int>(state.range(0));
  const std::vector<BYTE>& src = ReplaceSource();
  for (auto _ : state) {
    std::vector<BYTE> out;
    out.reserve(src.size() + src.size() / 15 * static_cast<size_t>(r));
    for (BYTE b : src) {
      if (b == 0x7A) out.insert(out.end(), static_cast<size_t>(r), 0x78);
      else out.push_back(b);
    }
    benchmark::DoNotOptimize(out.data());
  }
}

// Variants: 0 clean, 1 clean with the first byte everywhere, 2 and 3 the same after edits.
BENCHMARK(Find_Buffer)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(Find_Memmem)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceAll_Buffer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReplaceAll_Vector)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public CTimingReporter {
 public:
  void PrintRatios() const override {
    std::vector<std::pair<std::string, std::string>> pairs = PairsBy("Find_Buffer", "Find_Memmem");
    for (const auto& p : PairsBy("ReplaceAll_Buffer", "ReplaceAll_Vector")) pairs.push_back(p);
    PrintTable("operation", pairs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunBenchmarks(argc, argv, &reporter);
}
