// A console reporter that, after the usual table, prints every benchmark's
// time as a multiple of a reference benchmark from the same run: the figure we
// hold budgets to, since absolute times drift between runs on shared machines.
// With repetitions, the medians are compared.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Maps a benchmark function's name to its reference's; the reference runs
  // with the same arguments.
  explicit RatioReporter(std::map<std::string, std::string> reference_of) : referenceOf_(std::move(reference_of)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool wanted = run.repetitions > 1 ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                                              : run.run_type == Run::RT_Iteration;
      if (!wanted || run.error_occurred) continue;
      times_[run.run_name.str()] = run.GetAdjustedRealTime();
      names_.emplace_back(run.run_name.function_name, run.run_name.str());
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-56s %9s  %s\n", "benchmark", "ratio", "reference");
    for (const auto& [function, name] : names_) {
      auto ref = referenceOf_.find(function);
      if (ref == referenceOf_.end()) continue;
      const std::string refName = ref->second + name.substr(function.size());
      if (!times_.count(refName) || times_[refName] <= 0) continue;
      std::printf("%-56s %8.2fx  %s\n", name.c_str(), times_[name] / times_[refName], refName.c_str());
    }
  }

 private:
  std::map<std::string, std::string> referenceOf_;
  std::map<std::string, double> times_;
  std::vector<std::pair<std::string, std::string>> names_;  // function, full name
};

}  // namespace bench
