/*
 * Collects the real time and counters of each iteration run while the console table is printed,
 * then answers lookups by run name. ReportRuns fills the map that find and counter read, so
 * lookups belong after RunSpecifiedBenchmarks. A run that is absent or failed gives NaN from
 * counter, which humanRate turns into "n/a", so a filtered run still yields a readable summary
 * line.
 */
#include "BenchReport.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {
double toNanoseconds(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kSecond:
        return value * 1e9;
    case benchmark::kMillisecond:
        return value * 1e6;
    case benchmark::kMicrosecond:
        return value * 1e3;
    default:
        return value;
    }
}
} // namespace

CBenchReport::CBenchReport() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void CBenchReport::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // Aggregates such as a mean or a deviation are left out, or a lookup could find one in
        // place of a measured run.
        if (run.run_type != Run::RT_Iteration)
            continue;
        Figures figures;
        figures.failed = run.error_occurred;
        figures.realTimeNs = toNanoseconds(run.GetAdjustedRealTime(), run.time_unit);
        for (const auto& [name, counter] : run.counters)
            figures.counters[name] = counter.value;
        // Runs with the same name share one entry: the last one reported wins.
        m_runs[run.benchmark_name()] = figures;
    }
    ConsoleReporter::ReportRuns(runs);
}

const CBenchReport::Figures* CBenchReport::find(const std::string& name) const
{
    auto it = m_runs.find(name);
    if (it == m_runs.end()) {
        // "BM_X/arg:1" also names "BM_X/arg:1/min_time:2.000/real_time".
        it = m_runs.lower_bound(name + "/");
        // lower_bound gives the first key not below "BM_X/arg:1/", which counts only if it starts
        // with that text. The slash keeps "BM_X/arg:10" from answering for "BM_X/arg:1".
        if (it != m_runs.end() && it->first.compare(0, name.size() + 1, name + "/") != 0)
            it = m_runs.end();
    }
    return it == m_runs.end() || it->second.failed ? nullptr : &it->second;
}

double CBenchReport::counter(const std::string& name, const std::string& counter) const
{
    const Figures* figures = find(name);
    if (!figures)
        return NAN;
    const auto it = figures->counters.find(counter);
    return it == figures->counters.end() ? NAN : it->second;
}

std::string humanRate(double perSecond)
{
    if (std::isnan(perSecond))
        return "n/a";
    char text[32];
    if (perSecond >= 1e6)
        std::snprintf(text, sizeof text, "%.3g M", perSecond / 1e6);
    else if (perSecond >= 1e3)
        std::snprintf(text, sizeof text, "%.3g k", perSecond / 1e3);
    else
        std::snprintf(text, sizeof text, "%.3g", perSecond);
    return text;
}

void summary(const std::string& text)
{
    std::printf("%s%s\n", kSummaryTag, text.c_str());
    std::fflush(stdout);
}
