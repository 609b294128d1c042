/*
 * Turns the terminal's stored data into Prometheus metrics and parses the address to serve them
 * on. SnapshotOf copies the stores into a plain snapshot; MetricFamiliesOf later builds the
 * families from that copy and the time it is given, so it needs no access to the live stores. The
 * link metrics come first, and the rest follow only while the session is fresh and the channel
 * that brings them is up. A value the terminal has not reported is left out rather than shown with
 * its placeholder.
 */
#include "ExporterMetrics.h"

#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/SatelliteName.h"

#include <QHostAddress>
#include <prometheus/text_serializer.h>
#include <sstream>

namespace {
using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;
using Labels = std::vector<ClientMetric::Label>;

// Appends to the caller's vector, which it holds by reference and which must outlive it. gauge and
// counter make a family with a single sample; family and add serve those with several labelled
// samples.
class CFamilies {
  public:
    explicit CFamilies(std::vector<MetricFamily>& out) : m_out(out) {}

    MetricFamily& family(const char* name, const char* help, MetricType type)
    {
        m_out.push_back(MetricFamily{name, help, type, {}});
        return m_out.back();
    }
    void gauge(const char* name, const char* help, double value, Labels labels = {})
    {
        add(family(name, help, MetricType::Gauge), value, std::move(labels));
    }
    void counter(const char* name, const char* help, double value, Labels labels = {})
    {
        add(family(name, help, MetricType::Counter), value, std::move(labels));
    }
    static void add(MetricFamily& family, double value, Labels labels = {})
    {
        ClientMetric metric;
        metric.label = std::move(labels);
        // The value must go into the member that matches the family's type, because the serializer
        // picks the member to print by that type.
        if (family.type == MetricType::Counter)
            metric.counter.value = value;
        else
            metric.gauge.value = value;
        family.metric.push_back(std::move(metric));
    }

