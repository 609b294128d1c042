/*
 * Checks CIBCtrl against CIbBoardPeer, a board whose reports the test itself decides. SetUp
 * connects the controller and waits out its first echo, so tests begin with a free tunnel.
 * sentBy() runs an action, sends a marker behind it and returns the command texts in between,
 * which makes "sends nothing" as exact a check as "sends this"; sentByReply() does the same for a
 * reply handed straight to OnCommandReply. What the controller keeps is then read from ibStore,
 * the recording shell, the log and the virtual timers, all shared through the CoreContext.
 */
#include "ibproto/IBCtrl.h"

#include "IbBoardPeer.h"
#include "PrintQt.h"
#include "core/EventLog.h"
#include "core/Messages.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "support/RecordingShell.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QFile>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <type_traits>

namespace {

using Octets = CIbStore::Ipv4Octets;
using Group = CPortOptionGroup;

// The controller against a hand-played board on loopback. The board
// acknowledges every tunnel command but reports nothing unless the test says
// so, so the echo stays unanswered until a test answers it.
class IBCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // EnableIfMarked() looks for this file, so it is created first; the tests on masking and
        // timeouts read the log it enables.
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        log.EnableIfMarked();
        context = std::make_unique<CoreContext>(
            CoreContext{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), 0, peer.port()}});
        ib = std::make_unique<CIBCtrl>(*context);
        timers.setSink([this](int id) { ib->OnTimer(id); });
        // Waits until the first echo has also been acknowledged. Otherwise the tunnel would still
        // be busy and a test's first command would queue behind it.
        ASSERT_TRUE(waitUntil([&] { return ib->IsConnected() && peer.texts.size() == 1 && !ib->channel().busy(); }));
        ASSERT_EQ(peer.texts, QStringList{"0"});
    }

    // The command texts the action makes, in order. A marker sent through the
    // tunnel afterwards, behind every event the action posted, shows that
    // nothing else followed.
    QStringList sentBy(const std::function<void()>& action)
    {
        // Remembers where this action's texts begin, since peer.texts keeps growing through the
        // whole test.
        const qsizetype before = peer.texts.size();
        action();
        // The size check matters from the second call on: the previous call left "marker" as the
        // last text, which would otherwise count as this call's marker at once.
        const bool arrived = probeThrough(
            [&] { ib->channel().SendIb(0, u"marker"); },
            [&] { return peer.texts.size() > before && peer.texts.last() == u"marker" && !ib->channel().busy(); });
        if (!arrived) {
            ADD_FAILURE() << "the marker never reached the board";
            // ASSERT macros cannot be used in a function that returns a value, so the failure is
            // recorded and an empty list returned.
            return {};
        }
        // The final -1 drops the marker. With 1 text before and one command sent, the list has 3
        // texts and mid(1, 1) gives just the command.
        return peer.texts.mid(before, peer.texts.size() - before - 1);
    }
    QStringList sentByReply(int number, QStringView result, QStringView extra = {})
    {
        // The number need not belong to a command that was sent, so a test can try any reply, even
        // -1, without preparing the board.
        return sentBy([&] { ib->OnCommandReply(number, result, extra); });
    }

    QByteArray logText() const
    {
        // Opened anew on each call, so the result holds what has been logged up to now; a file
        // that cannot be opened reads as empty.
        QFile file(log.currentFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CTestProgramDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    // Has to exist before SetUp builds the context, which takes the port from it, and outlives the
    // controller because it is declared earlier.
    CIbBoardPeer peer;
    std::unique_ptr<CoreContext> context;
    std::unique_ptr<CIBCtrl> ib;
};

// ---- Command texts ----

struct TextCase {
    const char* name;
    std::function<bool(CIBCtrl&)> op;
    // In sending order; an empty list means that the operation must send nothing.
    QStringList expected;
    // False for arguments the operation refuses, such as heading 360; those cases also expect no
    // text.
    bool returns = true;
};

// Wraps an operation; one without a result counts as returning true.
template <typename F> std::function<bool(CIBCtrl&)> op(F f)
{
    return [f](CIBCtrl& c) {
        // Decided at compile time, because "return f(c)" would not compile as a bool for an
        // operation that returns void.
        if constexpr (std::is_void_v<std::invoke_result_t<F, CIBCtrl&>>) {
            f(c);
            return true;
        } else {
            return f(c);
        }
    };
}

TEST_F(IBCtrlTest, EveryOperationSendsItsText)
{
    // With apnType 0 the APN stays at home: the marker text "not sent" would show up in the
    // comparison if a "43" followed.
    const CIbStore::Profile office{.name = QStringLiteral("Office"),
                                   .apnType = 0,
                                   .apn = QStringLiteral("not sent"),
                                   .userName = QStringLiteral("user"),
                                   .password = QStringLiteral("secret")};
    // With apnType 2 the APN follows in a "43" of its own, after both "44" texts, and the static
    // address becomes a fifth field of the second "44". The empty user name keeps its place
    // between two commas.
    const CIbStore::Profile ship{.name = QStringLiteral("Ship LAN"),
                                 .apnType = 2,
                                 .apn = QStringLiteral("apn.sat"),
                                 .userName = {},
                                 .password = QStringLiteral("pw"),
                                 .staticAddress = true,
                                 .address = {10, 0, 0, 5}};
    // Ordered comparisons with NaN are false, so a range check that only looks for values too low
    // or too high would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The satellite rows pin the formatting: one decimal and an explicit sign, with anything that
    // rounds to zero sent as "+0.0". So -0.04 must not become "-0.0". The limits of 180 are
    // accepted on both sides, and 180.1 is refused, not clamped.
    const TextCase cases[] = {
        {"echo", op([](CIBCtrl& c) { c.SendEcho(); }), {"0"}},
        {"status", op([](CIBCtrl& c) { c.RequestMesData(); }), {"1,1"}},
        {"call log", op([](CIBCtrl& c) { c.RequestCallLog(3, 1); }), {"1,2,3,1"}},
        {"self test", op([](CIBCtrl& c) { c.RequestSelfTest(); }), {"1,3"}},
        {"alarm pack, new", op([](CIBCtrl& c) { c.RequestAlarmPack(0); }), {"1,4,0"}},
        {"alarm pack, more", op([](CIBCtrl& c) { c.RequestAlarmPack(1); }), {"1,4,1"}},
        {"sms setting", op([](CIBCtrl& c) { c.RequestSmsSetting(); }), {"1,5"}},
        {"setup", op([](CIBCtrl& c) { c.RequestSetup(); }), {"1,6"}},
        {"port control", op([](CIBCtrl& c) { c.RequestPortControl(); }), {"1,7"}},
        {"port", op([](CIBCtrl& c) { c.RequestPort(); }), {"1,8"}},
        {"user table", op([](CIBCtrl& c) { c.RequestUserReg(); }), {"1,9"}},
        {"auto disconnect", op([](CIBCtrl& c) { c.RequestAutoDisconnect(); }), {"1,10"}},
        {"option", op([](CIBCtrl& c) { c.RequestOption(); }), {"1,11"}},
        {"test config", op([](CIBCtrl& c) { c.RequestTestConfig(); }), {"1,12"}},
        {"versions", op([](CIBCtrl& c) { c.RequestVersions(); }), {"1,13"}},

        {"heading 0", op([](CIBCtrl& c) { return c.SetHeading(0); }), {"11,0"}},
        {"heading 359", op([](CIBCtrl& c) { return c.SetHeading(359); }), {"11,359"}},
        {"heading 360", op([](CIBCtrl& c) { return c.SetHeading(360); }), {}, false},
        {"heading -1", op([](CIBCtrl& c) { return c.SetHeading(-1); }), {}, false},
        {"satellite west", op([](CIBCtrl& c) { return c.SetSatellite(-97.5); }), {"12,-97.5"}},
        {"satellite east", op([](CIBCtrl& c) { return c.SetSatellite(143.5); }), {"12,+143.5"}},
        {"satellite auto", op([](CIBCtrl& c) { return c.SetSatellite(0.0); }), {"12,+0.0"}},
        {"satellite minus zero", op([](CIBCtrl& c) { return c.SetSatellite(-0.0); }), {"12,+0.0"}},
        {"satellite rounds to zero", op([](CIBCtrl& c) { return c.SetSatellite(-0.04); }), {"12,+0.0"}},
        {"satellite +180", op([](CIBCtrl& c) { return c.SetSatellite(180.0); }), {"12,+180.0"}},
        {"satellite -180", op([](CIBCtrl& c) { return c.SetSatellite(-180.0); }), {"12,-180.0"}},
        {"satellite 180.1", op([](CIBCtrl& c) { return c.SetSatellite(180.1); }), {}, false},
        {"satellite -180.1", op([](CIBCtrl& c) { return c.SetSatellite(-180.1); }), {}, false},
        {"satellite NaN", op([nan](CIBCtrl& c) { return c.SetSatellite(nan); }), {}, false},
        {"reset tx alarm", op([](CIBCtrl& c) { c.ResetTxAlarm(); }), {"13"}},
        {"clear call log", op([](CIBCtrl& c) { c.ClearCallLog(); }), {"14"}},

        {"sms", op([](CIBCtrl& c) { c.SetSmsSetting(5, 0, true); }), {"15,5,0,1"}},
        {"setup", op([](CIBCtrl& c) { c.SetSetup(2024, 6, 30, -20, true); }), {"16,2024,6,30,-20,1"}},
        {"tracking", op([](CIBCtrl& c) { c.SetTracking(4); }), {"17,4"}},
        // The handset's own type never reaches the board.
        {"port control",
         op([](CIBCtrl& c) {
             // Each group gives five numbers. The first is the handset's: its type Fax, otherwise
             // 1, goes out as 0, giving 0,1,1,0,2. The second keeps Both as 2 and Off as 4, giving
             // 2,0,0,0,4.
             c.SetPortControl(Group{Group::Fax, 1, 1, 0, Group::OnAfter10s}, Group{Group::Both, 0, 0, 0, Group::Off},
                              Group{Group::Voice, 0, 0, 0, Group::On});
         }),
         {"18,0,1,1,0,2,2,0,0,0,4,0,0,0,0,0"}},
        {"isdn msn", op([](CIBCtrl& c) { c.SetIsdnMsn("123", "456", "789", "012"); }), {"19,123,456,789,012"}},
        {"isdn msn empty", op([](CIBCtrl& c) { c.SetIsdnMsn({}, {}, {}, {}); }), {"19,,,,"}},
        {"handset", op([](CIBCtrl& c) { c.SetHandset(4, 0, 3, 1, 6, true); }), {"20,4,0,3,1,6,1"}},
        {"ethernet",
         op([](CIBCtrl& c) { c.SetEthernet(127, 0, 0, 9, 24, true, 100, 20); }),
         {"21,127,0,0,9,24,1,100,20"}},
        {"ethernet low bytes",
         op([](CIBCtrl& c) { c.SetEthernet(383, 256, 0, 265, 280, false, 356, 511); }),
         {"21,127,0,0,9,24,0,100,255"}},
        {"user", op([](CIBCtrl& c) { c.SetUser(7, "ALICE", "1234", 1, 6, true); }), {"22,7,ALICE,1234,1,6,1"}},
        {"delete user", op([](CIBCtrl& c) { c.DeleteUser(7); }), {"22,7"}},
        {"clear users", op([](CIBCtrl& c) { c.ClearUsers(); }), {"22,0"}},
        {"auto disconnect",
         op([](CIBCtrl& c) {
             // The five values keep their order and the two remaining arguments follow them.
             c.SetAutoDisconnect({10, 20, 30, 40, 240}, 2, 15);
         }),
         {"23,10,20,30,40,240,2,15"}},
        {"auto disconnect low bytes",
         op([](CIBCtrl& c) {
             // Values go out as their low byte: 256 becomes 0, 300 becomes 44, 260 becomes 4 and
             // 511 becomes 255. The Ethernet case above follows the same rule, with 383 sent as
             // 127 and 356 as 100.
             c.SetAutoDisconnect({256, 300, 0, 0, 0}, 260, 511);
         }),
         {"23,0,44,0,0,0,4,255"}},
        // Minutes above 240 go out as 0.
        {"option tel",
         op([](CIBCtrl& c) {
             // Each port gives its five group numbers followed by its minutes. 0x2B with 10
             // becomes 1,1,0,1,2,10; the third port's 241 is over the limit and becomes 0, while
             // 240 just passes.
             c.SetOptionTel({Group::FromPortByte(0x2B), Group::FromPortByte(0x81), Group::FromPortByte(0x00),
                             Group::FromPortByte(0x40)},
                            {10, 240, 241, 0});
         }),
         {"24,1,1,0,1,2,10,2,0,0,0,0,240,0,0,0,0,0,0,0,0,0,0,4,0"}},
        {"option buzzer",
         op([](CIBCtrl& c) {
             // Each byte gives its low four bits, lowest first: 0xF1 becomes 1,0,0,0 with its
             // upper half ignored, and 0x04 becomes 0,0,1,0.
             c.SetOptionBuzzer({0xF1, 0x02, 0x04, 0x0F});
         }),
         {"25,1,0,0,0,0,1,0,0,0,0,1,0,1,1,1,1"}},
        {"option button", op([](CIBCtrl& c) { c.SetOptionButton(2, "0012345", 0, {}); }), {"26,2,0012345,0,"}},
        {"option gps", op([](CIBCtrl& c) { c.SetOptionGps(3); }), {"27,3"}},
        {"option diagnostic", op([](CIBCtrl& c) { c.SetOptionDiagnostic(1); }), {"28,1"}},
        {"option ip", op([](CIBCtrl& c) { c.SetOptionIp(10, 1, 2, 3, 16); }), {"29,10,1,2,3,16"}},
        {"hpa output", op([](CIBCtrl& c) { c.SetHpaOutput(true); }), {"30,1"}},
        {"test date, time and position",
         op([](CIBCtrl& c) {
             // The numbers are passed on unchecked and unchanged, including the seconds value 60
             // and the negative sign.
             c.SetTestDateTimePosition({true, 2024, 2, 29, 23, 59, 60, -324000, 648000});
         }),
         {"31,1,2024,2,29,23,59,60,-324000,648000"}},
        {"adu mode", op([](CIBCtrl& c) { c.SetAduMode(2); }), {"32,2"}},
        {"step track", op([](CIBCtrl& c) { c.SetStepTrack(false); }), {"33,0"}},
        {"test heading", op([](CIBCtrl& c) { c.SetTestHeading(359); }), {"34,359"}},
        {"test azimuth", op([](CIBCtrl& c) { c.SetTestAzimuth(0); }), {"35,0"}},
        {"test elevation", op([](CIBCtrl& c) { c.SetTestElevation(90); }), {"36,90"}},
        {"servo switch", op([](CIBCtrl& c) { c.SetServoSwitch(true); }), {"37,1"}},
        {"rate sense", op([](CIBCtrl& c) { c.SetRateSense(false); }), {"38,0"}},
        {"clear alarm pack rom", op([](CIBCtrl& c) { c.ClearAlarmPackRom(); }), {"39"}},
        {"clear all rom", op([](CIBCtrl& c) { c.ClearAllRom(); }), {"40"}},
        {"begin import", op([](CIBCtrl& c) { c.BeginImport(); }), {"41"}},
        {"end import", op([](CIBCtrl& c) { c.EndImport(); }), {"42"}},
        {"profile apn", op([](CIBCtrl& c) { c.SetProfileApn(2, "internet.example"); }), {"43,2,internet.example"}},
        {"profile, dynamic", op([&](CIBCtrl& c) { c.SetProfile(1, office); }), {"44,1,Office", "44,1,0,user,secret"}},
        {"profile, user-defined apn and static address",
         op([&](CIBCtrl& c) { c.SetProfile(3, ship); }),
         {"44,3,Ship LAN", "44,3,2,,pw,10.0.0.5", "43,3,apn.sat"}},
        {"ala, standard",
         op(
             [](CIBCtrl& c) {
                 // A missing second address still leaves its comma. With the flag false the two
                 // codes are left out altogether, so these zeros never appear.
                 c.SetAla(1, 2, {192, 168, 1, 10}, std::nullopt, false, 0, 0);
             }),
         {"45,1,2,192.168.1.10,"}},
        {"ala, with codes",
         op(
             [](CIBCtrl& c) {
                 // The empty address field keeps the codes 3 and 4 in the same positions as when a
                 // second address is given.
                 c.SetAla(1, 2, {192, 168, 1, 10}, std::nullopt, true, 3, 4);
             }),
         {"45,1,2,192.168.1.10,,3,4"}},
        {"ala, second address",
         op(
             [](CIBCtrl& c) {
                 c.SetAla(2, 5, {10, 0, 0, 1}, Octets{10, 0, 0, 2}, false, 0, 0);
             }),
         {"45,2,5,10.0.0.1,10.0.0.2"}},
        {"ala, second address and codes",
         op(
             [](CIBCtrl& c) {
                 // Once the flag is set, a code of 0 is sent as "0" and not dropped.
                 c.SetAla(3, 1, {10, 0, 0, 1}, Octets{10, 0, 0, 2}, true, 0, 5);
             }),
         {"45,3,1,10.0.0.1,10.0.0.2,0,5"}},
        {"disable ala", op([](CIBCtrl& c) { c.DisableAla(2); }), {"45,2"}},
        {"aca on",
         op(
             [](CIBCtrl& c) {
                 c.SetAca(1, true, {192, 168, 1, 0}, 16, 2, 3);
             }),
         {"48,1,ON,192.168.1.0,16,2,3"}},
        {"aca off, count as a byte",
         op(
             [](CIBCtrl& c) {
                 // The count is cut to one byte, so 256 goes out as 0. The address and the other
                 // values are sent even when the entry is off.
                 c.SetAca(6, false, {0, 0, 0, 0}, 256, 1, 1);
             }),
         {"48,6,OFF,0.0.0.0,0,1,1"}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected result, so an operation that never ran cannot
        // pass.
        bool returned = !c.returns;
        EXPECT_EQ(sentBy([&] { returned = c.op(*ib); }), c.expected);
        EXPECT_EQ(returned, c.returns);
    }
}

TEST(PortOptionGroup, PortByteUnpacksIntoTheFiveNumbers)
{
    const struct {
        // As the cases show, bit 0 marks Fax, bit 7 marks Both, bits 1 to 3 are three single flags
        // and bits 4 to 6 hold the reception. 0x2B is binary 0010 1011: Fax, flags 1,0,1 and
        // reception 2.
        quint8 portByte;
        const char* group;
    } cases[] = {
        {0x00, "0,0,0,0,0"}, {0x01, "1,0,0,0,0"},
        {0x80, "2,0,0,0,0"}, {0x81, "2,0,0,0,0"}, // BOTH wins over FAX
        {0x0E, "0,1,1,1,0"}, {0x40, "0,0,0,0,4"},
        {0x2B, "1,1,0,1,2"}, {0xF0, "2,0,0,0,7"}, // bit 7 is the type, not part of the reception
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portByte);
        const CPortOptionGroup group = CPortOptionGroup::FromPortByte(c.portByte);
        EXPECT_EQ(group.Format(), QString::fromLatin1(c.group));
        // The handset form differs in the type alone. Dropping one character is enough because the
        // type is a single digit: "1,1,0,1,2" becomes "0,1,0,1,2".
        EXPECT_EQ(group.FormatAsHandset(), QStringLiteral("0") + QString::fromLatin1(c.group).mid(1));
    }
}

TEST_F(IBCtrlTest, SmallerTerminalSendsUdiAndRdiEmpty)
{
    // For this model the last two numbers are left out, but their commas stay, so the text has the
    // same number of fields.
    cmStore.model = ModelMeraS1;
    EXPECT_EQ(sentBy([&] { ib->SetIsdnMsn("123", "456", "789", "012"); }), QStringList{"19,123,456,,"});
    // The same controller now sends all four, so the model is looked up on each call and not kept
    // from construction.
    cmStore.model = ModelMeraL1;
    EXPECT_EQ(sentBy([&] { ib->SetIsdnMsn("123", "456", "789", "012"); }), QStringList{"19,123,456,789,012"});
}

TEST_F(IBCtrlTest, TextThatWouldLeaveTheQuotedCommandIsNotSent)
{
    // The text travels inside a quoted AT command: a quote would end it early and the line break
    // would start a second command. The whole command is dropped, not cleaned up.
    EXPECT_TRUE(sentBy([&] { ib->SetProfileApn(1, QStringLiteral("apn\"\r\nAT+CGACT=0,1\r\n")); }).isEmpty());
    EXPECT_TRUE(sentBy([&] { ib->SetIsdnMsn("1\n2", "", "", ""); }).isEmpty());
    // One byte per character: U+0122 would go out as a quote, U+010D as CR.
    EXPECT_TRUE(sentBy([&] { ib->SetProfileApn(1, QStringLiteral("a\u0122b")); }).isEmpty());
    EXPECT_TRUE(sentBy([&] { ib->SetOptionButton(1, QStringLiteral("12\u010D3"), 0, QString()); }).isEmpty());
    // The entry names the command by its number, 43.
    EXPECT_TRUE(logText().contains("IB command with a quote or control character not sent: 43"));
    // A dropped command leaves the tunnel usable for the next one.
    EXPECT_EQ(sentBy([&] { ib->SetProfileApn(1, QStringLiteral("ok.apn")); }), QStringList{"43,1,ok.apn"});
    // Latin-1 goes out as it is.
    EXPECT_EQ(sentBy([&] { ib->SetProfileApn(1, QStringLiteral("caf\u00E9")); }),
              QStringList{QStringLiteral("43,1,caf\u00E9")});
}

TEST_F(IBCtrlTest, EthernetSettingSavesTheNewTerminalAddress)
{
    QString address;
    ib->channel().GetTerminalAddress(address);
    ASSERT_EQ(address, QStringLiteral("127.0.0.1"));
    // The result is not needed; sentBy() is used to wait until the command has gone out. The first
    // byte, 383, is sent as 127, and the saved address must use that same cut value.
    sentBy([&] { ib->SetEthernet(383, 0, 0, 9, 24, true, 100, 20); });
    ib->channel().GetTerminalAddress(address); // reads cmip.conf again
    EXPECT_EQ(address, QStringLiteral("127.0.0.9"));
}

TEST_F(IBCtrlTest, SecretsAreMaskedInTheLog)
{
    // apnType keeps its default, which gives the 0 in "44,2,0,..." and no "43" command.
    CIbStore::Profile profile;
    profile.name = QStringLiteral("Sea");
    profile.userName = QStringLiteral("crew");
    profile.password = QStringLiteral("s3cr3t!");
    const QStringList sent = sentBy([&] {
        ib->SetUser(7, "ALICE", "4711", 1, 6, false);
        ib->SetProfile(2, profile);
    });
    // The board must get the real code and password; masking applies to the log alone.
    EXPECT_EQ(sent, (QStringList{"22,7,ALICE,4711,1,6,0", "44,2,Sea", "44,2,0,crew,s3cr3t!"}));
    const QByteArray text = logText();
    EXPECT_TRUE(text.contains("[IB-S] 22,7,ALICE,****,1,6,0\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("[IB-S] 44,2,0,crew,****\r\n")) << text.constData();
    // Searches the whole log, so a secret written by some other line, such as a trace of the
    // tunnel, would fail here too.
    EXPECT_FALSE(text.contains("4711"));
    EXPECT_FALSE(text.contains("s3cr3t!"));
}

// A secret command that waits behind an outstanding one is logged when it
// leaves the tunnel's queue, still masked.
TEST_F(IBCtrlTest, SecretsStayMaskedWhenTheTunnelIsBusy)
{
    ib->RequestSetup(); // outstanding
    ib->SetUser(7, "ALICE", "4711", 1, 6, false);
    // No events have been handled since RequestSetup(), so its acknowledgement cannot have arrived
    // and the user command must still be waiting.
    ASSERT_EQ(ib->channel().queuedCount(), 1);
    // Waits for the real text at the board first, because the log entry appears when the command
    // leaves the queue.
    ASSERT_TRUE(waitUntil([&] { return peer.texts.contains("22,7,ALICE,4711,1,6,0") && !ib->channel().busy(); }));
    const QByteArray text = logText();
    EXPECT_TRUE(text.contains("[IB-S] 22,7,ALICE,****,1,6,0\r\n")) << text.constData();
    EXPECT_FALSE(text.contains("4711"));
}

// ---- Record requests that depend on what is held ----

TEST_F(IBCtrlTest, ProfileRequestSendsOnlyWhatIsMissing)
{
    // Profile 3 is the one held; the other valid numbers count as missing.
    ibStore.profiles[3].valid = true;
    const struct {
        const char* name;
        int profile;
        int purpose;
        QStringList sent;
        const char* refresh; // nullptr: no page refreshed
        // The cases share one controller and run in order, so this depends on the rows before. The
        // second row leaves 2 (streaming), and the later rows must still find 2 even where they
        // ask for standard.
        int purposeAfter;
    } cases[] = {
        {"missing, standard", 2, CIBCtrl::PurposeStandard, {"1,14,2"}, nullptr, 1},
        {"missing, streaming", 5, CIBCtrl::PurposeStreaming, {"1,14,5"}, nullptr, 2},
        // A profile already held refreshes the page and leaves the purpose alone.
        {"held, standard", 3, CIBCtrl::PurposeStandard, {}, "RefreshStandardPage", 2},
        {"held, streaming", 3, CIBCtrl::PurposeStreaming, {}, "RefreshStreamingPage", 2},
        {"number 0", 0, CIBCtrl::PurposeStandard, {}, nullptr, 2},
        {"number 6", 6, CIBCtrl::PurposeStandard, {}, nullptr, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls pile up in the shell across cases, so they are emptied before each one.
        shell.calls.clear();
        EXPECT_EQ(sentBy([&] { ib->RequestProfile(c.profile, c.purpose); }), c.sent);
        EXPECT_EQ(shell.calls, c.refresh ? QStringList{QString::fromLatin1(c.refresh)} : QStringList{});
        EXPECT_EQ(ib->profilePurpose(), c.purposeAfter);
    }
}

TEST_F(IBCtrlTest, MissingRequestsSkipWhatIsHeld)
{
    ibStore.profiles[2].valid = true;
    ibStore.profiles[4].valid = true;
    // State 2 is a complete entry, the one that RequestMissingAla() may skip.
    ibStore.alaEntries[1].state = 2;
    ibStore.alaEntries[2].state = 1; // partly received still counts as missing
    ibStore.acaEntries[1].valid = true;
    ibStore.acaEntries[3].valid = true;
    ibStore.acaEntries[4].valid = true;
    ibStore.acaEntries[6].valid = true;

    // Sets a different purpose first, so that the check below proves RequestMissingProfiles()
    // switched it to the network page.
    sentBy([&] { ib->RequestProfile(1, CIBCtrl::PurposeStreaming); });
    EXPECT_EQ(sentBy([&] { ib->RequestMissingProfiles(); }), (QStringList{"1,14,1", "1,14,3", "1,14,5"}));
    EXPECT_EQ(ib->profilePurpose(), CIBCtrl::PurposeNetworkPage);
    EXPECT_EQ(sentBy([&] { ib->RequestMissingAla(); }), (QStringList{"1,15,2", "1,15,3"}));
    EXPECT_EQ(sentBy([&] { ib->RequestMissingAca(); }), (QStringList{"1,16,2", "1,16,5"}));

    // These arrays are indexed by the record number itself, hence from 1 up to and including the
    // count.
    for (int n = 1; n <= CIbStore::kProfiles; ++n)
        ibStore.profiles[n].valid = true;
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        ibStore.alaEntries[n].state = 2;
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        ibStore.acaEntries[n].valid = true;
    // With everything held, all three requests together must leave the tunnel untouched.
    EXPECT_EQ(sentBy([&] {
                  ib->RequestMissingProfiles();
                  ib->RequestMissingAla();
                  ib->RequestMissingAca();
              }),
              QStringList{});
}

TEST_F(IBCtrlTest, NewAlarmPackReadingEmptiesTheLoggedEntriesFirst)
{
    // Makes both the current and the logged entries look received. The hand-played board reports
    // nothing, so a later change can come only from the request itself.
    const auto fill = [&] {
        ibStore.alarmPackCurrent.valid = true;
        for (auto& entry : ibStore.alarmPackLogged) {
            entry.valid = true;
            entry.texts[0] = QStringLiteral("01/JAN/2024 00:00:00");
        }
    };
    fill();
    // Asking for more of the same pack must keep what was already read.
    sentBy([&] { ib->RequestAlarmPack(1); });
    EXPECT_TRUE(ibStore.alarmPackLogged[9].valid);

    // A new reading clears the text as well as the valid flag, so no old entry can mix with the
    // new pack.
    sentBy([&] { ib->RequestAlarmPack(0); });
    for (const auto& entry : ibStore.alarmPackLogged) {
        EXPECT_FALSE(entry.valid);
        EXPECT_TRUE(entry.texts[0].isEmpty());
    }
    EXPECT_TRUE(ibStore.alarmPackCurrent.valid); // only the logged entries
}

// ---- Command replies ----

TEST_F(IBCtrlTest, RefusedCommandRaisesItsNoticeAndRereadsTheSetting)
{
    // Holding entry 2 shows how a refused "45" works: it asks again for the missing entries, 1 and
    // 3, and not for all three.
    ibStore.alaEntries[2].state = 2;
    // The rows sit at the edges of the ranges that choose the notice: 0 gives 2001, 1 gives 2002,
    // 2 and 10 give 2003, 11 up to 48 give 2004, and numbers outside, 49 and -1, give 2005. The
    // third column is the record read back, empty for actions such as 14 and 39.
    const struct {
        int number;
        int notice;
        QStringList rerequest;
    } cases[] = {
        {0, 2001, {}},        {1, 2002, {}},
        {2, 2003, {}},        {10, 2003, {}},
        {11, 2004, {"1,1"}},  {13, 2004, {"1,1"}},
        {14, 2004, {}},       {15, 2004, {"1,5"}},
        {16, 2004, {"1,6"}},  {17, 2004, {"1,6"}},
        {18, 2004, {"1,7"}},  {19, 2004, {"1,8"}},
        {21, 2004, {"1,8"}},  {22, 2004, {"1,9"}},
        {23, 2004, {"1,10"}}, {24, 2004, {"1,11"}},
        {29, 2004, {"1,11"}}, {30, 2004, {"1,12"}},
        {38, 2004, {"1,12"}}, {39, 2004, {}},
        {44, 2004, {}},       {45, 2004, {"1,15,1", "1,15,3"}},
        {46, 2004, {}},       {48, 2004, {}},
        {49, 2005, {}},       {-1, 2005, {}},
    };
    // The log is not emptied between cases, so the count is a running total that must rise by one
    // per refusal.
    int refusals = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        shell.posted.clear();
        EXPECT_EQ(sentByReply(c.number, u"NG"), c.rerequest);
        EXPECT_EQ(shell.notices(), std::vector<int>{c.notice});
        EXPECT_EQ(logText().count("[NORMAL] IB error response\r\n"), ++refusals);
    }
    // The import page was not current, so no reply was added to its list.
    EXPECT_TRUE(shell.importLines.isEmpty());
}

TEST_F(IBCtrlTest, OnlyTheExactOkAcceptsACommand)
{
    // Wrong case, a trailing blank, nothing at all and a tunnel-like error: each is treated as a
    // refusal, with the notice and the read-back of the setup.
    const QStringView results[] = {u"ok", u"OK ", u"", u"ERROR"};
    for (const QStringView result : results) {
        SCOPED_TRACE(result.toString().toStdString());
        shell.posted.clear();
        EXPECT_EQ(sentByReply(16, result, u"extra"), QStringList{"1,6"});
        EXPECT_EQ(shell.notices(), std::vector<int>{2004});
    }
}

TEST_F(IBCtrlTest, AcceptedCommands)
{
    // Fills every list, so that the clearing below is visible whichever service and direction it
    // misses.
    for (auto& list : ibStore.callLog) {
        list.state = 2;
        for (auto& entry : list.entries) {
            entry.valid = true;
            entry.text = QStringLiteral("0012345");
        }
    }
    EXPECT_EQ(sentByReply(13, u"OK"), QStringList{"1,1"});
    EXPECT_TRUE(shell.posted.empty());
    EXPECT_TRUE(shell.calls.isEmpty());
    // Accepting 13 leaves the call log alone; clearing belongs to 14.
    EXPECT_TRUE(ibStore.callLog[0].entries[0].valid);

    // The call log was cleared: every entry of every list is empty.
    EXPECT_EQ(sentByReply(14, u"OK"), QStringList{});
    EXPECT_EQ(shell.calls, QStringList{"UpdateCallLog true"});
    // Goes through CallLogIndex rather than the raw array, so a failure names the service and
    // direction.
    for (int s = 0; s < CIbStore::kCallLogServices; ++s)
        for (int d = 0; d < CIbStore::kCallLogDirections; ++d)
            for (const auto& entry : ibStore.callLog[CIbStore::CallLogIndex(s, d)].entries)
                ASSERT_FALSE(entry.valid || !entry.text.isEmpty()) << s << "," << d;

    // The import finished.
    EXPECT_EQ(sentByReply(42, u"OK"), QStringList{});
    // Checked with ASSERT because the next line reads the first element.
    ASSERT_EQ(shell.posted.size(), 1u);
    EXPECT_EQ(shell.posted[0].message, UM_IMPORT_STEP);
    EXPECT_FALSE(logText().contains("IB error response"));
}

// A setting the board accepted changes what it holds: the record is read
// again, and until it is in the held copy no longer counts as complete (an
// export waits for it).
TEST_F(IBCtrlTest, AcceptedSettingReadsItsRecordAgain)
{
    struct Case {
        int number;
        QStringList reread;
        // Points into ibStore so that the check after the reply sees the live value; nullptr skips
        // it.
        int* state; // the held record's reception state, or none
    };
    // Row 45 differs from the others: one accepted entry makes all three count as missing, so all
    // are read again. The last four rows are accepted without any reading.
    const Case cases[] = {
        {11, {"1,1"}, nullptr},
        {15, {"1,5"}, &ibStore.smsSettings.state},
        {16, {"1,6"}, &ibStore.setup.state},
        {17, {"1,6"}, &ibStore.setup.state},
        {18, {"1,7"}, &ibStore.portControl.state},
        {20, {"1,8"}, &ibStore.port.state},
        {22, {"1,9"}, &ibStore.userRegState},
        {23, {"1,10"}, &ibStore.autoDisconnect.state},
        {27, {"1,11"}, &ibStore.option.state},
        {33, {"1,12"}, &ibStore.testConfig.state},
        {45, {"1,15,1", "1,15,2", "1,15,3"}, &ibStore.alaEntries[2].state},
        {14, {}, nullptr},
        {40, {}, nullptr},
        {44, {}, nullptr},
        {48, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Everything is marked complete before each case, so a state of 1 afterwards must come
        // from this reply and not from an earlier row.
        ibStore.smsSettings.state = ibStore.setup.state = ibStore.portControl.state = ibStore.port.state =
            ibStore.userRegState = ibStore.autoDisconnect.state = ibStore.option.state = ibStore.testConfig.state =
                CIbStore::kCommitted;
        for (auto& entry : ibStore.alaEntries)
            entry.state = CIbStore::kCommitted;
        EXPECT_EQ(sentByReply(c.number, u"OK"), c.reread);
        if (c.state) {
            EXPECT_EQ(*c.state, 1);
        }
    }
    EXPECT_TRUE(shell.notices().empty());
}

// An import sends many settings between "41" and "42": each record they
// changed is read once, after "42" has been answered.
TEST_F(IBCtrlTest, ImportReadsWhatItChangedOnceAfterItsEnd)
{
    // Starts with complete records, so that the states checked below must have been lowered by the
    // replies.
    ibStore.setup.state = ibStore.userRegState = ibStore.autoDisconnect.state = CIbStore::kCommitted;
    EXPECT_EQ(sentBy([&] { ib->BeginImport(); }), QStringList{"41"});
    EXPECT_EQ(sentByReply(41, u"OK"), QStringList{});
    // 16 and 17 share the setup record and 22 comes three times, yet each record may be read only
    // once later. Nothing is sent while the import is open.
    for (const int number : {16, 17, 22, 22, 22, 23})
        EXPECT_EQ(sentByReply(number, u"OK"), QStringList{}) << number;
    // The state drops as soon as the setting is accepted, although the reading waits, so the old
    // copy is not taken for complete in the meantime.
    EXPECT_EQ(ibStore.setup.state, 1);
    EXPECT_EQ(ibStore.userRegState, 1); // the login still has the table
    EXPECT_EQ(ib->importState(), CIBCtrl::ImportState::Open);
    // Six accepted settings come down to three requests: 16 and 17 to "1,6", the three 22s to
    // "1,9", and 23 to "1,10".
    EXPECT_EQ(sentByReply(42, u"OK"), (QStringList{"1,6", "1,9", "1,10"}));
    EXPECT_EQ(ib->importState(), CIBCtrl::ImportState::Ended);
    ASSERT_FALSE(shell.posted.empty());
    EXPECT_EQ(shell.posted.back().message, UM_IMPORT_STEP);
    // Afterwards an accepted setting reads its record at once again.
    EXPECT_EQ(sentByReply(23, u"OK"), QStringList{"1,10"});
}

// The link goes down in the middle of an import: what the board has not
// answered stays listed, and the records are left to the next connection.
TEST_F(IBCtrlTest, ImportCutByTheLinkKeepsWhatWasNotAnswered)
{
    ASSERT_EQ(sentBy([&] {
                  ib->BeginImport();
                  ib->SetSetup(2024, 6, 30, 4, true);
                  ib->SetTracking(1);
                  ib->RequestUserReg(); // a record request is no setting of the import
                  ib->SetAutoDisconnect({1, 2, 3, 4, 5}, 0, 0);
                  ib->EndImport();
              }),
              (QStringList{"41", "16,2024,6,30,4,1", "17,1", "1,9", "23,1,2,3,4,5,0,0", "42"}));
    // The peer has acknowledged all of these in the tunnel, but that does not count as an answer;
    // a number leaves the list when its command reply arrives. The record request "1,9" is absent.
    EXPECT_EQ(ib->importUnanswered(), (std::vector<int>{41, 16, 17, 23, 42}));
    EXPECT_EQ(sentByReply(41, u"OK"), QStringList{});
    // Accepted during the open import, so the setup is not read yet.
    EXPECT_EQ(sentByReply(16, u"OK"), QStringList{});
    // Called directly, so the cut falls exactly between two replies.
    ib->OnLinkDown();
    EXPECT_EQ(ib->importState(), CIBCtrl::ImportState::Cut);
    EXPECT_EQ(ib->importUnanswered(), (std::vector<int>{17, 23, 42}));
    // The log gives the count in decimal and hexadecimal; the three are 17, 23 and 42.
    EXPECT_TRUE(logText().contains("Import cut, commands not answered 3(H'00000003)")) << logText().toStdString();
}

TEST_F(IBCtrlTest, WhileImportingEveryReplyIsListedAndRefusedSettingsRaiseNoNotice)
{
    // Having the import page current is what makes replies go to its list; no BeginImport() is
    // needed for that.
    shell.importPageCurrent = true;
    EXPECT_EQ(sentByReply(41, u"OK"), QStringList{});
    EXPECT_EQ(sentByReply(16, u"NG", u"busy"), QStringList{"1,6"});
    // No ALA entry is held here, so the refusal asks for all three.
    EXPECT_EQ(sentByReply(45, u"NG"), (QStringList{"1,15,1", "1,15,2", "1,15,3"}));
    EXPECT_TRUE(shell.notices().empty());
    // The notice is suppressed for refused settings, but the log line is not.
    EXPECT_EQ(logText().count("[NORMAL] IB error response\r\n"), 2);

    // Only settings are left to the import page's list.
    EXPECT_EQ(sentByReply(1, u"NG"), QStringList{});
    EXPECT_EQ(sentByReply(70, u"NG"), QStringList{});
    EXPECT_EQ(shell.notices(), (std::vector<int>{2002, 2005}));

    EXPECT_EQ(sentByReply(42, u"OK"), QStringList{});
    // Both kinds are listed, even the two replies that also raised a notice.
    EXPECT_EQ(shell.importLines, (QStringList{"41 OK -", "16 NG busy", "45 NG -", "1 NG -", "70 NG -", "42 OK -"}));
    EXPECT_EQ(shell.posted.back().message, UM_IMPORT_STEP);
}

// ---- The echo ----

TEST_F(IBCtrlTest, EchoRepeatsEveryThreeSecondsWhileUnanswered)
{
    EXPECT_EQ(timers.period(DTMID_IBCTRL_ECHO), CIBCtrl::kEchoMs);
    // One millisecond short of the period, so nothing may be sent yet.
    timers.advance(2999);
    // An empty action still sends the marker, which shows that the wait produced no command.
    EXPECT_EQ(sentBy([] {}), QStringList{});
    // Counts from 2 because SetUp saw the first echo. The first round needs just 1 ms to complete
    // the 3000 begun above; later rounds need the full period.
    for (int echoes = 2; echoes <= 5; ++echoes) {
        SCOPED_TRACE(echoes);
        EXPECT_EQ(sentBy([&] { timers.advance(echoes == 2 ? 1 : 3000); }), QStringList{"0"});
        // The first echo was sent on connecting, so there is one timeout fewer than echoes.
        EXPECT_EQ(logText().count("[INFO] Timeout DTMID_IBCTRL_ECHO\r\n"), echoes - 1);
        EXPECT_EQ(timers.period(DTMID_IBCTRL_ECHO), CIBCtrl::kEchoMs);
    }
}

TEST_F(IBCtrlTest, AnsweredEchoReadsTheUserTableThenTheMissingProfiles)
{
    // Profile 2 is held, so the reading after the echo must leave out "1,14,2".
    ibStore.profiles[2].valid = true;
    EXPECT_EQ(sentBy([&] { timers.advance(CIBCtrl::kEchoMs); }), QStringList{"0"});
    // Through the tunnel, as the board reports it.
    const QStringList sent = sentBy([&] {
        peer.say("_IHIBINFO: \"7F000001,0,0,OK\"");
        // Waiting inside the action makes sure the answer has been handled before sentBy() sends
        // its marker; otherwise the marker could overtake the requests. ASSERT is allowed because
        // the lambda returns nothing.
        ASSERT_TRUE(waitUntil([&] { return !timers.isRunning(DTMID_IBCTRL_ECHO); }));
    });
    EXPECT_EQ(sent, (QStringList{"1,9", "1,14,1", "1,14,3", "1,14,4", "1,14,5"}));
    EXPECT_EQ(ib->profilePurpose(), CIBCtrl::PurposeNetworkPage);

    // The echo stays quiet, and a late answer to the earlier echo reads nothing again.
    EXPECT_EQ(sentBy([&] { timers.advance(30000); }), QStringList{});
    // Two echoes went out and one was answered, so a second answer can still come. It must not
    // start the reading a second time.
    EXPECT_EQ(sentByReply(0, u"OK"), QStringList{});
    EXPECT_TRUE(shell.posted.empty());
}

TEST_F(IBCtrlTest, RefusedEchoKeepsEchoing)
{
    EXPECT_EQ(sentByReply(0, u"NG"), QStringList{});
    EXPECT_EQ(shell.notices(), std::vector<int>{2001});
    // The refusal neither stopped nor restarted the timer, so the next echo comes at the usual
    // 3000 ms.
    EXPECT_EQ(sentBy([&] { timers.advance(3000); }), QStringList{"0"});
    // A later OK still starts the full reading, here with all five profiles because none is held.
    EXPECT_EQ(sentByReply(0, u"OK"), (QStringList{"1,9", "1,14,1", "1,14,2", "1,14,3", "1,14,4", "1,14,5"}));
}

TEST_F(IBCtrlTest, EveryNewConnectionEchoesAndReadsAgain)
{
    // Completes the reading on the first connection, so that the end of the test can show it
    // happening again.
    EXPECT_EQ(sentByReply(0, u"OK").first(), QStringLiteral("1,9"));
    peer.hangUp();
    ASSERT_TRUE(waitUntil([&] { return !ib->IsConnected(); }));
    // Without a link there is nothing to echo to; the retry timer takes over.
    EXPECT_FALSE(timers.isRunning(DTMID_IBCTRL_ECHO));
    EXPECT_EQ(timers.period(DTMID_IBCTRL_RETRY), CIBCtrl::kRetryMs);

    const qsizetype before = peer.texts.size();
    timers.advance(CIBCtrl::kRetryMs);
    // Exactly one more text is expected: the new connection sends its echo and waits for the
    // answer before it reads anything.
    ASSERT_TRUE(waitUntil([&] { return ib->IsConnected() && peer.texts.size() == before + 1; }));
    EXPECT_EQ(peer.texts.last(), QStringLiteral("0"));
    EXPECT_TRUE(timers.isRunning(DTMID_IBCTRL_ECHO));
    // Connected, lost, connected again; the shell is told of each change once.
    EXPECT_EQ(shell.ibStates, (std::vector<bool>{true, false, true}));
    // Same wait as in SetUp: the echo must be acknowledged before sentByReply() counts texts.
    ASSERT_TRUE(waitUntil([&] { return !ib->channel().busy(); }));
    // An answer that would be ignored as late on the old connection starts the reading again, so
    // the memory of having read is reset with each connection.
    EXPECT_EQ(sentByReply(0, u"OK").first(), QStringLiteral("1,9"));
}

} // namespace
