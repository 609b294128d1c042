/*
 * Checks the functions that turn raw call log entries into table cells, sort orders and an
 * exported text file. Small helpers build a user table and log entries, and tables of cases feed
 * them to the functions of the single columns, with the input shown when a case fails. From there
 * the tests go on to a whole row, the number of shown entries, the comparison of two cell texts
 * and the exported bytes. The service of a call matters in many cases, because it decides whether
 * a value is a duration or a size, and a user code or an address.
 */
#include "texts/CallLogTexts.h"
#include "data/IbStore.h"

#include <gtest/gtest.h>

using namespace CallLogTexts;

namespace {

// Level 0 marks an empty slot, so the default of 1 makes the user count as registered. Pass 0 for
// a slot that keeps its name and code but must not be found.
CIbStore::UserSlot user(const char* name, const char* code, int level = 1)
{
    CIbStore::UserSlot slot;
    slot.level = level;
    slot.name = QLatin1String(name);
    slot.code = QLatin1String(code);
    return slot;
}

// CAPTAIN 1234 in slot 1, COOK 0042 in slot 4, a second 1234 in slot 9 and
// an emptied slot 6 that still holds a code.
Users someUsers()
{
    Users users{};
    users[1] = user("CAPTAIN", "1234", 2);
    users[4] = user("COOK", "0042");
    users[6] = user("GONE", "7777", 0);
    users[9] = user("TWIN", "1234");
    return users;
}

// Marks the entry valid and sets its time alone. The rest keeps the defaults of Entry, and the
// export test relies on them: its second row reads RECV and code 0000 without either being set.
Entry entry(int day, int month, int year, int hour, int minute, int second)
{
    Entry e;
    e.valid = true;
    e.day = day;
    e.month = month;
    e.year = year;
    e.hour = hour;
    e.minute = minute;
    e.second = second;
    return e;
}

constexpr quint32 ipv4(quint32 a, quint32 b, quint32 c, quint32 d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// Months count from 1 to 12. At 0, 13 and 255 the month alone turns into dashes, while day, year
// and time are still printed.
TEST(CallLogTexts, StartTimeNamesTheMonthAndDashesOneOutOfRange)
{
    const struct {
        Entry entry;
        const char* expected;
    } cases[] = {
        {entry(5, 1, 2024, 7, 12, 3), "05/JAN/2024 07:12:03"},
        {entry(31, 12, 2023, 23, 59, 59), "31/DEC/2023 23:59:59"},
        {entry(17, 5, 2024, 0, 0, 0), "17/MAY/2024 00:00:00"},
        {entry(1, 0, 2024, 9, 5, 1), "01/---/2024 09:05:01"},
        {entry(1, 13, 2024, 9, 5, 1), "01/---/2024 09:05:01"},
        {entry(1, 255, 2255, 9, 5, 1), "01/---/2255 09:05:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartTimeText(c.entry), QLatin1String(c.expected)) << c.expected;
}

// A capital F ends a dialled number and takes all that follows with it: 6591234567F12 gives
// 6591234567, and a number of nothing but F gives an empty text. Standard and streaming calls hold
// an access point name in the same field, where an F can be a real letter, so there it stays.
TEST(CallLogTexts, CalledNumberIsCutAtTheFirstFExceptForDataCalls)
{
    const struct {
        int service;
        const char* text;
        const char* expected;
    } cases[] = {
        {Voice, "81354321234FFFFFFFFFFFFF", "81354321234"},
        {Fax, "81338765432FFFF", "81338765432"},
        {Sms, "6591234567F12", "6591234567"},
        {Udi, "FFFFFFFF", ""},
        {Rdi, "870773445566", "870773445566"},
        {Voice, "12f34", "12f34"}, // only a capital F pads
        {Standard, "ship-ops.Fleetdata.com", "ship-ops.Fleetdata.com"},
        {Streaming, "video.FFF", "video.FFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalledNumberText(c.service, QLatin1String(c.text)), QLatin1String(c.expected))
            << c.service << " " << c.text;
}

// The input is in tenths of a degree, positive east and negative west: 1435 reads E 143.5 and -980
// reads W 98.0. A longitude outside the named windows keeps its degrees behind dashes. Beyond 180
// degrees either way it comes out as a plain signed number, down to the smallest 16-bit value.
TEST(CallLogTexts, SatelliteByNameOrByLongitude)
{
    const struct {
        int tenths;
        const char* expected;
    } cases[] = {
        {1435, "APAC E 143.5"}, {-980, "AMER W 98.0"},  {639, "MEAS E 63.9"},
        {259, "EMEA E 25.9"}, // the window's edge, where tenths x 0.1 would fall outside
        {239, "EMEA E 23.9"},   {100, "---- E 10.0"},   {-50, "---- W 5.0"},
        {0, "---- E 0.0"},      {1800, "---- E 180.0"}, {1801, "180.1"},
        {-1801, "-180.1"},      {-32768, "-3276.8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SatelliteText(c.tenths), QLatin1String(c.expected)) << c.tenths;
}

// Minutes do not carry into hours, so 3600 seconds read 60m00s, and below one minute the minutes
// are left out. The largest unsigned value would show a detour through a signed int: 71582788 x 60
// + 15 = 4294967295.
TEST(CallLogTexts, TimeIsMinutesAndSecondsAndStandardShowsBytes)
{
    const struct {
        int service;
        quint32 value;
        const char* expected;
    } cases[] = {
        {Voice, 0, "00s"},
        {Voice, 5, "05s"},
        {Voice, 59, "59s"},
        {Voice, 60, "1m00s"},
        {Voice, 61, "1m01s"},
        {Fax, 3599, "59m59s"},
        {Sms, 3600, "60m00s"},
        {Streaming, 1815, "30m15s"}, // a streaming call is timed
        {Rdi, 4294967295u, "71582788m15s"},
        {Standard, 1234567, "1234567"},
        {Standard, 0, "0"},
        {Standard, 4294967295u, "4294967295"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeOrSizeText(c.service, c.value), QLatin1String(c.expected)) << c.service << " " << c.value;
}

// Data calls read the value as an address and need no user table. For the others a missing table
// and code 0 both give dashes, while a code nobody has gives Unknown. The last case adds 0x10000
// to 1234: a lookup cut to 16 bits would find CAPTAIN.
TEST(CallLogTexts, NameIsTheAddressOfADataCallOrTheUserOfTheCode)
{
    const Users users = someUsers();
    const struct {
        int service;
        quint32 value;
        // False hands NameText a null pointer instead of the table.
        bool tableComplete;
        const char* expected;
    } cases[] = {
        {Standard, ipv4(192, 168, 128, 20), true, "192.168.128.20"},
        {Streaming, ipv4(10, 0, 255, 1), false, "10.0.255.1"},
        {Standard, 0, true, "0.0.0.0"},
        {Voice, 1234, true, "CAPTAIN"}, // the first of two with that code
        {Sms, 42, true, "COOK"},        // "0042" read as a number
        {Voice, 0, true, "----"},
        {Voice, 1234, false, "----"},
        {Fax, 5555, true, "Unknown"},
        {Voice, 7777, true, "Unknown"}, // an empty slot's leftover code
        {Udi, 0x10000 + 1234, true, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameText(c.service, c.value, c.tableComplete ? &users : nullptr), QLatin1String(c.expected))
            << c.service << " " << c.value;
}

TEST(CallLogTexts, TermQosComAndCode)
{
    const char* const terms[] = {"----", "TEL1", "TEL2", "HS",   "ISDN", "USB",
                                 "ETH",  "TEL3", "TEL4", "TEL5", "TEL6", "----"};
    // The index is the code itself, and the last element lies one past the named codes. A new
    // terminal therefore belongs in front of that closing entry.
    for (int code = 0; code < int(std::size(terms)); ++code)
        EXPECT_EQ(TermText(code), QLatin1String(terms[code])) << code;
    EXPECT_EQ(TermText(255), QStringLiteral("----"));

    // The codes do not follow the rates: 5 is 8k and comes after 4 with 256k, so ordering by code
    // would not be ordering by rate.
    const char* const rates[] = {"----", "32k", "64k", "128k", "256k", "8k", "16k", "----"};
    for (int code = 0; code < int(std::size(rates)); ++code) {
        EXPECT_EQ(QosText(Streaming, code), QLatin1String(rates[code])) << code;
        EXPECT_EQ(QosText(Standard, code), QStringLiteral("----")) << code;
        EXPECT_EQ(QosText(Voice, code), QStringLiteral("----")) << code;
    }

    // Zero means received, and the 2 shows that a value other than 1 counts as sent as well.
    EXPECT_EQ(ComText(0), QStringLiteral("RECV"));
    EXPECT_EQ(ComText(1), QStringLiteral("SEND"));
    EXPECT_EQ(ComText(2), QStringLiteral("SEND"));

    // Four upper-case hex digits with leading zeros. The equal width lets plain text order sort
    // the codes by value.
    EXPECT_EQ(CodeText(0), QStringLiteral("0000"));
    EXPECT_EQ(CodeText(0x24), QStringLiteral("0024"));
    EXPECT_EQ(CodeText(0xABCD), QStringLiteral("ABCD"));
    EXPECT_EQ(CodeText(0xFFFF), QStringLiteral("FFFF"));
}

// Sends one entry through all columns at once: 312 seconds become 5m12s, code 1234 finds CAPTAIN,
// and Qos stays at dashes because this is a voice call. The row number comes from the caller.
TEST(CallLogTexts, RowHoldsTheCellsInColumnOrder)
{
    const Users users = someUsers();
    Entry e = entry(15, 5, 2024, 7, 12, 3);
    e.direction = 1;
    e.terminalCode = 3;
    e.satelliteTenths = 1435;
    e.cause = 0x10;
    e.durationOrSize = 312;
    e.userCodeOrAddress = 1234;
    e.text = QStringLiteral("81354321234FFFFFFFFFFFFF");
    EXPECT_EQ(RowTexts(7, Voice, e, &users), (QStringList{"7", "15/MAY/2024 07:12:03", "81354321234", "APAC E 143.5",
                                                          "5m12s", "CAPTAIN", "SEND", "HS", "----", "0010"}));
    ASSERT_EQ(ColumnTitles().size(), kColumns);
}

// Counting ends at the first entry that is not valid, so entry 3 is left out while entry 2 is
// empty. Once the loop has closed the gap, all 100 count.
TEST(CallLogTexts, ShownEntriesStopAtTheFirstEmptyOne)
{
    List list;
    EXPECT_EQ(ShownCount(list), 0);
    list.entries[0].valid = true;
    list.entries[1].valid = true;
    list.entries[3].valid = true; // behind a gap: not shown
    EXPECT_EQ(ShownCount(list), 2);
    for (Entry& e : list.entries)
        e.valid = true;
    EXPECT_EQ(ShownCount(list), 100);
}

// Compare gets finished cell texts, not entries, so it has to read numbers and dates back out of
// them. Plain text order would fail here: it puts 10 before 9, 1m01s before 59s and 15/FEB before
// 20/JAN. A month shown as dashes sorts behind December of its year.
TEST(CallLogTexts, ComparisonsPerColumn)
{
    const struct {
        int column;
        const char* a;
        const char* b;
        int expected; // sign
    } cases[] = {
        {No, "9", "10", -1},
        {No, "10", "10", 0},
        // START TIME: year, then month by its place in the year, then day, then the time.
        {StartTime, "31/DEC/2023 23:59:59", "01/JAN/2024 00:00:00", -1},
        {StartTime, "15/FEB/2024 08:00:00", "20/JAN/2024 08:00:00", 1},
        {StartTime, "01/JUN/2024 08:00:00", "01/MAY/2024 08:00:00", 1},
        {StartTime, "09/MAY/2024 08:00:00", "10/MAY/2024 07:00:00", -1},
        {StartTime, "10/MAY/2024 10:00:00", "10/MAY/2024 09:59:59", 1},
        {StartTime, "10/MAY/2024 10:00:00", "10/MAY/2024 10:00:00", 0},
        {StartTime, "01/---/2024 00:00:00", "31/DEC/2024 23:59:59", 1},
        {StartTime, "01/DEC/2024 00:00:00", "01/JAN/2025 00:00:00", -1},
        // Text order.
        {CalledNo, "81", "9", -1},
        {Sat, "APAC E 143.5", "AMER W 98.0", 1},
        {Name, "CAPTAIN", "CHIEF", -1},
        {Com, "RECV", "SEND", -1},
        {Code, "0024", "00FF", -1},
        {Code, "0010", "0010", 0},
        // TIME/SIZE: sizes before durations, sizes by value, durations by minutes then seconds.
        {TimeSize, "1234567", "05s", -1},
        {TimeSize, "59s", "0", 1},
        {TimeSize, "999", "1000", -1},
        {TimeSize, "4294967295", "4294967294", 1},
        {TimeSize, "59s", "1m01s", -1},
        {TimeSize, "2m00s", "10m00s", -1},
        {TimeSize, "1m59s", "2m00s", -1},
        {TimeSize, "60m00s", "59m59s", 1},
        {TimeSize, "1m05s", "1m05s", 0},
        {TimeSize, "05s", "07s", -1},
        // TERM: handset, telephones, ISDN, USB, Ethernet, then anything else.
        {Term, "HS", "TEL1", -1},
        {Term, "TEL2", "HS", 1},
        {Term, "TEL2", "TEL3", -1},
        {Term, "TEL6", "ISDN", -1},
        {Term, "ISDN", "USB", -1},
        {Term, "USB", "ETH", -1},
        {Term, "ETH", "----", -1},
        {Term, "----", "----", 0},
        // Qos: by rate, texts without one after all.
        {Qos, "8k", "16k", -1},
        {Qos, "256k", "128k", 1},
        {Qos, "32k", "32k", 0},
        {Qos, "32k", "----", -1},
        {Qos, "----", "256k", 1},
        {Qos, "----", "----", 0},
    };
    for (const auto& c : cases) {
        const int got = Compare(c.column, QLatin1String(c.a), QLatin1String(c.b));
        // Reduces the result to its sign, so Compare is free to return any negative or positive
        // number.
        EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.column << " " << c.a << " " << c.b;
    }
}

TEST(CallLogTexts, ExportWritesTheHeaderAndEveryShownEntry)
{
    const Users users = someUsers();
    List voice;
    Entry& first = voice.entries[0];
    // Replaces the whole entry, so it has to come before the assignments below, which it would
    // otherwise undo.
    first = entry(17, 5, 2024, 8, 15, 44);
    first.direction = 1;
    first.terminalCode = 3;
    first.satelliteTenths = 1435;
    first.cause = 0x11;
    first.durationOrSize = 61;
    first.userCodeOrAddress = 42;
    first.text = QStringLiteral("6565551234FFFFFFFFFFFFFF");
    Entry& second = voice.entries[1];
    second = entry(3, 13, 2024, 11, 40, 27);
    second.terminalCode = 9;
    second.satelliteTenths = 1801;
    second.durationOrSize = 59;
    // The tab has to come out as a blank, or it would open one more column in the tab-separated
    // row. The letter stays a single byte in the export.
    second.text = QStringLiteral("87\t0\xe9"); // a tab and a Latin-1 letter
    voice.entries[3] = first;                  // behind the first empty entry

    const QByteArray expected = "CALL LOG\n"
                                "SERVICE TYPE : VOICE\n"
                                "COMM DIRECT  : BOTH\n"
                                "NO.\tSTART TIME\tCALLED NO.\tSAT\tTIME/SIZE\tNAME\tCOM\tTERM\tQos\tCODE\n"
                                "1\t17/MAY/2024 08:15:44\t6565551234\tAPAC E 143.5\t1m01s\tCOOK\tSEND\tHS\t----\t0011\n"
                                "2\t03/---/2024 11:40:27\t87 0\xe9\t180.1\t59s\t----\tRECV\tTEL5\t----\t0000\n";
    EXPECT_EQ(ExportText(Voice, Both, voice, &users), expected);

    // Data calls: the address as NAME, and the file cuts the access point
    // name at an "F" as well.
    List streaming;
    Entry& call = streaming.entries[0];
    call = entry(16, 5, 2024, 9, 0, 12);
    call.direction = 1;
    call.terminalCode = 6;
    call.satelliteTenths = 1435;
    call.cause = 0x24;
    call.durationOrSize = 1815;
    call.userCodeOrAddress = ipv4(192, 168, 128, 30);
    call.qos = 2;
    call.text = QStringLiteral("video.Fleet.com");
    EXPECT_EQ(
        ExportText(Streaming, Send, streaming, nullptr),
        QByteArray("CALL LOG\n"
                   "SERVICE TYPE : STREAMING\n"
                   "COMM DIRECT  : SEND\n"
                   "NO.\tSTART TIME\tCALLED NO.\tSAT\tTIME/SIZE\tNAME\tCOM\tTERM\tQos\tCODE\n"
                   "1\t16/MAY/2024 09:00:12\tvideo.\tAPAC E 143.5\t30m15s\t192.168.128.30\tSEND\tETH\t64k\t0024\n"));
    // RowTexts keeps the name whole, so the cut belongs to ExportText alone.
    EXPECT_EQ(RowTexts(1, Streaming, call, nullptr)[CalledNo], QStringLiteral("video.Fleet.com"));

    // An empty list is the header alone.
    EXPECT_EQ(ExportText(Rdi, Recv, List{}, &users),
              QByteArray("CALL LOG\nSERVICE TYPE : RDI\nCOMM DIRECT  : RECV\n"
                         "NO.\tSTART TIME\tCALLED NO.\tSAT\tTIME/SIZE\tNAME\tCOM\tTERM\tQos\tCODE\n"));
}

} // namespace
