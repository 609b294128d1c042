/*
 * Feeds hand-built hexadecimal records to the status handlers and checks what lands in the stores,
 * the log and the shell. The helpers build a record from its header, a part and a total word,
 * followed by the body; a test then cuts or alters that text to reach an edge case. The fixture
 * tests go through the On… handlers, which keep track of multi-part transfers between calls, so
 * the order in which a test sends its parts matters. The later tests call the Read… functions
 * directly on a reader placed behind the header, where a record that is too short comes back as an
 * empty optional.
 */
#include "ibproto/StatusRecords.h"
#include "PrintQt.h"
#include "core/EventLog.h"
#include "core/Messages.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/RecordReader.h"
#include "ibproto/SatelliteName.h"
#include "support/RecordsFixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <set>

namespace {

using RecordHex::hexByte;
using RecordHex::hexChars;
using RecordHex::hexWord;

// A MES DATA part 1 text, field by field.
struct Part1 {
    // The defaults make a valid, ready record, so a test changes just the fields it is about. The
    // 16-character text keeps its trailing blanks because the handler stores them as sent.
    int year = 2021, month = 3, day = 3, hour = 14, minute = 5, second = 9;
    int flags = 0x00;
    int satellite = 1435;
    // Satellite longitudes are signed tenths of a degree: -980 is 98.0 West and 1435 is 143.5
    // East. 0x7FFF is 32767 and lies outside +-1800, so the default record has three countable
    // satellites out of four.
    int list[4] = {-980, 249, 1435, 0x7FFF};
    QString text = QStringLiteral("CS PS READY     ");
    // EIRP, heading and bearing are tenths as well: 150 is read as 15.0 and 1234 as 123.4. The
    // default bearing, 3600, is the first value that counts as unknown and is stored as -1.0.
    int eirp = 150, txAlarm = 0, heading = 1234, bearing = 3600;
    int masks = 2; // 0, 1 or 2 mask words
    // Bit n of a mask sets entry n of the saturation flags. 0x0006 sets uplink entries 1 and 2 and
    // leaves 3 clear; 0x0800 sets downlink entry 11.
    int uplink = 0x0006, downlink = 0x0800;

