#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console report of Google Benchmark, keeping each run's figures so the
// program can print its summary lines (rates, comparisons, ratios) after
// the table.
class CBenchReport final : public benchmark::ConsoleReporter {
  public:
    struct Figures {
        double realTimeNs = 0; // per iteration
        std::map<std::string, double> counters;
        bool failed = false;
    };

    // Colours only on a terminal: a log keeps plain text.
    CBenchReport();

    void ReportRuns(const std::vector<Run>& runs) override;

    // The figures of a run by its name ("BM_X/arg:1"; what Google Benchmark
    // appends, such as "/real_time", may be left off); nullptr when it did
    // not run (filtered out) or failed.
    const Figures* find(const std::string& name) const;
    double counter(const std::string& name, const std::string& counter) const;

  private:
    std::map<std::string, Figures> m_runs;
};

// Summary lines start with this, so scripts/bench.sh can gather them.
inline constexpr const char* kSummaryTag = "summary: ";

// "12.3 M", "456 k", "78.9" (three significant figures).
std::string humanRate(double perSecond);
// Prints one summary line.
void summary(const std::string& text);