  private:
    std::vector<MetricFamily>& m_out;
};

// Label values must be UTF-8 in the exposition format, which is what toStdString gives.
std::string Text(const QString& text)
{
    return text.toStdString();
}

const char* ModelName(int model)
{
    switch (model) {
    case ModelMeraL1:
        return "MERA-L1";
    case ModelMeraS1:
        return "MERA-S1";
    case ModelOther:
        return "other";
    default:
        return "unknown";
    }
}

// The label names of the unit versions, in the record's order.
constexpr const char* kVersionLabels[Versions::Count] = {"imei",     "serial",     "ade_boot", "ade_main",
                                                         "ib_boot",  "ib_main",    "cm",       "hs",
                                                         "oiu_boot", "oiu_kernel", "oiu_rfs",  "oiu_main"};

void AddModuleFamilies(CFamilies& out, const ExporterSnapshot& s)
{
    MetricFamily& registered =
        out.family("sat_registered", "Registered with the network, by domain (cs, ps).", MetricType::Gauge);
    CFamilies::add(registered, s.csRegistered ? 1 : 0, {{"domain", "cs"}});
    CFamilies::add(registered, s.psRegistered ? 1 : 0, {{"domain", "ps"}});
    // A negative level means no signal report yet, and then the meter is left out too, as its 0
    // would look like a real reading. A signalPercent of 50 is shown as 0.5.
    if (s.recLevel >= 0) {
        out.gauge("sat_signal_rec_level", "The received signal level (REC) the terminal reports.", s.recLevel);
        out.gauge("sat_signal_ratio", "The signal meter, 0 empty to 1 full.", s.signalPercent / 100.0);
    }
    if (s.spotBeam >= 0)
        out.gauge("sat_spot_beam", "The spot beam the terminal is in.", s.spotBeam);
    // With no contexts the three families are not created at all, rather than left without
    // samples.
    if (!s.contexts.empty()) {
        MetricFamily& active =
            out.family("sat_context_active", "A data context the module lists: 1 active, 0 not.", MetricType::Gauge);
        MetricFamily& uplink =
            out.family("sat_context_uplink_bytes_total", "Bytes the context has sent.", MetricType::Counter);
        MetricFamily& downlink =
            out.family("sat_context_downlink_bytes_total", "Bytes the context has received.", MetricType::Counter);
        for (const ExporterSnapshot::Context& c : s.contexts) {
            const std::string cid = std::to_string(c.cid);
            // The class and APN are labels of this family only. The byte counters carry just the
            // cid, so their series keep their identity when the APN changes, and a query can join
            // them on cid.
            CFamilies::add(active, c.active ? 1 : 0,
                           {{"cid", cid}, {"class", c.streaming ? "streaming" : "standard"}, {"apn", Text(c.apn)}});
            CFamilies::add(uplink, c.uplinkBytes, {{"cid", cid}});
            CFamilies::add(downlink, c.downlinkBytes, {{"cid", cid}});
        }
    }
    if (s.smsUsed >= 0 && s.smsTotal >= 0) {
        out.gauge("sat_sms_stored_messages", "Messages in the SMS storage.", s.smsUsed);
        out.gauge("sat_sms_capacity_messages", "Messages the SMS storage holds.", s.smsTotal);
    }
}

void AddBoardFamilies(CFamilies& out, const ExporterSnapshot& s)
{
    if (!s.statusReceived)
        return;
    if (s.eirp >= 0)
        out.gauge("sat_eirp_dbw", "The transmitted EIRP.", s.eirp);
    // The snapshot's default of 200 lies outside this range, so a longitude that was never
    // reported is not shown. The satellite label is empty for a position without a known name.
    if (s.satelliteLongitude >= -180 && s.satelliteLongitude <= 180)
        out.gauge("sat_satellite_longitude_degrees", "The longitude of the satellite in use (east positive).",
                  s.satelliteLongitude, {{"satellite", Text(s.satelliteName)}});
    if (s.heading >= 0)
        out.gauge("sat_heading_degrees", "The ship's heading.", s.heading);
    if (s.bearing >= 0)
        out.gauge("sat_bearing_degrees", "The bearing of the satellite.", s.bearing);
    out.gauge("sat_tx_alarm", "The TX alarm the board raised, 0 none.", s.txAlarm);
}

void AddPositionFamilies(CFamilies& out, const ExporterSnapshot& s)
{
    // One coordinate out of range drops all three position metrics. The default of 999 fails here,
    // so no position appears before the first one arrives.
    if (s.latitude < -90 || s.latitude > 90 || s.longitude < -180 || s.longitude > 180)
        return;
    // The coordinates are shown without a current fix as well; this value tells the two cases
    // apart.
    out.gauge("sat_position_fix", "The position is from a current fix: 1, else the last known one: 0.",
              s.positionFix ? 1 : 0);
    out.gauge("sat_position_latitude_degrees", "The ship's latitude (north positive).", s.latitude);
    out.gauge("sat_position_longitude_degrees", "The ship's longitude (east positive).", s.longitude);
}
} // namespace

// Marks the snapshot as logged in without checking, so the caller must use it only once the login
// holds. Values are copied even when their record is incomplete; statusReceived and
// versionsReceived tell the metric builders whether to use them.
ExporterSnapshot SnapshotOf(const CCmStore& cmStore, const CIbStore& ibStore, bool cmUp, bool ibUp, int linkLosses,
                            int signalPercent, const QString& systemVersion, std::optional<qint64> lastReportMs)
{
    ExporterSnapshot s;
    s.loggedIn = true;
    s.cmUp = cmUp;
    s.ibUp = ibUp;
    s.linkLosses = linkLosses;
    s.lastReportMs = lastReportMs;
    s.csRegistered = cmStore.csRegistered;
    s.psRegistered = cmStore.psRegistered;
    s.recLevel = cmStore.signalLevel;
    s.signalPercent = signalPercent;
    s.spotBeam = cmStore.spotBeam;
    // Slots are indexed by cid from 1, so slot 0 is not read. A slot counts as used only if the
    // cid stored in it equals its index.
    for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid) {
        const ContextEntry& c = cmStore.contexts[static_cast<size_t>(cid)];
        if (c.cid != cid)
            continue;
        // Traffic class 3 is shown as standard, any other value as streaming.
        s.contexts.push_back({cid, c.active, c.trafficClass != 3, c.apn, c.uplinkBytes, c.downlinkBytes});
    }
    s.smsUsed = cmStore.SmsUsedForReaders();
    s.smsTotal = cmStore.SmsTotalForReaders();
    s.model = cmStore.model;
    const MesStatus& status = ibStore.status;
    s.statusReceived = status.state == Complete;
    s.eirp = status.eirp;
    s.satelliteLongitude = status.satelliteLongitude;
    s.satelliteName = SatelliteName(status.satelliteLongitude);
    s.heading = status.heading;
    s.bearing = status.bearing;
    s.txAlarm = status.txAlarm;
    s.positionFix = status.positionFix;
    s.latitude = status.latitude;
    s.longitude = status.longitude;
    s.versionsReceived = ibStore.versions.state == Complete;
    s.versions = ibStore.versions.texts;
    s.systemVersion = systemVersion;
    return s;
}