    // Joins the fields in the order in which the reader takes them. The header uses 8 digits, the
    // date and time 14, the flags 2, the satellite 4 and the list 16, so the text begins at digit
    // 44. Tests that cut the result by length rely on these widths, so a change to the layout
    // moves their cuts.
    QString build() const
    {
        QString t = hexWord(1) + hexWord(2) + hexWord(year) + hexByte(month) + hexByte(day) + hexByte(hour) +
                    hexByte(minute) + hexByte(second) + hexByte(flags) + hexWord(satellite);
        for (int v : list)
            t += hexWord(v);
        t += hexChars(text) + hexByte(eirp) + hexByte(txAlarm) + hexWord(heading) + hexWord(bearing);
        if (masks >= 1)
            t += hexWord(uplink);
        // The mask words come last and may be missing, so leaving them out still gives a complete
        // record. With masks at 1 just the uplink word is present, which the reader treats as if
        // neither had been sent.
        if (masks >= 2)
            t += hexWord(downlink);
        return t;
    }
};

// The handler object is built from the base fixture's context, which exists before this member is
// constructed. GoogleTest makes a new fixture for each test, so the position inside a transfer
// never carries over from one test to the next.
class StatusRecordsTest : public CRecordsFixture {
  protected:
    CStatusRecords records{context};
};

TEST(RecordReader, FieldsAndTheFirstBadOneStopsEverything)
{
    // One string holds fields of different widths back to back, so each read also proves that the
    // one before it consumed the right number of digits. After the dword, for example, the word
    // must be 0012 and leave 34ABCDEF for the digit field.
    CRecordReader r(u"01ff8000FFFF0000001234ABCDEFxyz");
    int b = 0, w = 0, sw = 0;
    quint32 dw = 0;
    QString digits;
    EXPECT_TRUE(r.byte(b));
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(r.byte(b));
    EXPECT_EQ(b, 255); // lower-case hex
    EXPECT_TRUE(r.signedWord(sw));
    EXPECT_EQ(sw, -32768);
    EXPECT_TRUE(r.dword(dw));
    EXPECT_EQ(dw, 0xFFFF0000u);
    EXPECT_TRUE(r.word(w));
    EXPECT_EQ(w, 0x0012);
    // Digit fields use the hex letters as further characters: A is P, B a blank, C plus, D minus
    // and E a point. F is filler and adds nothing, so the eight digits 34ABCDEF give seven
    // characters.
    EXPECT_TRUE(r.digits(8, digits));
    EXPECT_EQ(digits, QStringLiteral("34P +-."));
    QString plain;
    EXPECT_TRUE(r.plain(3, plain));
    EXPECT_EQ(plain, QStringLiteral("xyz"));
    EXPECT_FALSE(r.byte(b)); // nothing left

    // 12 is read, then G4 fails because G is no hex digit. The failure sticks: later reads return
    // false as well and leave their output as it was, which the 99 shows. A caller can therefore
    // read several fields in a row and test for success once at the end.
    CRecordReader bad(u"12G4");
    EXPECT_TRUE(bad.byte(b));
    EXPECT_FALSE(bad.byte(b));
    EXPECT_FALSE(bad.ok());
    b = 99;
    EXPECT_FALSE(bad.byte(b));
    EXPECT_EQ(b, 99);
}

TEST(SatelliteNameTest, Windows)
{
    // The rows sit on or near the edges of the named regions: -99.0 still belongs to AMER while
    // -99.1 has no name and gets dashes. 180.0 is still a longitude and is written as East; 200.0
    // is none and gives an empty string.
    const struct {
        double longitude;
        const char* name;
    } cases[] = {{-98.0, "AMER W 98.0"},  {-99.0, "AMER W 99.0"},
                 {-99.1, "---- W 99.1"},  {24.9, "EMEA E 24.9"},
                 {23.9, "EMEA E 23.9"},   {143.5, "APAC E 143.5"},
                 {63.9, "MEAS E 63.9"},   {0.0, "---- E 0.0"},
                 {180.0, "---- E 180.0"}, {200.0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(SatelliteName(c.longitude), QString::fromLatin1(c.name)) << c.longitude;
    // A longitude from a record is a word divided by ten, so the edge of a region has to hold for
    // the computed quotient and not just for the literal.
    EXPECT_EQ(SatelliteName(-990 / 10.0), QStringLiteral("AMER W 99.0"));
}

TEST_F(StatusRecordsTest, MesDataPart1)
{
    // This is the first record of the test. It turns readiness on, which is why the shell is told
    // to update the login status exactly once.
    records.OnMesData(Part1().build());
    const MesStatus& s = ibStore.status;
    EXPECT_EQ(s.year, 2021);
    EXPECT_EQ(s.second, 9);
    EXPECT_TRUE(s.ready);
    EXPECT_DOUBLE_EQ(s.satelliteLongitude, 143.5);
    EXPECT_EQ(s.satelliteCount, 3); // 0x7FFF is out of range
    EXPECT_DOUBLE_EQ(s.satellites[0], -98.0);
    EXPECT_EQ(s.text, QStringLiteral("CS PS READY     "));
    EXPECT_DOUBLE_EQ(s.eirp, 15.0);
    EXPECT_DOUBLE_EQ(s.heading, 123.4);
    EXPECT_DOUBLE_EQ(s.bearing, -1.0);
    EXPECT_TRUE(s.uplinkSaturated[1]);
    EXPECT_TRUE(s.uplinkSaturated[2]);
    EXPECT_FALSE(s.uplinkSaturated[3]);
    EXPECT_TRUE(s.downlinkSaturated[11]);
    EXPECT_EQ(s.state, NotReceived); // only part 2 completes the record
    EXPECT_EQ(shell.calls, QStringList{"UpdateLoginStatus"});
}

// A word of 3600 or more tenths of a degree is no direction: the terminal
// does not know it.
TEST_F(StatusRecordsTest, HeadingAndBearingWords)
{
    const struct {
        int word;
        double degrees;
    } cases[] = {{0, 0.0}, {1, 0.1}, {3599, 359.9}, {3600, -1.0}, {3601, -1.0}, {0xFFFF, -1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Part1 part;
        part.heading = c.word;
        part.bearing = c.word;
        records.OnMesData(part.build());
        EXPECT_DOUBLE_EQ(ibStore.status.heading, c.degrees);
        EXPECT_DOUBLE_EQ(ibStore.status.bearing, c.degrees);
    }
}

TEST_F(StatusRecordsTest, MesDataPart1EdgeCases)
{
    // A good record first, so that the later checks can tell a value that was kept from one that
    // was never set. The recorded calls are cleared because this record already caused a login
    // update.
    records.OnMesData(Part1().build());
    shell.calls.clear();

    // Month 13 makes the date invalid, yet the record itself is whole. The handler skips the date
    // alone and stores the other fields, so EIRP 99 becomes 9.9 while the month stays at 3 from
    // the record before.
    Part1 badMonth;
    badMonth.month = 13;
    badMonth.eirp = 99;
    badMonth.heading = 3599;
    badMonth.masks = 0;
    records.OnMesData(badMonth.build());
    EXPECT_EQ(ibStore.status.month, 3); // the date stays
    EXPECT_TRUE(logText().contains("[HIGH] [MES DATA] date is out of range."));
    EXPECT_DOUBLE_EQ(ibStore.status.eirp, 9.9); // the rest is still stored
    EXPECT_DOUBLE_EQ(ibStore.status.heading, 359.9);
    EXPECT_FALSE(ibStore.status.uplinkSaturated[1]); // no masks: all clear
    EXPECT_TRUE(shell.calls.isEmpty());              // readiness did not change

    Part1 notReady;
    // The flag 0x10 takes readiness away. The terminal was ready until now, so this is a change
    // and the shell hears of it, unlike after the record above.
    notReady.flags = 0x10;
    records.OnMesData(notReady.build());
    EXPECT_FALSE(ibStore.status.ready);
    EXPECT_EQ(shell.calls, QStringList{"UpdateLoginStatus"});

    // Cut to 60 digits, this record still holds a complete date, satellite and list, since those
    // end at digit 44. Had the handler stored fields while reading, month 7 or longitude 10.0
    // would show up in the store.
    Part1 other; // differs from what is stored in every field up to the cut
    other.month = 7;
    other.satellite = 100;
    other.list[0] = 500;
    const struct {
        QString text;
        const char* logged;
    } rejects[] = {
        {hexWord(1) + hexWord(3), "[MES DATA] illegal data header"},
        {hexWord(1), "[MES DATA] illegal data header"},
        {hexWord(3) + hexWord(2), "[MES DATA] illegal CNT"},
        {other.build().left(60), "[MES DATA] C1 illegal data"},
        {hexWord(2) + hexWord(2) + QStringLiteral("0201"), "[MES DATA] C2 illegal data"},
    };
    // A copy and not a reference: the handler writes to the status in place, so a reference would
    // compare the record with itself.
    const MesStatus before = ibStore.status;
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.logged);
        records.OnMesData(c.text);
        EXPECT_TRUE(logText().contains(c.logged));
        // A rejected part stores nothing of what it read before the fault.
        const MesStatus& s = ibStore.status;
        EXPECT_EQ(s.month, before.month);
        EXPECT_EQ(s.text, before.text);
        EXPECT_DOUBLE_EQ(s.satelliteLongitude, before.satelliteLongitude);
        EXPECT_EQ(s.satellites, before.satellites);
        EXPECT_EQ(s.satelliteCount, before.satelliteCount);
        EXPECT_DOUBLE_EQ(s.eirp, before.eirp);
        EXPECT_EQ(s.csCall.present, before.csCall.present);
        EXPECT_EQ(s.positionFix, before.positionFix);
        EXPECT_EQ(s.state, before.state);
    }
}

TEST_F(StatusRecordsTest, MesDataPart2)
{
    records.OnMesData(Part1().build());
    // The first byte of each half gives the hemisphere, 1 meaning South or West, followed by
    // degrees, minutes and seconds. The latitude is 35 + 41/60 + 30/3600 = 35.6917 North; the
    // longitude is 139 + 30/60 = 139.5 West, stored as -139.5.
    const QString position =
        hexByte(0) + hexByte(35) + hexByte(41) + hexByte(30) + hexByte(1) + hexByte(139) + hexByte(30) + hexByte(0);
    // FF in the service byte means that there is no circuit-switched call, and the call words
    // after it are zero. The four satellite words go to indexes 4 to 7, behind those of part 1.
    // -2000 is beyond +-1800 and not counted, so part 2 adds three.
    records.OnMesData(hexWord(2) + hexWord(2) + "FF" + "00" + hexWord(0) + hexWord(0) + hexWord(0) + hexWord(240) +
                      hexWord(-975) + hexWord(-2000) + hexWord(630) + position);
    const MesStatus& s = ibStore.status;
    EXPECT_FALSE(s.csCall.present);
    EXPECT_EQ(s.satelliteCount, 3 + 3);
    EXPECT_DOUBLE_EQ(s.satellites[5], -97.5);
    EXPECT_TRUE(s.positionFix);
    EXPECT_NEAR(s.latitude, 35.6917, 1e-4);
    EXPECT_NEAR(s.longitude, -139.5, 1e-9);
    EXPECT_EQ(s.state, Complete);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("UpdateMesCont false")));

