// Speed of the byte store next to a plain std::vector doing the same work.
// Prints Google Benchmark's table (with the page faults per iteration where
// memory is filled), then each operation's median time against its vector
// baseline's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchData.h"
#include "BenchMain.h"
#include "HostedView.h"
#include "base/File.h"
#include "store/ByteBuffer.h"
#include "store/CellCopy.h"
#include "testkit/TempFolder.h"

namespace {

constexpr int kMiB16 = kMaxDataLength;
constexpr int kEdits = 10000;

// The generator's seed is fixed, so each run of the program and both sides of a pair work on the
// same bytes.
std::vector<BYTE> Data(size_t n) {
  std::vector<BYTE> v(n);
  std::mt19937 rng(1);
  for (auto& b : v) b = static_cast<BYTE>(rng());
  return v;
}

// Built on the first call and kept until the process ends, so callers may hold the reference and
// its iterators.
const std::vector<BYTE>& Source() {
  static const std::vector<BYTE> s = Data(kMiB16);
  return s;
}

// The count covers the whole process since its start, so only the difference between two readings
// means something.
long MinorFaults() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return r.ru_minflt;
}

// The page faults of the timed loop, per iteration, as a column of the table.
class FaultCounter {
 public:
  // The count starts at construction, so declare the counter after any setup whose faults are not
  // to be reported and directly before the timed loop.
  explicit FaultCounter(benchmark::State& state) : m_state(state), m_start(MinorFaults()) {}
  // Runs when the benchmark function returns, while its state still exists. kAvgIterations makes
  // the library divide by the iterations: 40,960 faults over 10 iterations show as 4,096.
  ~FaultCounter() {
    m_state.counters["faults"] =
        benchmark::Counter(static_cast<double>(MinorFaults() - m_start), benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& m_state;
  long m_start;
};

// A fresh buffer each time: the first load into a control, or a load of
// another size, takes a new allocation.
void Assign_Buffer(benchmark::State& state) {
  FaultCounter faults(state);
  for (auto _ : state) {
    // Built and destroyed inside the loop, so the time covers allocation, filling and release.
    CByteBuffer b;
    b.Assign(Source().data(), kMiB16);
    benchmark::DoNotOptimize(b.m_pCells);
  }
}
void Assign_Vector(benchmark::State& state) {
  FaultCounter faults(state);
  for (auto _ : state) {
    std::vector<BYTE> v(Source().begin(), Source().end());
    benchmark::DoNotOptimize(v.data());
  }
}

// The same buffer again: the allocation is kept.
void AssignAgain_Buffer(benchmark::State& state) {
  CByteBuffer b;
  // This first load takes the allocation and its page faults before the counter and the timer
  // start.
  b.Assign(Source().data(), kMiB16);
  FaultCounter faults(state);
  for (auto _ : state) {
    b.Assign(Source().data(), kMiB16);
    benchmark::DoNotOptimize(b.m_pCells);
  }
}
void AssignAgain_Vector(benchmark::State& state) {
  std::vector<BYTE> v(Source());
  FaultCounter faults(state);
  for (auto _ : state) {
    // The size is unchanged, so the vector's capacity suffices and only the copying is timed.
    v.assign(Source().begin(), Source().end());
    benchmark::DoNotOptimize(v.data());
  }
}

// Each iteration makes 10,000 pairs of one inserted and one removed cell at random offsets.
// Filling the buffer happens with the timer paused.
void RandomEdits_Buffer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CByteBuffer b;
    // One byte below the maximum leaves room for the insertion that comes first in each pair. The
    // length then swings between kMiB16 - 1 and kMiB16.
    b.Assign(Source().data(), kMiB16 - 1);
    std::mt19937 rng(2);
    state.ResumeTiming();
    CELL c = 0x41;
    for (int i = 0; i < kEdits; ++i) {
      // The remainder is taken from the current length, so the offset stays within 0 to length - 1
      // and the removal below always has a cell to remove.
      b.Replace(static_cast<int>(rng() % static_cast<unsigned>(b.GetLength())), &c, 0, 1);
      b.Replace(static_cast<int>(rng() % static_cast<unsigned>(b.GetLength())), nullptr, 1, 0);
    }
    benchmark::DoNotOptimize(b.m_nLength);
  }
}
void RandomEdits_Vector(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<BYTE> v(Source().begin(), Source().end() - 1);
    // The same seed as in the buffer's version, drawn in the same order against the same lengths,
    // gives the same offsets, so both sides make identical edits.
    std::mt19937 rng(2);
    state.ResumeTiming();
    for (int i = 0; i < kEdits; ++i) {
      // Both calls move everything behind the offset, on average about half of the 16 MiB.
      v.insert(v.begin() + static_cast<long>(rng() % v.size()), 0x41);
      v.erase(v.begin() + static_cast<long>(rng() % v.size()));
    }
    benchmark::DoNotOptimize(v.data());
  }
}

