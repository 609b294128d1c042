/*
 * Builds settings records as hex text, hands them to CSettingsRecords and checks what each one
 * leaves behind: values in ibStore, event log entries, page refreshes, notices and export steps. A
 * record starts with a part number and a total, followed by fields of fixed width without
 * separators. The SettingsRecordsTest cases go through feed(), which isolates the effects of one
 * record, while the store keeps its contents from one feed to the next within a test. One test
 * drives the records through CIBCtrl instead. The SettingsDecodersTest cases use the same builders
 * but call the decoders directly and look at the returned fields and notes.
 */
#include "ibproto/SettingsRecords.h"
#include "data/CmStore.h"

#include "PrintQt.h"
#include "core/EventLog.h"
#include "core/Messages.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "support/RecordsFixture.h"

#include <QFile>
#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using Octets = CIbStore::Ipv4Octets;

using RecordHex::hexByte;
using RecordHex::hexChars;
using RecordHex::hexText;
using RecordHex::hexWord;

// A record begins with these eight digits, the part number and then the total, such as 00010003
// for part 1 of 3. The fixed width lets a test swap the header of a finished record with
// replace(0, 8, ...), and a single word gives a record whose header is missing.
QString head(int part, int total)
{
    return hexWord(part) + hexWord(total);
}
QString hexOctets(const Octets& octets)
{
    QString out;
    for (int octet : octets)
        out += hexByte(octet);
    return out;
}
// These numbers are the types passed to OnRecord() and must match the ones it expects. They are
// not contiguous: 13 has no name here, and the controller test uses it as a type that the settings
// records refuse.
enum RecordType {
    kSms = 5,
    kSetup = 6,
    kPctrl = 7,
    kPort = 8,
    kUserReg = 9,
    kAd = 10,
    kOption = 11,
    kTestConfig = 12,
    kProfile = 14,
    kAla = 15,
    kAca = 16
};

// What one record did.
struct Effects {
    QByteArray log; // the entries it added to the event log
    // Tests compare this whole list, so a second refresh or a refresh of the wrong page fails just
    // like a missing one.
    QStringList calls;
    // Numbers of the notices raised, for instance 7001 for a user table part out of order and 3001
    // for a corrected ACA entry.
    std::vector<int> notices;
    // Counts the UM_EXPORT_STEP messages. SMS and the test configuration must leave this at 0 even
    // when they are stored.
    int exportSteps = 0;

    // Finds a piece of text anywhere in the new entries, so a check may leave out the level or the
    // value. It cannot show that nothing else was written; entries() does that.
    bool logged(const QByteArray& entry) const { return log.contains(entry); }
    // Relies on each log entry ending with exactly one CRLF.
    int entries() const { return static_cast<int>(log.count("\r\n")); }
};

// Replaces the three callbacks of CSettingsRecords with plain members. The callbacks read
// connected and purpose when they are called, so a test can change them between two feeds and keep
// using the same object.
class SettingsRecordsTest : public CRecordsFixture {
  protected:
    // Hands over one record and returns only what that record caused. ibStore, savedAddresses and
    // shell.ibStates are not cleared here, so they carry over from feed to feed, and a test that
    // needs a known start has to set them itself.
    Effects feed(int type, const QString& text)
    {
        // The length of the log before the call marks where the new entries begin. Without it, an
        // entry from an earlier case could satisfy a check on this one.
        const qsizetype mark = logText().size();
        shell.calls.clear();
        shell.posted.clear();
        // The result says whether the type belongs to the settings records, not whether the
        // content was good: damaged records return true as well.
        EXPECT_TRUE(records.OnRecord(type, text));
        Effects e;
        e.log = logText().mid(mark);
        e.calls = shell.calls;
        e.notices = shell.notices();
        // Other messages may be in the same list, so the export steps are picked out by their
        // message number.
        for (const auto& p : shell.posted)
            e.exportSteps += p.message == UM_EXPORT_STEP ? 1 : 0;
        return e;
    }

    bool connected = true;
    int purpose = 0;
    // Addresses passed to the save callback, in order. An accepted PORT record adds one and a
    // rejected one must add none.
    std::vector<Octets> savedAddresses;
    // Declared after the members its callbacks use, so these are constructed before it and
    // destroyed after it.
    CSettingsRecords records{context,
                             {[this] { return connected; }, [this] { return purpose; },
                              [this](int a, int b, int c, int d) {
                                  // The casts are needed because brace initialisation does not
                                  // accept a narrowing conversion from int.
                                  savedAddresses.push_back({static_cast<quint8>(a), static_cast<quint8>(b),
                                                            static_cast<quint8>(c), static_cast<quint8>(d)});
                                  return true;
                              }}};
};

// A record that is dropped changes nothing and refreshes nothing.
struct Reject {
    const char* name;
    QString text;
    // The store tests put a piece of the event log here, with the level in brackets. The decoder
    // tests put the complete note as noted() writes it, without brackets around the level.
    const char* logged; // nullptr: dropped without a message
};

// ---- SMS ----

