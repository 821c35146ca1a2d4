// What every benchmark program's main does: headless unless told otherwise,
// the benchmarks asked for on the command line, then the ratios to the
// baselines when the program's reporter prints them.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Keeps each run's time by name, for the ratios printed after all runs.
class CTimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) m_times[NameOf(r)] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  virtual void PrintRatios() const = 0;

 protected:
  virtual std::string NameOf(const Run& r) const { return r.benchmark_name(); }
  std::map<std::string, double> m_times;
};

inline int RunBenchmarks(int argc, char** argv, CTimingReporter* reporter = nullptr) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (reporter) {
    benchmark::RunSpecifiedBenchmarks(reporter);
    reporter->PrintRatios();
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