std::vector<MetricFamily> MetricFamiliesOf(const ExporterSnapshot& s, qint64 nowMs, qint64 staleAfterMs)
{
    std::vector<MetricFamily> families;
    CFamilies out(families);
    // The test for lastReportMs must come before it is dereferenced. The limit is inclusive: with
    // staleAfterMs 60000, a report 60000 ms old is still fresh and one 60001 ms old is not.
    const bool fresh = s.loggedIn && s.lastReportMs && nowMs - *s.lastReportMs <= staleAfterMs;
    out.gauge("sat_up", "The terminal reports: both channels up and the last report not stale.",
              s.cmUp && s.ibUp && fresh ? 1 : 0);
    MetricFamily& link =
        out.family("sat_link_up", "A channel to the terminal is connected, by channel (cm, ib).", MetricType::Gauge);
    CFamilies::add(link, s.cmUp ? 1 : 0, {{"channel", "cm"}});
    CFamilies::add(link, s.ibUp ? 1 : 0, {{"channel", "ib"}});
    out.counter("sat_link_losses_total", "Times a connected channel went down.", s.linkLosses);
    if (s.lastReportMs)
        out.gauge("sat_last_report_timestamp_seconds", "When the last status, signal, beam or position report arrived.",
                  static_cast<double>(*s.lastReportMs) / 1000.0);
    // The families added so far are the ones a stale or logged-out session still shows.
    if (!fresh)
        return families;
    if (s.cmUp)
        AddModuleFamilies(out, s);
    if (s.ibUp)
        AddBoardFamilies(out, s);
    if (s.cmUp || s.ibUp) // either channel brings the position
        AddPositionFamilies(out, s);
    // An info metric: the value is a constant 1 and the facts are in the labels. It waits for the
    // complete version record, so that the series does not first appear with empty labels.
    if (s.ibUp && s.versionsReceived) {
        Labels labels{{"model", ModelName(s.model)}, {"system", Text(s.systemVersion)}};
        for (int i = 0; i < Versions::Count; ++i)
            labels.push_back({kVersionLabels[i], Text(s.versions[static_cast<size_t>(i)])});
        out.gauge("sat_terminal_info", "The terminal's model, serial number, IMEI and unit versions.", 1,
                  std::move(labels));
    }
    return families;
}

std::string ExpositionText(const std::vector<MetricFamily>& families)
{
    std::ostringstream out;
    prometheus::TextSerializer().Serialize(out, families);
    return out.str();
}

std::optional<ListenAddress> ParseListenAddress(const QString& text)
{
    // The last colon separates the port, as an IPv6 address has colons of its own: "[::1]:9817"
    // splits into "[::1]" and "9817".
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // Covers both a missing colon (-1) and an empty host (0).
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    const QString portText = text.mid(colon + 1);
    const bool bracketed = host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'));
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    QHostAddress address;
    if (!address.setAddress(host) || (address.protocol() == QAbstractSocket::IPv6Protocol) != bracketed)
        return std::nullopt;
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    // toUInt accepts a leading plus sign, so that is refused separately. The upper limit keeps the
    // cast below from cutting off bits.
    if (!ok || port > 65535 || portText.startsWith(QLatin1Char('+')))
        return std::nullopt;
    // The host is returned without brackets; whoever joins it with the port again has to put them
    // back for IPv6.
    return ListenAddress{host, static_cast<quint16>(port)};
}