TEST_F(SettingsRecordsTest, SmsSettings)
{
    // Validity, class and report take one byte each. Indexes up to 5 are kept; 06 and FF lie
    // beyond, so both become 0, each with an entry of its own. A corrected record still counts as
    // complete and refreshes its page.
    const struct {
        const char* name;
        QString text;
        int validity, smsClass;
        bool report;
        std::vector<const char*> corrections;
    } cases[] = {
        {"plain", head(1, 1) + "030501", 3, 5, true, {}},
        {"both corrected",
         head(1, 1) + "06FF00",
         0,
         0,
         false,
         {"[NORMAL] 'validity' was corrected.", "[NORMAL] 'class' was corrected."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the values and the state left by the previous case cannot pass for this
        // one's.
        ibStore.smsSettings = {};
        const Effects e = feed(kSms, c.text);
        EXPECT_EQ(ibStore.smsSettings.validityIndex, c.validity);
        EXPECT_EQ(ibStore.smsSettings.classIndex, c.smsClass);
        EXPECT_EQ(ibStore.smsSettings.statusReport, c.report);
        EXPECT_EQ(ibStore.smsSettings.state, Complete);
        EXPECT_EQ(e.calls, QStringList{"UpdateSms true"});
        EXPECT_EQ(e.exportSteps, 0); // SMS is not part of the export
        EXPECT_EQ(e.entries(), static_cast<int>(c.corrections.size()));
        for (const char* text : c.corrections)
            EXPECT_TRUE(e.logged(text)) << text;
    }

    // Unlike a value out of range, a damaged record is not corrected but dropped as a whole. The
    // text 0305 only lacks the report byte, yet its readable validity and class are not stored
    // either.
    const Reject rejects[] = {
        {"no header", "0001", "[HIGH] [SMS] header is not exist"},
        {"two parts", head(1, 2) + "030501", "[HIGH] [SMS] illegal header"},
        {"cut short", head(1, 1) + "0305", "[HIGH] [SMS] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        // The records below carry 3 and 5, so starting from 4 and 4 makes even a partial store
        // visible.
        ibStore.smsSettings = {4, 4, true, 0};
        const Effects e = feed(kSms, c.text);
        EXPECT_TRUE(e.logged(c.logged));
        EXPECT_EQ(ibStore.smsSettings.validityIndex, 4);
        EXPECT_EQ(ibStore.smsSettings.classIndex, 4);
        EXPECT_EQ(ibStore.smsSettings.state, NotReceived);
        EXPECT_TRUE(e.calls.isEmpty());
    }
}

// ---- SETUP ----

QString setupRecord(int year, int month, int day, int offset, int led, int tracking)
{
    // The year takes a word and the other fields a byte each, 22 digits with the header. The
    // offset is signed, and its range of -64 to 64 fits one byte.
    return head(1, 1) + hexWord(year) + hexByte(month) + hexByte(day) + hexByte(offset) + hexByte(led) +
           hexByte(tracking);
}

// Valid are years 2000 to 2255, months 1 to 12, days 1 to 31 and offsets -64 to 64. A value
// outside falls back to a fixed default, not to the nearest limit: 2256 becomes 2000 rather than
// 2255, and an offset of 65 becomes 0.
TEST_F(SettingsRecordsTest, SetupChecksAndCorrections)
{
    const char* const kCorrections[] = {"'year' was corrected.", "'mon' was corrected.", "'df' was corrected.",
                                        "'trk' was corrected."};
    const struct {
        const char* name;
        QString text;
        int year, month, day, offset;
        // The tracking byte is read as two digits. The upper one is 0 for AUTO and 1 otherwise,
        // the lower one is the gyro interface from 0 to 3, so 0x13 gives no AUTO and gyro 3. If
        // either digit is out of range, as in 0x20 and 0x14, both parts fall back together: no
        // AUTO and gyro 1.
        bool led, autoTracking;
        int gyro;
        // Position i belongs to kCorrections[i], and an empty list means four times false. The day
        // has no place here because an illegal day becomes 1 without a log entry.
        std::array<bool, 4> corrected; // year, mon, df, trk
    } cases[] = {
        {"plain, AUTO with LAN", setupRecord(2021, 3, 15, -23, 1, 0x03), 2021, 3, 15, -23, true, true, 3, {}},
        {"everything out of range",
         setupRecord(1999, 0, 0, -65, 0, 0x20),
         2000,
         1,
         1,
         0,
         false,
         false,
         1,
         {true, true, true, true}},
        {"upper bounds", setupRecord(2255, 12, 31, -64, 1, 0x13), 2255, 12, 31, -64, true, false, 3, {}},
        {"just beyond",
         setupRecord(2256, 13, 32, 65, 1, 0x14),
         2000,
         1,
         1,
         0,
         true,
         false,
         1,
         {true, true, true, true}},
        {"largest offset, GYRO SYNC/STEP", setupRecord(2000, 1, 1, 64, 0, 0x10), 2000, 1, 1, 64, false, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Effects e = feed(kSetup, c.text);
        const auto& s = ibStore.setup;
        EXPECT_EQ(s.deliveryYear, c.year);
        EXPECT_EQ(s.deliveryMonth, c.month);
        EXPECT_EQ(s.deliveryDay, c.day);
        EXPECT_EQ(s.timeOffset, c.offset);
        EXPECT_EQ(s.panelLed, c.led);
        EXPECT_EQ(s.trackingAuto, c.autoTracking);
        EXPECT_EQ(s.gyroInterface, c.gyro);
        EXPECT_EQ(s.state, Complete);
        // Compares in both directions, so a correction logged for a good value fails too.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(e.logged(kCorrections[i]), c.corrected[i]) << kCorrections[i];
        EXPECT_EQ(e.log.count("[NORMAL] "), e.entries()); // corrections are NORMAL, the day has none
        EXPECT_EQ(e.calls, QStringList{"UpdateSetup true"});
        EXPECT_EQ(e.exportSteps, 1);
    }

    // Each text is a good record damaged in one place. Index 10 is the third digit of the year,
    // the E in 07E5 for 2021. An unreadable digit drops the record, while a readable year out of
    // range would only be corrected.
    const Reject rejects[] = {
        {"no header", hexWord(1), "[HIGH] [SETUP] header is not exist"},
        {"part 2 of 2", setupRecord(2021, 3, 15, 0, 1, 0).replace(0, 8, head(2, 2)), "[HIGH] [SETUP] illegal header"},
        {"no tracking", setupRecord(2021, 3, 15, 0, 1, 0).chopped(2), "[HIGH] [SETUP] illegal data"},
        {"bad digit", setupRecord(2021, 3, 15, 0, 1, 0).replace(10, 1, QStringLiteral("G")),
         "[HIGH] [SETUP] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        ibStore.setup = {};
        const Effects e = feed(kSetup, c.text);
        EXPECT_TRUE(e.logged(c.logged));
        EXPECT_EQ(ibStore.setup.state, NotReceived);
        // The records that carry a month carry 3, so the default of 1 shows that no field was
        // taken over.
        EXPECT_EQ(ibStore.setup.deliveryMonth, 1);
        EXPECT_TRUE(e.calls.isEmpty());
        EXPECT_EQ(e.exportSteps, 0);
    }
}

// ---- PCTRL ----

TEST_F(SettingsRecordsTest, PortControlBytes)
{
    // Handset 0x9F: bits 0 and 7 unused, call reception the whole nibble 9.
    // TEL1 0x81: bit 7 BOTH wins over bit 0. TEL2 0x4B: FAX, secret, request, reception 4.
    const Effects e = feed(kPctrl, head(1, 1) + "9F814B");
    // Format() lists the type, three flags and the call reception. 0x4B is 0100 1011: bit 0 gives
    // type 1, bits 1 and 3 set the outer flags, bit 2 leaves the middle one 0, and the bits above
    // give reception 4. The handset byte 0x9F also has bit 0 set, but its type stays 0.
    const auto& p = ibStore.portControl;
    EXPECT_EQ(p.handset.Format(), QStringLiteral("0,1,1,1,9"));
    // The upper digit of 0x81 is 8, but for a TEL port bit 7 belongs to the type, so the reception
    // is 0 here. Only the handset uses all four upper bits for it.
    EXPECT_EQ(p.tel1.Format(), QStringLiteral("2,0,0,0,0"));
    EXPECT_EQ(p.tel2.Format(), QStringLiteral("1,1,0,1,4"));
    EXPECT_EQ(p.state, Complete);
    EXPECT_TRUE(e.logged("[INFO] [PCTRL] Recv HS Byte 159(H'0000009F)"));
    EXPECT_TRUE(e.logged("[INFO] [PCTRL] Recv T1 Byte 129(H'00000081)"));
    EXPECT_TRUE(e.logged("[INFO] [PCTRL] Recv T2 Byte 75(H'0000004B)"));
    EXPECT_EQ(e.calls, QStringList{"UpdatePortControl true"});
    EXPECT_EQ(e.exportSteps, 1);

    // The last text has a good header and two good bytes, but the third is needed too, and without
    // it none of the three is stored.
    const Reject rejects[] = {
        {"no header", "", "[HIGH] [PCTRL] header is not exist"},
        {"two parts", head(1, 2) + "9F814B", "[HIGH] [PCTRL] illegal header"},
        {"two bytes", head(1, 1) + "9F81", "[HIGH] [PCTRL] data==NULL"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        ibStore.portControl = {};
        const Effects r = feed(kPctrl, c.text);
        EXPECT_TRUE(r.logged(c.logged));
        EXPECT_EQ(ibStore.portControl.state, NotReceived);
        // A stored 0x81 would have given type 2, so Voice shows that the readable TEL1 byte was
        // not used.
        EXPECT_EQ(ibStore.portControl.tel1.type, CPortOptionGroup::Voice);
        EXPECT_TRUE(r.calls.isEmpty());
    }
}

// ---- PORT ----

struct PortFields {
    // Each number fills 16 characters and the first F ends it, so sixteen F give an empty number
    // and sixteen digits need no filler. A leading C stands for a plus sign: C44123456789012F is
    // stored as +44123456789012.
    QString msn[4] = {"0312345678FFFFFF", "FFFFFFFFFFFFFFFF", "C44123456789012F", "1234567890123456"};
    // In the first two bytes each digit is a value: 0x43 is backlight 4 and dimmer 3, 0x21 is ring
    // volume 2 and voice volume 1. In 0x16, bit 4 is the click tone and the low three bits are
    // ring tone 6.
    int a = 0x43, b = 0x21, c = 0x16;
    Octets address{192, 168, 1, 10};
    int prefix = 24, dhcp = 1;
    Octets base{10, 0, 0, 100};
    int count = 20;

    // By default this gives a good record of 100 digits: the header takes 8, the numbers 64 and
    // the three handset bytes 6, so the terminal address starts at index 78. Tests change one
    // field and build, or edit the text by position, and the positions depend on this order.
    QString build() const
    {
        return head(1, 1) + msn[0] + msn[1] + msn[2] + msn[3] + hexByte(a) + hexByte(b) + hexByte(c) +
               hexOctets(address) + hexByte(prefix) + hexByte(dhcp) + hexOctets(base) + hexByte(count);
    }
};

TEST_F(SettingsRecordsTest, PortRecord)
{
    const Effects e = feed(kPort, PortFields().build());
    const auto& p = ibStore.port;
    EXPECT_EQ(p.voiceMsn, QStringLiteral("0312345678"));
    EXPECT_EQ(p.audioMsn, QString());
    EXPECT_EQ(p.udiMsn, QStringLiteral("+44123456789012"));
    EXPECT_EQ(p.rdiMsn, QStringLiteral("1234567890123456"));
    EXPECT_EQ(p.backlight, 4);
    EXPECT_EQ(p.dimmer, 3);
    EXPECT_EQ(p.ringVolume, 2);
    EXPECT_EQ(p.voiceVolume, 1);
    EXPECT_EQ(p.ringTone, 6);
    EXPECT_TRUE(p.clickTone);
    EXPECT_EQ(p.terminalAddress, (Octets{192, 168, 1, 10}));
    EXPECT_EQ(p.prefixLength, 24);
    EXPECT_TRUE(p.dhcp);
    EXPECT_EQ(p.dhcpBase, 100); // only the last octet of the base counts
    EXPECT_EQ(p.dhcpCount, 20);
    EXPECT_EQ(p.state, Complete);
    // The terminal address goes to the save callback as well as to the store, once for the
    // accepted record.
    EXPECT_EQ(savedAddresses, std::vector<Octets>{(Octets{192, 168, 1, 10})});
    EXPECT_EQ(e.entries(), 0);
    EXPECT_EQ(e.calls, QStringList{"UpdatePort true"});
    EXPECT_EQ(e.exportSteps, 1);
}

TEST_F(SettingsRecordsTest, PortHandsetValuesOutOfRange)
{
    // Backlight and dimmer go from 0 to 4 and fall back to 0, the volumes from 1 to 3 with 3 as
    // fallback, and the ring tone from 1 to 6 with 1 as fallback. The byte 0x1F is logged as ring
    // tone 7, not 15, because bit 3 is not part of the tone.
    const struct {
        const char* name;
        int a, b, c;
        int backlight, dimmer, ringVolume, voiceVolume, ringTone;
        bool click;
        std::vector<const char*> logged;
    } cases[] = {
        {"A 0x55",
         0x55,
         0x21,
         0x16,
         0,
         0,
         2,
         1,
         6,
         true,
         {"[HIGH] illegal backlight value 5(H'00000005)", "[HIGH] illegal dimmer value 5(H'00000005)"}},
        {"volumes 4 and 0",
         0x40,
         0x40,
         0x01,
         4,
         0,
         3,
         3,
         1,
         false,
         {"[HIGH] illegal ringvol value 4(H'00000004)", "[HIGH] illegal voicevol value 0(H'00000000)"}},
        {"ring tone 7, click", 0x00, 0x13, 0x1F, 0, 0, 1, 3, 1, true, {"[HIGH] illegal ring tone 7(H'00000007)"}},
        {"ring tone 0", 0x04, 0x31, 0x00, 0, 4, 3, 1, 1, false, {"[HIGH] illegal ring tone 0(H'00000000)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PortFields f;
        f.a = c.a;
        f.b = c.b;
        f.c = c.c;
        const Effects e = feed(kPort, f.build());
        const auto& p = ibStore.port;
        EXPECT_EQ(p.backlight, c.backlight);
        EXPECT_EQ(p.dimmer, c.dimmer);
        EXPECT_EQ(p.ringVolume, c.ringVolume);
        EXPECT_EQ(p.voiceVolume, c.voiceVolume);
        EXPECT_EQ(p.ringTone, c.ringTone);
        EXPECT_EQ(p.clickTone, c.click);
        // Each illegal value gets one entry and the good values next to it get none. Even with
        // several of them the record is stored and counts as complete.
        EXPECT_EQ(e.entries(), static_cast<int>(c.logged.size()));
        for (const char* text : c.logged)
            EXPECT_TRUE(e.logged(text)) << text;
        EXPECT_EQ(p.state, Complete);
    }
}

TEST_F(SettingsRecordsTest, PortRejects)
{
    // With no separators, the reader takes the first digit of the next field as the missing
    // sixteenth character. Each later field is then read one digit off, and the text runs out
    // before the last byte is whole, which is what gets the record rejected.
    PortFields badMsn;
    badMsn.msn[3] = "123456789012345"; // one character short: everything after shifts
    // Index 80 is the first digit of the second octet of the terminal address, the A in C0A8010A.
    // Everything before it is readable, so this case also shows that the numbers are not stored
    // ahead of a failure further on.
    const Reject rejects[] = {
        {"no header", hexWord(1), "[HIGH] [PORT] header is not exist"},
        {"two parts", PortFields().build().replace(0, 8, head(1, 2)), "[HIGH] [PORT] illegal header"},
        {"no count", PortFields().build().chopped(2), "[HIGH] [PORT] illegal data"},
        {"short MSN", badMsn.build(), "[HIGH] [PORT] illegal data"},
        {"bad digit in the terminal address", PortFields().build().replace(80, 1, QStringLiteral("G")),
         "[HIGH] [PORT] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        const Effects e = feed(kPort, c.text);
        EXPECT_TRUE(e.logged(c.logged));
        // The port settings are not reset between the cases: since no reject may store anything,
        // they have to keep their initial values through the whole loop.
        EXPECT_EQ(ibStore.port.state, NotReceived);
        EXPECT_EQ(ibStore.port.voiceMsn, QString());
        EXPECT_TRUE(savedAddresses.empty()); // the next connection keeps its address
        EXPECT_TRUE(e.calls.isEmpty());
    }
}

// ---- USERREG ----

QString userPart(int part, int total, int number, const QString& name, std::array<int, 4> code, int standard = 0,
                 int streaming = 0, int multi = 0)
{
    // One part describes one user: slot number, name in 11 bytes, four code digits and three
    // rights. Each code digit has a byte of its own, which leaves room for the value 10 that marks
    // a slot as empty.
    QString text = head(part, total) + hexByte(number) + hexText(name, 11);
    for (int digit : code)
        text += hexByte(digit);
    return text + hexByte(standard) + hexByte(streaming) + hexByte(multi);
}

// The table arrives in four parts and counts as received only when part 4 of 4 is in. The part
// number gives the order and the user number gives the slot, so part 4 can fill slot 50.
TEST_F(SettingsRecordsTest, UserTableTransfer)
{
    // Slot 9 holds an old user, so that the emptying done by part 3 can be seen.
    ibStore.users[9] = {1, "1111", "OLD", 1, 1, true};

    feed(kUserReg, userPart(1, 4, 1, "ADMIN", {1, 2, 3, 4}, 6, 2, 1));
    feed(kUserReg, userPart(2, 4, 7, "TARO", {0, 0, 4, 2}, 1, 0, 0));
    // The second code digit is 10, which empties the slot even though a name and rights are sent
    // along. That is regular content, so nothing is logged, and the part counts towards the
    // transfer; otherwise part 4 would be out of order.
    const Effects bad = feed(kUserReg, userPart(3, 4, 9, "BAD", {1, 10, 0, 0}, 1, 1, 1));
    EXPECT_EQ(bad.entries(), 0);
    EXPECT_FALSE(ibStore.userTableReceived);
    EXPECT_EQ(ibStore.userRegState, NotReceived);
    EXPECT_TRUE(shell.ibStates.empty());

    const Effects last = feed(kUserReg, userPart(4, 4, 50, "ABCDEFGHIJK", {9, 9, 9, 9}, 5, 6, 0));
    EXPECT_TRUE(ibStore.userTableReceived);
    // The value comes from the connected callback, which gives true in this fixture. As feed()
    // does not clear this list, the check also shows that the state was reported once for the four
    // parts.
    EXPECT_EQ(shell.ibStates, std::vector<bool>{true});
    EXPECT_EQ(ibStore.userRegState, Complete);
    EXPECT_EQ(last.calls, QStringList{"UpdateUserReg true"});
    EXPECT_EQ(last.exportSteps, 1);
    EXPECT_TRUE(last.notices.empty());

    const auto& admin = ibStore.users[1];
    // The level is not sent but follows from the slot: slot 1 gets 2 when occupied, the other
    // occupied slots checked here get 1, and an empty one has 0.
    EXPECT_EQ(admin.level, 2);
    EXPECT_EQ(admin.name, QStringLiteral("ADMIN")); // the NUL filler is not part of the name
    EXPECT_EQ(admin.code, QStringLiteral("1234"));
    EXPECT_EQ(admin.standardRight, 6);
    EXPECT_EQ(admin.streamingRight, 2);
    EXPECT_TRUE(admin.multiRight);
    const auto& taro = ibStore.users[7];
    EXPECT_EQ(taro.level, 1);
    // The code is kept as text, so its leading zeros survive; as a number it would shrink to 42.
    EXPECT_EQ(taro.code, QStringLiteral("0042"));
    EXPECT_FALSE(taro.multiRight);
    const auto& emptied = ibStore.users[9]; // a code digit of 10 empties the slot
    EXPECT_EQ(emptied.level, 0);
    EXPECT_EQ(emptied.name, QStringLiteral("USER"));
    EXPECT_EQ(emptied.code, QStringLiteral("0000"));
    EXPECT_EQ(emptied.standardRight, 0);
    EXPECT_FALSE(emptied.multiRight);
    // Eleven characters fill the name field completely, so here no NUL marks the end.
    EXPECT_EQ(ibStore.users[50].name, QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(ibStore.users[50].level, 1);
    EXPECT_EQ(ibStore.users[2].level, 0);
}

TEST_F(SettingsRecordsTest, UserTablePartsOutOfOrder)
{
    feed(kUserReg, userPart(1, 3, 1, "ADMIN", {1, 2, 3, 4}));
    // The counter holds the number of the part that must come next.
    EXPECT_EQ(records.userRegNextPart, 2);

    // Part 3 after part 1: notice, counter back to 1, part dropped.
    Effects e = feed(kUserReg, userPart(3, 3, 3, "LATE", {3, 3, 3, 3}));
    // A part out of order and a record without a header share one log entry. Only the part out of
    // order raises notice 7001 as well, so the notice is what tells the two apart.
    EXPECT_EQ(e.notices, std::vector<int>{7001});
    EXPECT_TRUE(e.logged("[HIGH] [USERREG] header is not exist"));
    EXPECT_EQ(records.userRegNextPart, 1);
    EXPECT_EQ(ibStore.users[3].level, 0);
    EXPECT_FALSE(ibStore.userTableReceived);

    // Part 2 is now out of order too; part 1 starts a new transfer.
    e = feed(kUserReg, userPart(2, 3, 2, "TWO", {2, 2, 2, 2}));
    // Part 1 did arrive at the start, but the reset of the counter discarded that progress, so
    // part 2 is refused on the same grounds as part 3 before it.
    EXPECT_EQ(e.notices, std::vector<int>{7001});
    EXPECT_EQ(ibStore.users[2].level, 0);
    feed(kUserReg, userPart(1, 3, 1, "ADMIN", {1, 2, 3, 4}));
    feed(kUserReg, userPart(2, 3, 2, "TWO", {2, 2, 2, 2}));
    e = feed(kUserReg, userPart(3, 3, 3, "THREE", {3, 3, 3, 3}));
    EXPECT_TRUE(e.notices.empty());
    EXPECT_EQ(ibStore.users[3].name, QStringLiteral("THREE"));
    EXPECT_TRUE(ibStore.userTableReceived);

    // A missing header resets the counter without a notice.
    feed(kUserReg, userPart(1, 3, 1, "ADMIN", {1, 2, 3, 4}));
    // A single word is only half a header, so there is no part number to compare and nothing to
    // report as out of order.
    e = feed(kUserReg, hexWord(2));
    EXPECT_TRUE(e.notices.empty());
    EXPECT_TRUE(e.logged("[HIGH] [USERREG] header is not exist"));
    EXPECT_EQ(records.userRegNextPart, 1);
}

TEST_F(SettingsRecordsTest, UserRecordRules)
{
    // A part whose user cannot be stored still counts as delivered. User 51 and the cut record
    // leave slot 5 alone, yet as part 1 of 1 each completes the table. Only the header that claims
    // part 1 of 0 keeps it incomplete.
    const struct {
        const char* name;
        QString text;
        const char* logged;
        int slot5Level; // the user held in slot 5 before
        bool completes;
    } cases[] = {
        {"user 0 clears the table", userPart(1, 1, 0, "", {0, 0, 0, 0}), "[HIGH] [USERREG] All clear", 0, true},
        {"user 51", userPart(1, 1, 51, "X", {1, 1, 1, 1}), "[HIGH] [USERREG] illegal index", 1, true},
        {"cut short", head(1, 1) + hexByte(5) + hexText("FIVE", 11), "[HIGH] [USERREG] illegal data", 1, true},
        {"part beyond the total", userPart(1, 0, 5, "X", {1, 1, 1, 1}), "[HIGH] [USERREG] illegal header", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled again for each case, because the first one empties the whole table. The state is
        // set back for a similar reason: a completion from the case before would otherwise hide a
        // missing one.
        ibStore.users[5] = {1, "5555", "FIVE", 0, 0, false};
        ibStore.userRegState = NotReceived;
        const Effects e = feed(kUserReg, c.text);
        EXPECT_TRUE(e.logged(c.logged));
        EXPECT_EQ(ibStore.users[5].level, c.slot5Level);
        EXPECT_EQ(ibStore.userRegState, c.completes ? Complete : NotReceived);
        EXPECT_EQ(e.calls.contains("UpdateUserReg true"), c.completes);
    }
}

// ---- AD ----

QString adRecord(std::array<int, 7> values)
{
    // Seven bytes in the order the log calls hs, t1, t2, is, st, ty and sd: five minute values,
    // the standard mode and the standard minutes.
    QString text = head(1, 1);
    for (int v : values)
        text += hexByte(v);
    return text;
}

TEST_F(SettingsRecordsTest, AutoDisconnect)
{
    // Minutes may go up to 240 and the mode up to 4. Anything above is stored as 0, meaning the
    // value is not cut down to the limit: 250 minutes for t2 becomes 0 and is logged as
    // 250(H'000000FA). The other values of the record are kept as sent.
    const struct {
        const char* name;
        std::array<int, 7> sent;
        // An empty list stands for seven zeros.
        std::array<int, 7> stored;
        std::vector<const char*> logged;
    } cases[] = {
        {"limits", {0, 10, 240, 30, 60, 4, 240}, {0, 10, 240, 30, 60, 4, 240}, {}},
        {"t2 250", {5, 5, 250, 5, 5, 1, 5}, {5, 5, 0, 5, 5, 1, 5}, {"[HIGH] [AD] illegal t2 250(H'000000FA)"}},
        {"all beyond",
         {241, 241, 241, 241, 241, 5, 241},
         {},
         {"[AD] illegal hs 241", "[AD] illegal t1 241", "[AD] illegal t2 241", "[AD] illegal is 241",
          "[AD] illegal st 241", "[AD] illegal ty 5", "[AD] illegal sd 241"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Effects e = feed(kAd, adRecord(c.sent));
        const auto& ad = ibStore.autoDisconnect;
        // The first five values land in the minutes array in the order sent; the mode and its
        // minutes have members of their own.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ad.minutes[i], c.stored[i]) << i;
        EXPECT_EQ(ad.standardMode, c.stored[5]);
        EXPECT_EQ(ad.standardMinutes, c.stored[6]);
        EXPECT_EQ(ad.state, Complete);
        EXPECT_EQ(e.entries(), static_cast<int>(c.logged.size()));
        for (const char* text : c.logged)
            EXPECT_TRUE(e.logged(text)) << text;
        EXPECT_EQ(e.calls, QStringList{"UpdateAutoDisconnect true"});
        EXPECT_EQ(e.exportSteps, 1);
    }

    // The last text loses its seventh byte through chopped(2). It starts with a good value of 1,
    // so the 0 expected in minutes[0] shows that the readable bytes are not stored.
    const Reject rejects[] = {
        {"no header", "", "[HIGH] [AD] header is not exist"},
        {"part 0", adRecord({}).replace(0, 8, head(0, 1)), "[HIGH] [AD] illegal header"},
        {"six bytes", adRecord({1, 2, 3, 4, 5, 1, 7}).chopped(2), "[HIGH] [AD] data==NULL"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        ibStore.autoDisconnect = {};
        const Effects e = feed(kAd, c.text);
        EXPECT_TRUE(e.logged(c.logged));
        EXPECT_EQ(ibStore.autoDisconnect.state, NotReceived);
        EXPECT_EQ(ibStore.autoDisconnect.minutes[0], 0);
        EXPECT_TRUE(e.calls.isEmpty());
    }
}

// ---- OPTION ----

struct OptionFields {
    int part = 1, total = 1;
    std::array<int, 4> ports{0x81, 0x4B, 0x40, 0x00};
    // 241 is one above the limit, so a default record stores 0 in that place and the expected
    // minutes are 0, 240, 0 and 30.
    std::array<int, 4> minutes{0, 240, 241, 30};
    // Two buzzer rows share a byte, with the lower row number in the lower digit: 0x5A becomes
    // 0x0A and 0x05, and 0x0F becomes 0x0F and 0x00.
    int buzzer12 = 0x5A, buzzer34 = 0x0F, gps = 2, diagnostic = 3;
    Octets ip{10, 1, 2, 3};
    int prefix = 20;
    // The upper three bits are the terminal and the lower five the length of the number. 0x45 is
    // 010 00101, terminal 2 and length 5, so only 12345 is taken from the ten digits that follow.
    int button1 = 0x45;
    QString number1 = "1234567890FFFFFFFFFFFF";
    int button2 = 0x00;
    QString number2 = "5555FFFFFFFFFFFFFFFFFF";

    // Each dial number takes 22 characters whatever its real length, filled up with F, so the
    // second button is found at a fixed place.
    QString build() const
    {
        QString t = head(part, total);
        for (int v : ports)
            t += hexByte(v);
        for (int v : minutes)
            t += hexByte(v);
        return t + hexByte(buzzer12) + hexByte(buzzer34) + hexByte(gps) + hexByte(diagnostic) + hexOctets(ip) +
               hexByte(prefix) + hexByte(button1) + number1 + hexByte(button2) + number2;
    }
};

TEST_F(SettingsRecordsTest, OptionRecord)
{
    ibStore.option.buttons[1].dialNumber = "999"; // a number held before is replaced
    const Effects e = feed(kOption, OptionFields().build());
    const auto& o = ibStore.option;
    EXPECT_EQ(o.telPortBytes, (std::array<quint8, 4>{0x81, 0x4B, 0x40, 0x00}));
    EXPECT_EQ(o.telMinutes, (std::array<int, 4>{0, 240, 0, 30}));
    EXPECT_EQ(o.buzzerRows, (std::array<quint8, 4>{0x0A, 0x05, 0x0F, 0x00}));
    EXPECT_EQ(o.gpsOutput, 2);
    EXPECT_EQ(o.diagnosticOutput, 3);
    EXPECT_EQ(o.ipAddress, (Octets{10, 1, 2, 3}));
    // A prefix of 20 covers two whole octets and four bits of the third, 11110000, which is 240.
    EXPECT_EQ(o.netmask, (Octets{255, 255, 240, 0}));
    EXPECT_EQ(o.buttons[0].terminal, 2);
    EXPECT_EQ(o.buttons[0].dialNumber, QStringLiteral("12345"));
    EXPECT_EQ(o.buttons[1].terminal, 0);
    EXPECT_EQ(o.buttons[1].dialNumber, QString()); // terminal OFF keeps no number
    EXPECT_EQ(o.state, Complete);
    EXPECT_EQ(e.calls, QStringList{"UpdateOption true"});
    EXPECT_EQ(e.exportSteps, 1);
}

TEST_F(SettingsRecordsTest, OptionFieldRules)
{
    // Prefixes from 8 to 30 are turned into a mask. The cases take both limits and the values just
    // beyond them, and 7 and 31 both fall back to the mask of a 24-bit prefix instead of the
    // nearest valid one.
    const struct {
        int prefix;
        Octets mask;
    } masks[] = {{31, {255, 255, 255, 0}}, {7, {255, 255, 255, 0}}, {8, {255, 0, 0, 0}}, {30, {255, 255, 255, 252}}};
    for (const auto& c : masks) {
        SCOPED_TRACE(c.prefix);
        OptionFields f;
        f.prefix = c.prefix;
        feed(kOption, f.build());
        EXPECT_EQ(ibStore.option.netmask, c.mask);
    }

    // The four cases fit one rule: bits 4 to 6 may hold at most 4, or the whole byte is stored as
    // 0. 0x4F has 4 there and is kept, 0x50 has 5 and 0xF7 has 7. 0x8E has 0 there and is kept, as
    // bit 7 does not count.
    const struct {
        int portByte;
        int stored;
    } ports[] = {{0x4F, 0x4F}, {0x50, 0x00}, {0xF7, 0x00}, {0x8E, 0x8E}};
    for (const auto& c : ports) {
        SCOPED_TRACE(c.portByte);
        OptionFields f;
        f.ports[3] = c.portByte;
        feed(kOption, f.build());
        EXPECT_EQ(ibStore.option.telPortBytes[3], c.stored);
    }

    // 0xD6 is 110 10110, terminal 6 and length 22, a full field. 0x37 is 001 10111, whose length
    // of 23 is more than the field can hold, so the number is empty while terminal 1 is kept. 0xEA
    // is 111 01010, length 10, but the first F stops the number after two digits.
    const struct {
        int button;
        QString digits;
        int terminal;
        QString number;
    } buttons[] = {
        {0xD6, "0044123456789012345678", 6, "0044123456789012345678"}, // length 22, all of it
        {0x37, "1234567890FFFFFFFFFFFF", 1, ""},                       // length 23 counts as 0
        {0xEA, "12FFFFFFFFFFFFFFFFFFFF", 7, "12"},                     // the filler ends the number early
    };
    for (const auto& c : buttons) {
        SCOPED_TRACE(c.button);
        OptionFields f;
        f.button2 = c.button;
        f.number2 = c.digits;
        feed(kOption, f.build());
        EXPECT_EQ(ibStore.option.buttons[1].terminal, c.terminal);
        EXPECT_EQ(ibStore.option.buttons[1].dialNumber, c.number);
    }
}

TEST_F(SettingsRecordsTest, OptionHeaderAndLength)
{
    // Part 1 of 2: the values are taken, the record is not complete yet.
    OptionFields firstOfTwo;
    firstOfTwo.total = 2;
    Effects e = feed(kOption, firstOfTwo.build());
    EXPECT_EQ(ibStore.option.ipAddress, (Octets{10, 1, 2, 3}));
    EXPECT_EQ(ibStore.option.state, NotReceived);
    EXPECT_TRUE(e.calls.isEmpty());
    EXPECT_EQ(e.exportSteps, 0);

    OptionFields second;
    second.part = 2;
    second.total = 2;
    OptionFields otherIp;
    // An address different from the one stored above. With the default address, a cut record that
    // was stored in part would go unnoticed.
    otherIp.ip = {10, 9, 9, 9};
    const Reject rejects[] = {
        {"no header", hexWord(1), "[HIGH] [OPTION] header is not exist"},
        {"part 2", second.build(), "[HIGH] [OPTION] illegal header"},
        {"cut in a dial number", otherIp.build().chopped(1), "[HIGH] [OPTION] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        e = feed(kOption, c.text);
        EXPECT_TRUE(e.logged(c.logged));
        // A rejected record must also leave alone what part 1 of 2 has already delivered.
        EXPECT_EQ(ibStore.option.ipAddress, (Octets{10, 1, 2, 3}));
        EXPECT_EQ(ibStore.option.state, NotReceived);
        EXPECT_TRUE(e.calls.isEmpty());
    }
}

// ---- TEST CONFIG ----

QString testConfigRecord(int total, int flags)
{
    // The widths follow the ranges: azimuth, heading, year and longitude degrees need a word, as
    // -139 does not fit a signed byte, while the latitude of -35 does. The digits 04, 1C, 0D, 0E
    // and 0F are month 4, day 28 and the time 13:14:15.
    return head(1, total) + hexByte(flags) + hexByte(45) + hexWord(291) + hexWord(359) + hexWord(2022) + "04" + "1C" +
           "0D" + "0E" + "0F" + hexByte(-35) + hexByte(41) + hexByte(30) + hexWord(-139) + hexByte(30) + hexByte(5);
}

TEST_F(SettingsRecordsTest, TestConfiguration)
{
    // Bit 6 of the flags is the HPA output, bits 4 and 5 are the ADU mode, and bits 3 to 0 are
    // function, step track, servo switch and rate sense. 0x15 is 001 0101 and so gives mode 1,
    // step track and rate sense; 0x4A is 100 1010 and gives the HPA output, function and servo
    // switch.
    const struct {
        int flags;
        bool hpa;
        int adu;
        bool function, stepTrack, servo, rateSense;
    } cases[] = {
        {0x7F, true, 2, true, true, true, true}, // ADU mode 3 is taken as 2
        {0x20, false, 2, false, false, false, false},
        {0x15, false, 1, false, true, false, true},
        {0x4A, true, 0, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const Effects e = feed(kTestConfig, testConfigRecord(1, c.flags));
        const auto& t = ibStore.testConfig;
        EXPECT_EQ(t.hpaOutput, c.hpa);
        EXPECT_EQ(t.aduMode, c.adu);
        EXPECT_EQ(t.function, c.function);
        EXPECT_EQ(t.stepTrack, c.stepTrack);
        EXPECT_EQ(t.servoSwitch, c.servo);
        EXPECT_EQ(t.rateSense, c.rateSense);
        EXPECT_EQ(t.state, Complete);
        EXPECT_EQ(e.calls, QStringList{"UpdateTestConfig true"});
        // The test configuration refreshes its page but takes no part in the export.
        EXPECT_EQ(e.exportSteps, 0);
    }
    // The fields after the flags are the same in all four cases, so they are checked once, on what
    // the last case stored.
    const auto& t = ibStore.testConfig;
    EXPECT_EQ(t.elevation, 45);
    EXPECT_EQ(t.azimuth, 291);
    EXPECT_EQ(t.heading, 359);
    EXPECT_EQ(t.year, 2022);
    EXPECT_EQ(t.month, 4);
    EXPECT_EQ(t.day, 28);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 14);
    EXPECT_EQ(t.second, 15);
    EXPECT_EQ(t.latitudeDegrees, -35);
    EXPECT_EQ(t.latitudeMinutes, 41);
    EXPECT_EQ(t.latitudeSeconds, 30);
    EXPECT_EQ(t.longitudeDegrees, -139);
    EXPECT_EQ(t.longitudeMinutes, 30);
    EXPECT_EQ(t.longitudeSeconds, 5);

    // A header that is missing or names two parts drops the record silently; a record cut short
    // gets an entry. The two must stay distinguishable, which is why the number of entries is
    // checked for each case.
    const Reject rejects[] = {
        {"total 2 is ignored", testConfigRecord(2, 0x7F), nullptr},
        {"no header", hexWord(1), nullptr},
        {"cut short", testConfigRecord(1, 0x7F).chopped(2), "[HIGH] [TEST CONFIG] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        ibStore.testConfig = {};
        const Effects e = feed(kTestConfig, c.text);
        EXPECT_EQ(e.entries(), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_TRUE(e.logged(c.logged));
        }
        EXPECT_EQ(ibStore.testConfig.state, NotReceived);
        // The records carry 2022, so the default year shows that nothing of them was stored.
        EXPECT_EQ(ibStore.testConfig.year, 2000);
        EXPECT_TRUE(e.calls.isEmpty());
    }
}

// ---- PROFILE ----

QString profileFirst(int total, int number, int apnType, const QString& name, const QString& user,
                     const QString& password, const Octets* address = nullptr)
{
    // Only part 1 has this layout, so the part number is fixed here. The name takes 11 bytes, the
    // user name and the password 21 each. The flag 01 is followed by an address, while 00 ends the
    // record.
    return head(1, total) + hexByte(number) + hexByte(apnType) + hexText(name, 11) + hexText(user, 21) +
           hexText(password, 21) + (address ? "01" + hexOctets(*address) : QStringLiteral("00"));
}

QString profileApn(int part, int total, int number, int offset, const QString& text)
{
    // Later parts carry a piece of the APN with its offset and length. The length byte is computed
    // from the text, so a test that wants the two to disagree has to shorten the finished record.
    return head(part, total) + hexByte(number) + hexByte(offset) + hexByte(static_cast<int>(text.size())) + "00" +
           hexChars(text);
}

TEST_F(SettingsRecordsTest, ProfileFirstPartRefreshesThePageThatAsked)
{
    const Octets address{10, 64, 12, 7};
    // The same record is sent three times and only the purpose differs, which shows that the
    // purpose alone chooses the page to refresh.
    const struct {
        int purpose;
        const char* service;
    } cases[] = {{0, "UpdateProfiles true"}, {1, "UpdateStandard true"}, {2, "UpdateStreaming true"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.purpose);
        purpose = c.purpose;
        ibStore.profiles[2] = {};
        // Only a change of this number is checked, not its size.
        const int generation = ibStore.profilesGeneration;
        const Effects e = feed(kProfile, profileFirst(1, 2, 1, "INTERNET", "user", "s3cret", &address));
        const auto& p = ibStore.profiles[2];
        EXPECT_TRUE(p.valid);
        EXPECT_EQ(p.apnType, 1);
        EXPECT_EQ(p.name, QStringLiteral("INTERNET"));
        EXPECT_EQ(p.userName, QStringLiteral("user"));
        EXPECT_EQ(p.password, QStringLiteral("s3cret"));
        EXPECT_TRUE(p.staticAddress);
        EXPECT_EQ(p.address, address);
        EXPECT_NE(ibStore.profilesGeneration, generation); // every profile list is rebuilt
        EXPECT_EQ(e.calls, QStringList{c.service});
        EXPECT_EQ(e.exportSteps, 1);
    }

    // Without the static flag no address follows; the record ends there.
    const Effects e = feed(kProfile, profileFirst(1, 4, 0, "", "", ""));
    EXPECT_TRUE(ibStore.profiles[4].valid);
    EXPECT_FALSE(ibStore.profiles[4].staticAddress);
    EXPECT_EQ(e.entries(), 0);
}

TEST_F(SettingsRecordsTest, UserDefinedApnArrivesInParts)
{
    const int generation = ibStore.profilesGeneration;
    // APN type 2 is user defined: part 1 brings everything except the APN, so the profile stays
    // invalid and no page is refreshed. The generation and the export step move on already.
    Effects e = feed(kProfile, profileFirst(3, 3, 2, "CORP", "", ""));
    EXPECT_FALSE(ibStore.profiles[3].valid);
    EXPECT_NE(ibStore.profilesGeneration, generation);
    EXPECT_EQ(e.exportSteps, 1);
    EXPECT_TRUE(e.calls.isEmpty()); // nothing to show yet

    // The first piece is enough to make the profile valid and refresh the page, although part 3 is
    // still to come. Its ten characters put the next piece at offset 10, where it is appended.
    e = feed(kProfile, profileApn(2, 3, 3, 0, "internet.e"));
    EXPECT_TRUE(ibStore.profiles[3].valid);
    EXPECT_EQ(e.calls, QStringList{"UpdateProfiles true"});
    feed(kProfile, profileApn(3, 3, 3, 10, "xample.com"));
    EXPECT_EQ(ibStore.profiles[3].apn, QStringLiteral("internet.example.com"));

    // A piece ends the APN where it ends.
    feed(kProfile, profileApn(2, 2, 3, 0, "short"));
    EXPECT_EQ(ibStore.profiles[3].apn, QStringLiteral("short"));

    // The APN of a profile that is not user defined does not make it valid.
    feed(kProfile, profileApn(2, 2, 1, 0, "x"));
    EXPECT_FALSE(ibStore.profiles[1].valid);
}

TEST_F(SettingsRecordsTest, ProfileRejects)
{
    const QString sixty(60, QLatin1Char('a'));
    // The digit counts in left() are header, number, type, name, user name and 10 of the 42 digits
    // of the password. The piece at offset 4 joins the stored text exactly, so only its length is
    // wrong: 4 + 57 is 61, one more than allowed. Offset 12 would leave a gap after the four
    // characters held.
    const Reject rejects[] = {
        {"profile 0", profileFirst(1, 0, 0, "P", "", ""), "[HIGH] [PROFILE] illegal index"},
        {"profile 6", profileFirst(1, 6, 0, "P", "", ""), "[HIGH] [PROFILE] illegal index"},
        {"no header", hexWord(1), "[HIGH] [PROFILE] illegal data"},
        {"cut in the password", profileFirst(1, 5, 0, "P", "", "").left(8 + 2 + 2 + 22 + 42 + 10),
         "[HIGH] [PROFILE] illegal data"},
        {"static address missing", profileFirst(1, 5, 0, "P", "", "").chopped(2) + "01C0A8",
         "[HIGH] [PROFILE] illegal data"},
        {"APN piece longer than its data", profileApn(2, 2, 5, 0, "abcdef").chopped(2),
         "[HIGH] [PROFILE] illegal data"},
        {"APN piece beyond 60 characters", profileApn(2, 2, 5, 4, QString(57, QLatin1Char('b'))),
         "[HIGH] [PROFILE] illegal data"},
        {"APN piece past the end received", profileApn(2, 2, 5, 12, "abc"), "[HIGH] [PROFILE] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        // Type 2 with the four characters of an APN and not yet valid: an accepted piece would
        // change both the text and the valid flag, so either would betray a reject that got
        // through.
        ibStore.profiles[5] = {false, "KEEP", 2, "apn.", "", "", false, {}};
        const int generation = ibStore.profilesGeneration;
        const Effects e = feed(kProfile, c.text);
        EXPECT_TRUE(e.logged(c.logged));
        EXPECT_EQ(ibStore.profiles[5].name, QStringLiteral("KEEP"));
        EXPECT_EQ(ibStore.profiles[5].apn, QStringLiteral("apn."));
        EXPECT_FALSE(ibStore.profiles[5].valid);
        EXPECT_EQ(ibStore.profilesGeneration, generation);
        EXPECT_TRUE(e.calls.isEmpty());
        EXPECT_EQ(e.exportSteps, 0);
    }

    // The full 60 characters fit.
    ibStore.profiles[5] = {false, "KEEP", 2, "", "", "", false, {}};
    feed(kProfile, profileApn(2, 2, 5, 0, sixty));
    EXPECT_EQ(ibStore.profiles[5].apn, sixty);
    EXPECT_TRUE(ibStore.profiles[5].valid);
}

// ---- ALA ----

QString alaRecord(int part, int total, int number, const QString& rest)
{
    return head(part, total) + hexByte(number) + rest;
}

TEST_F(SettingsRecordsTest, AlaEntries)
{
    const QString addresses = hexOctets({192, 168, 0, 10}) + hexOctets({192, 168, 0, 20});
    const struct {
        const char* name;
        // After the entry number come the enable flag, the profile, the standard code, the
        // streaming code and two addresses. A standard code of 7 does not shorten this: the byte
        // behind it is still there and must be stepped over, or both addresses would be read one
        // byte too early.
        QString rest;
        int profile;
        bool streaming;
        // A code the record does not carry leaves the stored one in place. The entry starts with 1
        // and 1, and those are what the cases with 6 or 7 keep; with streaming code 6 only the
        // standard code is replaced.
        int standardCode, streamingCode;
        bool streamingLogged;
    } cases[] = {
        {"streaming",
         "01"
         "02"
         "03"
         "04" +
             addresses,
         2, true, 3, 4, true},
        {"standard code 6",
         "01"
         "01"
         "06"
         "00" +
             addresses,
         1, false, 1, 1, false},
        {"standard code 7 skips the next byte",
         "01"
         "05"
         "07"
         "02" +
             addresses,
         5, false, 1, 1, false},
        {"streaming code 6",
         "01"
         "03"
         "02"
         "06" +
             addresses,
         3, false, 2, 1, false},
        {"profile 6",
         "01"
         "06"
         "00"
         "00" +
             addresses,
         0, true, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Streaming starts as true, so the cases that expect false prove that it is switched off.
        // The addresses start empty and have to be filled in all cases, including those without
        // codes.
        ibStore.alaEntries[2] = {4, {}, {}, true, 1, 1, NotReceived};
        const Effects e = feed(kAla, alaRecord(1, 3, 2, c.rest));
        const auto& a = ibStore.alaEntries[2];
        EXPECT_EQ(a.profile, c.profile);
        EXPECT_EQ(a.streaming, c.streaming);
        EXPECT_EQ(a.standardCode, c.standardCode);
        EXPECT_EQ(a.streamingCode, c.streamingCode);
        EXPECT_EQ(a.firstAddress, (Octets{192, 168, 0, 10}));
        EXPECT_EQ(a.secondAddress, (Octets{192, 168, 0, 20}));
        EXPECT_EQ(a.state, Complete);
        EXPECT_EQ(e.logged("[HIGH] [ALA] Streaming!!!"), c.streamingLogged);
        EXPECT_TRUE(e.calls.isEmpty()); // not the last part
    }

    // Disabled: the entry is cleared, nothing else follows.
    ibStore.alaEntries[1] = {3, {10, 0, 0, 1}, {10, 0, 0, 2}, true, 2, 3, NotReceived};
    // In contrast to the cases above, a disabled entry has its codes set to 0 rather than kept. It
    // still becomes Complete, so it counts towards the set of three.
    feed(kAla, alaRecord(1, 3, 1, "00"));
    const auto& cleared = ibStore.alaEntries[1];
    EXPECT_EQ(cleared.profile, 0);
    EXPECT_EQ(cleared.firstAddress, (Octets{}));
    EXPECT_EQ(cleared.secondAddress, (Octets{}));
    EXPECT_FALSE(cleared.streaming);
    EXPECT_EQ(cleared.standardCode, 0);
    EXPECT_EQ(cleared.streamingCode, 0);
    EXPECT_EQ(cleared.state, Complete);

    // Entry numbers run from 1 to 3. The bad digit replaces the fourth character of the addresses
    // without changing the length, so the record fails on its content and not on its size.
    const Reject rejects[] = {
        {"entry 4", alaRecord(1, 1, 4, "00"), "[HIGH] [ALA] illegal index"},
        {"entry 0", alaRecord(1, 1, 0, "00"), "[HIGH] [ALA] illegal index"},
        {"second address cut",
         alaRecord(1, 1, 3,
                   "01"
                   "02"
                   "03"
                   "04" +
                       addresses.chopped(2)),
         "[HIGH] [ALA] illegal data"},
        {"bad digit in the first address",
         alaRecord(1, 1, 3,
                   "01"
                   "02"
                   "03"
                   "04" +
                       addresses.left(3) + "G" + addresses.mid(4)),
         "[HIGH] [ALA] illegal data"},
        {"no entry number", head(1, 1), "[HIGH] [ALA] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        // All fields hold values of their own, so a record that writes some of them before it
        // fails would be noticed.
        ibStore.alaEntries[3] = {4, {10, 0, 0, 1}, {10, 0, 0, 2}, true, 2, 3, NotReceived};
        const Effects e = feed(kAla, c.text);
        EXPECT_TRUE(e.logged(c.logged));
        const auto& a = ibStore.alaEntries[3]; // as it was
        EXPECT_EQ(a.profile, 4);
        EXPECT_EQ(a.firstAddress, (Octets{10, 0, 0, 1}));
        EXPECT_EQ(a.secondAddress, (Octets{10, 0, 0, 2}));
        EXPECT_TRUE(a.streaming);
        EXPECT_EQ(a.standardCode, 2);
        EXPECT_EQ(a.streamingCode, 3);
        EXPECT_EQ(a.state, NotReceived);
        EXPECT_TRUE(e.calls.isEmpty());
    }
}

TEST_F(SettingsRecordsTest, AlaRefreshesWhenAllThreeAreIn)
{
    // The last part while entry 2 is missing refreshes nothing.
    feed(kAla, alaRecord(1, 3, 1, "00"));
    Effects e = feed(kAla, alaRecord(3, 3, 3, "00"));
    EXPECT_TRUE(e.calls.isEmpty());
    EXPECT_EQ(e.exportSteps, 0);
    // Entry 2 completes the set, but only the last part refreshes.
    e = feed(kAla, alaRecord(2, 3, 2, "00"));
    EXPECT_TRUE(e.calls.isEmpty());
    // The last part has to be sent again: the refresh is decided when a part equal to the total
    // arrives, and only if all three entries are complete at that moment.
    e = feed(kAla, alaRecord(3, 3, 3, "00"));
    EXPECT_EQ(e.calls, QStringList{"UpdateAla true"});
    EXPECT_EQ(e.exportSteps, 1);
}

// ---- ACA ----

QString acaRecord(int part, int total, int number, int enabled, const Octets& start, int count, int profile,
                  int service)
{
    // The entry number is at index 8, the enable flag at 10, the start address at 12, the count at
    // 20 and the profile at 22; the service takes the last four digits.
    return head(part, total) + hexByte(number) + hexByte(enabled) + hexOctets(start) + hexByte(count) +
           hexByte(profile) + hexWord(service);
}

TEST_F(SettingsRecordsTest, AcaEntries)
{
    const Octets start{10, 0, 0, 1};
    // A count of 0 becomes 1. Profile 0 becomes 1 and leaves the service alone, while a profile
    // above 5 becomes 1 and also sets the service to 1.
    const struct {
        const char* name;
        int count, profile, service;
        int storedCount, storedProfile, storedService;
        // A record reports one number even when two values were corrected: with count 0 and
        // profile 6 both are replaced, but only 3 is reported.
        int error; // 0: none
    } cases[] = {
        {"plain", 8, 3, 2, 8, 3, 2, 0},
        {"count 0", 0, 5, 4, 1, 5, 4, 1},
        {"profile 0", 8, 0, 4, 8, 1, 4, 2},
        {"profile 7 also resets the service", 8, 7, 4, 8, 1, 1, 3},
        {"count 0 and profile 6", 0, 6, 0x1234, 1, 1, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ibStore.acaEntries[4] = {};
        const Effects e = feed(kAca, acaRecord(1, 6, 4, 1, start, c.count, c.profile, c.service));
        const auto& a = ibStore.acaEntries[4];
        EXPECT_TRUE(a.valid);
        EXPECT_TRUE(a.enabled);
        EXPECT_EQ(a.startAddress, start);
        EXPECT_EQ(a.addressCount, c.storedCount);
        EXPECT_EQ(a.profile, c.storedProfile);
        EXPECT_EQ(a.serviceCode, c.storedService);
        if (c.error == 0) {
            EXPECT_TRUE(e.notices.empty());
            EXPECT_EQ(e.entries(), 0);
        } else {
            // Notice 3001 is the same for all three errors; which one it was can be read only from
            // the log entry.
            EXPECT_EQ(e.notices, std::vector<int>{3001});
            EXPECT_EQ(e.entries(), 1);
            EXPECT_TRUE(
                e.logged(QString::asprintf("[NORMAL] IB error aca response %d(H'%08X)", c.error, c.error).toLatin1()));
        }
    }

    // Index 21 is the second digit of the count. The count sent is 0, which would be corrected to
    // 1 if it were readable, so the case separates an unreadable value from an illegal one. Entry
    // numbers outside 1 to 6 are dropped without a message.
    const Reject rejects[] = {
        {"entry 7", acaRecord(1, 1, 7, 1, start, 8, 3, 2), nullptr},
        {"entry 0", acaRecord(1, 1, 0, 1, start, 8, 3, 2), nullptr},
        {"no service", acaRecord(1, 1, 5, 1, start, 8, 3, 2).chopped(4), "[HIGH] [ACA] illegal data"},
        {"bad digit in the count", acaRecord(1, 1, 5, 1, start, 0, 3, 2).replace(21, 1, QStringLiteral("G")),
         "[HIGH] [ACA] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        // The order differs from the record: here the service code, 4, comes before the profile,
        // 2.
        ibStore.acaEntries[5] = {false, false, {10, 9, 9, 9}, 7, 4, 2};
        const Effects e = feed(kAca, c.text);
        EXPECT_EQ(e.entries(), c.logged ? 1 : 0);
        if (c.logged) {
            EXPECT_TRUE(e.logged(c.logged));
        }
        EXPECT_TRUE(e.notices.empty());
        const auto& a = ibStore.acaEntries[5]; // as it was
        EXPECT_FALSE(a.valid);
        EXPECT_FALSE(a.enabled);
        EXPECT_EQ(a.startAddress, (Octets{10, 9, 9, 9}));
        EXPECT_EQ(a.addressCount, 7);
        EXPECT_EQ(a.serviceCode, 4);
        EXPECT_EQ(a.profile, 2);
    }
}

TEST_F(SettingsRecordsTest, AcaRefreshesWhenAllSixAreIn)
{
    const Octets start{10, 0, 0, 1};
    // The entries are sent as disabled on purpose: the set is judged by the valid flag, which an
    // accepted record sets whether or not the entry is enabled.
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(feed(kAca, acaRecord(n, 6, n, 0, start, 1, 1, 1)).calls.isEmpty());
    ibStore.acaEntries[3].valid = false; // one entry still missing at the last part
    Effects e = feed(kAca, acaRecord(6, 6, 6, 0, start, 1, 1, 1));
    EXPECT_TRUE(e.calls.isEmpty());
    // Entry 3 travels in part 1 here. The entry number alone decides which entry is filled; the
    // part number only tells whether this is the last one.
    feed(kAca, acaRecord(1, 6, 3, 0, start, 1, 1, 1));
    e = feed(kAca, acaRecord(6, 6, 6, 0, start, 1, 1, 1));
    EXPECT_EQ(e.calls, QStringList{"UpdatePda true"});
    EXPECT_EQ(e.exportSteps, 1);
}

// ---- Terminal-data reset ----

TEST_F(SettingsRecordsTest, ResetDropsTheSettingsButKeepsTheLaunchersOwn)
{
    feed(kSetup, setupRecord(2021, 3, 15, -23, 1, 0x03));
    feed(kUserReg, userPart(1, 1, 1, "ADMIN", {1, 2, 3, 4}));
    feed(kOption, OptionFields().build());
    // The maintenance users are a table apart from users, and the reset has to leave them alone.
    ibStore.maintenanceUsers[1] = {3, "3517", "KRO", 6, 6, true};
    const int generation = ibStore.profilesGeneration;

    cmStore.ResetAll();
    ibStore.ResetAll();
    EXPECT_EQ(ibStore.setup.state, NotReceived);
    EXPECT_EQ(ibStore.setup.deliveryYear, 2000);
    EXPECT_EQ(ibStore.option.buttons[0].dialNumber, QString());
    EXPECT_EQ(ibStore.userRegState, NotReceived);
    EXPECT_EQ(ibStore.users[1].level, 0);
    EXPECT_EQ(ibStore.users[1].name, QStringLiteral("USER"));
    EXPECT_NE(ibStore.profilesGeneration, generation); // every list is rebuilt
    EXPECT_EQ(ibStore.maintenanceUsers[1].name, QStringLiteral("KRO"));
    EXPECT_EQ(ibStore.maintenanceUsers[1].level, 3);
    // This flag stays set although the table itself is emptied and userRegState goes back to
    // NotReceived, so the two must not be taken for the same thing.
    EXPECT_TRUE(ibStore.userTableReceived);
}

// ---- The controller hands the settings records over ----

TEST_F(SettingsRecordsTest, ControllerDispatchesSettingsRecords)
{
    // This controller shares the context, and so ibStore and the shell, with the fixture's records
    // object. It counts the user table parts on its own, which is why the test reads its
    // userRegNextPart().
    CIBCtrl ib(context);
    ASSERT_FALSE(ib.IsConnected());

    ib.OnRecord(kPort, PortFields().build());
    EXPECT_EQ(ibStore.port.state, Complete);
    QFile conf(dir.filePath(QStringLiteral("cmip.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    // Through the controller a PORT record ends up in cmip.conf, which holds the bare dotted
    // address without a line end.
    EXPECT_EQ(conf.readAll(), QByteArray("192.168.1.10"));

    ib.OnRecord(kUserReg, userPart(1, 2, 1, "ADMIN", {1, 2, 3, 4}));
    EXPECT_EQ(ib.userRegNextPart(), 2);
    ib.OnRecord(kUserReg, userPart(2, 2, 2, "TWO", {2, 2, 2, 2}));
    EXPECT_TRUE(ibStore.userTableReceived);
    EXPECT_EQ(shell.ibStates.back(), false); // the controller's own link state

    // The records go straight to the controller here and not through feed(), so the calls made so
    // far have to be cleared by hand.
    shell.calls.clear();
    ib.OnRecord(kProfile, profileFirst(1, 1, 0, "P1", "", ""));
    EXPECT_EQ(shell.calls, QStringList{"UpdateProfiles true"}); // purpose 0 after construction

    // False tells the caller that the type is not one of the settings records; a known type gives
    // true even for damaged content.
    EXPECT_FALSE(ib.settingsRecords().OnRecord(13, u""));
}

// ---- The decoders on their own ----

// A decoder's notes as the event log would tag them.
QStringList noted(const RecordNotes& notes)
{
    QStringList out;
    for (const RecordNote& n : notes) {
        // A note that is neither high nor normal is shown as INFO.
        const char* tag = n.type == LOG_HIGH ? "HIGH" : n.type == LOG_NORMAL ? "NORMAL" : "INFO";
        // A value is added in decimal only. The event log shows the same value with its hex form
        // behind it, as the store tests above expect.
        out << QString::fromLatin1(tag) + ' ' + n.text + (n.value ? ' ' + QString::number(*n.value) : QString());
    }
    return out;
}

// A decoder sees only the text: it returns the fields, if the record is usable, and notes for the
// log. The store, the refresh and the export are not involved, so the limits can be checked on
// their own.
TEST(SettingsDecodersTest, Sms)
{
    const struct {
        const char* name;
        QString text;
        // No value here means that the record is dropped. A record with corrected values has both
        // fields and notes.
        std::optional<std::array<int, 3>> fields; // validity, class, report
        QStringList notes;
    } cases[] = {
        {"largest indexes", head(1, 1) + "050501", std::array{5, 5, 1}, {}},
        {"one beyond",
         head(1, 1) + "060602",
         std::array{0, 0, 1},
         {"NORMAL 'validity' was corrected.", "NORMAL 'class' was corrected."}},
        {"cut short", head(1, 1) + "0505", std::nullopt, {"HIGH [SMS] illegal data"}},
        {"part 1 of 2", head(1, 2) + "050501", std::nullopt, {"HIGH [SMS] illegal header"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = SettingsDecoders::Sms(c.text);
        EXPECT_EQ(noted(d.notes), c.notes);
        // This has to be an ASSERT: the lines below read through both optionals and must not run
        // when only one of them is set.
        ASSERT_EQ(d.fields.has_value(), c.fields.has_value());
        if (!d.fields)
            continue;
        EXPECT_EQ(d.fields->validityIndex, (*c.fields)[0]);
        EXPECT_EQ(d.fields->classIndex, (*c.fields)[1]);
        // A value other than 0 counts as a report wanted, as the 02 in the second case shows.
        EXPECT_EQ(d.fields->statusReport, (*c.fields)[2] != 0);
        EXPECT_EQ(d.fields->state, NotReceived); // the store step sets it
    }
}

// Both ends of each range are taken as they are, and one step further gives the default. The day
// of 32 also becomes 1, but unlike the other corrections it leaves no note.
TEST(SettingsDecodersTest, Setup)
{
    const struct {
        const char* name;
        QString text;
        std::optional<std::array<int, 5>> fields; // year, month, day, offset, gyro
        QStringList notes;
    } cases[] = {
        {"upper bounds", setupRecord(2255, 12, 31, 64, 1, 0x13), std::array{2255, 12, 31, 64, 3}, {}},
        {"lower bounds", setupRecord(2000, 1, 1, -64, 0, 0x00), std::array{2000, 1, 1, -64, 0}, {}},
        {"just beyond",
         setupRecord(2256, 13, 32, -65, 0, 0x14),
         std::array{2000, 1, 1, 0, 1},
         {"NORMAL 'year' was corrected.", "NORMAL 'mon' was corrected.", "NORMAL 'df' was corrected.",
          "NORMAL 'trk' was corrected."}},
        {"cut short", setupRecord(2021, 3, 15, 0, 1, 0).chopped(2), std::nullopt, {"HIGH [SETUP] illegal data"}},
        {"no header", hexWord(1), std::nullopt, {"HIGH [SETUP] header is not exist"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = SettingsDecoders::Setup(c.text);
        EXPECT_EQ(noted(d.notes), c.notes);
        ASSERT_EQ(d.fields.has_value(), c.fields.has_value());
        if (!d.fields)
            continue;
        const std::array<int, 5> got{d.fields->deliveryYear, d.fields->deliveryMonth, d.fields->deliveryDay,
                                     d.fields->timeOffset, d.fields->gyroInterface};
        EXPECT_EQ(got, *c.fields);
    }
}

TEST(SettingsDecodersTest, PortControl)
{
    const auto good = SettingsDecoders::PortControl(head(1, 1) + "F0814B");
    ASSERT_TRUE(good.fields);
    // 0xF0 sets the four upper bits and clears the rest, so the reception is 15 and the type and
    // flags are 0: the handset byte has no limit on its upper digit.
    EXPECT_EQ(good.fields->handset.FormatAsHandset(), QStringLiteral("0,0,0,0,15"));
    EXPECT_EQ(good.fields->tel1.Format(), QStringLiteral("2,0,0,0,0"));
    EXPECT_EQ(good.fields->tel2.Format(), QStringLiteral("1,1,0,1,4"));
    EXPECT_EQ(noted(good.notes), (QStringList{"INFO [PCTRL] Recv HS Byte 240", "INFO [PCTRL] Recv T1 Byte 129",
                                              "INFO [PCTRL] Recv T2 Byte 75"}));

    // The bytes read before the cut are still traced.
    const auto cut = SettingsDecoders::PortControl(head(1, 1) + "F081");
    EXPECT_FALSE(cut.fields);
    EXPECT_EQ(noted(cut.notes), (QStringList{"INFO [PCTRL] Recv HS Byte 240", "INFO [PCTRL] Recv T1 Byte 129",
                                             "HIGH [PCTRL] data==NULL"}));
}

TEST(SettingsDecodersTest, Port)
{
    const struct {
        const char* name;
        int a, b, c;
        // The notes come in the same order as these values. In the last case 0x40 breaks both
        // volume limits at once, ring volume 4 being too high and voice volume 0 too low.
        std::array<int, 5> values; // backlight, dimmer, ring volume, voice volume, ring tone
        QStringList notes;
    } cases[] = {
        {"upper bounds", 0x44, 0x33, 0x06, {4, 4, 3, 3, 6}, {}},
        {"lower bounds", 0x00, 0x11, 0x01, {0, 0, 1, 1, 1}, {}},
        {"just beyond",
         0x55,
         0x40,
         0x07,
         {0, 0, 3, 3, 1},
         {"HIGH illegal backlight value 5", "HIGH illegal dimmer value 5", "HIGH illegal ringvol value 4",
          "HIGH illegal voicevol value 0", "HIGH illegal ring tone 7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PortFields f;
        f.a = c.a;
        f.b = c.b;
        f.c = c.c;
        const auto d = SettingsDecoders::Port(f.build());
        EXPECT_EQ(noted(d.notes), c.notes);
        ASSERT_TRUE(d.fields);
        const auto& p = *d.fields;
        EXPECT_EQ((std::array{p.backlight, p.dimmer, p.ringVolume, p.voiceVolume, p.ringTone}), c.values);
        EXPECT_EQ(p.terminalAddress, (Octets{192, 168, 1, 10}));
        EXPECT_EQ(p.dhcpBase, 100);
    }
    const auto cut = SettingsDecoders::Port(PortFields().build().chopped(2));
    EXPECT_FALSE(cut.fields);
    EXPECT_EQ(noted(cut.notes), QStringList{"HIGH [PORT] illegal data"});
}

TEST(SettingsDecodersTest, UserReg)
{
    using Entry = SettingsDecoders::UserRegPart::Entry;
    // Bad content is told apart by the kind of entry instead of by a missing result, since such a
    // part still counts in the transfer. The checking of the part order is not done here: part 1
    // of 2 decodes the same for any slot.
    const struct {
        const char* name;
        QString text;
        Entry entry;
        // For ClearAll, BadIndex and CutShort the slot holds an empty user, level 0 and code 0000.
        int level; // of the slot
        const char* code;
    } cases[] = {
        {"slot 1", userPart(1, 2, 1, "ADMIN", {1, 2, 3, 4}, 2, 3, 1), Entry::Slot, 2, "1234"},
        {"last slot", userPart(1, 2, 50, "CREW", {9, 9, 0, 0}), Entry::Slot, 1, "9900"},
        {"a code digit of 10 empties the slot", userPart(1, 2, 7, "CREW", {1, 10, 0, 0}), Entry::Slot, 0, "0000"},
        {"number 0 clears the table", userPart(1, 1, 0, "", {0, 0, 0, 0}), Entry::ClearAll, 0, "0000"},
        {"beyond the table", userPart(1, 1, 51, "X", {0, 0, 0, 0}), Entry::BadIndex, 0, "0000"},
        {"cut short", userPart(1, 1, 2, "X", {0, 0, 0, 0}).chopped(2), Entry::CutShort, 0, "0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto u = SettingsDecoders::UserReg(c.text);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->entry, c.entry);
        EXPECT_EQ(u->slot.level, c.level);
        EXPECT_EQ(u->slot.code, QString::fromLatin1(c.code));
    }
    const auto first = SettingsDecoders::UserReg(cases[0].text);
    EXPECT_EQ(first->slot.name, QStringLiteral("ADMIN"));
    EXPECT_EQ(first->slot.streamingRight, 3);
    EXPECT_TRUE(first->slot.multiRight);
    EXPECT_EQ(first->total, 2);
    // Without a complete header there is no part number to count, and only then is there no result
    // at all.
    EXPECT_FALSE(SettingsDecoders::UserReg(hexWord(1)));
}

TEST(SettingsDecodersTest, AutoDisconnect)
{
    // 240 is the highest minute value and 4 the highest mode, and neither causes a note.
    const auto bounds = SettingsDecoders::AutoDisconnect(adRecord({240, 0, 1, 240, 2, 4, 240}));
    ASSERT_TRUE(bounds.fields);
    EXPECT_TRUE(bounds.notes.empty());
    EXPECT_EQ(bounds.fields->minutes, (std::array<int, 5>{240, 0, 1, 240, 2}));
    EXPECT_EQ(bounds.fields->standardMode, 4);
    EXPECT_EQ(bounds.fields->standardMinutes, 240);

    // Only the first and the last of the five minute values are illegal here. The zeros between
    // them are legal, so the notes name just hs and st, followed by the mode and its minutes.
    const auto beyond = SettingsDecoders::AutoDisconnect(adRecord({241, 0, 0, 0, 255, 5, 241}));
    ASSERT_TRUE(beyond.fields);
    EXPECT_EQ(beyond.fields->minutes, (std::array<int, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(beyond.fields->standardMode, 0);
    EXPECT_EQ(beyond.fields->standardMinutes, 0);
    EXPECT_EQ(noted(beyond.notes), (QStringList{"HIGH [AD] illegal hs 241", "HIGH [AD] illegal st 255",
                                                "HIGH [AD] illegal ty 5", "HIGH [AD] illegal sd 241"}));

    const auto cut = SettingsDecoders::AutoDisconnect(adRecord({1, 2, 3, 4, 5, 1, 6}).chopped(2));
    EXPECT_FALSE(cut.fields);
    EXPECT_EQ(noted(cut.notes), QStringList{"HIGH [AD] data==NULL"});
}

TEST(SettingsDecodersTest, Option)
{
    const struct {
        const char* name;
        int part, total, prefix;
        // The first flag says that the part is accepted, the second that it completes the record.
        // Part 1 of 2 is accepted with its values but is not the last, which is why the store
        // keeps the state at NotReceived.
        bool whole, last;
        Octets netmask;
    } cases[] = {
        {"shortest prefix", 1, 1, 8, true, true, {255, 0, 0, 0}},
        {"longest prefix, part 1 of 2", 1, 2, 30, true, false, {255, 255, 255, 252}},
        {"prefix 7 means 24", 1, 1, 7, true, true, {255, 255, 255, 0}},
        {"prefix 31 means 24", 1, 1, 31, true, true, {255, 255, 255, 0}},
        {"part 2", 2, 2, 24, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OptionFields f;
        f.part = c.part;
        f.total = c.total;
        f.prefix = c.prefix;
        const auto d = SettingsDecoders::Option(f.build());
        ASSERT_EQ(d.fields.has_value(), c.whole);
        if (!d.fields) {
            EXPECT_EQ(noted(d.notes), QStringList{"HIGH [OPTION] illegal header"});
            continue;
        }
        EXPECT_EQ(d.fields->lastPart, c.last);
        EXPECT_EQ(d.fields->option.netmask, c.netmask);
        EXPECT_EQ(d.fields->option.telMinutes, (std::array<int, 4>{0, 240, 0, 30})); // 241 is no setting
    }
    const auto cut = SettingsDecoders::Option(OptionFields().build().chopped(1));
    EXPECT_FALSE(cut.fields);
    EXPECT_EQ(noted(cut.notes), QStringList{"HIGH [OPTION] illegal data"});
}

TEST(SettingsDecodersTest, TestConfig)
{
    const auto good = SettingsDecoders::TestConfig(testConfigRecord(1, 0x7F));
    ASSERT_TRUE(good.fields);
    const auto& t = *good.fields;
    EXPECT_TRUE(t.hpaOutput);
    EXPECT_EQ(t.aduMode, 2); // mode 3 is no mode: Test
    EXPECT_TRUE(t.rateSense);
    EXPECT_EQ(t.azimuth, 291);
    EXPECT_EQ(t.year, 2022);
    EXPECT_EQ(t.latitudeDegrees, -35);
    EXPECT_EQ(t.longitudeDegrees, -139);
    EXPECT_EQ(t.longitudeSeconds, 5);
    EXPECT_TRUE(good.notes.empty());

    const auto twoParts = SettingsDecoders::TestConfig(testConfigRecord(2, 0x7F));
    EXPECT_FALSE(twoParts.fields);
    EXPECT_TRUE(twoParts.notes.empty()); // dropped without a word
    const auto cut = SettingsDecoders::TestConfig(testConfigRecord(1, 0x7F).chopped(2));
    EXPECT_FALSE(cut.fields);
    EXPECT_EQ(noted(cut.notes), QStringList{"HIGH [TEST CONFIG] illegal data"});
}

TEST(SettingsDecodersTest, Profile)
{
    const Octets address{10, 64, 12, 7};
    const auto user = SettingsDecoders::Profile(profileFirst(2, 5, 2, "CREW", "user", "secret", &address));
    ASSERT_TRUE(user.fields);
    EXPECT_EQ(user.fields->number, 5);
    ASSERT_TRUE(user.fields->first);
    EXPECT_FALSE(user.fields->first->valid); // its APN is still to come
    EXPECT_EQ(user.fields->first->name, QStringLiteral("CREW"));
    EXPECT_EQ(user.fields->first->password, QStringLiteral("secret"));
    EXPECT_TRUE(user.fields->first->staticAddress);
    EXPECT_EQ(user.fields->first->address, address);
    const auto sim = SettingsDecoders::Profile(profileFirst(1, 1, 0, "SIM", "", ""));
    ASSERT_TRUE(sim.fields && sim.fields->first);
    EXPECT_TRUE(sim.fields->first->valid);
    EXPECT_FALSE(sim.fields->first->staticAddress);

    // 50 + 10 is exactly the 60 characters allowed. The decoder accepts this offset although no
    // earlier piece is known to it; whether the text before it has arrived can be checked only
    // against the stored profile.
    const auto piece = SettingsDecoders::Profile(profileApn(2, 2, 5, 50, QString(10, u'a')));
    ASSERT_TRUE(piece.fields);
    EXPECT_FALSE(piece.fields->first);
    EXPECT_EQ(piece.fields->apnOffset, 50);
    EXPECT_EQ(piece.fields->apnPiece, QString(10, u'a'));

    // 51 + 10 is 61, one character too many. The last text replaces the flag 00 at the end by 01
    // and stops there, so the promised address is missing.
    const Reject rejects[] = {
        {"a piece beyond the APN's 60 characters", profileApn(2, 2, 5, 51, QString(10, u'a')),
         "HIGH [PROFILE] illegal data"},
        {"profile 0", profileFirst(1, 0, 0, "X", "", ""), "HIGH [PROFILE] illegal index"},
        {"profile 6", profileFirst(1, 6, 0, "X", "", ""), "HIGH [PROFILE] illegal index"},
        {"static without its address", profileFirst(1, 1, 0, "X", "", "").chopped(2) + "01",
         "HIGH [PROFILE] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        const auto d = SettingsDecoders::Profile(c.text);
        EXPECT_FALSE(d.fields);
        EXPECT_EQ(noted(d.notes), QStringList{c.logged});
    }
}

TEST(SettingsDecodersTest, Ala)
{
    const QString addresses = hexOctets({192, 168, 0, 10}) + hexOctets({192, 168, 0, 20});
    const struct {
        const char* name;
        QString text;
        int profile;
        bool streaming;
        // An empty value means that the record carries no such code and the stored one is kept; 0
        // is a real code that replaces it. So a disabled entry gives 0 for both and clears them,
        // while standard code 6 gives neither.
        std::optional<int> standardCode, streamingCode;
        QStringList notes;
    } cases[] = {
        {"both codes", alaRecord(1, 3, 1, "01050505" + addresses), 5, true, 5, 5, {"HIGH [ALA] Streaming!!!"}},
        {"streaming code 6 is a filler", alaRecord(1, 3, 2, "01030006" + addresses), 3, false, 0, std::nullopt, {}},
        {"standard code 6 carries neither",
         alaRecord(1, 3, 3, "01010600" + addresses),
         1,
         false,
         std::nullopt,
         std::nullopt,
         {}},
        {"disabled", alaRecord(3, 3, 3, "00"), 0, false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = SettingsDecoders::Ala(c.text);
        EXPECT_EQ(noted(d.notes), c.notes);
        ASSERT_TRUE(d.fields);
        EXPECT_EQ(d.fields->entry.profile, c.profile);
        EXPECT_EQ(d.fields->entry.streaming, c.streaming);
        EXPECT_EQ(d.fields->standardCode, c.standardCode);
        EXPECT_EQ(d.fields->streamingCode, c.streamingCode);
    }
    // The second address is the last field, so its correct value shows that the codes before it
    // were stepped over at the right width.
    EXPECT_EQ(SettingsDecoders::Ala(cases[0].text).fields->entry.secondAddress, (Octets{192, 168, 0, 20}));
    EXPECT_TRUE(SettingsDecoders::Ala(cases[3].text).fields->lastPart);

    const Reject rejects[] = {
        {"entry 4", alaRecord(1, 1, 4, "00"), "HIGH [ALA] illegal index"},
        {"entry 0", alaRecord(1, 1, 0, "00"), "HIGH [ALA] illegal index"},
        {"cut in the addresses", alaRecord(1, 1, 1, "01050505" + addresses.chopped(2)), "HIGH [ALA] illegal data"},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.name);
        const auto d = SettingsDecoders::Ala(c.text);
        EXPECT_FALSE(d.fields);
        EXPECT_EQ(noted(d.notes), QStringList{c.logged});
    }
}

TEST(SettingsDecodersTest, Aca)
{
    const Octets start{10, 0, 0, 1};
    // Profile 5 is the highest allowed and keeps its service of 0x1234. Profile 0 is corrected
    // with the service left at 7, whereas profile 6 is corrected and the service becomes 1.
    const struct {
        const char* name;
        QString text;
        int count, profile, service, error;
    } cases[] = {
        {"good, last profile", acaRecord(6, 6, 6, 1, start, 4, 5, 0x1234), 4, 5, 0x1234, 0},
        {"no addresses", acaRecord(1, 6, 1, 1, start, 0, 1, 7), 1, 1, 7, 1},
        {"profile 0", acaRecord(1, 6, 1, 1, start, 4, 0, 7), 4, 1, 7, 2},
        {"profile 6", acaRecord(1, 6, 1, 1, start, 4, 6, 7), 4, 1, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = SettingsDecoders::Aca(c.text);
        ASSERT_TRUE(d.fields);
        EXPECT_TRUE(d.fields->entry.valid);
        EXPECT_EQ(d.fields->entry.startAddress, start);
        EXPECT_EQ(d.fields->entry.addressCount, c.count);
        EXPECT_EQ(d.fields->entry.profile, c.profile);
        EXPECT_EQ(d.fields->entry.serviceCode, c.service);
        EXPECT_EQ(d.fields->error, c.error);
    }
    EXPECT_TRUE(SettingsDecoders::Aca(cases[0].text).fields->lastPart);

    // An entry number beyond 6 gives neither fields nor a note, so the caller can tell it from a
    // cut record only by the missing note.
    const auto seventh = SettingsDecoders::Aca(acaRecord(1, 1, 7, 1, start, 4, 1, 0));
    EXPECT_FALSE(seventh.fields);
    EXPECT_TRUE(seventh.notes.empty());
    const auto cut = SettingsDecoders::Aca(acaRecord(1, 1, 1, 1, start, 4, 1, 0).chopped(2));
    EXPECT_FALSE(cut.fields);
    EXPECT_EQ(noted(cut.notes), QStringList{"HIGH [ACA] illegal data"});
}

} // namespace
