/*
 * Checks the texts built from a terminal's versions and its alarm snapshots: the label and value
 * rows, the list of snapshot choices and the tab-separated export file. Small builders make the
 * input, with parameter values that carry their own index, so a shifted or swapped row shows up in
 * the comparison. The model passed in decides which rows are present, blank or renamed, and the
 * cases run the small terminal, ModelMeraS1, against the others. Logged entries count only up to
 * the first empty one, a rule checked for both the choices and the export.
 */
#include "texts/AlarmPackTexts.h"

#include "data/CmData.h"

#include <gtest/gtest.h>

using namespace AlarmPackTexts;

namespace {

// A MERA-S1 board sends no OIU versions: they stay "Unknown".
Versions someVersions(bool withOiu = true)
{
    Versions v;
    v.texts[Versions::Imei] = QStringLiteral("356938035643809");
    v.texts[Versions::Serial] = QStringLiteral("KRO24017");
    v.texts[Versions::AdeBoot] = QStringLiteral("1.02");
    v.texts[Versions::AdeMain] = QStringLiteral("2.14.3");
    v.texts[Versions::IbBoot] = QStringLiteral("1.0.4");
    v.texts[Versions::IbMain] = QStringLiteral("3.21.7");
    v.texts[Versions::Cm] = QStringLiteral("5.12.0-2207");
    v.texts[Versions::Hs] = QStringLiteral("1.3.2");
    // Without these four the OIU texts keep the defaults of Versions, which the small terminal's
    // export shows as "Unknown".
    if (withOiu) {
        v.texts[Versions::OiuBoot] = QStringLiteral("2016.01-3");
        v.texts[Versions::OiuKernel] = QStringLiteral("4.1.15-7");
        v.texts[Versions::OiuRfs] = QStringLiteral("1.8.0");
        v.texts[Versions::OiuMain] = QStringLiteral("2.6.11");
    }
    // The export writes the version rows for this state; with PartlyReceived it writes a read
    // error line instead.
    v.state = Complete;
    return v;
}

// A valid snapshot whose parameter n reads "<prefix><n>".
Entry snapshot(const char* prefix)
{
    Entry e;
    // An entry not marked valid ends the logged list, and as the current snapshot it makes the
    // export report a read error, whatever its texts hold.
    e.valid = true;
    for (int i = 0; i < kParameters; ++i)
        e.texts[size_t(i)] = QLatin1String(prefix) + QString::number(i);
    return e;
}

// A snapshot with a chosen date: parameter 0 is the DATE row, the one text a snapshot choice
// shows. The other parameters keep their "x1", "x2" fillers.
Entry dated(const char* date)
{
    Entry e = snapshot("x");
    e.texts[0] = QLatin1String(date);
    return e;
}

QStringList labels(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& row : rows)
        out << row.label;
    return out;
}

TEST(AlarmPackTexts, VersionRowsListNineOnTheSmallTerminalAndThirteenElsewhere)
{
    // In row order, with SYS at index 8. The small terminal's nine rows are thus the first nine,
    // indexes 0 to 8, and the OIU rows drop off the end, so mid(0, rows) gives the expected list
    // for either length.
    const QStringList all{"IMEI NO.", "KRO NO.", "ADE-BOOT", "ADE-MAIN",   "IB-BOOT", "IB-MAIN", "CM",
                          "HS",       "SYS",     "OIU-BOOT", "OIU-KERNEL", "OIU-RFS", "OIU-MAIN"};
    const struct {
        int model;
        int rows;
    } cases[] = {{ModelMeraL1, 13}, {ModelMeraS1, 9}, {ModelOther, 13}, {0, 13}};
    // The versions passed in hold OIU texts for every model, so the shorter list has to come from
    // the model and not from missing data. Model 0 gets the full thirteen rows, as ModelOther
    // does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const QList<Row> rows = ListedVersionRows(someVersions(), QStringLiteral("V2.10.045"), c.model);
        EXPECT_EQ(labels(rows), all.mid(0, c.rows));
    }

    // VersionRows takes no model and gives all the rows. The system version is passed in
    // separately and lands between HS and the OIU rows; "V2.10.045" is exactly nine characters, so
    // it comes through whole.
    const QList<Row> rows = VersionRows(someVersions(), QStringLiteral("V2.10.045"));
    EXPECT_EQ(rows[0], (Row{"IMEI NO.", "356938035643809"}));
    EXPECT_EQ(rows[1], (Row{"KRO NO.", "KRO24017"}));
    EXPECT_EQ(rows[7], (Row{"HS", "1.3.2"}));
    EXPECT_EQ(rows[8], (Row{"SYS", "V2.10.045"}));
    EXPECT_EQ(rows[12], (Row{"OIU-MAIN", "2.6.11"}));
    // The system version as the main window shows it: nine characters at most.
    EXPECT_EQ(VersionRows(someVersions(), QStringLiteral("V2.10.045-rc1"))[8].value, QStringLiteral("V2.10.045"));
    EXPECT_EQ(VersionRows(someVersions(), QString())[8].value, QString());
}