    // Cut after two satellite words: entries 7 and 8 stay, the position too.
    records.OnMesData(hexWord(2) + hexWord(2) + "02" + "01" + hexWord(16) + hexWord(3) + hexWord(25) + hexWord(1000) +
                      hexWord(1001));
    EXPECT_TRUE(s.csCall.present);
    EXPECT_EQ(s.csCall.service, 2);
    EXPECT_EQ(s.csCall.seconds, 25);
    EXPECT_DOUBLE_EQ(s.satellites[4], 100.0);
    EXPECT_DOUBLE_EQ(s.satellites[5], 100.1);
    // -200.0 is the third word of the earlier part 2. It was stored at its place although it is
    // not a valid longitude, so an index always matches the position in the record and the count
    // alone leaves such entries out.
    EXPECT_DOUBLE_EQ(s.satellites[6], -200.0);
    EXPECT_NEAR(s.longitude, -139.5, 1e-9);
    EXPECT_EQ(s.state, Complete);
}

// Builds one call log part: header, type byte, 2021-12-31 10:30:00 in six bytes, terminal code 1,
// satellite, cause 16, 60 as duration, an address, QoS 3 and the text as plain characters. The
// type byte has the call type in its high digit and the direction in its low one, 0 for received
// and 1 for sent. The fixed fields take 50 digits, so a cut to 40 ends right behind the duration.
QString callLogPart(int part, int total, int type, const QString& text = QStringLiteral("+4412345"))
{
    return hexWord(part) + hexWord(total) + hexByte(type) + "150C1F0A1E00" + "01" + hexWord(1435) + hexWord(16) +
           "0000003C" + "0A000001" + "03" + text;
}

TEST_F(StatusRecordsTest, CallLogTransfers)
{
    // The second argument of the index picks the list: 0 for received, 1 for sent and 2 for both
    // directions. The same numbers are passed to OnCallLog.
    auto& recv = ibStore.callLog[CIbStore::CallLogIndex(0, 0)];
    auto& both = ibStore.callLog[CIbStore::CallLogIndex(0, 2)];
    records.OnCallLog(0, 0, callLogPart(1, 3, 0x00));
    records.OnCallLog(0, 0, callLogPart(2, 3, 0x00));
    EXPECT_EQ(recv.state, PartlyReceived);
    // The last part brings a text of more than 24 characters, which is stored cut to 24 and does
    // not stop the transfer from completing.
    records.OnCallLog(0, 0, callLogPart(3, 3, 0x00, QStringLiteral("a-text-much-longer-than-24-characters")));
    EXPECT_EQ(recv.state, Complete);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("UpdateCallLog true")));
    const auto& first = recv.entries[0];
    EXPECT_TRUE(first.valid);
    EXPECT_EQ(first.year, 2021);
    EXPECT_EQ(first.month, 12);
    EXPECT_EQ(first.satelliteTenths, 1435);
    EXPECT_EQ(first.durationOrSize, 60u);
    EXPECT_EQ(first.userCodeOrAddress, 0x0A000001u);
    EXPECT_EQ(first.text, QStringLiteral("+4412345"));
    EXPECT_EQ(recv.entries[2].text.size(), 24);
    EXPECT_TRUE(both.entries[2].valid); // VOICE/BOTH filled alongside
    // Entries written along with a RECV transfer do not complete the combined list, because
    // nothing has shown yet that the sent calls are in it.
    EXPECT_NE(both.state, Complete);

    // Out of order: notice, dropped; part 1 is taken again afterwards.
    records.OnCallLog(1, 1, callLogPart(1, 5, 0x11));
    records.OnCallLog(1, 1, callLogPart(2, 5, 0x11));
    records.OnCallLog(1, 1, callLogPart(5, 5, 0x11));
    EXPECT_EQ(shell.notices(), std::vector<int>{7001});
    EXPECT_FALSE(ibStore.callLog[CIbStore::CallLogIndex(1, 1)].entries[4].valid);
    records.OnCallLog(1, 1, callLogPart(1, 1, 0x11));
    EXPECT_EQ(ibStore.callLog[CIbStore::CallLogIndex(1, 1)].state, Complete);

    records.OnCallLog(0, 1, callLogPart(1, 1, 0x00)); // a received call in the SEND list
    EXPECT_TRUE(logText().contains("[CALLOG] mismatch type"));
    records.OnCallLog(7, 0, callLogPart(1, 1, 0x70));
    EXPECT_TRUE(logText().contains("[CALLOG] illegal data type"));
    // 30 digits end inside the cause word, so the header and the type are good and the entry is
    // not.
    records.OnCallLog(0, 0, callLogPart(1, 1, 0x00).left(30));
    EXPECT_TRUE(logText().contains("[CALLLOG] illegal data"));
    records.OnCallLog(0, 0, callLogPart(1, 0, 0x00));
    EXPECT_TRUE(logText().contains("[CALLLOG] illegal header value"));
}

