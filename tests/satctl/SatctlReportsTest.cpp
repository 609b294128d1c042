#include "SatctlReports.h"

#include "data/CmStore.h"
#include "data/IbStore.h"
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class SatctlReportsTest : public ::testing::Test {
  protected:
    SatctlReportsTest()
    {
        MesStatus& s = ibStore.status;
        s.text = QStringLiteral("CS PS READY     ");
        s.year = 2024;
        s.month = 5;
        s.day = 17;
        s.hour = 9;
        s.minute = 42;
        s.second = 7;
        s.ready = true;
        s.satelliteLongitude = 143.5;
        s.eirp = 16.5;
        s.heading = 0.0; // a heading of 0 is north, not "unknown"
        s.bearing = -1.0;
        s.csCall = {true, 0, 3, 0x10, 1, 25};
        cmStore.model = ModelMeraL1;
        cmStore.signalLevel = 50;
        cmStore.csRegistered = true;
        ContextEntry& standard = cmStore.contexts[2];
        standard.active = true;
        standard.trafficClass = 3;
        standard.apn = QStringLiteral("internet");
        standard.uplinkBytes = 1200;
        standard.downlinkBytes = 4096;
        s.downlinkSaturated[2] = true;
        ContextEntry& streaming = cmStore.contexts[5];
        streaming.active = true;
        streaming.trafficClass = 1;
        streaming.uplinkBytes = 77;
        cmStore.contexts[7].trafficClass = 3; // not active: not listed
        ibStore.versions.texts[Versions::Imei] = QStringLiteral("356938035643809");
    }
    CCmStore cmStore;
    CIbStore ibStore;
};

TEST_F(SatctlReportsTest, StatusKeysValuesAndWhatIsUnknown)
{
    const QJsonObject status =
        SatctlReports::Status(cmStore, ibStore, {QStringLiteral("127.0.0.1"), QStringLiteral("V2.10"), 60});
    EXPECT_EQ(status[QStringLiteral("address")].toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(status[QStringLiteral("model")].toString(), QStringLiteral("MERA-L1"));
    EXPECT_EQ(status[QStringLiteral("status")].toString(), QStringLiteral("CS PS READY"));
    EXPECT_EQ(status[QStringLiteral("time")].toString(), QStringLiteral("2024-05-17T09:42:07Z"));
    EXPECT_TRUE(status[QStringLiteral("registration")][QStringLiteral("cs")].toBool());
    EXPECT_FALSE(status[QStringLiteral("registration")][QStringLiteral("ps")].toBool());
    EXPECT_EQ(status[QStringLiteral("signal")][QStringLiteral("rec")].toInt(), 50);
    EXPECT_EQ(status[QStringLiteral("signal")][QStringLiteral("percent")].toInt(), 60);
    EXPECT_EQ(status[QStringLiteral("satellite")][QStringLiteral("name")].toString(), QStringLiteral("APAC E 143.5"));
    EXPECT_EQ(status[QStringLiteral("heading")].toDouble(), 0.0);
    // What the terminal has not reported is null, not a made-up number.
    EXPECT_TRUE(status[QStringLiteral("bearing")].isNull());
    EXPECT_TRUE(status[QStringLiteral("spotBeam")].isNull());
    EXPECT_TRUE(status[QStringLiteral("position")].isNull());
    EXPECT_EQ(status[QStringLiteral("versions")][QStringLiteral("system")].toString(), QStringLiteral("V2.10"));
    EXPECT_EQ(status[QStringLiteral("versions")][QStringLiteral("imei")].toString(), QStringLiteral("356938035643809"));
    EXPECT_EQ(status[QStringLiteral("versions")][QStringLiteral("oiuMain")].toString(), QStringLiteral("Unknown"));

    const QJsonArray calls = status[QStringLiteral("calls")].toArray();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][QStringLiteral("service")].toString(), QStringLiteral("VOICE"));
    EXPECT_EQ(calls[0][QStringLiteral("port")].toString(), QStringLiteral("Handset"));
    EXPECT_EQ(calls[0][QStringLiteral("seconds")].toInt(), 85);
    EXPECT_EQ(calls[0][QStringLiteral("cause")].toString(), QStringLiteral("0010"));

    const QJsonArray contexts = status[QStringLiteral("contexts")].toArray();
    ASSERT_EQ(contexts.size(), 2);
    EXPECT_EQ(contexts[0][QStringLiteral("cid")].toInt(), 2);
    EXPECT_EQ(contexts[0][QStringLiteral("service")].toString(), QStringLiteral("standard"));
    EXPECT_EQ(contexts[0][QStringLiteral("uplinkBytes")].toInteger(), 1200);
    EXPECT_TRUE(contexts[0][QStringLiteral("downlinkBytes")].isNull()); // saturated
    EXPECT_EQ(contexts[1][QStringLiteral("service")].toString(), QStringLiteral("streaming"));
    EXPECT_TRUE(contexts[1][QStringLiteral("uplinkBytes")].isNull()); // streaming counts no bytes
}

