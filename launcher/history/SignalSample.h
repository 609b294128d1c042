#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

class CCmStore;
class CIbStore;

// Who wrote a row of the history.
enum class SampleSource { Launcher, Satctl };

// A row that marks a link going down or coming back, not a sample.
enum class LinkEvent { None, CmDown, CmUp, IbDown, IbUp };

// One moment of the terminal's live status, as the signal history keeps it:
// what was received, each value empty while it is unknown (never received,
// or its channel was down).
struct SignalSample {
    qint64 timeMs = 0;          // UTC, milliseconds since 1970
    std::optional<int> signal;  // the signal meter, percent
    std::optional<int> rec;     // the level the module reports (REC)
    std::optional<double> eirp; // dBW
    std::optional<int> spotBeam;
    std::optional<double> satellite; // longitude of the satellite in use, east positive
    bool positionFix = false;
    std::optional<double> latitude;  // degrees, north positive
    std::optional<double> longitude; // degrees, east positive
    std::optional<double> heading;   // the ship's heading, degrees
    std::optional<double> bearing;   // the satellite's bearing, degrees
    std::optional<bool> csRegistered;
    std::optional<bool> psRegistered;
    SampleSource source = SampleSource::Launcher;
    LinkEvent event = LinkEvent::None;

    bool operator==(const SignalSample&) const = default;
    bool isEvent() const { return event != LinkEvent::None; }
    // Any value known at all: a sample with none is not worth a row.
    bool hasValues() const;
};

// The sample of what the store holds now. Values fed by a channel that is
// down are unknown: what the store still holds of it is stale. The position
// and the signal level come from either channel.
SignalSample SampleOf(const CCmStore& cmStore, const CIbStore& ibStore, int signalPercent, qint64 timeMs, bool cmUp,
                      bool ibUp);

// The event row of a link's change.
SignalSample LinkEventSample(LinkEvent event, qint64 timeMs, SampleSource source);

// Where the satellite stands from the bow, 0 up to 360 degrees: the bearing
// less the heading, turned into that range; none while either is unknown.
std::optional<double> RelativeBearing(double bearing, double heading);
std::optional<double> RelativeBearing(const SignalSample& sample);

// value rounded to decimals places, so that the shortest text of the result
// is what the instrument gave (109.6, not 109.60000000000002).
double Rounded(double value, int decimals);
// The shortest text of value rounded to decimals places.
QByteArray NumberText(double value, int decimals);

QString SourceName(SampleSource source); // "launcher", "satctl"
QString LinkEventName(LinkEvent event);  // "", "cm-down", "cm-up", "ib-down", "ib-up"
std::optional<LinkEvent> LinkEventOf(const QString& name);

// The samples as a CSV file: a header line, then one line per sample, CR LF
// line ends, UTC times in ISO 8601, unknown values as empty fields.
QByteArray SamplesToCsv(const std::vector<SignalSample>& samples);
