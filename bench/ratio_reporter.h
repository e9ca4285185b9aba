// A console reporter that, after the usual table, prints every benchmark's
// time as a multiple of a reference benchmark from the same run: the figure we
// hold budgets to, since absolute times drift between runs on shared machines.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // reference_of maps a benchmark name to the name of its reference, or "" for none.
  explicit RatioReporter(std::function<std::string(const std::string&)> reference_of)
      : referenceOf_(std::move(reference_of)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      times_[name] = run.GetAdjustedRealTime();
      order_.push_back(name);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-52s %12s\n", "benchmark", "ratio");
    for (const std::string& name : order_) {
      const std::string ref = referenceOf_(name);
      if (ref.empty() || !times_.count(ref)) continue;
      std::printf("%-52s %9.1f x  %s\n", name.c_str(), times_[name] / times_[ref], ref.c_str());
    }
  }

 private:
  std::function<std::string(const std::string&)> referenceOf_;
  std::map<std::string, double> times_;
  std::vector<std::string> order_;
};

}  // namespace bench
