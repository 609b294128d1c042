/*
 * Reads a voyage from JSON into a Plan, then works out from that Plan and a time where the ship
 * points and what signal level it gets. For one moment, headingAt gives the heading,
 * relativeBearing turns the plan's azimuth into a bearing from the bow, and levelAt picks the
 * level for that bearing. Nothing is kept between calls, so times may be asked for in any order.
 */
#include "SimVoyage.h"

#include <QJsonObject>
#include <QStringList>
#include <QtMath>
#include <cmath>
#include <iterator>

namespace SimVoyage {

namespace {

// A clear view is never quite steady: the level wanders a little, the same
// way on every run.
constexpr int kRipple[] = {0, 1, 2, 1, 0, -1, -2, -1};

constexpr int kMaxTurnRate = 300; // tenths of a degree per second
constexpr int kMaxTurnAfter = 24 * 3600;

// A number of the JSON object within low..high, scaled (10 for tenths);
// `whole`: only whole numbers.
bool readNumber(const QJsonObject& object, const char* key, double low, double high, int scale, bool whole, int* out,
                QString* error)
{
    // A missing key counts as success and leaves *out alone, which is how the defaults of Plan
    // survive.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    const double number = value.toDouble();
    if (!value.isDouble() || !(number >= low && number <= high) || (whole && number != std::floor(number))) {
        if (error)
            *error = QStringLiteral("bad voyage %1").arg(QLatin1String(key));
        return false;
    }
    *out = qRound(number * scale);
    return true;
}

} // namespace

std::optional<Plan> readPlan(const QJsonValue& value, QString* error)
{
    if (!value.isObject()) {
        if (error)
            *error = QStringLiteral("the voyage is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    static const QStringList kKeys = {QStringLiteral("course"),     QStringLiteral("turnRate"),
                                      QStringLiteral("turnAfter"),  QStringLiteral("azimuth"),
                                      QStringLiteral("shadowFrom"), QStringLiteral("shadowTo"),
                                      QStringLiteral("clearLevel"), QStringLiteral("shadowLevel")};
    // A misspelt key is refused here, since it would otherwise pass as a missing one and silently
    // keep the default.
    for (const QString& key : object.keys()) {
        if (!kKeys.contains(key)) {
            if (error)
                *error = QStringLiteral("unknown voyage key \"%1\"").arg(key);
            return std::nullopt;
        }
    }
    // An angle of 359.96 would round to 360.0: below 359.95 only.
    constexpr double kBelowFullCircle = 359.95;
    Plan plan;
    // The chain stops at the first bad key, so error names that one and the half-filled plan is
    // dropped.
    if (!readNumber(object, "course", 0, kBelowFullCircle, 10, false, &plan.course, error) ||
        !readNumber(object, "turnRate", -kMaxTurnRate / 10.0, kMaxTurnRate / 10.0, 10, false, &plan.turnRate, error) ||
        !readNumber(object, "turnAfter", 0, kMaxTurnAfter, 1, true, &plan.turnAfter, error) ||
        !readNumber(object, "azimuth", 0, kBelowFullCircle, 10, false, &plan.azimuth, error) ||
        !readNumber(object, "shadowFrom", 0, kBelowFullCircle, 10, false, &plan.shadowFrom, error) ||
        !readNumber(object, "shadowTo", 0, kBelowFullCircle, 10, false, &plan.shadowTo, error) ||
        !readNumber(object, "clearLevel", 0, 100, 1, true, &plan.clearLevel, error) ||
        !readNumber(object, "shadowLevel", 0, 100, 1, true, &plan.shadowLevel, error))
        return std::nullopt;
    return plan;
}

int normalized(int tenths)
{
    // In C++ the remainder keeps the sign of the dividend: -100 gives -100, and adding 3600 makes
    // it 3500.
    return (tenths % 3600 + 3600) % 3600;
}

int relativeBearing(int trueBearing, int heading)
{
    return normalized(trueBearing - heading);
}

bool inSector(int relative, int from, int to)
{
    relative = normalized(relative);
    from = normalized(from);
    to = normalized(to);
    // With from 3500 and to 200 the sector crosses the bow, so either side is enough: 3550 and 100
    // are in, 1800 is out.
    return from <= to ? relative >= from && relative <= to : relative >= from || relative <= to;
}

int headingAt(const Plan& plan, double seconds)
{
    // With the defaults, 80 seconds give 20 * 50 = 1000 tenths turned, so the heading is 1900. The
    // fmod keeps a long voyage within int before rounding.
    const double turned = plan.turnRate * qMax(0.0, seconds - plan.turnAfter);
    return normalized(plan.course + qRound(std::fmod(turned, 3600.0)));
}

int levelAt(const Plan& plan, int relative, int seconds)
{
    if (inSector(relative, plan.shadowFrom, plan.shadowTo))
        return plan.shadowLevel;
    // qAbs keeps the index from going negative; a clearLevel of 70 runs 70, 71, 72, 71, 70, 69,
    // 68, 69 and repeats.
    const int ripple = kRipple[size_t(qAbs(seconds)) % std::size(kRipple)];
    return qBound(0, plan.clearLevel + ripple, 100);
}

} // namespace SimVoyage
