/*
 * Pins down how the user registration table reads and what it accepts. Two fixtures, a profile set
 * and a user table that both have gaps, are built afresh by the test that needs them and passed to
 * the formatting functions, whose texts are compared whole. The last test goes the other way: it
 * hands typed form fields plus the current users to RegistrationFrom, which yields a Registration
 * or nullopt.
 */
#include "data/IbStore.h"
#include "forms/UserRegTable.h"

#include <gtest/gtest.h>

using namespace UserRegTable;

namespace {

// The level is 1 for whoever is built here, yet slot 1 reads ADMIN and slot 2 GUEST below, so the
// level word cannot come from this field alone.
CIbStore::UserSlot user(const char* name, const char* code, int standard, int streaming, bool multi)
{
    CIbStore::UserSlot slot;
    slot.level = 1;
    slot.name = QLatin1String(name);
    slot.code = QLatin1String(code);
    slot.standardRight = standard;
    slot.streamingRight = streaming;
    slot.multiRight = multi;
    return slot;
}

// Profiles 1 and 3 named, 2, 4 and 5 without a name.
Profiles someProfiles()
{
    Profiles profiles{};
    profiles[1].name = QStringLiteral("SHIP");
    profiles[3].name = QStringLiteral("VIDEO");
    return profiles;
}

// Slot 1 the administrator, 2 and 4 used, the rest empty.
Users someUsers()
{
    Users users{};
    users[1] = user("CAPTAIN", "1234", 6, 6, true);
    users[2] = user("CHIEF", "2468", 1, 3, false);
    users[4] = user("COOK", "0042", 2, 0, false);
    return users;
}

// A setting is 0 for OFF, 1 to 5 for a profile and 6 for Manual: CHIEF's 1 and 3 read SHIP and
// VIDEO, COOK's 2 and 0 an empty cell and OFF.
TEST(UserRegTable, RowsNameTheLevelMaskTheCodeAndNameTheSettings)
{
    const Profiles profiles = someProfiles();
    const Users users = someUsers();
    const struct {
        int number;
        QStringList expected;
    } cases[] = {
        {1, {"1", "ADMIN", "CAPTAIN", "****", "Manual", "Manual", "Multi"}},
        {2, {"2", "GUEST", "CHIEF", "****", "SHIP", "VIDEO", "Single"}},
        // A profile without a name leaves its cell empty.
        {4, {"4", "GUEST", "COOK", "****", "", "OFF", "Single"}},
        {3, {"3"}},
        {50, {"50"}},
    };
    // The slot number indexes the table directly, so Users has to reach index 50.
    for (const auto& c : cases)
        EXPECT_EQ(RowTexts(c.number, users[size_t(c.number)], profiles), c.expected) << c.number;

    // A setting above Manual reads as Manual.
    EXPECT_EQ(ProfileSettingText(9, profiles), QStringLiteral("Manual"));
}

// An entry's position equals the setting it stands for: OFF at 0, VIDEO at 3, Manual at 6. Leaving
// out unnamed profiles would shift the later ones, so they get a numbered placeholder here, unlike
// the empty cell in a row.
TEST(UserRegTable, ProfileChoicesNameUnnamedProfilesByNumber)
{
    EXPECT_EQ(ProfileChoices(someProfiles()),
              QStringList({"OFF", "SHIP", "Profile 2", "VIDEO", "Profile 4", "Profile 5", "Manual"}));
}

TEST(UserRegTable, ExportListsEverySlotWithTheCodesMasked)
{
    // An unused slot is its bare number without tabs, while COOK's unnamed profile keeps its empty
    // cell between two tabs so the later columns stay in place.
    QByteArray expected = "USER REGISTRATION\n"
                          "NO.\tLEVEL\tUSER\tCODE\tSTANDARD\tSTREAMING\tMULTI\n"
                          "1\tADMIN\tCAPTAIN\t****\tManual\tManual\tMulti\n"
                          "2\tGUEST\tCHIEF\t****\tSHIP\tVIDEO\tSingle\n"
                          "3\n"
                          "4\tGUEST\tCOOK\t****\t\tOFF\tSingle\n";
    for (int n = 5; n <= 50; ++n)
        expected += QByteArray::number(n) + '\n';
    const QByteArray text = ExportText(someUsers(), someProfiles());
    EXPECT_EQ(text, expected);
    // CHIEF's code, looked for on its own so that the check still holds if the expected text is
    // edited.
    EXPECT_FALSE(text.contains("2468"));
}

TEST(UserRegTable, SetChecksSlotCodeAndName)
{
    const Users users = someUsers();
    using R = Registration;
    // An expected nullopt means the form is refused. The codes already taken are 1234, 2468 and
    // 0042.
    const struct {
        Form form;
        std::optional<Registration> expected;
    } cases[] = {
        {{"3", "BOSUN", "5555", 1, 6, true}, R{3, "BOSUN", "5555", 1, 6, true}},
        {{"50", "", "0001", 0, 0, false}, R{50, "", "0001", 0, 0, false}},
        {{"3", "BOSUN", "8999", 0, 0, false}, R{3, "BOSUN", "8999", 0, 0, false}},
        // Only the leading digits count: later characters ride along as typed.
        {{"3", "BOSUN", "12ab", 0, 0, false}, R{3, "BOSUN", "12ab", 0, 0, false}},
        // A user keeps its own code.
        {{"2", "CHIEF", "2468", 1, 3, true}, R{2, "CHIEF", "2468", 1, 3, true}},
        // No slot chosen, or one outside the table.
        {{"", "BOSUN", "5555", 0, 0, false}, std::nullopt},
        {{"0", "BOSUN", "5555", 0, 0, false}, std::nullopt},
        {{"51", "BOSUN", "5555", 0, 0, false}, std::nullopt},
        // Codes: four characters, value 1..8999.
        {{"3", "BOSUN", "555", 0, 0, false}, std::nullopt},
        {{"3", "BOSUN", "55555", 0, 0, false}, std::nullopt},
        {{"3", "BOSUN", "0000", 0, 0, false}, std::nullopt},
        {{"3", "BOSUN", "9000", 0, 0, false}, std::nullopt},
        {{"3", "BOSUN", "9999", 0, 0, false}, std::nullopt},
        {{"3", "BOSUN", "ab12", 0, 0, false}, std::nullopt},
        // Another user's code, used or not by the slot being changed.
        {{"3", "BOSUN", "2468", 0, 0, false}, std::nullopt},
        {{"1", "CAPTAIN", "0042", 6, 6, true}, std::nullopt},
        // A comma would split the board command's fields.
        {{"3", "BO,SUN", "5555", 0, 0, false}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistrationFrom(c.form, users), c.expected)
            << c.form.number.toStdString() << " " << c.form.name.toStdString() << " " << c.form.code.toStdString();
}

} // namespace