TEST_F(StatusRecordsTest, ABrokenCallLogTransferIsReportedOnce)
{
    // Each row breaks a running transfer in another way, and each must end alike: one notice, and
    // silence about the parts that still follow. The cut to 40 digits loses the address, the QoS
    // byte and the text.
    const struct {
        const char* name;
        QString badPart; // part 2 of 3 of VOICE/SEND
    } cases[] = {
        {"header missing", hexByte(0)},
        {"a received call in the SEND list", callLogPart(2, 3, 0x00)},
        {"cut before the QoS byte", callLogPart(2, 3, 0x01).left(40)},
        {"part beyond its total", callLogPart(2, 1, 0x01)},
        {"out of order", callLogPart(3, 3, 0x01)},
    };
    auto& send = ibStore.callLog[CIbStore::CallLogIndex(0, 1)];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell.posted.clear();
        shell.calls.clear();
        // The last round left this list complete. It is reset so that a failed transfer can be
        // told apart from an older one that succeeded.
        send.state = 0;
        records.OnCallLog(0, 1, callLogPart(1, 3, 0x01));
        records.OnCallLog(0, 1, c.badPart);
        records.OnCallLog(0, 1, callLogPart(3, 3, 0x01)); // the rest of the broken transfer: no second notice
        EXPECT_EQ(shell.notices(), std::vector<int>{7001});
        EXPECT_NE(send.state, Complete);
        EXPECT_FALSE(shell.calls.contains(QStringLiteral("UpdateCallLog true")));
        // The next transfer starts afresh.
        for (int p = 1; p <= 3; ++p)
            records.OnCallLog(0, 1, callLogPart(p, 3, 0x01));
        EXPECT_EQ(send.state, Complete);
        EXPECT_EQ(shell.notices(), std::vector<int>{7001});
    }

    // A new call reported into the complete logs is no transfer: a bad one
    // is only logged.
    shell.posted.clear();
    // 101 of 101 lies behind the 100 places of a list and announces a single new call. The first
    // report has the wrong direction for the SEND list and the second is cut short; neither
    // belongs to a transfer that the user could be waiting for.
    records.OnCallLog(0, 1, callLogPart(101, 101, 0x00));
    records.OnCallLog(0, 1, callLogPart(101, 101, 0x01).left(40));
    EXPECT_TRUE(shell.notices().empty());
    // Nor is a report for a list that does not exist.
    records.OnCallLog(7, 0, callLogPart(1, 1, 0x70));
    EXPECT_TRUE(shell.notices().empty());
}

TEST_F(StatusRecordsTest, NewCallGoesFirstIntoCompleteListsOnly)
{
    auto& recv = ibStore.callLog[CIbStore::CallLogIndex(0, 0)];
    auto& both = ibStore.callLog[CIbStore::CallLogIndex(0, 2)];
    // Each text is the number of its part, so the position of an entry can be read from its
    // content: before the new call, index 0 holds 1 and index 99 holds 100.
    for (int p = 1; p <= 100; ++p)
        records.OnCallLog(0, 0, callLogPart(p, 100, 0x00, QString::number(p)));
    ASSERT_EQ(recv.state, Complete);
    ASSERT_NE(both.state, Complete);
    shell.calls.clear();
    records.OnCallLog(0, 0, callLogPart(101, 101, 0x00, QStringLiteral("new")));
    EXPECT_EQ(recv.entries[0].text, QStringLiteral("new"));
    EXPECT_EQ(recv.entries[1].text, QStringLiteral("1"));
    EXPECT_EQ(recv.entries[99].text, QStringLiteral("99")); // 100 fell off
    EXPECT_EQ(both.entries[0].text, QStringLiteral("1"));   // incomplete: untouched
    EXPECT_TRUE(shell.calls.isEmpty());

    // An empty text stands for a list without any calls, so that list counts as complete at once.
    records.OnCallLog(2, 1, QString());
    EXPECT_EQ(ibStore.callLog[CIbStore::CallLogIndex(2, 1)].state, Complete);
}

