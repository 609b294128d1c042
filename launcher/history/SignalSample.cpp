#include "history/SignalSample.h"

#include "data/CmStore.h"
#include "data/IbStore.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

bool SignalSample::hasValues() const
{
    return signal || rec || eirp || spotBeam || satellite || latitude || longitude || heading || bearing ||
           csRegistered || psRegistered;
}

namespace {
// The board reports these as unknown: a negative EIRP, heading or bearing,
// a satellite longitude past 180.
std::optional<double> NonNegative(double value)
{
    return value >= 0 && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}
} // namespace

SignalSample SampleOf(const CCmStore& cmStore, const CIbStore& ibStore, int signalPercent, qint64 timeMs, bool cmUp,
                      bool ibUp)
{
    const MesStatus& s = ibStore.status;
    SignalSample sample;
    sample.timeMs = timeMs;
    // The level comes from the module, or from the board's alarm entry until
    // the module reports one; the store forgets it when the module's channel
    // goes.
    if ((cmUp || ibUp) && cmStore.signalReceived) {
        sample.signal = signalPercent;
        if (cmStore.signalLevel >= 0)
            sample.rec = cmStore.signalLevel;
    }
    if (cmUp) {
        if (cmStore.spotBeam >= 0)
            sample.spotBeam = cmStore.spotBeam;
        if (cmStore.csReceived)
            sample.csRegistered = cmStore.csRegistered;
        if (cmStore.psReceived)
            sample.psRegistered = cmStore.psRegistered;
    }
    if (ibUp) {
        sample.eirp = NonNegative(s.eirp);
        if (s.satelliteLongitude >= -180 && s.satelliteLongitude <= 180)
            sample.satellite = s.satelliteLongitude;
        sample.heading = NonNegative(s.heading);
        sample.bearing = NonNegative(s.bearing);
    }
    if ((cmUp || ibUp) && s.positionFix && std::abs(s.latitude) <= 90 && std::abs(s.longitude) <= 180) {
        sample.positionFix = true;
        sample.latitude = s.latitude;
        sample.longitude = s.longitude;
    }
    return sample;
}

SignalSample LinkEventSample(LinkEvent event, qint64 timeMs, SampleSource source)
{
    SignalSample sample;
    sample.timeMs = timeMs;
    sample.event = event;
    sample.source = source;
    return sample;
}

std::optional<double> RelativeBearing(double bearing, double heading)
{
    if (bearing < 0 || heading < 0 || !std::isfinite(bearing) || !std::isfinite(heading))
        return std::nullopt;
    double relative = std::fmod(bearing - heading, 360.0);
    if (relative < 0)
        relative += 360.0;
    // -0.0001 turned up lands exactly on 360 in floating point: that is the bow.
    if (relative >= 360.0)
        relative = 0.0;
    return relative;
}

std::optional<double> RelativeBearing(const SignalSample& sample)
{
    if (!sample.bearing || !sample.heading)
        return std::nullopt;
    return RelativeBearing(*sample.bearing, *sample.heading);
}

double Rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return rounded == 0.0 ? 0.0 : rounded; // no "-0"
}

QByteArray NumberText(double value, int decimals)
{
    return QByteArray::number(Rounded(value, decimals), 'g', QLocale::FloatingPointShortest);
}

QString SourceName(SampleSource source)
{
    return source == SampleSource::Satctl ? QStringLiteral("satctl") : QStringLiteral("launcher");
}

QString LinkEventName(LinkEvent event)
{
    switch (event) {
    case LinkEvent::None:
        return {};
    case LinkEvent::CmDown:
        return QStringLiteral("cm-down");
    case LinkEvent::CmUp:
        return QStringLiteral("cm-up");
    case LinkEvent::IbDown:
        return QStringLiteral("ib-down");
    case LinkEvent::IbUp:
        return QStringLiteral("ib-up");
    }
    return {};
}

std::optional<LinkEvent> LinkEventOf(const QString& name)
{
    for (LinkEvent event : {LinkEvent::None, LinkEvent::CmDown, LinkEvent::CmUp, LinkEvent::IbDown, LinkEvent::IbUp}) {
        if (LinkEventName(event) == name)
            return event;
    }
    return std::nullopt;
}

QByteArray SamplesToCsv(const std::vector<SignalSample>& samples)
{
    QByteArray csv = "time,signal,rec,eirp,spot_beam,satellite,latitude,longitude,heading,bearing,"
                     "relative_bearing,cs_registered,ps_registered,source,event\r\n";
    const auto integer = [](const std::optional<int>& v) { return v ? QByteArray::number(*v) : QByteArray(); };
    const auto number = [](const std::optional<double>& v, int decimals) {
        return v ? NumberText(*v, decimals) : QByteArray();
    };
    const auto flag = [](const std::optional<bool>& v) { return v ? QByteArray(*v ? "1" : "0") : QByteArray(); };
    for (const SignalSample& s : samples) {
        csv += QDateTime::fromMSecsSinceEpoch(s.timeMs, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1() + ',' +
               integer(s.signal) + ',' + integer(s.rec) + ',' + number(s.eirp, 1) + ',' + integer(s.spotBeam) + ',' +
               number(s.satellite, 1) + ',' + number(s.latitude, 5) + ',' + number(s.longitude, 5) + ',' +
               number(s.heading, 1) + ',' + number(s.bearing, 1) + ',' + number(RelativeBearing(s), 1) + ',' +
               flag(s.csRegistered) + ',' + flag(s.psRegistered) + ',' + SourceName(s.source).toLatin1() + ',' +
               LinkEventName(s.event).toLatin1() + "\r\n";
    }
    return csv;
}
