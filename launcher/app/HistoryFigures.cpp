#include "HistoryFigures.h"

#include "link/SignalMeter.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace HistoryFigures {

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;

bool isDown(LinkEvent event)
{
    return event == LinkEvent::CmDown || event == LinkEvent::IbDown;
}

double markLevel(const SignalSample& sample)
{
    return sample.rec ? double(*sample.rec) : 0.0;
}

std::vector<PointRun> runsOf(const std::vector<SignalSample>& samples,
                             const std::function<std::optional<double>(const SignalSample&)>& value)
{
    std::vector<PointRun> runs;
    bool broken = true;
    qint64 lastMs = 0;
    for (const SignalSample& sample : samples) {
        if (sample.isEvent()) {
            broken = broken || isDown(sample.event);
            continue;
        }
        const std::optional<double> v = value(sample);
        if (!v) {
            broken = true;
            continue;
        }
        if (broken || sample.timeMs - lastMs > kGapMs)
            runs.emplace_back();
        runs.back().push_back({sample.timeMs, *v});
        lastMs = sample.timeMs;
        broken = false;
    }
    return runs;
}

} // namespace

QString RangeName(Range range)
{
    switch (range) {
    case Range::TenMinutes:
        return QStringLiteral("10 min");
    case Range::OneHour:
        return QStringLiteral("1 h");
    case Range::SixHours:
        return QStringLiteral("6 h");
    case Range::OneDay:
        return QStringLiteral("24 h");
    case Range::SevenDays:
        return QStringLiteral("7 days");
    case Range::FitToData:
        return QStringLiteral("Fit to data");
    }
    return {};
}

qint64 RangeMs(Range range)
{
    switch (range) {
    case Range::TenMinutes:
        return 10 * kMinuteMs;
    case Range::OneHour:
        return kHourMs;
    case Range::SixHours:
        return 6 * kHourMs;
    case Range::OneDay:
        return 24 * kHourMs;
    case Range::SevenDays:
    case Range::FitToData:
        return 7 * 24 * kHourMs;
    }
    return 24 * kHourMs;
}

qint64 RangeStartMs(Range range, qint64 nowMs)
{
    return nowMs - RangeMs(range);
}

std::vector<PointRun> RecRuns(const std::vector<SignalSample>& samples)
{
    return runsOf(samples, [](const SignalSample& s) -> std::optional<double> {
        return s.rec ? std::optional<double>(*s.rec) : std::nullopt;
    });
}

std::vector<PointRun> EirpRuns(const std::vector<SignalSample>& samples)
{
    return runsOf(samples, [](const SignalSample& s) { return s.eirp; });
}

std::vector<PointRun> MeterClassRuns(const std::vector<SignalSample>& samples)
{
    return runsOf(samples, [](const SignalSample& s) -> std::optional<double> {
        return s.signal ? std::optional<double>(SignalMeter::ClassOf(*s.signal)) : std::nullopt;
    });
}

std::vector<Outage> Outages(const std::vector<SignalSample>& samples, qint64 endMs)
{
    // Plain times with a "none" mark: GCC's optimiser takes an optional's
    // value here for uninitialised.
    constexpr qint64 kNone = std::numeric_limits<qint64>::min();
    std::vector<Outage> outages;
    qint64 cmDown = kNone;
    qint64 ibDown = kNone;
    for (const SignalSample& sample : samples) {
        switch (sample.event) {
        case LinkEvent::CmDown:
            if (cmDown == kNone)
                cmDown = sample.timeMs;
            break;
        case LinkEvent::IbDown:
            if (ibDown == kNone)
                ibDown = sample.timeMs;
            break;
        case LinkEvent::CmUp:
            if (cmDown != kNone)
                outages.push_back({cmDown, sample.timeMs, true});
            cmDown = kNone;
            break;
        case LinkEvent::IbUp:
            if (ibDown != kNone)
                outages.push_back({ibDown, sample.timeMs, false});
            ibDown = kNone;
            break;
        case LinkEvent::None:
            break;
        }
    }
    if (cmDown != kNone)
        outages.push_back({cmDown, std::max(endMs, cmDown), true});
    if (ibDown != kNone)
        outages.push_back({ibDown, std::max(endMs, ibDown), false});
    std::sort(outages.begin(), outages.end(), [](const Outage& a, const Outage& b) { return a.fromMs < b.fromMs; });
    return outages;
}

