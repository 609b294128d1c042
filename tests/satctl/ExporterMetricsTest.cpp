#include "exporter/ExporterMetrics.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using prometheus::MetricFamily;
using prometheus::MetricType;

const MetricFamily* Find(const std::vector<MetricFamily>& families, const std::string& name)
{
    const auto it =
        std::find_if(families.begin(), families.end(), [&](const MetricFamily& f) { return f.name == name; });
    return it == families.end() ? nullptr : &*it;
}

std::string Label(const prometheus::ClientMetric& metric, const std::string& name)
{
    for (const auto& label : metric.label)
        if (label.name == name)
            return label.value;
    return "(none)";
}

// A terminal as SatSim reports it: both channels up, everything received.
struct Stores {
    CCmStore cm;
    CIbStore ib;
};

Stores Reporting()
{
    Stores data;
    data.cm.csRegistered = true;
    data.cm.psRegistered = false;
    data.cm.signalLevel = 56;
    data.cm.spotBeam = 7;
    data.cm.model = ModelMeraL1;
    ContextEntry& context = data.cm.contexts[2];
    context.cid = 2;
    context.active = true;
    context.trafficClass = 3;
    context.apn = QStringLiteral("inmarsat.bgan");
    context.uplinkBytes = 1200;
    context.downlinkBytes = 34000;
    data.cm.smsState = CCmStore::kCommitted;
    data.cm.smsUsed = 3;
    data.cm.smsTotal = 40;
    data.ib.status.state = Complete;
    data.ib.status.eirp = 12.5;
    data.ib.status.satelliteLongitude = 143.5;
    data.ib.status.heading = 270.0;
    data.ib.status.bearing = 95.5;
    data.ib.status.txAlarm = 4;
    data.ib.status.positionFix = true;
    data.ib.status.latitude = 35.25;
    data.ib.status.longitude = -139.5;
    data.ib.versions.state = Complete;
    data.ib.versions.texts[Versions::Serial] = QStringLiteral("SN0042");
    return data;
}

constexpr qint64 kNow = 1'800'000'000'000;
constexpr qint64 kStaleAfter = 15000;

std::vector<MetricFamily> FamiliesOf(const Stores& data, bool cmUp, bool ibUp, std::optional<qint64> ageMs,
                                     bool loggedIn = true)
{
    const std::optional<qint64> last = ageMs ? std::optional<qint64>(kNow - *ageMs) : std::nullopt;
    ExporterSnapshot snapshot = SnapshotOf(data.cm, data.ib, cmUp, ibUp, 2, 55, QStringLiteral("V1.2"), last);
    snapshot.loggedIn = loggedIn;
    return MetricFamiliesOf(snapshot, kNow, kStaleAfter);
}
} // namespace

TEST(ExporterMetricsTest, AFreshSessionShowsEveryValueWithItsUnitAndType)
{
    const std::vector<MetricFamily> families = FamiliesOf(Reporting(), true, true, 1000);
    const struct {
        const char* name;
        MetricType type;
        double value;
    } expected[] = {
        {"sat_up", MetricType::Gauge, 1},
        {"sat_link_losses_total", MetricType::Counter, 2},
        {"sat_last_report_timestamp_seconds", MetricType::Gauge, (kNow - 1000) / 1000.0},
        {"sat_signal_rec_level", MetricType::Gauge, 56},
        {"sat_signal_ratio", MetricType::Gauge, 0.55},
        {"sat_spot_beam", MetricType::Gauge, 7},
        {"sat_sms_stored_messages", MetricType::Gauge, 3},
        {"sat_sms_capacity_messages", MetricType::Gauge, 40},
        {"sat_eirp_dbw", MetricType::Gauge, 12.5},
        {"sat_satellite_longitude_degrees", MetricType::Gauge, 143.5},
        {"sat_heading_degrees", MetricType::Gauge, 270},
        {"sat_bearing_degrees", MetricType::Gauge, 95.5},
        {"sat_tx_alarm", MetricType::Gauge, 4},
        {"sat_position_fix", MetricType::Gauge, 1},
        {"sat_position_latitude_degrees", MetricType::Gauge, 35.25},
        {"sat_position_longitude_degrees", MetricType::Gauge, -139.5},
        {"sat_context_uplink_bytes_total", MetricType::Counter, 1200},
        {"sat_context_downlink_bytes_total", MetricType::Counter, 34000},
        {"sat_terminal_info", MetricType::Gauge, 1},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const MetricFamily* family = Find(families, e.name);
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(family->type, e.type);
        ASSERT_EQ(family->metric.size(), 1u);
        const auto& metric = family->metric.front();
        EXPECT_DOUBLE_EQ(e.type == MetricType::Counter ? metric.counter.value : metric.gauge.value, e.value);
    }

    const MetricFamily* registered = Find(families, "sat_registered");
    ASSERT_NE(registered, nullptr);
    ASSERT_EQ(registered->metric.size(), 2u);
    EXPECT_EQ(Label(registered->metric[0], "domain"), "cs");
    EXPECT_EQ(registered->metric[0].gauge.value, 1);
    EXPECT_EQ(Label(registered->metric[1], "domain"), "ps");
    EXPECT_EQ(registered->metric[1].gauge.value, 0);

    const MetricFamily* context = Find(families, "sat_context_active");
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->metric.size(), 1u); // only the listed context
    EXPECT_EQ(Label(context->metric[0], "cid"), "2");
    EXPECT_EQ(Label(context->metric[0], "class"), "standard");
    EXPECT_EQ(Label(context->metric[0], "apn"), "inmarsat.bgan");

    const auto& info = Find(families, "sat_terminal_info")->metric.front();
    EXPECT_EQ(Label(info, "model"), "MERA-L1");
    EXPECT_EQ(Label(info, "serial"), "SN0042");
    EXPECT_EQ(Label(info, "system"), "V1.2");
    EXPECT_EQ(Label(info, "satellite"), "(none)");
    EXPECT_EQ(Label(Find(families, "sat_satellite_longitude_degrees")->metric.front(), "satellite"), "APAC E 143.5");

    // The exposition text carries the types the families have.
    const std::string text = ExpositionText(families);
    EXPECT_NE(text.find("# TYPE sat_context_uplink_bytes_total counter"), std::string::npos) << text;
    EXPECT_NE(text.find("sat_registered{domain=\"cs\"} 1"), std::string::npos) << text;
}

