/*
 * Checks the comparison of two settings files and the choice of parts to restore from one. A
 * Terminal fills both stores and writes them with SettingsFile::Write, so most inputs are real
 * export files. For the comparison a second Terminal is altered by one case, and Compare returns
 * either rows or a refusal. For the restore, PlanRestore takes a file, a choice and the stores of
 * the present terminal, and returns a shorter file or a refusal. ParseRestoreWords builds such a
 * choice from command line words.
 */
#include "transfer/SettingsDiff.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "transfer/SettingsFile.h"
#include "transfer/SettingsRestore.h"

#include <gtest/gtest.h>

namespace {

using SettingsDiff::Compare;
using SettingsDiff::Parse;

// A MERA-L1 terminal with a user, a profile password and a filter: the file
// its export writes is the base every case changes one thing in.
struct Terminal {
    // Owned by pointer, so a Terminal cannot be copied. A test that needs two builds two, and both
    // start from the same values.
    std::unique_ptr<CCmStore> cm = std::make_unique<CCmStore>();
    std::unique_ptr<CIbStore> ib = std::make_unique<CIbStore>();
    Terminal()
    {
        // Has to be the L1: a file of a MERA-S1 has no OPTION section, and the option cases would
        // then see no difference.
        cm->model = ModelMeraL1;
        ib->setup.deliveryYear = 2023;
        ib->setup.deliveryMonth = 4;
        ib->setup.deliveryDay = 1;
        ib->port.ringVolume = 2;
        // Empties the slot first, so that whatever a new store holds for user 1 stays out of the
        // file.
        ib->users[1] = {};
        ib->users[1].level = 1;
        ib->users[1].name = QStringLiteral("CAPTAIN");
        ib->users[1].code = QStringLiteral("1234");
        ib->users[3].level = 1;
        ib->users[3].name = QStringLiteral("COOK");
        ib->users[3].code = QStringLiteral("5555");
        ib->profiles[1].name = QStringLiteral("WEB");
        ib->profiles[1].userName = QStringLiteral("ship");
        ib->profiles[1].password = QStringLiteral("secret1");
        // A filter that is not present is written as a single disable line. Without this flag a
        // changed port would not reach the file.
        cm->filters[2].present = true;
        cm->filters[2].priority = 2;
        cm->filters[2].protocol = 6;
    }
    // Write returns no value for a selection outside its range, so the dereference relies on the
    // caller passing a valid one.
    QByteArray file(int selection = SettingsFile::All) const { return *SettingsFile::Write(*cm, *ib, selection); }
};

// One change to a fresh Terminal and the rows it must produce. An empty list of rows means that
// the two files compare equal.
struct DiffCase {
    const char* name;
    // A plain function pointer. The lambdas convert to it because they capture nothing; one with a
    // capture would not compile.
    void (*change)(Terminal&);
    // page, field, old and new as the page shows them, old and new as the file holds them
    std::vector<std::array<const char*, 6>> rows;
};

// The local time counts quarter hours, so -22 is -330 minutes and shows as -5:30. A value that the
// page's list lacks is shown as its number, as with the offset 64. Codes and passwords are masked
// in the raw values too, where a changed one is marked as such and a removed one leaves the new
// side empty.
const DiffCase kDiffCases[] = {
    {"equal", [](Terminal&) {}, {}},
    {"a number",
     [](Terminal& t) { t.ib->setup.deliveryYear = 2030; },
     {{"SETUP", "DELIVERY DATE year", "2023", "2030", "2023", "2030"}}},
    {"a date part",
     [](Terminal& t) { t.ib->setup.deliveryMonth = 12; },
     {{"SETUP", "DELIVERY DATE month", "APR", "DEC", "4", "12"}}},
    {"on/off", [](Terminal& t) { t.ib->setup.panelLed = true; }, {{"SETUP", "PANEL LED", "OFF", "ON", "0", "1"}}},
    {"local time west",
     [](Terminal& t) { t.ib->setup.timeOffset = -22; },
     {{"SETUP", "LOCAL TIME", "+0:00", "-5:30", "0", "-22"}}},
    {"local time beyond the hours list",
     [](Terminal& t) { t.ib->setup.timeOffset = 64; },
     {{"SETUP", "LOCAL TIME", "+0:00", "64", "0", "64"}}},
    {"tracking with its interface",
     [](Terminal& t) {
         // Two fields but one key: the file holds 0 for automatic and the interface plus 1
         // otherwise. Interface 1 therefore gives 2, and one row.
         t.ib->setup.trackingAuto = false;
         t.ib->setup.gyroInterface = 1;
     },
     {{"SETUP", "TRACKING", "AUTO", "GYRO NMEA(4.8K)", "0", "2"}}},
    {"port control list",
     [](Terminal& t) { t.ib->portControl.tel1.callReception = 3; },
     {{"PORT CONTROL", "TEL1 CALL RECEPTION", "ON", "ON after 20s", "0", "3"}}},
    {"port control secret code",
     [](Terminal& t) { t.ib->portControl.handset.secretCode = 1; },
     {{"PORT CONTROL", "Handset SECRET CODE", "OFF", "ON", "0", "1"}}},
    {"handset reception outside the list",
     [](Terminal& t) { t.ib->portControl.handset.callReception = 9; },
     {{"PORT CONTROL", "Handset CALL RECEPTION", "ON", "9", "0", "9"}}},
    {"port text",
     [](Terminal& t) { t.ib->port.voiceMsn = QStringLiteral("4711"); },
     {{"PORT", "ISDN VOICE MSN", "", "4711", "", "4711"}}},
    {"port number list",
     [](Terminal& t) { t.ib->port.ringVolume = 3; },
     {{"PORT", "HANDSET RING VOLUME", "2", "3", "2", "3"}}},
    {"back light off and on",
     [](Terminal& t) { t.ib->port.backlight = 4; },
     {{"PORT", "HANDSET BACK LIGHT", "OFF", "4", "0", "4"}}},
    {"ring type outside the list",
     [](Terminal& t) { t.ib->port.ringTone = 7; },
     {{"PORT", "HANDSET RING TYPE", "1", "7", "1", "7"}}},
    {"auto disconnect minutes",
     [](Terminal& t) { t.ib->autoDisconnect.minutes[0] = 19; },
     {{"AUTO DISCONNECT", "Handset min", "0", "19", "0", "19"}}},
    {"auto disconnect mode",
     [](Terminal& t) { t.ib->autoDisconnect.standardMode = 2; },
     {{"AUTO DISCONNECT", "STANDARD type", "OFF", "Send Idle", "0", "2"}}},
    {"user renamed",
     [](Terminal& t) { t.ib->users[3].name = QStringLiteral("CHEF"); },
     {{"USER REGISTRATION", "NO.3 USER", "COOK", "CHEF", "COOK", "CHEF"}}},
    {"user profile by the file's profile names",
     [](Terminal& t) {
         // Right 1 is shown as WEB, the name profile 1 has in the same file. Profile 2 has no name
         // there, so its number is shown instead.
         t.ib->users[3].standardRight = 1;
         t.ib->users[3].streamingRight = 2;
     },
     {{"USER REGISTRATION", "NO.3 Standard Profile", "OFF", "WEB", "0", "1"},
      {"USER REGISTRATION", "NO.3 Streaming Profile", "OFF", "Profile 2", "0", "2"}}},
    {"user multi",
     [](Terminal& t) { t.ib->users[3].multiRight = true; },
     {{"USER REGISTRATION", "NO.3 Single/Multi", "Single", "Multi", "0", "1"}}},
    {"user added",
     [](Terminal& t) {
         // A new user gives one row for the whole slot, not a row for each of its keys.
         t.ib->users[9].level = 1;
         t.ib->users[9].name = QStringLiteral("EXTRA");
         t.ib->users[9].code = QStringLiteral("9090");
     },
     {{"USER REGISTRATION", "NO.9", "", "EXTRA (CODE ****)", "", "EXTRA (CODE ****)"}}},
    {"user removed",
     [](Terminal& t) { t.ib->users[3].level = 0; },
     {{"USER REGISTRATION", "NO.3", "COOK (CODE ****)", "", "COOK (CODE ****)", ""}}},
    {"user code changed",
     [](Terminal& t) { t.ib->users[3].code = QStringLiteral("6666"); },
     {{"USER REGISTRATION", "NO.3 CODE", "****", "**** (changed)", "****", "**** (changed)"}}},
    {"profile password changed",
     [](Terminal& t) { t.ib->profiles[1].password = QStringLiteral("secret2"); },
     {{"NETWORK / PROFILE", "Profile1 Pass", "****", "**** (changed)", "****", "**** (changed)"}}},
    {"profile password removed",
     [](Terminal& t) { t.ib->profiles[1].password.clear(); },
     {{"NETWORK / PROFILE", "Profile1 Pass", "****", "", "****", ""}}},
    {"profile APN mode",
     [](Terminal& t) { t.ib->profiles[2].apnType = 1; },
     {{"NETWORK / PROFILE", "Profile2 APN sel", "SIM default", "Network assigned", "0", "1"}}},
    {"filter",
     [](Terminal& t) { t.cm->filters[2].port1Low = 80; },
     {{"NETWORK / PACKET FILTER", "Filter02 Lo", "0", "80", "0", "80"}}},
    {"option list",
     [](Terminal& t) { t.ib->option.gpsOutput = 3; },
     {{"OPTION", "GPS", "NMEA(4.8k)", "OFF", "0", "3"}}},
    {"diagnostic code the page's list lacks",
     [](Terminal& t) { t.ib->option.diagnosticOutput = 0; },
     {{"OPTION", "DIAGNOSTIC", "NMEA(38.4k)", "0", "1", "0"}}},
    {"option button",
     [](Terminal& t) { t.ib->option.buttons[1].terminal = 3; },
     {{"OPTION", "BUTTON2 TERM", "OFF", "TEL3", "0", "3"}}},
    {"option TEL port byte",
     [](Terminal& t) { t.ib->option.telPortBytes[1] = 0x80 | 0x02 | 0x20; },
     {{"OPTION", "TEL4 port", "VOICE / OFF / NORMAL / OFF / ON", "BOTH / ON / NORMAL / OFF / ON after 10s", "0",
       "162"}}},
    {"option TEL reception outside the list",
     [](Terminal& t) { t.ib->option.telPortBytes[0] = 0x70; },
     {{"OPTION", "TEL3 port", "VOICE / OFF / NORMAL / OFF / ON", "112", "0", "112"}}},
    {"buzzer row",
     [](Terminal& t) { t.ib->option.buzzerRows[2] = 0x09; },
     {{"OPTION", "BUZZER MSN row 3", "OFF / OFF / OFF / OFF", "ON / OFF / OFF / ON", "0", "9"}}},
};

// Packed bytes give one row, spelled out part by part. For TEL4, 0x80, 0x02 and 0x20 add up to 162
// in the file and read BOTH, ON and ON after 10s. In TEL3 the byte 0x70 asks for reception 7,
// which the list lacks, so the whole byte is shown as 112. The buzzer value 0x09 has bits 0 and 3
// set, so the first and last places are ON.
TEST(SettingsDiffTest, OneRowPerChangedKeyInThePagesTerms)
{
    for (const DiffCase& c : kDiffCases) {
        SCOPED_TRACE(c.name);
        // Both are built anew for each case, so no change carries over into the next one.
        Terminal before;
        Terminal after;
        c.change(after);
        const SettingsDiff::Result result = Compare(Parse(before.file()), Parse(after.file()));
        ASSERT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
        // Has to stop on a mismatch, because the loop below indexes result.rows by the number of
        // expected rows.
        ASSERT_EQ(result.rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const SettingsDiff::Row& row = result.rows[i];
            EXPECT_EQ(row.page, QLatin1String(c.rows[i][0]));
            EXPECT_EQ(row.field, QLatin1String(c.rows[i][1]));
            EXPECT_EQ(row.oldValue, QLatin1String(c.rows[i][2]));
            EXPECT_EQ(row.newValue, QLatin1String(c.rows[i][3]));
            EXPECT_EQ(row.oldRaw, QLatin1String(c.rows[i][4]));
            EXPECT_EQ(row.newRaw, QLatin1String(c.rows[i][5]));
        }
    }
}

// Takes a secret through three kinds of row: a changed code, an added user and a changed password.
// The old values are searched for as well as the new ones, and in the full text of the row rather
// than in single fields.
TEST(SettingsDiffTest, SecretsNeverAppearInTheRows)
{
    Terminal before;
    Terminal after;
    after.ib->users[3].code = QStringLiteral("6666");
    after.ib->users[9].level = 1;
    after.ib->users[9].code = QStringLiteral("9090");
    after.ib->profiles[1].password = QStringLiteral("secret2");
    const SettingsDiff::Result result = Compare(Parse(before.file()), Parse(after.file()));
    ASSERT_EQ(result.rows.size(), 3u);
    for (const SettingsDiff::Row& row : result.rows) {
        const QString text = SettingsDiff::RowText(row);
        for (const char* secret : {"5555", "6666", "9090", "secret1", "secret2"})
            EXPECT_FALSE(text.contains(QLatin1String(secret))) << text.toStdString();
    }
}

TEST(SettingsDiffTest, FilesThatCannotBeComparedAreRefusedWithAReason)
{
    Terminal large;
    Terminal small;
    small.cm->model = ModelMeraS1;
    struct Case {
        const char* name;
        QByteArray older;
        QByteArray newer;
        const char* reason;
        int notice;
    };
    const int unreadable = Notice::SettingsFileUnreadable;
    // In the first case both files are readable, so the refusal comes from comparing them and not
    // from parsing. chopped(6) removes exactly the closing [END] and its line feed. In the last
    // case lines count from 1 with the version block included, which makes the bare year the
    // fourth.
    const Case cases[] = {
        {"other model", large.file(), small.file(), "MERA-L1 and of a MERA-S1", Notice::SettingsOtherModel},
        {"not a settings file", "[SETUP]\nyear=2023\n[END]\n", large.file(), "no [DATA VER]", unreadable},
        {"unknown version", "[DATA VER]\nALL=V22.00\n", large.file(), "unknown data version", unreadable},
        {"no end", large.file(SettingsFile::Setup).chopped(6), large.file(), "has no [END]", unreadable},
        {"key without =", "[DATA VER]\nALL=V11.00\n[SETUP]\nyear\n[END]\n", large.file(), "line 4", unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsDiff::Result result = Compare(Parse(c.older), Parse(c.newer));
        // A refusal comes without rows, so half a comparison cannot pass for a full one.
        EXPECT_TRUE(result.rows.empty());
        EXPECT_TRUE(result.refusal.contains(QLatin1String(c.reason))) << result.refusal.toStdString();
        EXPECT_EQ(result.notice, c.notice);
    }
}

// A file with SETUP alone lacks six of the seven sections of an L1 file, and each missing section
// makes one row instead of one per key. The differing version lines, SETUP=V11.00 and ALL=V11.00,
// count neither as a change nor as a reason to refuse.
TEST(SettingsDiffTest, ASectionOnlyOneFileHoldsIsOneRow)
{
    Terminal t;
    const SettingsDiff::Result result = Compare(Parse(t.file(SettingsFile::Setup)), Parse(t.file()));
    ASSERT_TRUE(result.refusal.isEmpty());
    ASSERT_EQ(result.rows.size(), 6u); // every section but SETUP
    // The rows keep the order of the file, where PORT CONTROL follows right after SETUP.
    EXPECT_EQ(result.rows[0].page, QStringLiteral("PORT CONTROL"));
    EXPECT_EQ(result.rows[0].oldValue, QStringLiteral("not in the file"));
}

// ---- Choosing what to restore ----

TEST(SettingsRestoreTest, TheChosenSectionsAreTakenOutOfTheFileAsTheyStand)
{
    Terminal t;
    RestoreChoice choice;
    // PORT is named first, yet the planned file has SETUP first, as in the file it is taken from.
    choice.sections = {SettingsFile::Port, SettingsFile::Setup};
    const RestorePlan plan = PlanRestore(t.file(), choice, *t.cm, *t.ib);
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    // Stays without a value when no single users were chosen, which tells this plan from one for
    // some users.
    EXPECT_FALSE(plan.users);
    // A file of one section opens with two lines that name the version of that section. They are
    // cut off here, because the plan has a single ALL line for everything in it.
    const QByteArray setup = t.file(SettingsFile::Setup).mid(QByteArray("[DATA VER]\nSETUP=V11.00\n").size());
    const QByteArray port = t.file(SettingsFile::Port).mid(QByteArray("[DATA VER]\nPORT=V11.00\n").size());
    EXPECT_EQ(plan.file, "[DATA VER]\nALL=V11.00\n" + setup + port);
}

TEST(SettingsRestoreTest, SingleUsersAreTakenWithoutTheRest)
{
    Terminal t;
    RestoreChoice choice;
    // The file holds users 1 and 3, so CAPTAIN in slot 1 must not turn up in the plan.
    choice.users = {3};
    const RestorePlan plan = PlanRestore(t.file(), choice, *t.cm, *t.ib);
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    // Needs a value before the dereference below. The set names the users that the shortened
    // section covers.
    ASSERT_TRUE(plan.users);
    EXPECT_EQ(*plan.users, std::set<int>{3});
    EXPECT_EQ(plan.file, "[DATA VER]\nALL=V11.00\n[USER REGISTRATION]\nUser=3\nname=COOK\nscode=5555\nstdprf=0\n"
                         "strprf=0\nmulti=0\n[END]\n");
}

TEST(SettingsRestoreTest, WhatTheFileCannotRestoreOnItsOwnIsRefused)
{
    Terminal t;
    Terminal small;
    small.cm->model = ModelMeraS1;
    struct Case {
        const char* name;
        QByteArray file;
        RestoreChoice choice;
        const char* reason;
        int notice;
    };
    // A choice lists sections, then users, then whether some filters are wanted. The last case
    // picks AUTO DISCONNECT, which has no error of its own, and is refused all the same: User=51
    // in another section is out of range, and the whole file has to import without errors.
    const Case cases[] = {
        {"filters alone", t.file(), {{}, {}, true}, "would renumber the rest", Notice::RestoreFilterSubset},
        {"other model",
         small.file(),
         {{SettingsFile::Setup}, {}, false},
         "is of a MERA-S1, this terminal is a MERA-L1",
         Notice::SettingsOtherModel},
        {"section not in the file",
         t.file(SettingsFile::Setup),
         {{SettingsFile::Port}, {}, false},
         "no PORT section",
         Notice::RestoreNotInFile},
        {"user not in the file", t.file(), {{}, {7}, false}, "User 7 is not in the file", Notice::RestoreNotInFile},
        {"nothing chosen", t.file(), {}, "Nothing chosen", Notice::RestoreNothingChosen},
        {"file with an error",
         "[DATA VER]\nALL=V11.00\n[AUTO DISCONNECT]\nHandset=1\n[END]\n[USER REGISTRATION]\nUser=51\n[END]\n",
         {{SettingsFile::AutoDisconnect}, {}, false},
         "does not import cleanly (Data error)",
         Notice::RestoreFileNotClean},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RestorePlan plan = PlanRestore(c.file, c.choice, *t.cm, *t.ib);
        // A refused plan must not carry a file that could still be imported.
        EXPECT_TRUE(plan.file.isEmpty());
        EXPECT_TRUE(plan.refusal.contains(QLatin1String(c.reason))) << plan.refusal.toStdString();
        EXPECT_EQ(plan.notice, c.notice);
    }
}

TEST(SettingsRestoreTest, SectionWordsOfTheCommandLine)
{
    struct Case {
        QStringList words;
        bool ok;
        std::set<int> sections;
        std::set<int> users;
        bool filters;
    };
    // Section words match in either case, so port and SETUP give 3 and 1. User 51 lies past the
    // last slot, 50. The word all, an unknown word and an empty list fail too, so the parts to
    // restore have to be named.
    const Case cases[] = {
        {{"port", "SETUP"}, true, {3, 1}, {}, false},
        {{"user:3", "user:12"}, true, {}, {3, 12}, false},
        {{"filters"}, true, {}, {}, true},
        {{"user:51"}, false, {}, {}, false},
        {{"ports"}, false, {}, {}, false},
        {{"all"}, false, {}, {}, false},
        {{}, false, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(u',').toStdString());
        RestoreChoice choice;
        QString error;
        EXPECT_EQ(ParseRestoreWords(c.words, choice, error), c.ok) << error.toStdString();
        // After a failure just the error text is checked; what choice holds then is left open.
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(choice.sections, c.sections);
        EXPECT_EQ(choice.users, c.users);
        EXPECT_EQ(choice.someFilters, c.filters);
    }
}

} // namespace