std::vector<Mark> RegistrationLosses(const std::vector<SignalSample>& samples)
{
    std::vector<Mark> marks;
    std::optional<bool> cs;
    std::optional<bool> ps;
    qint64 lastMs = 0;
    for (const SignalSample& sample : samples) {
        if (sample.isEvent() || sample.timeMs - lastMs > kGapMs) {
            cs.reset();
            ps.reset();
        }
        if (sample.isEvent())
            continue;
        lastMs = sample.timeMs;
        const bool csLost = cs == true && sample.csRegistered == false;
        const bool psLost = ps == true && sample.psRegistered == false;
        if (csLost || psLost) {
            const QString what = csLost && psLost ? QStringLiteral("CS and PS registration lost")
                                 : csLost         ? QStringLiteral("CS registration lost")
                                                  : QStringLiteral("PS registration lost");
            marks.push_back({{sample.timeMs, markLevel(sample)}, what});
        }
        if (sample.csRegistered)
            cs = sample.csRegistered;
        if (sample.psRegistered)
            ps = sample.psRegistered;
    }
    return marks;
}

std::vector<Mark> BeamChanges(const std::vector<SignalSample>& samples)
{
    std::vector<Mark> changes;
    std::optional<int> lastBeam;
    for (const SignalSample& sample : samples) {
        if (!sample.spotBeam)
            continue;
        if (lastBeam && *sample.spotBeam != *lastBeam)
            changes.push_back({{sample.timeMs, markLevel(sample)},
                               QStringLiteral("Spot beam %1 to %2").arg(*lastBeam).arg(*sample.spotBeam)});
        lastBeam = sample.spotBeam;
    }
    return changes;
}

PointRun Decimate(const PointRun& points, qint64 fromMs, qint64 toMs, int columns)
{
    PointRun out;
    if (points.empty() || columns <= 0 || toMs <= fromMs)
        return out;
    const auto first = std::lower_bound(points.begin(), points.end(), fromMs,
                                        [](const TimePoint& p, qint64 t) { return p.timeMs < t; });
    const auto last =
        std::upper_bound(points.begin(), points.end(), toMs, [](qint64 t, const TimePoint& p) { return t < p.timeMs; });
    if (first != points.begin())
        out.push_back(*(first - 1));
    const double span = double(toMs - fromMs);
    auto it = first;
    while (it != last) {
        const qint64 column = std::min<qint64>(columns - 1, qint64(double(it->timeMs - fromMs) / span * columns));
        auto low = it;
        auto high = it;
        auto next = it + 1;
        while (next != last &&
               std::min<qint64>(columns - 1, qint64(double(next->timeMs - fromMs) / span * columns)) == column) {
            if (next->value < low->value)
                low = next;
            if (next->value > high->value)
                high = next;
            ++next;
        }
        if (low == high) {
            out.push_back(*low);
        } else {
            out.push_back(*std::min(low, high));
            out.push_back(*std::max(low, high));
        }
        it = next;
    }
    if (last != points.end())
        out.push_back(*last);
    return out;
}

TimeAxis TimeAxisFor(qint64 spanMs, int widthPixels)
{
    TimeAxis axis;
    if (spanMs <= 30 * kMinuteMs)
        axis.format = QStringLiteral("HH:mm:ss");
    else if (spanMs <= 36 * kHourMs)
        axis.format = QStringLiteral("HH:mm");
    else
        axis.format = QStringLiteral("dd/MM HH:mm");
    // A label needs its text and some space either side.
    const int labelPixels = int(axis.format.size()) * 8 + 30;
    axis.ticks = std::clamp(widthPixels / labelPixels, 2, 9) + 1;
    return axis;
}

} // namespace HistoryFigures