TEST_F(StatusRecordsTest, SelfTestAndVersions)
{
    // The byte 10 has its high digit set, which means a handset fault; the low digit is 0, so the
    // ADE is in order.
    records.OnSelfTest(hexWord(1) + hexWord(1) + "10");
    EXPECT_TRUE(ibStore.selfTest.adeOk);
    EXPECT_FALSE(ibStore.selfTest.handsetOk);
    EXPECT_EQ(ibStore.selfTest.state, Complete);
    // The three faults are, in this order, a missing total word, a total of 2 where a single part
    // is expected, and no result byte. None of them may touch the result stored above.
    records.OnSelfTest(hexWord(1));
    records.OnSelfTest(hexWord(1) + hexWord(2) + "00");
    records.OnSelfTest(hexWord(1) + hexWord(1));
    for (const char* text :
         {"[SELF TEST] header is not exist", "[SELF TEST] illegal header", "[SELF TEST] illegal data"})
        EXPECT_TRUE(logText().contains(text)) << text;
    EXPECT_TRUE(ibStore.selfTest.adeOk); // the rejected records changed nothing
    EXPECT_FALSE(ibStore.selfTest.handsetOk);

    // Most version fields are digit fields of fixed width, padded with F. 1E00FF reads as 1.00
    // because E is the point and the two F add nothing; 22E33 and its filler give 22.33 in the
    // same way.
    records.OnVersions(hexWord(1) + hexWord(2) + "35412345678901FFFFFF" + hexChars(QStringLiteral("SN-00042")) +
                       "0102" + "020304" + "1E00FF" + "111111" + "22E33FFFFFFFFFFF" + "444444");
    const Versions& v = ibStore.versions;
    EXPECT_EQ(v.texts[Versions::Imei], QStringLiteral("35412345678901"));
    EXPECT_EQ(v.texts[Versions::Serial], QStringLiteral("SN-00042"));
    EXPECT_EQ(v.texts[Versions::AdeBoot], QStringLiteral("0102"));
    EXPECT_EQ(v.texts[Versions::IbBoot], QStringLiteral("1.00"));
    EXPECT_EQ(v.texts[Versions::Cm], QStringLiteral("22.33"));
    EXPECT_EQ(v.texts[Versions::OiuMain], QStringLiteral("Unknown"));
    // Part 1 fills its texts straight away, but the state changes only when part 2 of 2 has
    // arrived.
    EXPECT_EQ(v.state, NotReceived);
    records.OnVersions(hexWord(2) + hexWord(2) + "1FFFFFFFFFFFFFFF");
    EXPECT_EQ(v.texts[Versions::OiuBoot], QStringLiteral("1"));
    EXPECT_EQ(v.state, Complete);

    // A part cut short keeps the fields before the cut and leaves the rest;
    // without a header nothing changes.
    records.OnVersions(hexWord(1) + hexWord(2) + "35499999999999FFFFFF" + hexChars(QStringLiteral("SN")));
    EXPECT_EQ(v.texts[Versions::Imei], QStringLiteral("35499999999999"));
    EXPECT_EQ(v.texts[Versions::Serial], QStringLiteral("SN-00042"));
    EXPECT_EQ(v.texts[Versions::AdeBoot], QStringLiteral("0102"));
    records.OnVersions(hexWord(2));
    EXPECT_EQ(v.texts[Versions::OiuBoot], QStringLiteral("1"));
    EXPECT_EQ(v.state, Complete);
}

// A whole part A of the current entry (month byte 0x85) and a whole part B.
QString alarmPartA(int part, int total)
{
    return hexWord(part) + hexWord(total) + "15" + "85" + "03" + "0E" + "05" + "09" + hexByte(-35) + "29" + "1E" +
           "01" + "8B" + "1E" + "00" + "010000" + hexWord(1435) + "07" + hexByte((16 << 3) | 2) + "03" + "01" +
           hexWord(1800) + hexWord(450) + hexWord(900) + hexWord(-25) + hexWord(3) + "32" + "0102" + hexByte(-3) +
           hexWord(1234) + hexWord(150) + hexWord(-2) + "0A" + "0B" + "0C" + hexWord(25) + hexWord(2020) + "02" + "1D" +
           hexByte((2 << 3) | 5) + "02";
}
// The identity fields have 22 digits and then three times 24, filled up with F; a field of nothing
// but F becomes an empty text. The words behind them pack several settings or alarm bits each.
QString alarmPartB(int part, int total)
{
    return hexWord(part) + hexWord(total) + "03" + "4401234567890FFFFFFFFF" + QString(24, u'F') +
           "0123FFFFFFFFFFFFFFFFFFFF" + QString(24, u'F') + "00000003" + hexWord(0x0201) +
           hexWord((1 << 12) | (1 << 10) | (2 << 5) | (1 << 2) | 1) + "11" + "21";
}

TEST_F(StatusRecordsTest, AlarmPack)
{
    // Zero of zero says that there are no entries at all, so the pack is complete without any part
    // A or B.
    records.OnAlarmPack(hexWord(0) + hexWord(0));
    EXPECT_EQ(ibStore.alarmPackState, Complete);

    cmStore.model = ModelMeraL1;
    records.OnAlarmPack(alarmPartA(1, 2));
    // Refers to the entry in the store, so the checks after part B see the new texts through the
    // same name.
    const auto& texts = ibStore.alarmPackCurrent.texts;
    EXPECT_EQ(texts[0], QStringLiteral("03/MAY/2021 14:05:09"));
    EXPECT_EQ(texts[1], QStringLiteral("S 35.41 30"));
    EXPECT_EQ(texts[2], QStringLiteral("E 139.30 00"));
    EXPECT_EQ(texts[29], QStringLiteral("None"));
    EXPECT_EQ(texts[5], QStringLiteral("APAC E 143.5"));
    EXPECT_EQ(texts[56], QStringLiteral("CS PS READY"));
    EXPECT_EQ(texts[30], QStringLiteral("2"));
    EXPECT_EQ(texts[48], QStringLiteral("3D FIX"));
    EXPECT_EQ(texts[37], QStringLiteral("T1Q"));
    EXPECT_EQ(texts[35], QStringLiteral("+0.3"));
    EXPECT_EQ(texts[34], QStringLiteral("-2.5"));
    EXPECT_EQ(texts[39], QStringLiteral("01.02"));
    EXPECT_EQ(texts[47], QStringLiteral("253"));
    EXPECT_EQ(texts[42], QStringLiteral("-2"));
    EXPECT_EQ(texts[43], QStringLiteral("12"));
    EXPECT_EQ(texts[51], QStringLiteral("29/FEB/2020"));
    EXPECT_EQ(texts[49], QStringLiteral("LAN"));
    EXPECT_EQ(texts[50], QStringLiteral("GGA/GSA"));
    EXPECT_EQ(texts[28], QStringLiteral("HDT"));

    records.OnAlarmPack(alarmPartB(2, 2));
    EXPECT_TRUE(ibStore.alarmPackCurrent.valid);
    EXPECT_EQ(texts[52], QStringLiteral("4401234567890"));
    EXPECT_EQ(texts[54], QStringLiteral("0123"));
    EXPECT_EQ(texts[53], QString());
    // Each set bit adds its name and a blank. 00000003 has two bits set and gives two names, as
    // does 0x0201 for the next text; with no bit set the text is NONE.
    EXPECT_EQ(texts[4], QStringLiteral("OCOMM EXGPS "));
    EXPECT_EQ(texts[3], QStringLiteral("GPS FAN "));
    EXPECT_EQ(texts[13], QStringLiteral("GYRO"));
    EXPECT_EQ(texts[14], QStringLiteral("Sync/Step"));
    EXPECT_EQ(texts[17], QStringLiteral("180X"));
    EXPECT_EQ(texts[19], QStringLiteral("1s"));
    EXPECT_EQ(texts[21], QStringLiteral("5s"));
    EXPECT_EQ(texts[7], QStringLiteral("ON"));
    EXPECT_EQ(texts[11], QStringLiteral("ON"));
    EXPECT_EQ(texts[8], QStringLiteral("OFF"));
    EXPECT_EQ(texts[22], QStringLiteral("COMM"));
    EXPECT_EQ(texts[27], QStringLiteral("COMM"));
    EXPECT_EQ(ibStore.alarmPackState, Complete);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("UpdateAlarmPack true")));
}

