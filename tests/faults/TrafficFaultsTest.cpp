#include "FaultHarness.h"

#include "data/CmStore.h"
#include "data/IbStore.h"
#include <QtMath>

// What arrives on an established connection is broken: replies cut byte by
// byte or merged, garbage of every kind, thousands of unasked reports. The
// launcher keeps both channels, shows only the notices the garbage calls for,
// and its next operations get their answers.
namespace {

class TrafficFaults : protected CFaultHarness {
  protected:
    // Every line the terminal sends before the marker has been taken: a spot
    // beam report on CM, a status record with a new heading on IB. A marker
    // that shares a read with a zero byte is dropped with the rest of that
    // read, so it is sent again until one arrives.
    ::testing::AssertionResult syncCm()
    {
        for (int beam = 30; beam < 40; ++beam) {
            sim.cm().inject("\r\n_IHBEAM: " + QByteArray::number(beam) + "\r\n");
            if (waitUntil([&] { return cmStore().spotBeam == beam; }, 250))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the CM channel takes no more lines";
    }
    ::testing::AssertionResult syncIb()
    {
        for (int heading = 100; heading < 110; ++heading) {
            sim.board().model().setHeading(heading);
            sim.board().broadcastStatus();
            if (waitUntil([&] { return qRound(ibStore().status.heading) == heading; }, 250))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the IB channel takes no more lines";
    }

    // The operations the operator would try next: a login, an SMS, a data
    // connection, a settings page that reads its record.
    void expectNextOperationsWork()
    {
        ASSERT_TRUE(app->cmLinkUp && app->ibLinkUp);
        if (!dlg->IsLoggedIn()) {
            ASSERT_TRUE(sendStatus());
            EXPECT_EQ(ibField(), QStringLiteral("Connected"));
            ASSERT_TRUE(login());
        }
        ASSERT_TRUE(waitUntil([&] { return ibIdle(); }, 20000)); // what the login reads
        EXPECT_TRUE(sendSms("next"));
        EXPECT_TRUE(connectOwnContext());
        const qsizetype mark = ibMark();
        ib().RequestSetup();
        EXPECT_TRUE(waitUntil([&] { return ibStore().setup.state == 2 && ibIdle(); }, 20000));
        EXPECT_EQ(ibSince(mark), QList<QByteArray>{"1,6"});
    }
};

// ---- Replies split byte by byte or merged ------------------------------------------

struct ShapingCase {
    const char* name;
    std::vector<QString> controls;
    // After the start's reading: byte by byte costs a millisecond a byte, so
    // the board's byte-by-byte case stops once the long records are in.
    std::vector<QString> controlsAfterReading;
    friend void PrintTo(const ShapingCase& c, std::ostream* os) { *os << c.name; }
};

class ShapedReplies : public ::testing::TestWithParam<ShapingCase>, protected TrafficFaults {
  protected:
    void TearDown() override { app.reset(); }
};

TEST_P(ShapedReplies, EveryDialogueCompletesAsWithWholeReplies)
{
    for (const QString& control : GetParam().controls)
        sim.control(control);
    startAll();
    ASSERT_TRUE(waitReady());
    EXPECT_EQ(sim.modem().received(), initialSequence());
    EXPECT_EQ(ibStore().users[1].name, kUser);
    EXPECT_EQ(ibStore().profiles[3].apn, QStringLiteral("ship-ops.fleetdata.apac.seanet-carrier.com")); // 4 parts
    EXPECT_EQ(cmStore().model, ModelMeraL1);
    EXPECT_EQ(cm().simDefaultApn(), QStringLiteral("internet"));
    for (const QString& control : GetParam().controlsAfterReading)
        sim.control(control);
    ASSERT_NO_FATAL_FAILURE(expectNextOperationsWork());
    ASSERT_TRUE(allAnswered());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ShapedReplies,
    ::testing::Values(ShapingCase{"CmByteByByte", {QStringLiteral("split cm 1")}, {}},
                      ShapingCase{"IbByteByByte", {QStringLiteral("split ib 1")}, {QStringLiteral("whole ib")}},
                      ShapingCase{"CmMerged", {QStringLiteral("merge cm 8")}, {}},
                      ShapingCase{"IbMerged", {QStringLiteral("merge ib 8")}, {}},
                      ShapingCase{
                          "BothInSmallPieces", {QStringLiteral("split cm 8 5"), QStringLiteral("split ib 8 9")}, {}}),
    [](const ::testing::TestParamInfo<ShapingCase>& info) { return std::string(info.param.name); });

// ---- Garbage --------------------------------------------------------------------------

enum class Channel { Cm, Ib };

struct GarbageCase {
    const char* name;
    Channel channel;
    QByteArray bytes;
    QStringList notices; // what the garbage itself makes the launcher show
    const char* logged;  // an entry the event log must hold, or null
    friend void PrintTo(const GarbageCase& c, std::ostream* os) { *os << c.name; }
};

class Garbage : public ::testing::TestWithParam<GarbageCase>, protected TrafficFaults {
  protected:
    void TearDown() override { app.reset(); }
};

TEST_P(Garbage, KeepsTheChannelAndTheNextOperationsWork)
{
    const GarbageCase& c = GetParam();
    startAll();
    ASSERT_TRUE(waitReady());
    const bool cmChannel = c.channel == Channel::Cm;
    (cmChannel ? sim.cm() : sim.ib()).inject(c.bytes);
    ASSERT_TRUE(cmChannel ? syncCm() : syncIb());
    ASSERT_TRUE(allAnswered());

    EXPECT_TRUE(app->cmLinkUp && app->ibLinkUp);
    EXPECT_TRUE(cmIdle());
    EXPECT_TRUE(ibIdle());
    EXPECT_EQ(boxes.shown, c.notices);
    if (c.logged) {
        EXPECT_TRUE(logText().contains(c.logged)) << c.logged;
    }
    const QStringList shown = boxes.shown;
    ASSERT_NO_FATAL_FAILURE(expectNextOperationsWork());
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(boxes.shown, shown);
}

// Bytes of a literal, zero bytes included.
template <size_t N> QByteArray raw(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

const QByteArray kOverlong(3000, 'A');
const QStringList kNone;

const GarbageCase kGarbageCases[] = {
    GarbageCase{"CmRandomBytes", Channel::Cm, CSatSim::RandomBytes(4000, 11), kNone, nullptr},
    GarbageCase{"CmOverlongLineWithoutLineEnd", Channel::Cm, kOverlong, kNone,
                "[HIGH] CM line without line end discarded"},
    GarbageCase{"CmOverlongLine", Channel::Cm, "\r\n" + kOverlong + kOverlong + "\r\n", kNone,
                "[HIGH] CM line without line end discarded"},
    GarbageCase{"CmLineWithZeroBytes", Channel::Cm, raw("\r\n+CGREG\0: 0\r\n\0\0\r\n"), kNone, nullptr},
    GarbageCase{"CmResultsNobodyAskedFor", Channel::Cm,
                "\r\nOK\r\n\r\nERROR\r\n\r\n+CME ERROR: 3\r\n\r\n+CMS ERROR: 500\r\n\r\n+CME ERROR\r\n", kNone,
                nullptr},
    GarbageCase{
        "CmBogusResultsAndReports", Channel::Cm,
        "\r\nOKAY\r\nERROR42\r\nNO CARRIER\r\n+CGEV: ME ACTIV \"IP\",\"10.0.0.9\",4\r\n_ISIG: abc,\r\n"
        "_IHPACKET: 99,0,0,1,2\r\n_IHPACKET: 1\r\n+CGACT: 1,1\r\n_ISIG: 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\r\n",
        kNone, "[HIGH] illegal cid"},
    GarbageCase{"IbRandomBytes", Channel::Ib, CSatSim::RandomBytes(4000, 12), kNone, nullptr},
    GarbageCase{"IbOverlongLine", Channel::Ib, "\r\n_IHIBINFO: FFFFFFFF,1,1," + kOverlong + "\r\n", kNone,
                "[HIGH] IB line without line end discarded"},
    GarbageCase{"IbLineWithZeroBytes", Channel::Ib, raw("\r\n_IHIBINFO: FFFF\0FFFF,13\r\n"), kNone, nullptr},
    GarbageCase{"IbResultsNobodyAskedFor", Channel::Ib, "\r\nOK\r\n\r\nERROR\r\n\r\n+CME ERROR\r\n", kNone, nullptr},
    GarbageCase{"IbMalformedReports",
                Channel::Ib,
                "\r\n_IHIBINFO: FFFFFFFF\r\n"
                "_IHIBINFO: \"FFFFFFFF,0,1\"\r\n"
                "_IHIBINFO: 0A000001,13\r\n"
                "_IHIBINFO: FFFFFFFF,1,99,00\r\n"
                "_IHIBINFO: FFFFFFFF,77,1\r\n"
                "_IHIBINFO: FFFFFFFF,12\r\n"
                "_IHIBINFO: FFFFFFFF,1,2,0\r\n"
                "_IHIBINFO: FFFFFFFF,1,9,ZZZZ\r\n"
                "_IHIBINFO: FFFFFFFF,1,1,00010002FF\r\n"
                "_IHIBINFO: FFFFFFFF,1,6,0001000107\r\n",
                {QStringLiteral("[2006] IB paramter is few"), QStringLiteral("[2006] IB paramter is few")},
                "[NORMAL] This command is disregarded."},
};

INSTANTIATE_TEST_SUITE_P(Faults, Garbage, ::testing::ValuesIn(kGarbageCases),
                         [](const ::testing::TestParamInfo<GarbageCase>& info) {
                             return std::string(info.param.name);
                         });

// Lines that look like results inside an answer are not its result: the model
// query's handler sees them all, and the real model still counts.
TEST(GarbageInsideAnAnswer, LinesLikeResultsDoNotEndTheCommand)
{
    struct Fixture : TrafficFaults {
        void run()
        {
            sim.commModule().setModel("MERA-S1");
            sim.modem().setReply("AT+CGMM", {"OKAY", "ERROR42", "+CMEERROR: 3", "NO CARRIER", "MERA-S1", "OK"});
            startAll();
            ASSERT_TRUE(waitReady());
            EXPECT_EQ(sim.modem().received(), initialSequence());
            EXPECT_EQ(cmStore().model, ModelMeraS1);
            EXPECT_FALSE(dlg->menuButton(CLauncherDlg::IDC_OPTION)->isEnabled());
            EXPECT_TRUE(boxes.shown.isEmpty());
            app.reset();
        }
    } fixture;
    fixture.run();
}

// ---- Floods of unasked reports ----------------------------------------------------------

class Flood : public ::testing::TestWithParam<Channel>, protected TrafficFaults {
  protected:
    void TearDown() override { app.reset(); }
};

TEST_P(Flood, ThousandsOfReportsAndTheCommandStillGetsItsAnswer)
{
    constexpr int kReports = 3000;
    startAll();
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(login()); // the status page is shown and refreshed by every report
    ASSERT_TRUE(waitUntil([&] { return ibIdle(); }));
    if (GetParam() == Channel::Cm) {
        sim.commModule().setSignal(47, "T025Q");
        sim.commModule().setBeam(21);
        // The message goes out first; its answers follow the flood.
        SmsMessage message;
        message.codes = "flood";
        const qsizetype sentBefore = sim.commModule().sms().sent().size();
        ASSERT_TRUE(cm().SendSms(0, message, QStringLiteral("+4412345678")));
        sim.flood(sim.cm(), kReports);
        ASSERT_TRUE(
            waitUntil([&] { return sim.commModule().sms().sent().size() == sentBefore + 1 && cmIdle(); }, 20000));
        ASSERT_TRUE(syncCm());
        EXPECT_EQ(cm().signalPercent(), 77);
        EXPECT_EQ(cm().signalClass(), 4);
        EXPECT_EQ(cmStore().gpsFix, 2);
        EXPECT_EQ(logText().count("[AT-R] _ISIG: 47,\"T025Q\""), kReports / 3);
    } else {
        sim.board().model().setHeading(270);
        const qsizetype mark = ibMark();
        ib().RequestSetup();
        sim.flood(sim.ib(), kReports);
        ASSERT_TRUE(waitUntil([&] { return ibStore().setup.state == 2 && ibIdle(); }, 20000));
        EXPECT_EQ(ibSince(mark), QList<QByteArray>{"1,6"});
        EXPECT_EQ(qRound(ibStore().status.heading), 270);
        EXPECT_TRUE(ibStore().status.ready);
        EXPECT_EQ(logText().count("[IB-R] _IHIBINFO: \"FFFFFFFF,1,1,"), kReports + 2); // and the status at the start
    }
    ASSERT_TRUE(allAnswered());
    EXPECT_TRUE(dlg->IsLoggedIn());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(expectNextOperationsWork());
}

INSTANTIATE_TEST_SUITE_P(Faults, Flood, ::testing::Values(Channel::Cm, Channel::Ib),
                         [](const ::testing::TestParamInfo<Channel>& info) {
                             return std::string(info.param == Channel::Cm ? "Cm" : "Ib");
                         });

} // namespace
