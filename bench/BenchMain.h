// What every benchmark program's main does: headless unless told otherwise,
// the benchmarks asked for on the command line, then what the reporter adds.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
                         const std::function<void()>& after = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (reporter)
    benchmark::RunSpecifiedBenchmarks(reporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  if (after) after();
  benchmark::Shutdown();
  return 0;
}