TEST_F(StatusRecordsTest, AlarmPackBdeTextDependsOnTheModel)
{
    // Both models get the same alarm bits, 00000003, so a difference in text 4 can come from the
    // model alone. Part A ends after the month byte, which is enough to choose the current entry.
    const QString partB = hexWord(2) + hexWord(2) + "03" + QString(22 + 72, u'F') + "00000003" + hexWord(0);
    for (int model : {ModelMeraS1, ModelMeraL1}) {
        cmStore.model = model;
        records.OnAlarmPack(hexWord(1) + hexWord(2) + "1585");
        records.OnAlarmPack(partB);
        EXPECT_EQ(ibStore.alarmPackCurrent.texts[4],
                  model == ModelMeraS1 ? QStringLiteral("NONE") : QStringLiteral("OCOMM EXGPS "));
        EXPECT_EQ(ibStore.alarmPackCurrent.texts[3], QStringLiteral("NONE"));
    }
}

TEST_F(StatusRecordsTest, LoggedAlarmEntriesShiftAndOutOfOrderPartsAreDropped)
{
    // The same two logged pairs are sent twice. The month bytes 03 and 04 lack the top bit, so the
    // pairs go to the logged entries; the rest is the day and a time of midnight, with 0A as the
    // 10th and 0B as the 11th.
    for (int round = 0; round < 2; ++round) {
        records.OnAlarmPack(hexWord(1) + hexWord(4) + "1503" + "0A000000");
        records.OnAlarmPack(hexWord(2) + hexWord(4) + "01");
        records.OnAlarmPack(hexWord(3) + hexWord(4) + "1604" + "0B000000");
        records.OnAlarmPack(hexWord(4) + hexWord(4) + "02");
    }
    // Afterwards the dates read 10/MAR, 11/APR, 11/APR: the second round has its two entries in
    // front and the last of the first round follows.
    EXPECT_EQ(ibStore.alarmPackLogged[0].texts[0].left(6), QStringLiteral("10/MAR"));
    EXPECT_EQ(ibStore.alarmPackLogged[1].texts[0].left(6), QStringLiteral("11/APR"));
    EXPECT_TRUE(ibStore.alarmPackLogged[2].valid); // the first round, moved down
    EXPECT_EQ(ibStore.alarmPackLogged[2].texts[0].left(6), QStringLiteral("11/APR"));

    // Part 3 comes where part 2 is due. The part is dropped and the user gets one notice, as with
    // a broken call log transfer.
    records.OnAlarmPack(hexWord(1) + hexWord(4) + "1503");
    records.OnAlarmPack(hexWord(3) + hexWord(4) + "1503");
    EXPECT_EQ(shell.notices(), std::vector<int>{7001});
}