void InsertsAtZero_Buffer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CByteBuffer b;
    // Starts kEdits bytes short, so that the last of the 10,000 insertions brings the length
    // exactly to kMiB16.
    b.Assign(Source().data(), kMiB16 - kEdits);
    state.ResumeTiming();
    CELL c = 0x41;
    for (int i = 0; i < kEdits; ++i) b.Replace(0, &c, 0, 1);
    benchmark::DoNotOptimize(b.m_nLength);
  }
}
void InsertsAtZero_Vector(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<BYTE> v(Source().begin(), Source().end() - kEdits);
    state.ResumeTiming();
    // Each insertion shifts the whole vector by one byte, about 156 GiB moved in one iteration,
    // hence the single iteration this benchmark is registered with.
    for (int i = 0; i < kEdits; ++i) v.insert(v.begin(), 0x41);
    benchmark::DoNotOptimize(v.data());
  }
}

// What the memory allows a copy of 16 MiB into cells: writing the 32 MiB of
// cells alone, in the buffer's own allocation, with the C library's fill of
// the whole span (which, for a block this size, goes past the caches as the
// copy must: its source and cells do not fit in them together). The cells
// are twice the bytes, so no widening copy gets below this. Not with zeros:
// a machine may store whole lines of zeros faster than data.
void Assign_Floor(benchmark::State& state) {
  CByteBuffer b;
  b.Assign(Source().data(), kMiB16);
  const size_t span = sizeof(CELL) * static_cast<size_t>(kMaxBlocks) * kBlockSlotCells;
  for (auto _ : state) {
    std::memset(b.m_pCells, 0x41, span);
    benchmark::DoNotOptimize(b.m_pCells);
    benchmark::ClobberMemory();
  }
}

void CopyOut_Buffer(benchmark::State& state) {
  CByteBuffer b;
  b.Assign(Source().data(), kMiB16);
  std::vector<BYTE> out(kMiB16);
  for (auto _ : state) benchmark::DoNotOptimize(b.CopyOut(0, kMiB16, out.data()));
}
// What the memory allows a copy out of 16 MiB of cells: reading their 32 MiB
// alone, with the C library's fastest scan over the whole span, for a byte
// that none of them holds (nor the slack between blocks, set so first).
void CopyOut_Floor(benchmark::State& state) {
  std::vector<BYTE> high(Source());
  for (BYTE& c : high) c |= 0x80;
  CByteBuffer b;
  b.Assign(high.data(), kMiB16);
  for (int k = 0; k < kMaxBlocks; ++k)
    for (int i = kBlockCells; i < kBlockSlotCells; ++i) b.m_blockCells[k][i] = 0x80;
  const size_t span = sizeof(CELL) * static_cast<size_t>(kMaxBlocks) * kBlockSlotCells;
  for (auto _ : state) {
    const void* found = std::memchr(b.m_pCells, 0x01, span);
    if (found) state.SkipWithError("a cell holds the byte looked for");
    benchmark::DoNotOptimize(found);
  }
}
void CopyOut_Vector(benchmark::State& state) {
  std::vector<BYTE> v(Source());
  std::vector<BYTE> out(kMiB16);
  for (auto _ : state) {
    std::copy(v.begin(), v.end(), out.begin());
    benchmark::DoNotOptimize(out.data());
  }
}

CTempFolder& Folder() {
  static CTempFolder f;
  return f;
}
// The data written once to a file of the temporary folder.
std::string DataFile(const char* pszName, const std::vector<BYTE>& data) {
  std::string path = Folder() / pszName;
  // The string is built from a pair of iterators, so zero bytes in the data are kept and do not
  // end it.
  WriteNativeFile(path, std::string(data.begin(), data.end()));
  return path;
}
std::string SamplePath() {
  static const std::string p = DataFile("sample.bin", Source());
  return p;
}

void LoadFile_Buffer(benchmark::State& state) {
  // Fetched before the counter starts, because the first call generates and writes the file.
  std::string path = SamplePath();
  FaultCounter faults(state);
  for (auto _ : state) {
    CByteBuffer b;
    benchmark::DoNotOptimize(b.LoadFile(path.c_str()));
  }
}
void LoadFile_Vector(benchmark::State& state) {
  std::string path = SamplePath();
  FaultCounter faults(state);
  for (auto _ : state) {
    CFile f;
    f.Open(path.c_str(), CFile::modeRead);
    // The vector zeroes its bytes before the read overwrites them, so the baseline's time includes
    // that fill.
    std::vector<BYTE> v(static_cast<size_t>(f.GetLength()));
    f.Read(v.data(), static_cast<UINT>(v.size()));
    benchmark::DoNotOptimize(v.data());
  }
}

// ---- LoadFrom of 16 MiB through the control's automation interface ----

const std::vector<BYTE>& Japanese16() {
  // JapaneseText pads the last incomplete line with 0x41, so the length is exactly kMiB16, which
  // LoadFrom_Buffer checks for.
  static const std::vector<BYTE> s = JapaneseText(kMiB16);
  return s;
}

