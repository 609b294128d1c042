#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <vector>

class CCmStore;
class CIbStore;

// One moment of the terminal's live status, as the signal history keeps it.
// Unknown values keep the store's conventions: -1 (or a longitude above 180).
struct SignalSample {
    qint64 timeMs = 0;  // UTC, milliseconds since 1970
    int signal = -1;    // the signal meter, percent
    int rec = -1;       // the level the module reports (REC)
    double eirp = -1.0; // dBW
    int spotBeam = -1;
    double satellite = 200.0; // longitude of the satellite in use, east positive
    bool positionFix = false;
    double latitude = 999.0;  // degrees, north positive
    double longitude = 999.0; // degrees, east positive
    double heading = -1.0;    // the ship's heading, degrees
    double bearing = -1.0;    // the satellite's bearing, degrees
    bool csRegistered = false;
    bool psRegistered = false;

    bool operator==(const SignalSample&) const = default;
};

// The sample of what the store holds now.
SignalSample SampleOf(const CCmStore& cmStore, const CIbStore& ibStore, int signalPercent, qint64 timeMs);

// Where the satellite stands from the bow, 0 up to 360 degrees: the bearing
// less the heading, turned into that range; none while either is unknown.
std::optional<double> RelativeBearing(double bearing, double heading);

// The samples as a CSV file: a header line, then one line per sample, CR LF
// line ends, UTC times in ISO 8601, unknown values as empty fields.
QByteArray SamplesToCsv(const std::vector<SignalSample>& samples);
