/*
 * Checks which connection entries may be used and how they travel to and from a line-based
 * settings file. The first tests call the static checks on single texts, addresses and rates, and
 * Legal on a whole set of entries. The next ones work on bytes in memory: Parse lays a file's
 * lines over a starting record, Format writes a record out. The fixture tests then go through Save
 * and Load on disk, with a sealer that protects the password.
 */
#include "forms/ConnectionSettings.h"
#include "core/PasswordSealer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Settings = ConnectionSettings;
using ConnectionSettingsFile::Kind;

struct OctetCase {
    const char* text;
    // An int, so that -1 fits beside the whole range 0 to 255.
    int expected; // -1 refused
};

// An octet is one to three digits with a value up to 255. The length counts as well as the value:
// "000" is 0, but "0000" is refused. An empty text is refused and not read as 0.
TEST(ConnectionSettingsTest, OctetTextsAreCheckedAsTheEditsHoldThem)
{
    const OctetCase cases[] = {
        {"0", 0},    {"00", 0},  {"000", 0}, {"1", 1},   {"01", 1},  {"255", 255}, {"192", 192}, {"", -1},
        {"256", -1}, {"-1", -1}, {"a", -1},  {"1a", -1}, {" 1", -1}, {"+5", -1},   {"0000", -1}, {"99999999", -1},
    };
    for (const OctetCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<quint8> value = Settings::OctetValue(QString::fromLatin1(c.text));
        ASSERT_EQ(value.has_value(), c.expected >= 0);
        // Refused rows have no value to dereference.
        if (value) {
            EXPECT_EQ(*value, c.expected);
        }
    }
    // The first octet becomes the highest byte: 10, 0, 0, 7 gives 0x0A000007, and "00" counts as
    // 0.
    EXPECT_EQ(Settings::AddressOf({"10", "0", "00", "7"}), std::optional<quint32>(0x0A000007));
    // One unusable octet leaves no address, not an address with a zero in its place.
    EXPECT_EQ(Settings::AddressOf({"10", "", "0", "7"}), std::nullopt);
}

// The number is the longest length allowed, itself included: 20 characters pass a limit of 20, 21
// do not. A quote would close the parameter early, and a line end would let the rest of the text
// start a command of its own. Empty text passes here; whether a text is required is for Legal to
// decide.
TEST(ConnectionSettingsTest, TextThatWouldLeaveItsQuotedParameterIsRefused)
{
    EXPECT_TRUE(Settings::TextAllowed(QStringLiteral("inmarsat.bgan-x_1"), 60));
    EXPECT_TRUE(Settings::TextAllowed(QString(), 20));
    EXPECT_TRUE(Settings::TextAllowed(QString(20, QLatin1Char('x')), 20));
    EXPECT_FALSE(Settings::TextAllowed(QString(21, QLatin1Char('x')), 20));
    EXPECT_FALSE(Settings::TextAllowed(QStringLiteral("a\"b"), 20));
    EXPECT_FALSE(Settings::TextAllowed(QStringLiteral("ab\r\nAT+CGACT=0,1"), 60));
    EXPECT_FALSE(Settings::TextAllowed(QStringLiteral("caf\u00e9"), 20));
}