TEST_F(SatctlReportsTest, MessagesAndPhonebookListOnlyWhatIsThere)
{
    cmStore.smsState = CCmStore::kCommitted;
    cmStore.smsUsed = 2;
    cmStore.smsTotal = 30;
    SmsMessage& received = cmStore.sms[4];
    received.present = true;
    received.status = SmsMessage::ReceivedUnread;
    received.address = QStringLiteral("+447700900123");
    received.time = QDateTime(QDate(2026, 12, 15), QTime(6, 0));
    received.ucs2 = true;
    received.ucs2Text = QStringLiteral("Grüße");
    SmsMessage& draft = cmStore.sms[9];
    draft.present = true;
    draft.status = SmsMessage::StoredUnsent;
    draft.time = QDateTime(QDate(2020, 1, 1), QTime(0, 0)); // a stored message has no time of its own
    const QJsonObject sms = SatctlReports::SmsList(cmStore);
    EXPECT_EQ(sms[QStringLiteral("used")].toInt(), 2);
    const QJsonArray messages = sms[QStringLiteral("messages")].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0][QStringLiteral("index")].toInt(), 4);
    EXPECT_EQ(messages[0][QStringLiteral("status")].toString(), QStringLiteral("unread"));
    EXPECT_EQ(messages[0][QStringLiteral("text")].toString(), QStringLiteral("Grüße"));
    EXPECT_EQ(messages[0][QStringLiteral("time")].toString(), QStringLiteral("2026-12-15T06:00:00Z"));
    EXPECT_EQ(messages[1][QStringLiteral("status")].toString(), QStringLiteral("unsent"));
    EXPECT_TRUE(messages[1][QStringLiteral("time")].isNull());

    cmStore.phonebookState = CCmStore::kCommitted;
    cmStore.phonebookCapacity = 250;
    cmStore.phonebook[3] = {QStringLiteral("BRIDGE"), QStringLiteral("+4412345")};
    cmStore.phonebook[200] = {QString(), QStringLiteral("999")};
    const QJsonObject book = SatctlReports::Phonebook(cmStore);
    EXPECT_EQ(book[QStringLiteral("capacity")].toInt(), 250);
    const QJsonArray entries = book[QStringLiteral("entries")].toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0][QStringLiteral("index")].toInt(), 3);
    EXPECT_EQ(entries[1][QStringLiteral("number")].toString(), QStringLiteral("999"));
    // A store that was never read completely reports -1, as the pages do.
    cmStore.phonebookState = 1;
    EXPECT_EQ(SatctlReports::Phonebook(cmStore)[QStringLiteral("capacity")].toInt(), -1);
}

// Numbers as numbers and times with their zone: the CALL LOG page's cells
// are for reading, not for scripts.
TEST_F(SatctlReportsTest, CallLogValuesAreTypedAndTimesCarryTheZone)
{
    CIbStore::CallLogEntry voice;
    voice.valid = true;
    voice.year = 2024;
    voice.month = 5;
    voice.day = 15;
    voice.hour = 11;
    voice.minute = 40;
    voice.second = 27;
    voice.satelliteTenths = 1435;
    voice.durationOrSize = 125;
    voice.text = QStringLiteral("870772112233FFFF");
    ibStore.callLog[CIbStore::CallLogIndex(0, 2)].entries[0] = voice;
    const QJsonObject call = SatctlReports::CallLog(ibStore, 0, 2)[QStringLiteral("calls")].toArray().at(0).toObject();
    EXPECT_TRUE(call[QStringLiteral("no")].isDouble());
    EXPECT_EQ(call[QStringLiteral("no")].toInt(), 1);
    EXPECT_EQ(call[QStringLiteral("startTime")].toString(), QStringLiteral("2024-05-15T11:40:27Z"));
    EXPECT_EQ(call[QStringLiteral("seconds")].toInt(-1), 125);
    EXPECT_TRUE(call[QStringLiteral("bytes")].isNull());
    EXPECT_DOUBLE_EQ(call[QStringLiteral("satelliteLongitude")].toDouble(), 143.5);
    EXPECT_EQ(call[QStringLiteral("calledNo")].toString(), QStringLiteral("870772112233"));

    CIbStore::CallLogEntry data1 = voice;
    data1.durationOrSize = 4096;
    data1.qos = 0;
    ibStore.callLog[CIbStore::CallLogIndex(2, 2)].entries[0] = data1;
    const QJsonObject standard =
        SatctlReports::CallLog(ibStore, 2, 2)[QStringLiteral("calls")].toArray().at(0).toObject();
    EXPECT_EQ(standard[QStringLiteral("bytes")].toInt(-1), 4096);
    EXPECT_TRUE(standard[QStringLiteral("seconds")].isNull());

    CIbStore::CallLogEntry streaming = voice;
    streaming.qos = 3;
    ibStore.callLog[CIbStore::CallLogIndex(3, 2)].entries[0] = streaming;
    EXPECT_EQ(SatctlReports::CallLog(ibStore, 3, 2)[QStringLiteral("calls")][0][QStringLiteral("qosKbps")].toInt(),
              128);
}