// A stale or lost channel shows as missing values, never as the last good ones.
TEST(ExporterMetricsTest, StaleAndLostChannelsDropWhatTheyReported)
{
    const struct {
        const char* name;
        bool loggedIn;
        bool cmUp;
        bool ibUp;
        std::optional<qint64> ageMs;
        double up;
        bool moduleValues; // REC level, registration, contexts
        bool boardValues;  // EIRP, heading, info
        bool position;
        bool reportTime;
    } cases[] = {
        {"fresh", true, true, true, 1000, 1, true, true, true, true},
        {"at the limit", true, true, true, kStaleAfter, 1, true, true, true, true},
        {"stale", true, true, true, kStaleAfter + 1, 0, false, false, false, true},
        {"never reported", true, true, true, std::nullopt, 0, false, false, false, false},
        {"module lost", true, false, true, 1000, 0, false, true, true, true},
        {"board lost", true, true, false, 1000, 0, true, false, true, true},
        {"both lost", true, false, false, 1000, 0, false, false, false, true},
        // The board's new connection before its user table let the login in.
        {"not logged in", false, true, true, 1000, 0, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MetricFamily> families = FamiliesOf(Reporting(), c.cmUp, c.ibUp, c.ageMs, c.loggedIn);
        ASSERT_NE(Find(families, "sat_up"), nullptr);
        EXPECT_EQ(Find(families, "sat_up")->metric.front().gauge.value, c.up);
        const MetricFamily* link = Find(families, "sat_link_up");
        ASSERT_NE(link, nullptr);
        ASSERT_EQ(link->metric.size(), 2u);
        EXPECT_EQ(Label(link->metric[0], "channel"), "cm");
        EXPECT_EQ(link->metric[0].gauge.value, c.cmUp ? 1 : 0);
        EXPECT_EQ(Label(link->metric[1], "channel"), "ib");
        EXPECT_EQ(link->metric[1].gauge.value, c.ibUp ? 1 : 0);
        EXPECT_EQ(Find(families, "sat_last_report_timestamp_seconds") != nullptr, c.reportTime);
        for (const char* name : {"sat_signal_rec_level", "sat_registered", "sat_context_active"})
            EXPECT_EQ(Find(families, name) != nullptr, c.moduleValues) << name;
        for (const char* name : {"sat_eirp_dbw", "sat_heading_degrees", "sat_tx_alarm", "sat_terminal_info"})
            EXPECT_EQ(Find(families, name) != nullptr, c.boardValues) << name;
        EXPECT_EQ(Find(families, "sat_position_latitude_degrees") != nullptr, c.position);
    }
}

TEST(ExporterMetricsTest, UnreportedValuesAreLeftOut)
{
    Stores data; // as the start leaves it: nothing reported yet
    data.ib.status.state = Complete;
    const std::vector<MetricFamily> families = FamiliesOf(data, true, true, 1000);
    for (const char* name :
         {"sat_signal_rec_level", "sat_signal_ratio", "sat_spot_beam", "sat_eirp_dbw", "sat_heading_degrees",
          "sat_bearing_degrees", "sat_satellite_longitude_degrees", "sat_position_latitude_degrees",
          "sat_sms_stored_messages", "sat_context_active", "sat_terminal_info"})
        EXPECT_EQ(Find(families, name), nullptr) << name;
    EXPECT_NE(Find(families, "sat_registered"), nullptr);
}

TEST(ExporterMetricsTest, ListenAddresses)
{
    const struct {
        const char* text;
        bool valid;
        const char* host;
        quint16 port;
    } cases[] = {
        {"127.0.0.1:9817", true, "127.0.0.1", 9817},
        {"0.0.0.0:0", true, "0.0.0.0", 0},
        {"[::1]:9817", true, "::1", 9817},
        {"::1:9817", false, "", 0},
        {"[127.0.0.1]:9817", false, "", 0},
        {"localhost:9817", false, "", 0},
        {"127.0.0.1", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {":9817", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:+80", false, "", 0},
        {"127.0.0.1:http", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ListenAddress> parsed = ParseListenAddress(QString::fromLatin1(c.text));
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->host, QString::fromLatin1(c.host));
        EXPECT_EQ(parsed->port, c.port);
    }
}