// A part cut short formats the fields it carries: part A starts its entry
// afresh, part B replaces only the texts it reaches. A part A that cannot say
// which entry it fills changes none.
TEST_F(StatusRecordsTest, AlarmPackPartCutShort)
{
    // The cuts are given as 8 digits of header plus the digits of the body to keep. 18 digits are
    // nine bytes: six for the date and time and three for the latitude.
    const struct {
        const char* name;
        QString text;
        bool partB;
        std::vector<std::pair<int, const char*>> formatted;
        const char* others; // every other text of the entry afterwards
    } cases[] = {
        {"part A without its month byte", alarmPartA(1, 2).left(8 + 2), false, {}, "old"},
        {"part A cut after the latitude",
         alarmPartA(1, 2).left(8 + 18),
         false,
         {{0, "03/MAY/2021 14:05:09"}, {1, "S 35.41 30"}},
         ""},
        {"part B cut after the IMSI",
         alarmPartB(2, 2).left(8 + 2 + 22),
         true,
         {{38, "3"}, {52, "4401234567890"}},
         "old"},
        {"part B with nothing but its header", alarmPartB(2, 2).left(8), true, {}, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every text starts as old, so afterwards a text shows whether it was formatted, cleared
        // or left alone. The logged entry gets a marker of its own to prove that nothing was
        // written there by mistake.
        ibStore.alarmPackCurrent.texts.fill(QStringLiteral("old"));
        ibStore.alarmPackCurrent.valid = false;
        ibStore.alarmPackLogged[0].texts[0] = QStringLiteral("logged");
        // A part B continues the pair its part A began for the current entry.
        records.alarmPackCurrent = c.partB;
        // A part is accepted only under the number that is due next. Without this setting a lone
        // part B would be dropped as out of order before any of it was formatted.
        records.alarmPackNextPart = c.partB ? 2 : 1;
        records.OnAlarmPack(c.text);
        const auto& texts = ibStore.alarmPackCurrent.texts;
        std::set<int> formatted;
        for (const auto& [index, text] : c.formatted) {
            EXPECT_EQ(texts[index], QString::fromLatin1(text)) << index;
            formatted.insert(index);
        }
        for (int i = 0; i < CIbStore::kAlarmPackParameters; ++i)
            if (!formatted.count(i)) {
                EXPECT_EQ(texts[i], QString::fromLatin1(c.others)) << i;
            }
        EXPECT_EQ(ibStore.alarmPackCurrent.valid, c.partB); // only part B makes the entry count
        EXPECT_EQ(ibStore.alarmPackLogged[0].texts[0], QStringLiteral("logged"));
    }
}

TEST_F(StatusRecordsTest, AlarmPackPairsBeyondTenLoggedEntriesAreDropped)
{
    // 22 parts make 11 pairs, one more than the ten logged entries. Each pair uses its own number
    // as month, day and first byte of part B, so the entry at index 9 must show 10/OCT and 10.
    // Pair 11 is dropped, but its parts still count towards the end of the transfer.
    for (int pair = 1; pair <= 11; ++pair) {
        records.OnAlarmPack(hexWord(2 * pair - 1) + hexWord(22) + "15" + hexByte(pair) + hexByte(pair) + "000000");
        records.OnAlarmPack(hexWord(2 * pair) + hexWord(22) + hexByte(pair));
    }
    EXPECT_EQ(ibStore.alarmPackLogged[0].texts[0], QStringLiteral("01/JAN/2021 00:00:00"));
    EXPECT_EQ(ibStore.alarmPackLogged[9].texts[0], QStringLiteral("10/OCT/2021 00:00:00"));
    EXPECT_EQ(ibStore.alarmPackLogged[9].texts[38], QStringLiteral("10"));
    for (const auto& entry : ibStore.alarmPackLogged) {
        EXPECT_TRUE(entry.valid);
        EXPECT_NE(entry.texts[38], QStringLiteral("11"));
    }
    EXPECT_EQ(ibStore.alarmPackState, Complete);
}

TEST_F(StatusRecordsTest, RecOfTheCurrentEntryFeedsTheSignalMeterUntilASignalReport)
{
    std::vector<std::pair<int, int>> computed;
    // Replaces the signal calculation by a recorder, so the test sees when it is called and with
    // what.
    records.setSignalComputation([&](int level, int type) { computed.push_back({level, type}); });
    // The text stops right behind the REC byte, 33, so the value has to be passed on from a part
    // that carries no further fields.
    const QString upToRec = hexWord(1) + hexWord(2) + "1585" + "03" + "0E" + "05" + "09" + "23" + "29" + "1E" + "01" +
                            "8B" + "1E" + "00" + "010000" + hexWord(1435) + "07" + "00" + "03" + "02" + hexWord(0) +
                            hexWord(0) + hexWord(0) + hexWord(0) + hexWord(0) + "33";
    records.OnAlarmPack(upToRec);
    cmStore.signalReceived = true;
    // The same part again, now that a signal report has been received. The live value takes
    // precedence and the calculation must not run a second time.
    records.OnAlarmPack(upToRec);
    EXPECT_EQ(computed, (std::vector<std::pair<int, int>>{{0x33, 3}}));
}

TEST_F(StatusRecordsTest, Events)
{
    // State that a reboot must undo: after a restart neither the readiness nor a call log read
    // earlier can be relied on, so both go back to not received.
    ibStore.status.ready = true;
    ibStore.callLog[0].state = Complete;
    records.OnRebootEvent();
    EXPECT_FALSE(ibStore.status.ready);
    EXPECT_EQ(ibStore.callLog[0].state, NotReceived);
    ASSERT_EQ(shell.posted.size(), 1u);
    EXPECT_EQ(shell.posted[0].message, UM_POPUP);
    EXPECT_EQ(shell.posted[0].wParam, 201);
    EXPECT_EQ(shell.posted[0].lParam, 0x30);

    ibStore.callLog[4].entries[3].valid = true;
    records.OnCallLogCleared();
    EXPECT_FALSE(ibStore.callLog[4].entries[3].valid);
    // An emptied list is known in full, so it counts as complete and need not be read again.
    for (const auto& list : ibStore.callLog)
        EXPECT_EQ(list.state, Complete);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("UpdateCallLog true")));
}

// ---- The readers on their own ----

// A record's text and a reader past its two header words.
struct Body {
    // The text is declared before the reader and so is initialised first, which the reader needs
    // because it is built from the member and not from the argument. The two header words are read
    // just to move past them; their values play no part in these tests.
    explicit Body(QString record) : text(std::move(record)), reader(text)
    {
        int header = 0;
        reader.word(header);
        reader.word(header);
    }
    QString text;
    CRecordReader reader;
};

TEST(StatusReadersTest, MesPart1)
{
    // The rows stand on both sides of each limit. The year 2200 and second 60 are accepted, 2201
    // and 61 are not. Longitudes of +-1800 count and +-1801 do not, which leaves two of four
    // satellites. A bad date empties only the date; the record is still returned.
    const struct {
        const char* name;
        Part1 fields;
        bool dated;
        int satelliteCount;
        double heading;
    } cases[] = {
        {"as sent", Part1(), true, 3, 123.4},
        {"latest date, heading 3599, satellites at +-180",
         [] {
             Part1 p;
             p.year = 2200;
             p.month = 12;
             p.day = 31;
             p.hour = 23;
             p.minute = 59;
             p.second = 60;
             p.heading = 3599;
             p.list[0] = -1800;
             p.list[3] = 1800;
             return p;
         }(),
         true, 4, 359.9},
        {"a year beyond, heading 3600, satellites beyond +-180",
         [] {
             Part1 p;
             p.year = 2201;
             p.heading = 3600;
             p.list[0] = -1801;
             p.list[3] = 1801;
             return p;
         }(),
         false, 2, -1.0},
        {"second 61",
         [] {
             Part1 p;
             p.second = 61;
             return p;
         }(),
         false, 3, 123.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Body r(c.fields.build());
        const std::optional<MesPart1> read = ReadMesPart1(r.reader);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->date.has_value(), c.dated);
        EXPECT_EQ(read->satelliteCount, c.satelliteCount);
        EXPECT_DOUBLE_EQ(read->heading, c.heading);
        EXPECT_DOUBLE_EQ(read->bearing, -1.0); // 3600
        EXPECT_TRUE(read->ready);
        EXPECT_TRUE(read->uplinkSaturated[2]);
        EXPECT_TRUE(read->downlinkSaturated[11]);
    }

    Part1 noMasks;
    noMasks.masks = 1; // only one of the two words: both count as missing
    Body r(noMasks.build());
    const auto read = ReadMesPart1(r.reader);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->uplinkSaturated[2]);
    EXPECT_FALSE(read->downlinkSaturated[11]);

    // Without masks the bearing is the last field, so dropping one digit cuts into it. Unlike the
    // masks it is required, and the whole record is refused.
    Part1 cut;
    cut.masks = 0;
    Body shortOne(cut.build().chopped(1));
    EXPECT_FALSE(ReadMesPart1(shortOne.reader));
}

