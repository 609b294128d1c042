#pragma once

#include "data/CmData.h"
#include "data/IbStatusData.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <prometheus/metric_family.h>
#include <vector>

class CCmStore;
class CIbStore;

// What a scrape shows, copied from the session on the event loop's thread so
// that the HTTP server's threads never touch the live terminal data.
struct ExporterSnapshot {
    struct Context {
        int cid = 0;
        bool active = false;
        bool streaming = false;
        QString apn;
        quint32 uplinkBytes = 0;
        quint32 downlinkBytes = 0;
    };

    // The login holds on the current connection: until then only the link
    // and the time of the last report are shown.
    bool loggedIn = false;
    bool cmUp = false;
    bool ibUp = false;
    int linkLosses = 0;
    std::optional<qint64> lastReportMs; // none until the first report

    // From the module (CM channel).
    bool csRegistered = false;
    bool psRegistered = false;
    int recLevel = -1; // -1 until reported
    int signalPercent = 0;
    int spotBeam = -1;
    std::vector<Context> contexts;
    int smsUsed = -1; // -1 until the storage was read
    int smsTotal = -1;
    int model = 0;

    // From the interface board (IB channel).
    bool statusReceived = false;
    double eirp = -1.0;
    double satelliteLongitude = 200.0;
    QString satelliteName; // empty: not a known satellite
    double heading = -1.0;
    double bearing = -1.0;
    int txAlarm = 0;
    bool positionFix = false;
    double latitude = 999.0;
    double longitude = 999.0;
    bool versionsReceived = false;
    std::array<QString, Versions::Count> versions;
    QString systemVersion;
};

// A snapshot of a logged-in session.
ExporterSnapshot SnapshotOf(const CCmStore& cmStore, const CIbStore& ibStore, bool cmUp, bool ibUp, int linkLosses,
                            int signalPercent, const QString& systemVersion, std::optional<qint64> lastReportMs);

// The metric families of a snapshot at nowMs. The link and the time of the
// last report are always there; what the terminal reports only while logged
// in, its channel up and the last report at most staleAfterMs old, so that a
// stale session shows as missing values rather than as the last good ones.
std::vector<prometheus::MetricFamily> MetricFamiliesOf(const ExporterSnapshot& snapshot, qint64 nowMs,
                                                       qint64 staleAfterMs);

// The exposition text of the families.
std::string ExpositionText(const std::vector<prometheus::MetricFamily>& families);

struct ListenAddress {
    QString host;
    quint16 port = 0;
};

// "ADDRESS:PORT": an IPv4 address, or an IPv6 one in brackets ("[::1]:9817");
// port 0 picks a free one. None for anything else, host names included (the
// HTTP server binds to addresses only).
std::optional<ListenAddress> ParseListenAddress(const QString& text);