TEST(AlarmPackTexts, ParameterLabelsFollowTheRecordAndTheSmallTerminalMeasuresTemperature)
{
    // Samples around the places where the labels could slip. Index 47 is the one whose name
    // changes with the model: "ATT" on the large and other terminals, "ADE TEMP" on the small one.
    // The small terminal still has labels for the parameters it lacks, such as 22 and 49. Valid
    // indexes run from 0 to 56, so -1 and 57 just outside them give an empty label.
    const struct {
        int index;
        int model;
        const char* label;
    } cases[] = {
        {0, ModelMeraL1, "DATE"},
        {6, ModelMeraL1, "SPOT BEAM NO."},
        {7, ModelMeraL1, "PLL lock detect"},
        {21, ModelMeraL1, "NSK ETIMING"},
        {22, ModelMeraL1, "BUZZER1"},
        {27, ModelMeraL1, "BUTTON2"},
        {28, ModelMeraL1, "GYRO Data"},
        {37, ModelMeraL1, "RX MODE"},
        {46, ModelMeraL1, "Cable loss"},
        {47, ModelMeraL1, "ATT"},
        {47, ModelOther, "ATT"},
        {47, ModelMeraS1, "ADE TEMP"},
        {48, ModelMeraS1, "GPS Status"},
        {49, ModelMeraS1, "Ext GPS"},
        {50, ModelMeraS1, "Ext GPS Data"},
        {51, ModelMeraL1, "Delivery"},
        {55, ModelMeraL1, "MSISDN3"},
        {56, ModelMeraL1, "BDE Status"},
        {22, ModelMeraS1, "BUZZER1"},
        {-1, ModelMeraL1, ""},
        {57, ModelMeraL1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParameterLabel(c.index, c.model), QLatin1String(c.label)) << c.index << " model " << c.model;
}

TEST(AlarmPackTexts, TheSmallTerminalShowsNoBuzzersButtonsOrExternalGps)
{
    const Entry entry = snapshot("v");
    const QList<Row> large = ParameterRows(entry, ModelMeraL1);
    const QList<Row> small = ParameterRows(entry, ModelMeraS1);
    ASSERT_EQ(large.size(), kParameters);
    ASSERT_EQ(small.size(), kParameters);
    for (int i = 0; i < kParameters; ++i) {
        SCOPED_TRACE(i);
        // Buzzers and buttons are 22 to 27, the external GPS pair 49 and 50. Their rows stay in
        // the list with the label and an empty value, so a row's position equals its parameter
        // index on both models; the export, in contrast, leaves these rows out.
        const bool absent = (i >= 22 && i <= 27) || i == 49 || i == 50;
        EXPECT_EQ(large[i].value, QStringLiteral("v%1").arg(i));
        EXPECT_EQ(small[i].value, absent ? QString() : QStringLiteral("v%1").arg(i));
        EXPECT_EQ(small[i].label, ParameterLabel(i, ModelMeraS1));
    }
    // Only the label differs at 47: the value comes from the same parameter that the large
    // terminal shows as "ATT".
    EXPECT_EQ(small[47], (Row{"ADE TEMP", "v47"}));
}

TEST(AlarmPackTexts, SnapshotChoicesStopAtTheFirstEmptyLoggedEntry)
{
    const Entry current = dated("17/MAY/2024 09:42:10");
    LoggedEntries three{};
    three[0] = dated("16/MAY/2024 22:03:41");
    three[1] = dated("12/MAY/2024 04:17:09");
    three[2] = dated("30/APR/2024 15:55:00");
    // Entry 2 stays valid behind the emptied entry 1, so this tells stopping at the gap apart from
    // merely skipping it: one logged choice is expected, not two.
    LoggedEntries gap = three;
    gap[1] = {};
    LoggedEntries full{};
    for (Entry& e : full)
        e = dated("01/JAN/2024 00:00:00");

    // Choices number the logged entries from 1, so logged[0] is "LOGGING  1". The number is padded
    // to two places and CURRENT is filled up to match, which makes the dates start in the same
    // column for 1, 10 and CURRENT.
    const struct {
        const char* name;
        LoggedEntries logged;
        QStringList choices;
    } cases[] = {
        {"none", LoggedEntries{}, {"CURRENT    - 17/MAY/2024 09:42:10"}},
        {"three",
         three,
         {"CURRENT    - 17/MAY/2024 09:42:10", "LOGGING  1 - 16/MAY/2024 22:03:41", "LOGGING  2 - 12/MAY/2024 04:17:09",
          "LOGGING  3 - 30/APR/2024 15:55:00"}},
        {"empty second", gap, {"CURRENT    - 17/MAY/2024 09:42:10", "LOGGING  1 - 16/MAY/2024 22:03:41"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SnapshotChoices(current, c.logged), c.choices);
        // LoggedCount must stop where the list does. The one extra choice is CURRENT: with the gap
        // there are two choices and so one logged entry.
        EXPECT_EQ(LoggedCount(c.logged), c.choices.size() - 1);
    }

    const QStringList ten = SnapshotChoices(current, full);
    // CURRENT plus the ten entries LoggedEntries holds; the last one has a two-digit number and no
    // padding space.
    ASSERT_EQ(ten.size(), 11);
    EXPECT_EQ(ten[10], QStringLiteral("LOGGING 10 - 01/JAN/2024 00:00:00"));
    // A current snapshot the board never sent still heads the list.
    EXPECT_EQ(SnapshotChoices(Entry{}, LoggedEntries{}), QStringList{"CURRENT    - "});
}

TEST(AlarmPackTexts, SmallTerminalFileListsEveryVersionAndLeavesOutWhatItLacks)
{
    LoggedEntries logged{};
    logged[0] = snapshot("a");
    // The whole file, byte for byte. All thirteen version rows are written even for the small
    // terminal, unlike its on-screen list. The snapshot header starts with a tab because the label
    // column has no title. Values jump from c21 to c28 and from c48 to c51 where the terminal has
    // no such parameter, and 47 is labelled "ADE TEMP".
    const QByteArray expected = "ALARMPACK\n"
                                "IMEI NO.\t356938035643809\n"
                                "KRO NO.\tKRO24017\n"
                                "ADE-BOOT\t1.02\n"
                                "ADE-MAIN\t2.14.3\n"
                                "IB-BOOT\t1.0.4\n"
                                "IB-MAIN\t3.21.7\n"
                                "CM\t5.12.0-2207\n"
                                "HS\t1.3.2\n"
                                "SYS\tV2.10.045\n"
                                "OIU-BOOT\tUnknown\n"
                                "OIU-KERNEL\tUnknown\n"
                                "OIU-RFS\tUnknown\n"
                                "OIU-MAIN\tUnknown\n"
                                "\tCURRENT\tLOGGING 1\n"
                                "DATE\tc0\ta0\n"
                                "LATITUDE\tc1\ta1\n"
                                "LONGITUDE\tc2\ta2\n"
                                "ADE ALARM\tc3\ta3\n"
                                "BDE ALARM\tc4\ta4\n"
                                "SATELLITE\tc5\ta5\n"
                                "SPOT BEAM NO.\tc6\ta6\n"
                                "PLL lock detect\tc7\ta7\n"
                                "Sensor S/W\tc8\ta8\n"
                                "Servo S/W\tc9\ta9\n"
                                "Step/Track\tc10\ta10\n"
                                "GPS S/W\tc11\ta11\n"
                                "Firmware\tc12\ta12\n"
                                "Tracking\tc13\ta13\n"
                                "GYRO\tc14\ta14\n"
                                "HD Request\tc15\ta15\n"
                                "NSK SEL\tc16\ta16\n"
                                "NSK RATIO\tc17\ta17\n"
                                "NSK DIR\tc18\ta18\n"
                                "NSK TIMING\tc19\ta19\n"
                                "NSK SIMU\tc20\ta20\n"
                                "NSK ETIMING\tc21\ta21\n"
                                "GYRO Data\tc28\ta28\n"
                                "Update Err\tc29\ta29\n"
                                "ADE Search\tc30\ta30\n"
                                "SAT AZ\tc31\ta31\n"
                                "SAT EL\tc32\ta32\n"
                                "BR\tc33\ta33\n"
                                "EL\tc34\ta34\n"
                                "Cross EL\tc35\ta35\n"
                                "REC\tc36\ta36\n"
                                "RX MODE\tc37\ta37\n"
                                "UE Class\tc38\ta38\n"
                                "GYRO ver\tc39\ta39\n"
                                "Heading\tc40\ta40\n"
                                "EIRP\tc41\ta41\n"
                                "HPA\tc42\ta42\n"
                                "ADJ\tc43\ta43\n"
                                "RSSI-1\tc44\ta44\n"
                                "RSSI-2\tc45\ta45\n"
                                "Cable loss\tc46\ta46\n"
                                "ADE TEMP\tc47\ta47\n"
                                "GPS Status\tc48\ta48\n"
                                "Delivery\tc51\ta51\n"
                                "IMSI\tc52\ta52\n"
                                "MSISDN1\tc53\ta53\n"
                                "MSISDN2\tc54\ta54\n"
                                "MSISDN3\tc55\ta55\n"
                                "BDE Status\tc56\ta56\n";
    // The longer system version goes in to show that the file cuts it to nine characters too,
    // giving the SYS row "V2.10.045".
    EXPECT_EQ(ExportText(someVersions(false), QStringLiteral("V2.10.045-rc1"), snapshot("c"), logged, ModelMeraS1),
              expected);
}

TEST(AlarmPackTexts, LargeTerminalFileHasAColumnPerLoggedEntryUpToTheFirstEmptyOne)
{
    // Entry 3 is left empty, so the columns end at LOGGING 3, which is logged[2]. Entry 4 is valid
    // and carries a text found nowhere else, which makes a leak easy to spot.
    LoggedEntries logged{};
    logged[0] = snapshot("a");
    logged[1] = snapshot("b");
    logged[2] = snapshot("d");
    logged[4] = snapshot("never"); // behind an empty entry
    const QByteArray text = ExportText(someVersions(), QStringLiteral("V2.10.045"), snapshot("c"), logged, ModelMeraL1);
    const QList<QByteArray> lines = text.split('\n');
    // The title, 13 versions, the column header and 57 parameters, each ended by a line feed,
    // which leaves one empty piece after the split: 73 in all.
    ASSERT_EQ(lines.size(), 1 + 13 + 1 + kParameters + 1) << text.toStdString(); // and the empty rest after the last
    EXPECT_EQ(lines[9], QByteArray("SYS\tV2.10.045"));
    EXPECT_EQ(lines[13], QByteArray("OIU-MAIN\t2.6.11"));
    EXPECT_EQ(lines[14], QByteArray("\tCURRENT\tLOGGING 1\tLOGGING 2\tLOGGING 3"));
    EXPECT_EQ(lines[15], QByteArray("DATE\tc0\ta0\tb0\td0"));
    EXPECT_EQ(lines[15 + 22], QByteArray("BUZZER1\tc22\ta22\tb22\td22"));
    EXPECT_EQ(lines[15 + 47], QByteArray("ATT\tc47\ta47\tb47\td47"));
    EXPECT_EQ(lines[15 + 50], QByteArray("Ext GPS Data\tc50\ta50\tb50\td50"));
    EXPECT_EQ(lines[15 + 56], QByteArray("BDE Status\tc56\ta56\tb56\td56"));
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_FALSE(text.contains("never"));
}

TEST(AlarmPackTexts, MissingDataGivesTheReadErrorLines)
{
    // The version texts are all filled in here; the state alone must keep them out of the file.
    Versions notYet = someVersions();
    notYet.state = PartlyReceived;
    Entry noCurrent = snapshot("c");
    noCurrent.valid = false;
    LoggedEntries logged{};
    logged[0] = snapshot("a");

    // The version part and the snapshot part fail independently: each is replaced by its own error
    // line while the other is still written. Checking both the start and the end of the text
    // covers the two parts without spelling out the whole file.
    const struct {
        const char* name;
        Versions versions;
        Entry current;
        const char* start;
        const char* end;
    } cases[] = {
        {"nothing", Versions{}, Entry{}, "ALARMPACK\nVersion Read error.\nLog Read Error.\n",
         "ALARMPACK\nVersion Read error.\nLog Read Error.\n"},
        {"versions partly", notYet, snapshot("c"),
         "ALARMPACK\nVersion Read error.\n\tCURRENT\tLOGGING 1\nDATE\tc0\ta0\n", "BDE Status\tc56\ta56\n"},
        // Logged entries without a current one are not written.
        {"no current", someVersions(), noCurrent, "ALARMPACK\nIMEI NO.\t356938035643809\n",
         "OIU-MAIN\t2.6.11\nLog Read Error.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same logged entry is passed in every case, so the cases that expect "Log Read
        // Error." also show that a valid logged entry does not make up for a missing current one.
        const QByteArray text = ExportText(c.versions, QStringLiteral("V2"), c.current, logged, ModelMeraL1);
        EXPECT_TRUE(text.startsWith(c.start)) << text.left(200).toStdString();
        EXPECT_TRUE(text.endsWith(c.end)) << text.right(200).toStdString();
    }
}

} // namespace