std::string TextPath() {
  static const std::string p = DataFile("text.bin", Japanese16());
  return p;
}

// The first two fields of statm are the total and the resident size in pages; with 4,096-byte
// pages, 5,000 resident pages give 20,480,000 bytes. If the file can't be read, the result is 0.
long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void LoadFrom_Buffer(benchmark::State& state, const std::string& path, int nTextEncode) {
  HostedView& h = HostedView::Get();
  h.ctrl->m_nTextEncode = nTextEncode;
  // Drops what an earlier benchmark left in the shared control, which would otherwise count in the
  // starting size. It also sets loaded to -1, so a later Load does not take the data loaded here
  // for its own.
  h.SetBytes({});
  PumpMessages();
  // What the host holds more once the data is in, against the data's size.
  long before = ResidentBytes();
  IDispatch* p = h.site.GetDispatch();
  DISPID id;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"LoadFrom")};
  // The name is resolved once, outside the loop, so only Invoke and the repaint are timed.
  p->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  FaultCounter faults(state);
  for (auto _ : state) {
    COleVariant arg, result;
    arg.vt = VT_BSTR;
    arg.bstrVal = AnsiToBstr(path.c_str());
    DISPPARAMS dp = {&arg, nullptr, 1, 0};
    HRESULT hr = p->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
    // The method's return value is the number of bytes loaded, so a short load is reported as an
    // error too.
    if (FAILED(hr) || result.lVal != kMiB16) state.SkipWithError("LoadFrom failed");
    PumpMessages();  // the repaint that follows
  }
  // Read while the last load is still in the control: growth of 48 MiB for 16 MiB of data shows as
  // 3.
  state.counters["rss/data"] = static_cast<double>(ResidentBytes() - before) / kMiB16;
}
void LoadFromText_Buffer(benchmark::State& state) { LoadFrom_Buffer(state, TextPath(), ENCODE_SJIS); }
void LoadFromBytes_Buffer(benchmark::State& state) { LoadFrom_Buffer(state, SamplePath(), ENCODE_ANSI); }

// Reading the file and widening its bytes into arrays that are kept.
void LoadFrom_Vector(benchmark::State& state, const std::string& path) {
  // Both arrays are zeroed here, before the counter starts, so the loop fills pages already
  // present. The file must not be longer than kMiB16, since the read takes its full length.
  std::vector<BYTE> bytes(kMiB16);
  std::vector<CELL> cells(kMiB16);
  FaultCounter faults(state);
  for (auto _ : state) {
    CFile f;
    f.Open(path.c_str(), CFile::modeRead);
    UINT n = f.Read(bytes.data(), static_cast<UINT>(f.GetLength()));
    WidenBytes(cells.data(), bytes.data(), static_cast<int>(n));
    benchmark::DoNotOptimize(cells.data());
  }
}
void LoadFromText_Vector(benchmark::State& state) { LoadFrom_Vector(state, TextPath()); }
void LoadFromBytes_Vector(benchmark::State& state) { LoadFrom_Vector(state, SamplePath()); }

void SaveFile_Buffer(benchmark::State& state) {
  CByteBuffer b;
  b.Assign(Source().data(), kMiB16);
  std::string path = Folder() / "saved-buffer.bin";
  for (auto _ : state) benchmark::DoNotOptimize(b.SaveFile(path.c_str()));
}
void SaveFile_Vector(benchmark::State& state) {
  std::vector<BYTE> v(Source());
  std::string path = Folder() / "saved-vector.bin";
  for (auto _ : state) {
    // The same durable replacement: a temporary file, flushed, renamed.
    std::string temp = path + ".tmp";
    CFile f;
    f.Open(temp.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write(v.data(), static_cast<UINT>(v.size()));
    // Flushing before the rename keeps the final name from pointing at data that has not reached
    // the disk.
    f.Flush();
    f.Close();
    // The temporary file lies in the same folder, so this is a rename within one file system that
    // replaces the file of the previous iteration.
    std::filesystem::rename(temp, path);
  }
}

BENCHMARK(Assign_Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(Assign_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(Assign_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(AssignAgain_Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(AssignAgain_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomEdits_Buffer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RandomEdits_Vector)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(InsertsAtZero_Buffer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InsertsAtZero_Vector)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CopyOut_Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyOut_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyOut_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFile_Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFile_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFromText_Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFromText_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFromBytes_Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFromBytes_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFile_Buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFile_Vector)->Unit(benchmark::kMillisecond);

// Each operation of the store against its vector baseline; real time, as
// SaveFile's flush waits for the disk. The whole-data copies also against
// the memory's floor for their cells, which a byte vector does not have.
class RatioReporter : public CTimingReporter {
 public:
  void PrintRatios() const override {
    PrintTable("store against vector", PairsBy("_Buffer", "_Vector"));
    PrintTable("store against floor", {{"Assign_Buffer", "Assign_Floor"}, {"CopyOut_Buffer", "CopyOut_Floor"}});
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return RunBenchmarks(argc, argv, &reporter);
}
