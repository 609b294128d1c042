#include "SimBoardRecords.h"
#include "SimBoardModel.h"
#include "support/SimBoardReadBack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Record texts are compared as standard strings, so a failure shows them as
// text.
std::string str(const QByteArray& text)
{
    return text.toStdString();
}
std::string str(const char* text)
{
    return text;
}
using SimBoardReadBack::str;
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(str(actual), str(expected))
#define ASSERT_TEXT(actual, expected) ASSERT_EQ(str(actual), str(expected))

using Model = CSimBoardModel;
using Lines = QList<QByteArray>;
namespace R = SimBoardRecords;

using SimBoardReadBack::allRecords;

QByteArray zeros(int bytes)
{
    return QByteArray(bytes * 2, '0');
}

QByteArray fs(int count)
{
    return QByteArray(count, 'F');
}

QByteArray hexOf(const char* text)
{
    return QByteArray(text).toHex().toUpper();
}

// ---- field encoding ----------------------------------------------------------------------

TEST(SimBoardFields, EncodeNumbersAsUpperCaseHexOfTheirWidth)
{
    struct Case {
        const char* name;
        QByteArray actual;
        QByteArray expected;
    } cases[] = {
        {"byte zero", R::byteField(0), "00"},
        {"byte max", R::byteField(255), "FF"},
        {"byte keeps low bits", R::byteField(0x1A5), "A5"},
        {"signed byte", R::byteField(-36), "DC"},
        {"word", R::wordField(3599), "0E0F"},
        {"signed word", R::wordField(-980), "FC2C"},
        {"word keeps low bits", R::wordField(0x12345), "2345"},
        {"double word", R::doubleWordField(48213765), "02DFAF05"},
        {"double word max", R::doubleWordField(0xFFFFFFFFu), "FFFFFFFF"},
        {"header", R::header(3, 50), "00030032"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TEXT(c.actual, c.expected);
    }
}

TEST(SimBoardFields, DigitStringsMapTheAlphabetAndFillWithF)
{
    struct Case {
        const char* text;
        int length;
        QByteArray expected;
    } cases[] = {
        {"", 4, "FFFF"},
        {"1234", 4, "1234"},
        {"12345", 4, "1234"},                  // cut to the field
        {"+870-12 P.5", 14, "C870D12BAE5FFF"}, // + - space P . all have codes
        {"12a34", 6, "12FFFF"},                // a character without a code ends the text
        {"5.12.0-2207", 16, "5E12E0D2207FFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TEXT(R::digitString(c.text, c.length), c.expected);
    }
}

TEST(SimBoardFields, CharacterFieldsAreOneByteACharacterFilledToTheirWidth)
{
    EXPECT_TEXT(R::characters("AB", 4), "41420000");
    EXPECT_TEXT(R::characters("AB", 4, ' '), "41422020");
    EXPECT_TEXT(R::characters("ABCDEF", 3), "414243");
    EXPECT_TEXT(R::characters("", 0), "");
}

// ---- MES DATA -----------------------------------------------------------------------------------

class SimBoardMesData : public ::testing::Test {
  protected:
    void SetUp() override
    {
        Model::Status& s = m.status;
        s.time = {2024, 5, 17, 9, 42, 10};
        s.ready = true;
        s.text = "CS PS READY";
        s.satellite = 1435;
        s.satellites = {1435, 639, 250, -980, 1780, -1500};
        s.eirp = 165;
        s.txAlarm = 1;
        s.heading = 3599;
        s.bearing = -1;
        s.uplinkSaturated[0] = true;   // context 1
        s.uplinkSaturated[10] = true;  // context 11
        s.downlinkSaturated[2] = true; // context 3
        s.csCall = Model::CsCall{0, 3, 0x0010, 135, "81354321234"};
        s.positionFix = true;
        s.latitude = 34 * 3600 + 50 * 60 + 12;     // N 34 50 12
        s.longitude = -(70 * 3600 + 15 * 60 + 30); // W 70 15 30
    }
    Model m;
};

TEST_F(SimBoardMesData, WorkedExampleInTwoParts)
{
    const QByteArray part1 = "1,1,"
                             "00010002" // part 1 of 2
                             "07E8"
                             "05"
                             "11"
                             "09"
                             "2A"
                             "0A"   // 2024-05-17 09:42:10
                             "00"   // ready
                             "059B" // 143.5
                             "059B"
                             "027F"
                             "00FA"
                             "FC2C" // 143.5, 63.9, 25.0, -98.0
                             "4353205053205245414459"
                             "2020202020" // "CS PS READY" and five spaces
                             "A5"
                             "01" // EIRP 16.5, TX alarm
                             "0E0F"
                             "FFFF" // heading 359.9, bearing unavailable
                             "0802"
                             "0008"; // saturated: up 1 and 11, down 3
    const QByteArray part2 = "1,1,"
                             "00020002"
                             "00"
                             "03"
                             "0010"
                             "0002"
                             "000F" // VOICE on the handset, cause 0010, 2m15s
                             "06F4"
                             "FA24"
                             "7FFF"
                             "7FFF" // 178.0, -150.0, two empty slots
                             "00"
                             "22"
                             "32"
                             "0C" // N 34 50 12
                             "01"
                             "46"
                             "0F"
                             "1E"; // W 70 15 30
    EXPECT_TEXT(R::mesData(m), (Lines{part1, part2}));
}

TEST_F(SimBoardMesData, NoCallNoFixAndNotReady)
{
    m.status.ready = false;
    m.status.csCall.reset();
    m.status.positionFix = false;
    m.status.satellites = {1435};
    const Lines lines = R::mesData(m);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TEXT(lines[0].mid(4 + 22, 2), "10");                // the flags byte
    EXPECT_TEXT(lines[0].mid(4 + 28, 16), "059B7FFF7FFF7FFF"); // satellites 1-4
    // A position is only sent with a fix: the part ends after satellites 5-8.
    EXPECT_TEXT(lines[1], "1,1,00020002"
                          "FF"
                          "00"
                          "0000"
                          "0000"
                          "0000"
                          "7FFF7FFF7FFF7FFF");
}

TEST_F(SimBoardMesData, SouthAndEastPositionAndHeadingLimits)
{
    m.status.latitude = -(0 * 3600 + 59 * 60 + 59);
    m.status.longitude = 180 * 3600;
    m.status.heading = 0;
    m.status.bearing = 1800;
    const Lines lines = R::mesData(m);
    EXPECT_TEXT(lines[1].right(16), "01"
                                    "00"
                                    "3B"
                                    "3B" // S 0 59 59
                                    "00"
                                    "B4"
                                    "00"
                                    "00"); // E 180 00 00
    EXPECT_TEXT(lines[0].mid(4 + 80, 8), "0000"
                                         "0708"); // heading 0.0, bearing 180.0
}

// ---- CALLOG ---------------------------------------------------------------------------------------

Model::CallLogEntry voiceCall(int direction, const char* number, int day)
{
    return {Model::Voice, direction, {2024, 5, day, 7, 12, 3}, 3, 1435, 0x0010, 312, 1234, 0, number};
}

TEST(SimBoardCallLog, WorkedExamplesPerService)
{
    struct Case {
        const char* name;
        Model::CallLogEntry entry;
        QByteArray expected;
    } cases[] = {
        {"voice, number filled with F", voiceCall(Model::Sent, "81354321234", 15),
         "1,2,0,1,00010001"
         "01" // VOICE, sent
         "18"
         "05"
         "0F"
         "07"
         "0C"
         "03" // 2024-05-15 07:12:03
         "03" // handset
         "059B"
         "0010" // 143.5, cause
         "00000138"
         "000004D2" // 312 s, user code 1234
         "00"
         "81354321234FFFFFFFFFFFFF"},
        {"standard, bytes and address, APN as it is",
         {Model::Standard,
          Model::Sent,
          {2024, 5, 16, 3, 30, 0},
          6,
          -980,
          0x0024,
          48213765,
          Model::ipv4(192, 168, 128, 20),
          0,
          "ship-ops.fleetdata.apac.seanet-carrier.com"},
         "1,2,2,1,00010001"
         "21"
         "18"
         "05"
         "10"
         "03"
         "1E"
         "00"
         "06"
         "FC2C"
         "0024"
         "02DFAF05"
         "C0A88014"
         "00"
         "ship-ops.fleetdata.apac."}, // cut to 24 characters
        {"streaming with its rate",
         {Model::Streaming,
          Model::Sent,
          {2024, 5, 16, 9, 0, 12},
          6,
          1435,
          0x0024,
          1815,
          Model::ipv4(192, 168, 128, 30),
          2,
          "video.seanet"},
         "1,2,3,1,00010001"
         "31"
         "18"
         "05"
         "10"
         "09"
         "00"
         "0C"
         "06"
         "059B"
         "0024"
         "00000717"
         "C0A8801E"
         "02"
         "video.seanet"},
        {"received fax, a comma would split the report",
         {Model::Fax, Model::Received, {2024, 12, 31, 23, 59, 59}, 2, 0, 0, 0, 0, 0, "813,3876"},
         "1,2,1,0,00010001"
         "10"
         "18"
         "0C"
         "1F"
         "17"
         "3B"
         "3B"
         "02"
         "0000"
         "0000"
         "00000000"
         "00000000"
         "00"
         "8133876FFFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.logCall(c.entry);
        EXPECT_TEXT(R::callLog(m, c.entry.service, c.entry.direction), Lines{c.expected});
    }
}

TEST(SimBoardCallLog, ListsAreNewestFirstAndBothHoldsEveryDirection)
{
    Model m;
    m.logCall(voiceCall(Model::Sent, "1001", 1));
    m.logCall(voiceCall(Model::Received, "1002", 2));
    m.logCall(voiceCall(Model::Sent, "1003", 3));

    const Lines sent = R::callLog(m, Model::Voice, Model::Sent);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].startsWith("1,2,0,1,00010002"
                                   "01"
                                   "18"
                                   "05"
                                   "03"))
        << sent[0].constData();
    EXPECT_TRUE(sent[1].startsWith("1,2,0,1,00020002"
                                   "01"
                                   "18"
                                   "05"
                                   "01"))
        << sent[1].constData();

    // The BOTH list is asked for with direction 2; each entry keeps its own direction.
    const Lines both = R::callLog(m, Model::Voice, Model::Both);
    ASSERT_EQ(both.size(), 3);
    EXPECT_TRUE(both[0].startsWith("1,2,0,2,00010003"
                                   "01"
                                   "18"
                                   "05"
                                   "03"));
    EXPECT_TRUE(both[1].startsWith("1,2,0,2,00020003"
                                   "00"
                                   "18"
                                   "05"
                                   "02"));
    EXPECT_TRUE(both[2].startsWith("1,2,0,2,00030003"
                                   "01"
                                   "18"
                                   "05"
                                   "01"));

    EXPECT_EQ(R::callLog(m, Model::Voice, Model::Received).size(), 1);
}

TEST(SimBoardCallLog, EmptyListIsOneLineWithoutDataAndBadListsGetNothing)
{
    Model m;
    EXPECT_TEXT(R::callLog(m, Model::Sms, Model::Received), Lines{"1,2,4,0"});
    EXPECT_TEXT(R::callLog(m, Model::Rdi, Model::Both), Lines{"1,2,6,2"});
    EXPECT_TRUE(R::callLog(m, 7, 0).isEmpty());
    EXPECT_TRUE(R::callLog(m, 0, 3).isEmpty());
    EXPECT_TRUE(R::callLog(m, -1, 0).isEmpty());
}

TEST(SimBoardCallLog, FullListSendsTheNewestHundredInAHundredParts)
{
    Model m;
    for (int i = 0; i < 105; ++i)
        m.logCall(voiceCall(Model::Sent, QByteArray::number(1000 + i).constData(), 1 + i % 28));
    const Lines lines = R::callLog(m, Model::Voice, Model::Sent);
    ASSERT_EQ(lines.size(), 100);
    for (int p = 1; p <= 100; ++p)
        ASSERT_TRUE(lines[p - 1].startsWith("1,2,0,1," + R::header(p, 100))) << p;
    EXPECT_TRUE(lines.first().endsWith("1104" + fs(20)));
    EXPECT_TRUE(lines.last().endsWith("1005" + fs(20))); // calls 1000..1004 dropped out
    EXPECT_EQ(R::callLog(m, Model::Voice, Model::Both).size(), 100);
}

TEST(SimBoardCallLog, NewCallIsReportedAsPart101Of101)
{
    EXPECT_TEXT(R::newCallLogEntry(voiceCall(Model::Received, "870772112233", 15)), "1,2,0,0,00650065"
                                                                                    "00"
                                                                                    "18"
                                                                                    "05"
                                                                                    "0F"
                                                                                    "07"
                                                                                    "0C"
                                                                                    "03"
                                                                                    "03"
                                                                                    "059B"
                                                                                    "0010"
                                                                                    "00000138"
                                                                                    "000004D2"
                                                                                    "00"
                                                                                    "870772112233FFFFFFFFFFFF");
}

// ---- SELF TEST ------------------------------------------------------------------------------------

TEST(SimBoardSelfTest, LowNibbleAdeHighNibbleHandset)
{
    struct Case {
        bool ade, handset;
        QByteArray expected;
    } cases[] = {
        {true, true, "1,3,0001000100"},
        {false, true, "1,3,0001000101"},
        {true, false, "1,3,0001000110"},
        {false, false, "1,3,0001000111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.constData());
        Model m;
        m.selfTest = {c.ade, c.handset};
        EXPECT_TEXT(R::selfTest(m), Lines{c.expected});
    }
}

// ---- ALARM PACK -----------------------------------------------------------------------------------

Model::AlarmEntry alarmEntry(int month, int spotBeam)
{
    Model::AlarmEntry e;
    e.time = {2024, month, 16, 22, 3, 41};
    e.latitudeDegrees = -12;
    e.latitudeMinutes = 30;
    e.latitudeSeconds = 45;
    e.east = false;
    e.longitudeDegrees = 70;
    e.longitudeMinutes = 15;
    e.longitudeSeconds = 30;
    e.updateError = {2, 1, 0};
    e.satellite = -980;
    e.spotBeam = spotBeam;
    e.searchCount = 5;
    e.bdeStatus = 16;
    e.gpsStatus = 3;
    e.bearerClass = 2;
    e.satAzimuth = 1746;
    e.satElevation = 476;
    e.bearing = 3193;
    e.elevation = -25;
    e.crossElevation = -3;
    e.rec = 61;
    e.gyroVersion = "0312";
    e.attenuator = 6;
    e.heading = 2153;
    e.eirp = 165;
    e.hpa = -12;
    e.rssi1 = 58;
    e.rssi2 = 56;
    e.adj = 3;
    e.cableLoss = 85;
    e.deliveryYear = 2023;
    e.deliveryMonth = 11;
    e.deliveryDay = 8;
    e.extGpsOutput = 1;
    e.extGpsSentences = 6;
    e.gyroData = 2;
    e.ueClass = 4;
    e.imsi = "901112233445566";
    e.msisdn = {"+870773100456", "", "870773100457"};
    e.bdeAlarms = 0x00010400;
    e.adeAlarms = 0x0204;
    e.antennaSettings = 0x1200;
    e.switches = 0x1F;
    e.buzzersAndButtons = 0x21;
    return e;
}

TEST(SimBoardAlarmPack, WorkedExampleOfTheCurrentEntry)
{
    Model m;
    m.currentAlarm = alarmEntry(5, 117);
    const QByteArray partA = "1,4,00010002"
                             "18"
                             "85" // 2024, current entry of May
                             "10"
                             "16"
                             "03"
                             "29" // 16th 22:03:41
                             "F4"
                             "1E"
                             "2D" // S 12 30 45
                             "00"
                             "46"
                             "0F"
                             "1E" // W 70 15 30
                             "02"
                             "01"
                             "00" // update error 2.1.0
                             "FC2C"
                             "75" // satellite -98.0, spot beam 117
                             "85" // CS PS READY (16), search count 5
                             "03"
                             "02" // 3D FIX, T1X
                             "06D2"
                             "01DC"
                             "0C79" // SAT AZ 174.6, SAT EL 47.6, BR 319.3
                             "FFE7"
                             "FFFD" // EL -2.5, Cross EL -0.3
                             "3D"   // REC 61
                             "0312" // gyro version, plain characters
                             "06"   // ATT
                             "0869"
                             "00A5"
                             "FFF4" // heading 215.3, EIRP 16.5, HPA -12
                             "3A"
                             "38"
                             "03"   // RSSI-1, RSSI-2, ADJ
                             "0055" // cable loss 8.5
                             "07E7"
                             "0B"
                             "08"  // delivered 2023-11-08
                             "0E"  // NMEA(38.4k) with GGA and ZDA
                             "02"; // HDT
    const QByteArray partB = "1,4,00020002"
                             "04"                       // UE class
                             "901112233445566FFFFFFF"   // IMSI, 22 characters
                             "C870773100456FFFFFFFFFFF" // MSISDN1, 24 characters
                             "FFFFFFFFFFFFFFFFFFFFFFFF" // MSISDN2 empty
                             "870773100457FFFFFFFFFFFF" // MSISDN3
                             "00010400"
                             "0204" // BDE and ADE alarm bits
                             "1200"
                             "1F"
                             "21"; // antenna settings, switches, buzzers
    EXPECT_TEXT(R::alarmPack(m, 0), (Lines{partA, partB}));
}

TEST(SimBoardAlarmPack, TransfersPairsCurrentFirstThenLoggedNewestFirst)
{
    Model m;
    m.currentAlarm = alarmEntry(5, 1);
    m.loggedAlarms = {alarmEntry(4, 2), alarmEntry(3, 3)};

    const Lines all = R::alarmPack(m, 0);
    ASSERT_EQ(all.size(), 6);
    const char* starts[] = {"1,4,00010006"
                            "18"
                            "85",
                            "1,4,00020006"
                            "04",
                            "1,4,00030006"
                            "18"
                            "04",
                            "1,4,00040006"
                            "04",
                            "1,4,00050006"
                            "18"
                            "03",
                            "1,4,00060006"
                            "04"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(all[i].startsWith(starts[i])) << all[i].constData();
    // The spot beam tells the entries apart: current, then the two logged ones.
    EXPECT_TEXT(all[2].mid(4 + 8 + 2 * 16 + 4, 2), "02");
    EXPECT_TEXT(all[4].mid(4 + 8 + 2 * 16 + 4, 2), "03");

    const Lines current = R::alarmPack(m, 1);
    ASSERT_EQ(current.size(), 2);
    EXPECT_TEXT(current[0], QByteArray(all[0]).replace("00010006", "00010002"));

    // Without a current entry the logged ones start at part 1, also in mode 1.
    m.currentAlarm.reset();
    const Lines logged = R::alarmPack(m, 1);
    ASSERT_EQ(logged.size(), 4);
    EXPECT_TRUE(logged[0].startsWith("1,4,00010004"
                                     "18"
                                     "04"));
}

TEST(SimBoardAlarmPack, NothingToSendIsPartZeroOfZero)
{
    Model m;
    EXPECT_TEXT(R::alarmPack(m, 0), Lines{"1,4,00000000"});
    EXPECT_TEXT(R::alarmPack(m, 1), Lines{"1,4,00000000"});
}

// ---- VERSIONS ---------------------------------------------------------------------------------------

TEST(SimBoardVersions, TwoPartsOnMeraL1AndOneOnMeraS1)
{
    Model m;
    m.versions = {"356938035643809", "KRO24017", "1.02",      "2.14.3",   "1.0.4", "3.21.7",
                  "5.12.0-2207",     "1.3.2",    "2016.01-3", "4.1.15-7", "1.8.0", "2.6.11"};
    const QByteArray body = "356938035643809FFFFF" // IMEI, 20
                            "4B524F3234303137"     // serial number, 8 characters
                            "1E02"
                            "2E14E3"
                            "1E0E4F"
                            "3E21E7"
                            "5E12E0D2207FFFFF"
                            "1E3E2F";
    const QByteArray part2 = "1,13,00020002"
                             "2016E01D3FFFFFFF"
                             "4E1E15D7FFFFFFFF"
                             "1E8E0FFFFFFFFFFF"
                             "2E6E11FFFFFFFFFF";
    m.modelName = "MERA-L1";
    EXPECT_TEXT(R::versions(m), (Lines{"1,13,00010002" + body, part2}));
    m.modelName = "MERA-S1";
    EXPECT_TEXT(R::versions(m), (Lines{"1,13,00010001" + body}));
}

// ---- settings records ---------------------------------------------------------------------------------

Model settingsFixture()
{
    Model m;
    m.sms = {2, 0, true};
    m.setup = {2023, 11, 8, 36, true, false, 1};
    m.portControl.handset = {0, false, true, false, 2};
    m.portControl.tel1 = {2, true, false, false, 4};
    m.portControl.tel2 = {1, false, false, true, 0};
    m.port.msn = {"81354320001", "81354320002", "", ""};
    m.port.backlight = 3;
    m.port.dimmer = 2;
    m.port.ringVolume = 2;
    m.port.voiceVolume = 3;
    m.port.ringTone = 4;
    m.port.clickTone = true;
    m.port.terminalAddress = Model::ipv4(192, 168, 128, 100);
    m.port.prefix = 24;
    m.port.dhcp = true;
    m.port.dhcpBase = 101;
    m.port.dhcpCount = 20;
    m.autoDisconnect = {30, 30, 30, 0, 60, 2, 15};
    m.option.tel[0] = {{0, false, false, false, 0}, 30};
    m.option.tel[1] = {{2, true, false, false, 2}, 0};
    m.option.tel[2] = {{1, false, false, false, 4}, 0};
    m.option.tel[3] = {{0, false, true, true, 1}, 120};
    m.option.buzzer[0] = {true, true, false, false};
    m.option.buzzer[1] = {true, false, false, false};
    m.option.buzzer[3] = {false, false, false, true};
    m.option.gpsOutput = 0;
    m.option.diagnosticOutput = 2;
    m.option.ipAddress = Model::ipv4(192, 168, 128, 200);
    m.option.prefix = 24;
    m.option.buttons = {Model::Button{1, "81354321234"}, Model::Button{2, "12345"}};
    m.testConfig = {true,
                    true,
                    false,
                    true,
                    false,
                    2,
                    45,
                    270,
                    359,
                    {2024, 1, 2, 3, 4, 5},
                    -(35 * 3600 + 30 * 60 + 15),
                    -(139 * 3600 + 38 * 60)};
    m.setUser(1, "CAPTAIN", "1234", 6, 6, true);
    m.setUser(3, "RADIO", "1357", 6, 0, false);
    m.profiles[0] = {"INTERNET", 1, "", "", "", false, 0};
    m.profiles[3] = {"VPN", 2, "corp.vpn", "vpnuser", "s3cret", true, Model::ipv4(10, 64, 12, 7)};
    m.ala[0] = {1, Model::ipv4(192, 168, 128, 20), 0, false, 0, 0};
    m.ala[1] = {3, Model::ipv4(192, 168, 128, 30), Model::ipv4(192, 168, 128, 31), true, 3, 2};
    m.aca[0] = {true, Model::ipv4(192, 168, 128, 50), 10, 1, 1};
    return m;
}

TEST(SimBoardSettings, WorkedExamplesOfEverySingleRecord)
{
    const Model m = settingsFixture();
    struct Case {
        const char* command;
        Lines expected;
    } cases[] = {
        {"1,5",
         {"1,5,00010001"
          "02"
          "00"
          "01"}},
        {"1,6",
         {"1,6,00010001"
          "07E7"
          "0B"
          "08"
          "24"
          "01"
          "11"}}, // +9h, LED on, GYRO over NMEA(4.8K)
        {"1,7",
         {"1,7,00010001"
          "24"
          "C2"
          "09"}},
        {"1,8",
         {"1,8,00010001"
          "81354320001FFFFF"
          "81354320002FFFFF"
          "FFFFFFFFFFFFFFFF"
          "FFFFFFFFFFFFFFFF"
          "32"
          "23"
          "14" // backlight 3 dimmer 2, ring 2 voice 3, tone 4 with click
          "C0A88064"
          "18"
          "01" // 192.168.128.100/24, DHCP on
          "C0A88065"
          "14"}}, // from .101, 20 addresses
        {"1,10",
         {"1,10,00010001"
          "1E"
          "1E"
          "1E"
          "00"
          "3C"
          "02"
          "0F"}},
        {"1,11",
         {"1,11,00010001"
          "00"
          "A2"
          "41"
          "1C" // TEL3..TEL6 port bytes
          "1E"
          "00"
          "00"
          "78" // their auto disconnect minutes
          "13"
          "80" // buzzer rows 1|2 and 3|4
          "00"
          "02" // GPS NMEA(4.8k), diagnostic LAN
          "C0A880C8"
          "18" // 192.168.128.200/24
          "2B"
          "81354321234FFFFFFFFFFF" // button 1: TEL1, 11 digits
          "45"
          "12345FFFFFFFFFFFFFFFFF"}}, // button 2: TEL2, 5 digits
        {"1,12",
         {"1,12,00010001"
          "6A"
          "2D"
          "010E"
          "0167" // HPA, Test mode, FUNCTION, servo; EL 45, AZ 270, HD 359
          "07E8"
          "01"
          "02"
          "03"
          "04"
          "05"
          "DD"
          "1E"
          "0F" // S 35 30 15
          "FF75"
          "26"
          "00"}}, // W 139 38 00
        {"1,14,1",
         {"1,14,00010001"
          "01"
          "01"
          "494E5445524E4554" +
          zeros(3) + zeros(21) + zeros(21) + "00"}},
        {"1,14,4",
         {"1,14,00010002"
          "04"
          "02"
          "56504E" +
              zeros(8) + "76706E75736572" + zeros(14) + "733363726574" + zeros(15) +
              "01"
              "0A400C07",
          "1,14,00020002"
          "04"
          "00"
          "08"
          "08"
          "636F72702E76706E"}},
        {"1,15,1",
         {"1,15,00010001"
          "01"
          "01"
          "01"
          "FFFF"
          "C0A88014"
          "00000000"}},
        {"1,15,2",
         {"1,15,00010001"
          "02"
          "01"
          "03"
          "03"
          "02"
          "C0A8801E"
          "C0A8801F"}},
        {"1,15,3",
         {"1,15,00010001"
          "03"
          "00"}},
        {"1,16,1",
         {"1,16,00010001"
          "01"
          "01"
          "C0A88032"
          "0A"
          "01"
          "0001"}},
        {"1,16,6",
         {"1,16,00010001"
          "06"
          "00"
          "00000000"
          "01"
          "01"
          "0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_TEXT(R::answerRequest(m, c.command), c.expected);
    }
}

TEST(SimBoardSettings, SetupTrackingByteAndNegativeOffset)
{
    Model m;
    m.setup = {2000, 1, 1, -36, false, true, 3};
    EXPECT_TEXT(R::setup(m), Lines{"1,6,00010001"
                                   "07D0"
                                   "01"
                                   "01"
                                   "DC"
                                   "00"
                                   "03"}); // AUTO keeps LAN
}

TEST(SimBoardUserTable, EverySlotIsOnePartAndEmptySlotsCarryAnInvalidCode)
{
    const Lines lines = R::userTable(settingsFixture());
    ASSERT_EQ(lines.size(), 50);
    EXPECT_TEXT(lines[0], "1,9,00010032"
                          "01"
                          "4341505441494E" +
                              zeros(4) +
                              "01020304"
                              "06"
                              "06"
                              "01");
    EXPECT_TEXT(lines[1], "1,9,00020032"
                          "02" +
                              zeros(11) +
                              "FFFFFFFF"
                              "00"
                              "00"
                              "00");
    EXPECT_TEXT(lines[2], "1,9,00030032"
                          "03"
                          "524144494F" +
                              zeros(6) +
                              "01030507"
                              "06"
                              "00"
                              "00");
    EXPECT_TEXT(lines[49], "1,9,00320032"
                           "32" +
                               zeros(11) +
                               "FFFFFFFF"
                               "00"
                               "00"
                               "00");
    for (int p = 1; p <= 50; ++p)
        EXPECT_TRUE(lines[p - 1].startsWith("1,9," + R::header(p, 50))) << p;
}

TEST(SimBoardProfile, UserDefinedApnFollowsInPartsOfTwentyCharacters)
{
    struct Case {
        const char* name;
        QByteArray apn;
        Lines apnParts; // after part 1
    } cases[] = {
        {"42 characters in three parts",
         "ship-ops.fleetdata.apac.seanet-carrier.com",
         {"1,14,00020004"
          "03"
          "00"
          "14"
          "2A" +
              hexOf("ship-ops.fleetdata.a"),
          "1,14,00030004"
          "03"
          "14"
          "14"
          "2A" +
              hexOf("pac.seanet-carrier.c"),
          "1,14,00040004"
          "03"
          "28"
          "02"
          "2A" +
              hexOf("om")}},
        {"exactly 40 characters, no empty third part",
         QByteArray(40, 'a'),
         {"1,14,00020003"
          "03"
          "00"
          "14"
          "28" +
              QByteArray(20, 'a').toHex().toUpper(),
          "1,14,00030003"
          "03"
          "14"
          "14"
          "28" +
              QByteArray(20, 'a').toHex().toUpper()}},
        {"empty user-defined APN still completes the profile",
         "",
         {"1,14,00020002"
          "03"
          "00"
          "00"
          "00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.profiles[2] = {"FLEETOPS", 2, c.apn, "", "", false, 0};
        const Lines lines = R::profile(m, 3);
        ASSERT_EQ(lines.size(), c.apnParts.size() + 1);
        EXPECT_TEXT(lines[0], "1,14," + R::header(1, int(lines.size())) +
                                  "03"
                                  "02"
                                  "464C4545544F5053" +
                                  zeros(3) + zeros(21) + zeros(21) + "00");
        EXPECT_TEXT(lines.mid(1), c.apnParts);
    }
}

TEST(SimBoardProfile, OtherApnTypesSendOnePartAndBadNumbersNothing)
{
    Model m;
    m.profiles[1] = {"SIMAPN", 0, "left.over.apn", "", "", false, 0};
    const Lines lines = R::profile(m, 2);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("1,14,00010001"
                                    "02"
                                    "00"));
    EXPECT_TRUE(R::profile(m, 0).isEmpty());
    EXPECT_TRUE(R::profile(m, 6).isEmpty());
    EXPECT_TRUE(R::ala(m, 4).isEmpty());
    EXPECT_TRUE(R::aca(m, 7).isEmpty());
}

// ---- requests and events ---------------------------------------------------------------------------------

TEST(SimBoardRequests, AnswerWithTheRecordAskedForAndNothingForBadRequests)
{
    const Model m = Model::defaultScenario();
    EXPECT_TEXT(R::answerRequest(m, "1,1"), R::mesData(m));
    EXPECT_TEXT(R::answerRequest(m, "1,2,3,1"), R::callLog(m, 3, 1));
    EXPECT_TEXT(R::answerRequest(m, "1,4,1"), R::alarmPack(m, 1));
    EXPECT_TEXT(R::answerRequest(m, "1,9"), R::userTable(m));
    EXPECT_TEXT(R::answerRequest(m, "1,13"), R::versions(m));
    EXPECT_TEXT(R::answerRequest(m, "1,14,3"), R::profile(m, 3));
    for (const char* bad : {"", "1", "1,", "1,0", "1,17", "1,6,1", "1,2,0", "1,2,7,0", "1,4", "1,4,2", "1,14", "1,14,6",
                            "1,15,0", "1,16,7", "2,6", "1,x", "11,100", "1,1 "}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(R::answerRequest(m, bad).isEmpty());
    }
}

TEST(SimBoardEvents, RebootAndCallLogClearedAreBareClasses)
{
    EXPECT_TEXT(R::rebootEvent(), "13");
    EXPECT_TEXT(R::callLogClearedEvent(), "14");
}

// ---- the default scenario ----------------------------------------------------------------------------------

TEST(SimBoardScenario, DefaultIsAReadyMeraL1WithUsersProfilesAndLogs)
{
    const Model m = Model::defaultScenario();
    EXPECT_TEXT(m.modelName, "MERA-L1");
    const Lines mes = R::mesData(m);
    EXPECT_TEXT(mes[0].mid(4 + 22, 6), "00059B"); // ready, on 143.5 E
    // Slot 1 holds the level-2 user and a few more are registered.
    int used = 0;
    for (const Model::User& u : m.users)
        used += u.used ? 1 : 0;
    EXPECT_TRUE(m.users[0].used);
    EXPECT_GE(used, 4);
    // Five valid profiles; one user-defined APN needs several parts.
    int longest = 0;
    for (int n = 1; n <= 5; ++n)
        longest = qMax(longest, int(R::profile(m, n).size()));
    EXPECT_GE(longest, 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(R::ala(m, n).size(), 1);
    EXPECT_TRUE(R::ala(m, 1)[0].startsWith("1,15,00010001"
                                           "01"
                                           "01")); // an enabled entry
    EXPECT_TRUE(R::aca(m, 1)[0].startsWith("1,16,00010001"
                                           "01"
                                           "01"));
    EXPECT_GT(R::callLog(m, Model::Voice, Model::Both).size(), 1);
    EXPECT_GT(R::alarmPack(m, 0).size(), 2);
}

TEST(SimBoardScenario, MovesWithTimeAndACallStartsAndEnds)
{
    Model m = Model::defaultScenario();
    ASSERT_TRUE(m.status.csCall);
    const Lines before = R::mesData(m);
    const int logged = int(m.callLog(Model::Voice, Model::Both).size());

    bool ended = false;
    bool restarted = false;
    for (int step = 0; step < 200 && !restarted; ++step) {
        const auto entry = m.advanceStatus(5);
        if (entry) {
            ended = true;
            EXPECT_EQ(m.callLog(entry->service, Model::Both).first(), *entry);
            EXPECT_EQ(int(m.callLog(Model::Voice, Model::Both).size()), logged + 1);
            EXPECT_TRUE(R::mesData(m)[1].startsWith("1,1,00020002"
                                                    "FF")); // no call in progress
        }
        restarted = ended && m.status.csCall.has_value();
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(restarted);

    const Lines after = R::mesData(m);
    EXPECT_NE(after[0].mid(4 + 8, 14), before[0].mid(4 + 8, 14)); // date and time
    EXPECT_NE(after[1].right(16), before[1].right(16));           // position
}

TEST(SimBoardScenario, JsonReplacesUsersProfilesAndModel)
{
    Model m = Model::defaultScenario();
    QString error;
    ASSERT_TRUE(m.loadScenario(R"({
        "model": "MERA-S1",
        "heading": 90.5,
        "terminalAddress": "10.0.0.100",
        "users": [{"slot": 1, "name": "MASTER", "code": "0042", "standard": 1, "streaming": 2, "multi": true},
                  {"slot": 9, "name": "OILER", "code": "9000"}],
        "profiles": [{"number": 2, "name": "OPS", "apnType": 2,
                      "apn": "ops.data.apac.seanet-carrier.com", "staticAddress": "10.1.2.3"}],
        "ala": [{"entry": 2, "profile": 2, "address": "10.0.0.20", "standardCode": 1, "streamingCode": 0}],
        "aca": [{"entry": 6, "enabled": true, "base": "10.0.0.50", "count": 4, "service": 2, "profile": 2}]
    })",
                               &error))
        << error.toStdString();

    const Lines users = R::userTable(m);
    EXPECT_TEXT(users[0], "1,9,00010032"
                          "01"
                          "4D4153544552" +
                              zeros(5) +
                              "00000402"
                              "01"
                              "02"
                              "01");
    EXPECT_TEXT(users[8], "1,9,00090032"
                          "09"
                          "4F494C4552" +
                              zeros(6) +
                              "09000000"
                              "00"
                              "00"
                              "00");
    EXPECT_TEXT(users[1], "1,9,00020032"
                          "02" +
                              zeros(11) +
                              "FFFFFFFF"
                              "00"
                              "00"
                              "00"); // slot 2 emptied

    const Lines profile2 = R::profile(m, 2);
    ASSERT_EQ(profile2.size(), 3);
    EXPECT_TEXT(profile2[0], "1,14,00010003"
                             "02"
                             "02"
                             "4F5053" +
                                 zeros(8) + zeros(21) + zeros(21) +
                                 "01"
                                 "0A010203");
    EXPECT_TEXT(R::profile(m, 1), Lines{"1,14,00010001"
                                        "01"
                                        "00" +
                                        zeros(11) + zeros(21) + zeros(21) + "00"});

    EXPECT_TEXT(R::ala(m, 1), Lines{"1,15,00010001"
                                    "01"
                                    "00"});
    EXPECT_TEXT(R::ala(m, 2), Lines{"1,15,00010001"
                                    "02"
                                    "01"
                                    "02"
                                    "01"
                                    "00"
                                    "0A000014"
                                    "00000000"});
    EXPECT_TEXT(R::aca(m, 6), Lines{"1,16,00010001"
                                    "06"
                                    "01"
                                    "0A000032"
                                    "04"
                                    "02"
                                    "0002"});
    EXPECT_TEXT(R::aca(m, 1), Lines{"1,16,00010001"
                                    "01"
                                    "00"
                                    "00000000"
                                    "01"
                                    "01"
                                    "0000"});

    EXPECT_EQ(R::versions(m).size(), 1); // MERA-S1 has no OIU
    EXPECT_TEXT(R::mesData(m)[0].mid(4 + 80, 4), "0389");
    EXPECT_TEXT(R::port(m)[0].mid(4 + 8 + 64 + 6, 8), "0A000064");
}

TEST(SimBoardScenario, MalformedJsonLeavesTheModelAlone)
{
    const Model original = Model::defaultScenario();
    struct Case {
        const char* name;
        const char* json;
    } cases[] = {
        {"not JSON", "{\"model\": "},
        {"not an object", "[1, 2]"},
        {"unknown model", R"({"model": "MERA-X9"})"},
        {"code with a letter", R"({"users": [{"slot": 2, "name": "A", "code": "12a4"}]})"},
        {"slot 51", R"({"users": [{"slot": 51, "name": "A", "code": "1234"}]})"},
        {"name of 11 characters", R"({"users": [{"slot": 2, "name": "ABCDEFGHIJK", "code": "1234"}]})"},
        {"APN of 61 characters", R"({"profiles": [{"number": 1, "apnType": 2, "apn":
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}]})"},
        {"profile 6", R"({"profiles": [{"number": 6}]})"},
        {"address of three octets", R"({"terminalAddress": "192.168.1"})"},
        {"octet 256", R"({"terminalAddress": "192.168.1.256"})"},
        {"address with a space", R"({"terminalAddress": "192.168.1. 5"})"},
        {"ALA profile 6", R"({"ala": [{"entry": 1, "profile": 6, "address": "10.0.0.1"}]})"},
        {"late error after good users",
         R"({"users": [{"slot": 1, "name": "X", "code": "1111"}], "aca": [{"entry": 1, "base": "x"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = original;
        QString error;
        EXPECT_FALSE(m.loadScenario(c.json, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TEXT(allRecords(m), allRecords(original));
    }
}

// ---- mutators ----------------------------------------------------------------------------------------------

TEST(SimBoardMutators, SetCommandsChangeWhatIsReadBack)
{
    struct Case {
        const char* name;
        std::function<bool(Model&)> apply;
        const char* request;
        Lines expected;
    } cases[] = {
        {"11 heading", [](Model& m) { return m.setHeading(123); }, "1,1", {}},
        {"15 SMS",
         [](Model& m) { return m.setSmsSettings(5, 1, false); },
         "1,5",
         {"1,5,00010001"
          "05"
          "01"
          "00"}},
        {"16 and 17 setup",
         [](Model& m) { return m.applySetup(2030, 2, 28, -8, false) && m.setTracking(4); },
         "1,6",
         {"1,6,00010001"
          "07EE"
          "02"
          "1C"
          "F8"
          "00"
          "13"}},
        {"17 AUTO keeps the interface",
         [](Model& m) { return m.setTracking(3) && m.setTracking(0); },
         "1,6",
         {"1,6,00010001"
          "07E7"
          "0B"
          "08"
          "24"
          "01"
          "02"}},
        {"18 port control",
         [](Model& m) {
             return m.setPortControl({0, true, true, false, 2}, {2, false, false, false, 4},
                                     {0, false, false, false, 0});
         },
         "1,7",
         {"1,7,00010001"
          "26"
          "C0"
          "00"}},
        {"22 user", [](Model& m) { return m.setUser(2, "MATE", "0420", 1, 2, false); }, "1,9", {}},
        {"23 auto disconnect",
         [](Model& m) {
             return m.setAutoDisconnect({240, 0, 5, 10, 0, 4, 240});
         },
         "1,10",
         {"1,10,00010001"
          "F0"
          "00"
          "05"
          "0A"
          "00"
          "04"
          "F0"}},
        {"30..38 test config",
         [](Model& m) {
             m.setHpaOutput(false);
             m.setStepTrack(true);
             m.setServoSwitch(false);
             m.setRateSense(true);
             return m.setAduMode(1) && m.setTestElevation(90) && m.setTestAzimuth(0) && m.setTestHeading(1) &&
                    m.setTestDateTimePosition(false, {2255, 12, 31, 23, 59, 59}, 324000, -648000);
         },
         "1,12",
         {"1,12,00010001"
          "15"
          "5A"
          "0000"
          "0001"
          "08CF"
          "0C"
          "1F"
          "17"
          "3B"
          "3B"
          "5A"
          "00"
          "00"
          "FF4C"
          "00"
          "00"}},
        {"43 and 44 profile",
         [](Model& m) {
             return m.setProfileName(1, "NEW") && m.setProfileAccess(1, 2, "u", "p", Model::ipv4(1, 2, 3, 4)) &&
                    m.setProfileApn(1, "a.b");
         },
         "1,14,1",
         {"1,14,00010002"
          "01"
          "02"
          "4E4557" +
              zeros(8) + "75" + zeros(20) + "70" + zeros(20) +
              "01"
              "01020304",
          "1,14,00020002"
          "01"
          "00"
          "03"
          "03"
          "612E62"}},
        {"44 back to dynamic",
         [](Model& m) { return m.setProfileAccess(4, 1, "", "", std::nullopt); },
         "1,14,4",
         {"1,14,00010001"
          "04"
          "01"
          "56504E" +
          zeros(8) + zeros(21) + zeros(21) + "00"}},
        {"45 streaming ALA without second address",
         [](Model& m) {
             return m.setAla(3, 5, Model::ipv4(192, 168, 128, 40), std::nullopt, std::pair{5, 0});
         },
         "1,15,3",
         {"1,15,00010001"
          "03"
          "01"
          "05"
          "05"
          "00"
          "C0A88028"
          "00000000"}},
        {"45 standard ALA drops the rates",
         [](Model& m) { return m.setAla(2, 3, Model::ipv4(192, 168, 128, 30), std::nullopt, std::nullopt); },
         "1,15,2",
         {"1,15,00010001"
          "02"
          "01"
          "03"
          "FFFF"
          "C0A8801E"
          "00000000"}},
        {"45 disable",
         [](Model& m) { return m.disableAla(1); },
         "1,15,1",
         {"1,15,00010001"
          "01"
          "00"}},
        {"48 ACA",
         [](Model& m) { return m.setAca(1, false, 0, 1, 0, 1); },
         "1,16,1",
         {"1,16,00010001"
          "01"
          "00"
          "00000000"
          "01"
          "01"
          "0000"}},
        {"39 alarm pack",
         [](Model& m) {
             m.currentAlarm = alarmEntry(1, 1);
             m.clearAlarmPack();
             return true;
         },
         "1,4,0",
         {"1,4,00000000"}},
        {"14 call log",
         [](Model& m) {
             m.logCall(voiceCall(Model::Sent, "1", 1));
             m.clearCallLog();
             return true;
         },
         "1,2,0,2",
         {"1,2,0,2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = settingsFixture();
        ASSERT_TRUE(c.apply(m));
        const Lines lines = R::answerRequest(m, c.request);
        if (!c.expected.isEmpty())
            EXPECT_TEXT(lines, c.expected);
        else if (QByteArray(c.request) == "1,1")
            EXPECT_TEXT(lines[0].mid(4 + 80, 4), "04CE"); // 123.0
        else
            EXPECT_TEXT(lines[1], "1,9,00020032"
                                  "02"
                                  "4D415445" +
                                      zeros(7) +
                                      "00040200"
                                      "01"
                                      "02"
                                      "00");
    }
}

TEST(SimBoardMutators, PortHandsetEthernetAndOptionSets)
{
    Model m = settingsFixture();
    ASSERT_TRUE(m.setIsdnMsn({"", "1", "123456789012345", ""}));
    ASSERT_TRUE(m.setHandset(0, 4, 1, 3, 6, false));
    ASSERT_TRUE(m.setEthernet(Model::ipv4(10, 0, 0, 5), 16, false, 200, 50));
    EXPECT_TEXT(R::port(m), Lines{"1,8,00010001" + fs(16) + "1" + fs(15) + "123456789012345F" + fs(16) +
                                  "04"
                                  "31"
                                  "06"
                                  "0A000005"
                                  "10"
                                  "00"
                                  "0A0000C8"
                                  "32"});

    ASSERT_TRUE(m.setOptionTel({Model::OptionTel{{1, true, true, true, 3}, 240}, {}, {}, {}}));
    m.setOptionBuzzer({});
    ASSERT_TRUE(m.setOptionButtons({0, ""}, {6, "+8135"}));
    ASSERT_TRUE(m.setGpsOutput(3));
    ASSERT_TRUE(m.setDiagnosticOutput(1));
    ASSERT_TRUE(m.setOptionIp(Model::ipv4(172, 16, 0, 1), 20));
    EXPECT_TEXT(R::option(m), Lines{"1,11,00010001"
                                    "3F"
                                    "00"
                                    "00"
                                    "00"
                                    "F0"
                                    "00"
                                    "00"
                                    "00"
                                    "00"
                                    "00"
                                    "03"
                                    "01"
                                    "AC100001"
                                    "14"
                                    "00" +
                                    fs(22) +
                                    "C5"
                                    "C8135" +
                                    fs(17)});
}

TEST(SimBoardMutators, SatelliteAndTxAlarm)
{
    Model m = settingsFixture();
    m.status.txAlarm = 3;
    m.resetTxAlarm();
    ASSERT_TRUE(m.setSatellite(-98.0));
    Lines lines = R::mesData(m);
    EXPECT_TEXT(lines[0].mid(4 + 24, 4), "FC2C");
    EXPECT_TEXT(lines[0].mid(4 + 78, 2), "00");
    EXPECT_FALSE(m.status.satelliteAuto);
    // AUTO stays on the satellite in use.
    ASSERT_TRUE(m.setSatellite(0.0));
    EXPECT_TRUE(m.status.satelliteAuto);
    EXPECT_TEXT(R::mesData(m)[0].mid(4 + 24, 4), "FC2C");
}

TEST(SimBoardMutators, DeleteClearAndRomClear)
{
    Model m = settingsFixture();
    ASSERT_TRUE(m.deleteUser(1));
    EXPECT_TEXT(R::userTable(m)[0], "1,9,00010032"
                                    "01" +
                                        zeros(11) +
                                        "FFFFFFFF"
                                        "00"
                                        "00"
                                        "00");
    EXPECT_TEXT(R::userTable(m)[2].mid(12, 2), "03");
    EXPECT_NE(R::userTable(m)[2].mid(36, 8), "FFFFFFFF");
    m.clearUsers();
    for (const QByteArray& line : R::userTable(m))
        EXPECT_TEXT(line.mid(4 + 8 + 2 + 22, 8), "FFFFFFFF");

    m = settingsFixture();
    m.logCall(voiceCall(Model::Sent, "1", 1));
    m.currentAlarm = alarmEntry(1, 1);
    m.clearAllRom();
    EXPECT_TEXT(R::callLog(m, 0, 1), Lines{"1,2,0,1"});
    EXPECT_TEXT(R::alarmPack(m, 0), Lines{"1,4,00000000"});
    EXPECT_TEXT(R::ala(m, 2), Lines{"1,15,00010001"
                                    "02"
                                    "00"});
    EXPECT_TEXT(R::port(m)[0].mid(4 + 8 + 64 + 6, 8), "C0A88064"); // the LAN address survives
    EXPECT_TEXT(R::userTable(m)[0].mid(4 + 8 + 2 + 22, 8), "FFFFFFFF");
}

TEST(SimBoardMutators, OutOfRangeArgumentsAreRefusedAndChangeNothing)
{
    const Model original = settingsFixture();
    struct Case {
        const char* name;
        std::function<bool(Model&)> apply;
    } cases[] = {
        {"heading 360", [](Model& m) { return m.setHeading(360); }},
        {"heading -1", [](Model& m) { return m.setHeading(-1); }},
        {"satellite 180.1", [](Model& m) { return m.setSatellite(180.1); }},
        {"SMS validity 6", [](Model& m) { return m.setSmsSettings(6, 0, true); }},
        {"setup year 1999", [](Model& m) { return m.applySetup(1999, 1, 1, 0, true); }},
        {"setup offset -65", [](Model& m) { return m.applySetup(2020, 1, 1, -65, true); }},
        {"tracking 5", [](Model& m) { return m.setTracking(5); }},
        {"reception 5",
         [](Model& m) {
             return m.setPortControl({}, {0, false, false, false, 5}, {});
         }},
        {"MSN with a letter",
         [](Model& m) {
             return m.setIsdnMsn({"12a", "", "", ""});
         }},
        {"MSN of 16 digits",
         [](Model& m) {
             return m.setIsdnMsn({"1234567890123456", "", "", ""});
         }},
        {"ring tone 7", [](Model& m) { return m.setHandset(1, 1, 1, 1, 7, true); }},
        {"prefix 31", [](Model& m) { return m.setEthernet(1, 31, true, 1, 1); }},
        {"user 51", [](Model& m) { return m.setUser(51, "A", "1234", 0, 0, false); }},
        {"user 0", [](Model& m) { return m.setUser(0, "A", "1234", 0, 0, false); }},
        {"code of 3", [](Model& m) { return m.setUser(2, "A", "123", 0, 0, false); }},
        {"profile right 7", [](Model& m) { return m.setUser(2, "A", "1234", 7, 0, false); }},
        {"delete 51", [](Model& m) { return m.deleteUser(51); }},
        {"AD 241",
         [](Model& m) {
             return m.setAutoDisconnect({241, 0, 0, 0, 0, 0, 0});
         }},
        {"AD mode 5",
         [](Model& m) {
             return m.setAutoDisconnect({0, 0, 0, 0, 0, 5, 0});
         }},
        {"button terminal 7",
         [](Model& m) {
             return m.setOptionButtons({7, "1"}, {});
         }},
        {"dial of 23",
         [](Model& m) {
             return m.setOptionButtons({1, QByteArray(23, '1')}, {});
         }},
        {"GPS 4", [](Model& m) { return m.setGpsOutput(4); }},
        {"option prefix 7", [](Model& m) { return m.setOptionIp(1, 7); }},
        {"test latitude",
         [](Model& m) {
             return m.setTestDateTimePosition(true, {2020, 1, 1}, 324001, 0);
         }},
        {"test month 13",
         [](Model& m) {
             return m.setTestDateTimePosition(true, {2020, 13, 1}, 0, 0);
         }},
        {"ADU mode 3", [](Model& m) { return m.setAduMode(3); }},
        {"elevation 91", [](Model& m) { return m.setTestElevation(91); }},
        {"azimuth 360", [](Model& m) { return m.setTestAzimuth(360); }},
        {"APN of 61", [](Model& m) { return m.setProfileApn(1, QByteArray(61, 'a')); }},
        {"profile name of 11", [](Model& m) { return m.setProfileName(1, "ABCDEFGHIJK"); }},
        {"APN type 3", [](Model& m) { return m.setProfileAccess(1, 3, "", "", std::nullopt); }},
        {"ALA entry 4", [](Model& m) { return m.setAla(4, 1, 1, std::nullopt, std::nullopt); }},
        {"ALA rate 6",
         [](Model& m) {
             return m.setAla(1, 1, 1, std::nullopt, std::pair{6, 0});
         }},
        {"ACA count 0", [](Model& m) { return m.setAca(1, true, 1, 0, 1, 1); }},
        {"ACA profile 0", [](Model& m) { return m.setAca(1, true, 1, 1, 1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = original;
        EXPECT_FALSE(c.apply(m));
        EXPECT_TEXT(allRecords(m), allRecords(original));
    }
}

} // namespace