// A status without a signal report says so, rather than a meter at 0.
TEST_F(SatctlReportsTest, StatusWithoutASignalReport)
{
    const QJsonObject signal =
        SatctlReports::Status(cmStore, ibStore,
                              {QStringLiteral("127.0.0.1"), QStringLiteral("V2.10"), {}})[QStringLiteral("signal")]
            .toObject();
    EXPECT_FALSE(signal[QStringLiteral("reported")].toBool(true));
    EXPECT_TRUE(signal[QStringLiteral("percent")].isNull());
    EXPECT_TRUE(signal[QStringLiteral("rec")].isNull());
}

// One record per line whatever the text holds, fields that cut and awk can
// take apart.
TEST(SatctlTerseTest, OneRecordPerLineWithItsTextEscaped)
{
    const QJsonObject report{
        {QStringLiteral("used"), 2},
        {QStringLiteral("level"), 16.5},
        {QStringLiteral("none"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("inner"), QJsonObject{{QStringLiteral("on"), true}}},
        {QStringLiteral("empty"), QJsonArray()},
        {QStringLiteral("names"), QJsonArray{QStringLiteral("A B")}},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("index"), 4},
                                {QStringLiteral("text"), QStringLiteral("ETA 0600\r\nPilot\tat C:\\dock")}},
                    QJsonObject{{QStringLiteral("index"), 5},
                                {QStringLiteral("rows"), QJsonArray{QJsonObject{{QStringLiteral("v"), 1}}}}}}},
    };
    EXPECT_EQ(SatctlReports::Terse(report),
              QStringLiteral("inner.on=true\n"
                             "level=16.5\n"
                             "none=\n"
                             "used=2\n"
                             "messages\tindex=4\ttext=ETA 0600\\r\\nPilot\\tat C:\\\\dock\n"
                             "messages\tindex=5\trows.1.v=1\n"
                             "names\tvalue=A B\n"));
}

TEST(SatctlTextTest, NestedObjectsListsAndLabelledRows)
{
    // QJsonObject keeps its keys sorted, so the text starts with count whatever the order written
    // here.
    const QJsonObject report{
        {QStringLiteral("name"), QStringLiteral("x")},
        {QStringLiteral("on"), true},
        {QStringLiteral("level"), 16.5},
        {QStringLiteral("count"), 3},
        {QStringLiteral("none"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("empty"), QJsonArray()},
        {QStringLiteral("inner"), QJsonObject{{QStringLiteral("a"), 1}}},
        {QStringLiteral("rows"), QJsonArray{QJsonObject{{QStringLiteral("label"), QStringLiteral("IMEI")},
                                                        {QStringLiteral("value"), QStringLiteral("35")}}}},
        {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}}}},
    };
    // Whole numbers print bare and fractions with two decimals, so 16.5 becomes 16.50. Null prints
    // as a dash and an empty list as none. Objects with label and value collapse into one "label:
    // value" row; other list items get a dash on their first key and matching indentation on the
    // rest.
    EXPECT_EQ(SatctlReports::Text(report), QStringLiteral("count: 3\n"
                                                          "empty: none\n"
                                                          "inner:\n"
                                                          "  a: 1\n"
                                                          "items:\n"
                                                          "  - b: 2\n"
                                                          "    c: 3\n"
                                                          "level: 16.50\n"
                                                          "name: x\n"
                                                          "none: -\n"
                                                          "on: yes\n"
                                                          "rows:\n"
                                                          "  IMEI: 35\n"));
}

} // namespace