TEST(StatusReadersTest, MesPart2)
{
    // South 35 degrees 30 minutes is -(35 + 30/60) = -35.5, and East 139 degrees 0 minutes 36
    // seconds is 139 + 36/3600 = 139.01.
    const QString position =
        hexByte(1) + hexByte(35) + hexByte(30) + hexByte(0) + hexByte(0) + hexByte(139) + hexByte(0) + hexByte(36);
    // Only the call fields are required. Satellite words are counted as far as they are complete,
    // and a position lacking its last byte is left out as a whole while everything before it is
    // kept.
    const struct {
        const char* name;
        QString body;
        bool call;
        int satelliteWords;
        bool position;
    } cases[] = {
        {"no call, all there",
         "FF00" + hexWord(0) + hexWord(0) + hexWord(0) + hexWord(1) + hexWord(2) + hexWord(3) + hexWord(4) + position,
         false, 4, true},
        {"a call, one satellite word", "0201" + hexWord(16) + hexWord(3) + hexWord(25) + hexWord(-975), true, 1, false},
        {"position one byte short",
         "0201" + hexWord(16) + hexWord(3) + hexWord(25) + hexWord(1) + hexWord(2) + hexWord(3) + hexWord(4) +
             position.chopped(2),
         true, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Body r(hexWord(2) + hexWord(2) + c.body);
        const auto read = ReadMesPart2(r.reader);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->csCall.present, c.call);
        EXPECT_EQ(read->satelliteWords, c.satelliteWords);
        EXPECT_EQ(read->position.has_value(), c.position);
    }
    Body r(hexWord(2) + hexWord(2) + "FF00" + hexWord(0) + hexWord(0) + hexWord(0) + hexWord(1) + hexWord(2) +
           hexWord(3) + hexWord(4) + position);
    const auto read = ReadMesPart2(r.reader);
    EXPECT_EQ(read->satellites, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_NEAR(read->position->latitude, -35.5, 1e-9);
    EXPECT_NEAR(read->position->longitude, 139.01, 1e-9);

    // The third call word has two of its four digits, so the required fields are incomplete and
    // nothing is returned.
    Body cut(hexWord(2) + hexWord(2) + "0201" + hexWord(16) + hexWord(3) + "00");
    EXPECT_FALSE(ReadMesPart2(cut.reader));
}

TEST(StatusReadersTest, CallLogEntry)
{
    // The text is optional and the QoS byte is not: a record that ends right behind the QoS byte
    // is whole with an empty text, while one that ends before it gives no entry.
    const struct {
        const char* name;
        QString record;
        bool whole;
        int direction;
        const char* text;
    } cases[] = {
        {"received", callLogPart(1, 1, 0x00), true, 0, "+4412345"},
        {"sent, text of 24 characters", callLogPart(1, 1, 0x21, QString(24, u'7')), true, 1,
         "777777777777777777777777"},
        {"text beyond 24 characters", callLogPart(1, 1, 0x21, QString(25, u'7')), true, 1, "777777777777777777777777"},
        {"no text", callLogPart(1, 1, 0x01, QString()), true, 1, ""},
        {"cut before the QoS byte", callLogPart(1, 1, 0x01, QString()).chopped(2), false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Body r(c.record);
        int type = 0;
        // The type byte is read here because ReadCallLogEntry expects it to be consumed already
        // and takes it as an argument, from which it gets the direction.
        ASSERT_TRUE(r.reader.byte(type));
        const auto entry = ReadCallLogEntry(r.reader, type);
        ASSERT_EQ(entry.has_value(), c.whole);
        if (!entry)
            continue;
        EXPECT_TRUE(entry->valid);
        EXPECT_EQ(entry->direction, c.direction);
        EXPECT_EQ(entry->text, QString::fromLatin1(c.text));
        EXPECT_EQ(entry->year, 2021);
        EXPECT_EQ(entry->second, 0);
        EXPECT_EQ(entry->terminalCode, 1);
        EXPECT_EQ(entry->cause, 16);
        EXPECT_EQ(entry->qos, 3);
    }
}

TEST(StatusReadersTest, SelfTest)
{
    // The low digit reports the ADE and the high digit the handset, and any value but 0 is a
    // fault: F0 fails the handset alone. A single digit is not a byte, so it gives no result, as
    // does an empty body.
    const struct {
        const char* body;
        bool whole, ade, handset;
    } cases[] = {
        {"00", true, true, true},  {"01", true, false, true},  {"10", true, true, false},
        {"F0", true, true, false}, {"0", false, false, false}, {"", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Body r(hexWord(1) + hexWord(1) + c.body);
        const auto read = ReadSelfTest(r.reader);
        ASSERT_EQ(read.has_value(), c.whole);
        if (!read)
            continue;
        EXPECT_EQ(read->adeOk, c.ade);
        EXPECT_EQ(read->handsetOk, c.handset);
    }
}

} // namespace