// Legal judges only what the chosen modes use. A quote in the APN is refused with ApnUser but
// passes with ApnNetwork, and an empty octet matters with IpStatic but not with IpDynamic. The
// user text is checked even when the SIM default APN is chosen.
TEST(ConnectionSettingsTest, EntriesThatMayBeSavedOrSent)
{
    using Octets = std::array<QString, 4>;
    const Octets address{"10", "0", "0", "7"};
    const Octets broken{"10", "", "0", "7"};
    const struct {
        const char* name;
        int apnMode;
        const char* apn;
        const char* user;
        int ipMode;
        // Rows that leave this as {} hold four empty octets, which pass because the address mode
        // is dynamic.
        Octets global;
        // Without a value there is no LAN address to judge; with one, all four octets must be
        // valid whatever the address mode.
        std::optional<Octets> lan;
        bool legal;
    } cases[] = {
        {"SIM default APN, no text needed", Settings::ApnSimDefault, "", "", Settings::IpDynamic, {}, {}, true},
        {"user APN left empty", Settings::ApnUser, "", "", Settings::IpDynamic, {}, {}, false},
        {"user APN given", Settings::ApnUser, "bgan.inmarsat", "", Settings::IpDynamic, {}, {}, true},
        {"quote in a user APN", Settings::ApnUser, "a\"b", "", Settings::IpDynamic, {}, {}, false},
        {"quote in an APN not sent", Settings::ApnNetwork, "a\"b", "", Settings::IpDynamic, {}, {}, true},
        {"quote in the user", Settings::ApnSimDefault, "", "a\"b", Settings::IpDynamic, {}, {}, false},
        {"dynamic address ignores the octets", Settings::ApnSimDefault, "", "", Settings::IpDynamic, broken, {}, true},
        {"static address complete", Settings::ApnSimDefault, "", "", Settings::IpStatic, address, {}, true},
        {"static address with an empty octet", Settings::ApnSimDefault, "", "", Settings::IpStatic, broken, {}, false},
        {"LAN address complete", Settings::ApnSimDefault, "", "", Settings::IpDynamic, {}, address, true},
        {"LAN address with an empty octet", Settings::ApnSimDefault, "", "", Settings::IpDynamic, {}, broken, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings entries;
        entries.apnMode = c.apnMode;
        entries.apn = QString::fromLatin1(c.apn);
        entries.user = QString::fromLatin1(c.user);
        entries.ipMode = c.ipMode;
        entries.globalOctets = c.global;
        EXPECT_EQ(entries.Legal(c.lan), c.legal);
    }
    // The table has no column for the password, so its quote is tried on its own, with no LAN
    // address passed.
    Settings entries;
    entries.password = QStringLiteral("pa\"ss");
    EXPECT_FALSE(entries.Legal());
}

// The list index stands for a rate that doubles from 8 at index 0 to 256 at index 5. RateIndexOf
// compares the text, not the number, so "08" finds nothing.
TEST(ConnectionSettingsTest, RatesFromListsAndFromFileValues)
{
    EXPECT_EQ(Settings::RateOf(0), 8);
    EXPECT_EQ(Settings::RateOf(1), 16);
    EXPECT_EQ(Settings::RateOf(5), 256);
    // No selection still yields a rate to write, so it does not survive a round trip: it is
    // written as 8, which reads back as index 0.
    EXPECT_EQ(Settings::RateOf(Settings::kNoSelection), 8);
    EXPECT_EQ(Settings::RateIndexOf(u"8"), 0);
    EXPECT_EQ(Settings::RateIndexOf(u"128"), 4);
    EXPECT_EQ(Settings::RateIndexOf(u"512"), Settings::kNoSelection);
    EXPECT_EQ(Settings::RateIndexOf(u"08"), Settings::kNoSelection);
}

// The check is a function because each case looks at different fields of the parsed record.
struct ParseCase {
    const char* name;
    QByteArray content;
    std::function<void(const Settings&)> check;
};

// Parse changes the record it is given, here the by-value copy, so fields the content does not
// name keep their values from start. The password comes out through its own parameter and is
// dropped here; the fixture tests cover it through Load.
Settings parsed(const QByteArray& content, Settings start = {})
{
    std::optional<QString> password;
    ConnectionSettingsFile::Parse(content, start, password);
    return start;
}

// Later lines override earlier ones, and an unknown value selects the default instead of leaving
// the mode alone: apn=user followed by apn=USER ends as ApnSimDefault.
TEST(ConnectionSettingsTest, ReadingRules)
{
    Settings before;
    // Letters no file line supplies, so an octet that was left alone can be told from one that was
    // set, even to an empty text.
    before.globalOctets = {"a", "b", "c", "d"};
    const ParseCase cases[] = {
        {"apn network", "apn=network\r\n", [](const Settings& s) { EXPECT_EQ(s.apnMode, Settings::ApnNetwork); }},
        {"apn user", "apn=user\r\n", [](const Settings& s) { EXPECT_EQ(s.apnMode, Settings::ApnUser); }},
        {"apn other value", "apn=user\r\napn=USER\r\n",
         [](const Settings& s) { EXPECT_EQ(s.apnMode, Settings::ApnSimDefault); }},
        {"texts keep spaces", "apnstr=my apn \r\nuser=bob\n",
         [](const Settings& s) {
             // Only the line end is cut off; the blank before it belongs to the value.
             EXPECT_EQ(s.apn, QStringLiteral("my apn "));
             EXPECT_EQ(s.user, QStringLiteral("bob"));
         }},
        {"ip static", "ip=static\r\n", [](const Settings& s) { EXPECT_EQ(s.ipMode, Settings::IpStatic); }},
        {"ip other", "ip=Static\r\n", [](const Settings& s) { EXPECT_EQ(s.ipMode, Settings::IpDynamic); }},
        {"four octets", "static=10.1.2.3\r\n",
         [](const Settings& s) {
             EXPECT_EQ(s.globalOctets, (std::array<QString, 4>{"10", "1", "2", "3"}));
         }},
        {"two dots", "static=10.1.2\r\n",
         [](const Settings& s) {
             // One of the first three octets is taken only when a dot follows it. In 10.1.2
             // nothing follows the 2, so the third and fourth keep c and d.
             EXPECT_EQ(s.globalOctets, (std::array<QString, 4>{"10", "1", "c", "d"}));
         }},
        {"four dots", "static=10.1.2.3.4\r\n",
         [](const Settings& s) {
             // The fourth octet is what remains after the third dot, and here that is "3.4", which
             // still holds a dot, so d stays.
             EXPECT_EQ(s.globalOctets, (std::array<QString, 4>{"10", "1", "2", "d"}));
         }},
        {"empty octets", "static=...\r\n",
         [](const Settings& s) {
             // Three dots are enough to set all four octets, here to empty texts; reading does not
             // check them as OctetValue does.
             EXPECT_EQ(s.globalOctets, (std::array<QString, 4>{"", "", "", ""}));
         }},
        {"rates", "desired=8\r\nminimum=128\r\n",
         [](const Settings& s) {
             EXPECT_EQ(s.desiredRate, 0);
             EXPECT_EQ(s.minimumRate, 4);
         }},
        {"rate outside the six", "desired=512\r\n",
         [](const Settings& s) { EXPECT_EQ(s.desiredRate, Settings::kNoSelection); }},
        {"keys are case-sensitive prefixes", "APN=user\r\n user=x\r\n",
         [](const Settings& s) {
             // Neither line matches: the first differs in case, the second has a blank before its
             // key.
             EXPECT_EQ(s.apnMode, Settings::ApnSimDefault);
             EXPECT_TRUE(s.user.isEmpty());
         }},
        {"truncated last line", "apn=user\r\nuser=al",
         [](const Settings& s) {
             // The end of the file ends a line too, so a cut value is kept as far as it goes.
             EXPECT_EQ(s.apnMode, Settings::ApnUser);
             EXPECT_EQ(s.user, QStringLiteral("al"));
         }},
        {"several CRs before the line end", "user=ew\r\r\r\napnstr=a\r\r\n",
         [](const Settings& s) {
             EXPECT_EQ(s.user, QStringLiteral("ew"));
             EXPECT_EQ(s.apn, QStringLiteral("a"));
         }},
        {"binary garbage", QByteArray("\0\xff\x01static", 9),
         [](const Settings& s) { EXPECT_EQ(s.globalOctets[0], QStringLiteral("a")); }},
        // A line longer than the read buffer comes in pieces: the second
        // piece starts a line of its own.
        {"long line", "apnstr=" + QByteArray(248, 'x') + "user=tail\r\n",
         [](const Settings& s) {
             // The key takes 7 bytes and the value 248, so the first piece ends after 255 bytes
             // and "user=tail" opens the next one.
             EXPECT_EQ(s.apn, QString(248, QLatin1Char('x')));
             EXPECT_EQ(s.user, QStringLiteral("tail"));
         }},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(parsed(c.content, before));
    }
}

// Format takes the password text as an argument and writes it as given, without looking at the
// record's password. The APN text is written in every mode shown, so switching to the SIM default
// does not lose it. Only the streaming kind adds the two rate lines.
TEST(ConnectionSettingsTest, StandardAndStreamingFilesAreWrittenLineByLine)
{
    Settings s;
    s.apnMode = Settings::ApnUser;
    s.apn = QStringLiteral("bgan.inmarsat.com");
    s.user = QStringLiteral("crew");
    s.ipMode = Settings::IpDynamic;
    s.globalOctets = {"1", "", "x", "4"}; // written as they stand, whatever the mode
    s.desiredRate = 3;
    s.minimumRate = Settings::kNoSelection;
    EXPECT_EQ(ConnectionSettingsFile::Format(s, QStringLiteral("SEALED"), Kind::Standard),
              QByteArray("apn=user\r\napnstr=bgan.inmarsat.com\r\nuser=crew\r\npass=SEALED\r\nip=dynamic\r\n"
                         "static=1..x.4\r\n"));
    // The same record with both modes switched. Rate index 3 comes out as 64 and the missing
    // selection as 8.
    s.apnMode = Settings::ApnSimDefault;
    s.ipMode = Settings::IpStatic;
    EXPECT_EQ(ConnectionSettingsFile::Format(s, QString(), Kind::Streaming),
              QByteArray("apn=sim\r\napnstr=bgan.inmarsat.com\r\nuser=crew\r\npass=\r\nip=static\r\n"
                         "static=1..x.4\r\ndesired=64\r\nminimum=8\r\n"));
}

// Gives each test its own empty folder for the settings file and another for the keys, both
// removed afterwards. The file name does not decide the kind: the tests save both kinds under it.
class ConnectionSettingsFileTest : public ::testing::Test {
  protected:
    QString path() const { return m_dir.filePath(QStringLiteral("streaming.conf")); }
    QByteArray fileBytes() const
    {
        QFile file(path());
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one. A failed open still fails the test.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QTemporaryDir m_dir;
    QTemporaryDir m_keys;
    // Must stay declared after m_keys: members are initialized in declaration order, and the
    // sealer needs that folder's path.
    CPasswordSealer m_sealer{m_keys.path()};
};

// Looks at the raw bytes as well as the loaded record, because a password stored in plain text
// would also read back correctly. The rates go through both conversions: index 5 is written as 256
// and index 2 as 32, then each returns as its index.
TEST_F(ConnectionSettingsFileTest, PasswordIsStoredSealedAndReadBack)
{
    Settings s;
    s.password = QStringLiteral("s3cret-pass");
    s.desiredRate = 5;
    s.minimumRate = 2;
    ASSERT_TRUE(ConnectionSettingsFile::Save(path(), m_sealer, s, Kind::Streaming));
    const QByteArray bytes = fileBytes();
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_TRUE(bytes.contains("desired=256\r\nminimum=32\r\n"));

    Settings loaded;
    ASSERT_TRUE(ConnectionSettingsFile::Load(path(), m_sealer, loaded));
    EXPECT_EQ(loaded.password, s.password);
    EXPECT_EQ(loaded.desiredRate, 5);
    EXPECT_EQ(loaded.minimumRate, 2);

    // Another user's key cannot open it: the sealed text is then all there is.
    QTemporaryDir otherKeys;
    Settings foreign;
    // The result of Load is left open here; what matters is that the password does not come out.
    ConnectionSettingsFile::Load(path(), CPasswordSealer(otherKeys.path()), foreign);
    EXPECT_NE(foreign.password, s.password);
}

TEST_F(ConnectionSettingsFileTest, PlainPasswordOfAnOlderFileIsStillRead)
{
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand because Save would seal the password. Load must take text that was never
    // sealed as the password itself.
    file.write("apn=network\r\npass=plainpw\r\n");
    file.close();
    Settings loaded;
    ASSERT_TRUE(ConnectionSettingsFile::Load(path(), m_sealer, loaded));
    EXPECT_EQ(loaded.password, QStringLiteral("plainpw"));
    EXPECT_EQ(loaded.apnMode, Settings::ApnNetwork);
}

TEST_F(ConnectionSettingsFileTest, MissingFileLeavesDefaultsAndFailedSaveLeavesOldFile)
{
    Settings loaded;
    // Set explicitly so that the check after the failed Load does not depend on the default.
    loaded.desiredRate = 0;
    EXPECT_FALSE(ConnectionSettingsFile::Load(path(), m_sealer, loaded));
    EXPECT_EQ(loaded.desiredRate, 0);

    Settings s;
    s.user = QStringLiteral("first");
    ASSERT_TRUE(ConnectionSettingsFile::Save(path(), m_sealer, s, Kind::Standard));
    // Taken after a good save, so the failed one below can be compared byte for byte: the file
    // must still name "first".
    const QByteArray before = fileBytes();
    // The password cannot be sealed when no key can be kept: nothing is written.
    const QString blocked = m_dir.filePath(QStringLiteral("not-a-folder"));
    // Leaves an empty file where the key path needs a folder, so no folder can be created beneath
    // it. The temporary QFile closes at the end of the statement.
    QFile(blocked).open(QIODevice::WriteOnly);
    s.user = QStringLiteral("second");
    s.password = QStringLiteral("pw");
    EXPECT_FALSE(
        ConnectionSettingsFile::Save(path(), CPasswordSealer(blocked + QStringLiteral("/keys")), s, Kind::Standard));
    EXPECT_EQ(fileBytes(), before);
    // A folder that cannot take the file.
    EXPECT_FALSE(ConnectionSettingsFile::Save(blocked + QStringLiteral("/standard.conf"), m_sealer, s, Kind::Standard));
}
} // namespace
