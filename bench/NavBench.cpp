// Speed of moving through the data with the screen kept up to date: 10,000
// caret moves down from the top at 1 MiB and at 16 MiB (the cost must not
// depend on the size), and paging down through the whole of 16 MiB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "ole/ControlSite.h"
#include "ole/SafeArray.h"
#include "shell/TolvarCtrl.h"
#include "testkit/TempFolder.h"
#include "testkit/UiDriver.h"
#include "ui/Ui.h"
#include "view/HexEditWnd.h"

namespace {

// One hosted control, 40 rows high, with the editor focused.
struct Hosted {
  CTempPrefix prefix;
  CWnd form;
  COleControlSite site;
  CTolvarCtrl* ctrl = nullptr;
  int loaded = -1;
  Hosted() {
    LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW));
    form.CreateEx(0, cls, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 760, 660, nullptr, nullptr);
    site.CreateControl(&CTolvarCtrl::factory, form.m_hWnd, CRect(0, 0, 720, 605));
    ctrl = static_cast<CTolvarCtrl*>(site.GetDispatch());
    PumpMessages();
  }
  CHexEditWnd* Edit() const { return ctrl->m_pEdit; }
  void Load(int n) {
    if (loaded == n) return;
    std::vector<BYTE> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) bytes[static_cast<size_t>(i)] = static_cast<BYTE>(i * 7 + i / 256);
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
    std::copy(bytes.begin(), bytes.end(), static_cast<BYTE*>(psa->pvData));
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = psa;
    ctrl->SetData(v, n);
    VariantClear(&v);
    PumpMessages();
    loaded = n;
  }
};

Hosted& Host() {
  static Hosted* s = new Hosted;  // lives to the end of the process
  return *s;
}

void CaretDown10000(benchmark::State& state) {
  Hosted& h = Host();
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
  Hosted& h = Host();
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

int main(int argc, char** argv) {
  // Headless unless told otherwise.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
