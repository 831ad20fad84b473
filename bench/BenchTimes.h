// The console reporter of the benchmarks, which also keeps every run's time
// by name (in microseconds, the median when there are repetitions) so that a
// program can end with a table of ratios to its references.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class TBenchTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With repetitions, keep the median (or the last plain run).
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            std::string name = r.run_name.function_name;
            times_[name] = r.GetAdjustedRealTime() * Scale(r.time_unit);
            if (std::find(order_.begin(), order_.end(), name) == order_.end())
                order_.push_back(name);
        }
    }

    // The benchmarks that ran, in the order they ran.
    const std::vector<std::string>& Order() const { return order_; }
    bool Has(const std::string& name) const { return times_.count(name) != 0; }
    // Microseconds; 0 for a benchmark that did not run (filtered out).
    double Us(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second;
    }

private:
    static double Scale(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kNanosecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1.0;
        case benchmark::kMillisecond:
            return 1e3;
        default:
            return 1e6;
        }
    }

    std::map<std::string, double> times_;
    std::vector<std::string> order_;
};

// Runs the benchmarks registered, taking Google Benchmark's flags from the
// command line, with times as the reporter; false for a flag it does not know.
inline bool RunBenchmarks(int& argc, char** argv, TBenchTimes& times) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    return true;
}
