#include "history/SignalSample.h"

#include "data/CmStore.h"
#include "data/IbStore.h"

#include <QDateTime>
#include <cmath>

SignalSample SampleOf(const CCmStore& cmStore, const CIbStore& ibStore, int signalPercent, qint64 timeMs)
{
    const MesStatus& s = ibStore.status;
    SignalSample sample;
    sample.timeMs = timeMs;
    sample.signal = cmStore.signalReceived ? signalPercent : -1;
    sample.rec = cmStore.signalLevel;
    sample.eirp = s.eirp;
    sample.spotBeam = cmStore.spotBeam;
    sample.satellite = s.satelliteLongitude;
    sample.positionFix = s.positionFix;
    sample.latitude = s.latitude;
    sample.longitude = s.longitude;
    sample.heading = s.heading;
    sample.bearing = s.bearing;
    sample.csRegistered = cmStore.csRegistered;
    sample.psRegistered = cmStore.psRegistered;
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

namespace {
QByteArray Number(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}
} // namespace

QByteArray SamplesToCsv(const std::vector<SignalSample>& samples)
{
    QByteArray csv = "time,signal,rec,eirp,spot_beam,satellite,latitude,longitude,heading,bearing,"
                     "relative_bearing,cs_registered,ps_registered\r\n";
    for (const SignalSample& s : samples) {
        const auto known = [](bool isKnown, const QByteArray& text) { return isKnown ? text : QByteArray(); };
        const std::optional<double> relative = RelativeBearing(s.bearing, s.heading);
        const bool position = s.positionFix && std::abs(s.latitude) <= 90 && std::abs(s.longitude) <= 180;
        csv += QDateTime::fromMSecsSinceEpoch(s.timeMs, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1() + ',' +
               known(s.signal >= 0, QByteArray::number(s.signal)) + ',' + known(s.rec >= 0, QByteArray::number(s.rec)) +
               ',' + known(s.eirp >= 0, Number(s.eirp, 1)) + ',' +
               known(s.spotBeam >= 0, QByteArray::number(s.spotBeam)) + ',' +
               known(s.satellite >= -180 && s.satellite <= 180, Number(s.satellite, 1)) + ',' +
               known(position, Number(s.latitude, 4)) + ',' + known(position, Number(s.longitude, 4)) + ',' +
               known(s.heading >= 0, Number(s.heading, 1)) + ',' + known(s.bearing >= 0, Number(s.bearing, 1)) + ',' +
               known(relative.has_value(), Number(relative.value_or(0), 1)) + ',' + (s.csRegistered ? "1" : "0") + ',' +
               (s.psRegistered ? "1" : "0") + "\r\n";
    }
    return csv;
}
