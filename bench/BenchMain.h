// What every benchmark program's main does: headless unless told otherwise,
// the benchmarks asked for on the command line, then a table of each of ours
// against its baseline from the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Keeps each benchmark's times for the table printed after all runs: the
// median of its repetitions (--benchmark_repetitions=N; with
// --benchmark_report_aggregates_only=true, Google Benchmark's own median),
// known by the benchmark's name and arguments alone ("ReplaceAll_Buffer/2"),
// whatever iterations, repetitions or aggregate the run's full name shows.
class CTimingReporter : public benchmark::ConsoleReporter {
 public:
  struct Timing {
    double real = 0, cpu = 0;
    std::string unit;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const Timing t{r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(), benchmark::GetTimeUnitString(r.time_unit)};
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") m_medians[NameOf(r)] = t;
      } else {
        m_samples[NameOf(r)].push_back(t);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The median times of a benchmark; false when it did not run.
  bool Median(const std::string& name, Timing* pTiming) const {
    auto m = m_medians.find(name);
    if (m != m_medians.end()) {
      *pTiming = m->second;
      return true;
    }
    auto s = m_samples.find(name);
    if (s == m_samples.end() || s->second.empty()) return false;
    std::vector<Timing> v = s->second;
    *pTiming = v.front();
    pTiming->real = MedianOf(v, &Timing::real);
    pTiming->cpu = MedianOf(v, &Timing::cpu);
    return true;
  }

  // The names of the benchmarks that ran, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, t] : m_medians) names.push_back(name);
    for (const auto& [name, t] : m_samples)
      if (!m_medians.count(name)) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
  }

  // A row for each pair (ours, baseline) of which both ran: the medians of
  // the real time and their ratio, and the ratio of the CPU times, which a
  // loaded machine disturbs less.
  // Nothing when no pair ran (a listing, or a filter that leaves none).
  void PrintTable(const char* pszWhat, const std::vector<std::pair<std::string, std::string>>& pairs) const {
    Timing a, b;
    size_t width = std::string(pszWhat).size();
    bool any = false;
    for (const auto& [ours, base] : pairs) {
      width = std::max(width, ours.size());
      any = any || (Median(ours, &a) && Median(base, &b));
    }
    if (!any) return;
    std::printf("\n%-*s %14s %14s %8s %10s\n", static_cast<int>(width), pszWhat, "ours", "baseline", "ratio", "cpu ratio");
    for (const auto& [ours, base] : pairs) {
      if (!Median(ours, &a) || !Median(base, &b)) continue;
      const std::string ta = Format(a.real) + " " + a.unit, tb = Format(b.real) + " " + b.unit;
      std::printf("%-*s %14s %14s %8.2f %10.2f\n", static_cast<int>(width), ours.c_str(), ta.c_str(), tb.c_str(),
                  a.real / b.real, a.cpu / b.cpu);
    }
    std::printf("(medians of the runs)\n");
  }

  // Pairs of every benchmark whose name has oursPart with the one that has
  // basePart in its place.
  std::vector<std::pair<std::string, std::string>> PairsBy(const std::string& oursPart, const std::string& basePart) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& name : Names()) {
      size_t at = name.find(oursPart);
      if (at == std::string::npos) continue;
      std::string base = name;
      base.replace(at, oursPart.size(), basePart);
      pairs.emplace_back(name, base);
    }
    return pairs;
  }

  virtual void PrintRatios() const = 0;

 private:
  static std::string NameOf(const Run& r) {
    return r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
  }
  static double MedianOf(std::vector<Timing> v, double Timing::*field) {
    std::sort(v.begin(), v.end(), [field](const Timing& a, const Timing& b) { return a.*field < b.*field; });
    const size_t n = v.size();
    return n % 2 ? v[n / 2].*field : (v[n / 2 - 1].*field + v[n / 2].*field) / 2;
  }
  static std::string Format(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, t < 10 ? "%.3f" : t < 100 ? "%.2f" : "%.1f", t);
    return buf;
  }

  std::map<std::string, Timing> m_medians;
  std::map<std::string, std::vector<Timing>> m_samples;
};

inline int RunBenchmarks(int argc, char** argv, CTimingReporter* reporter) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(reporter);
  reporter->PrintRatios();
  benchmark::Shutdown();
  return 0;
}
