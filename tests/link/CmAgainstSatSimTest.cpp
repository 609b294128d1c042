/*
 * Runs the real CCMCtrl against a simulated communication module on loopback, with a virtual clock
 * in place of real timers. The fixture owns both ends: tests prepare the module, call connect(),
 * start one operation, wait until the command channel is idle, and advance the clock where a
 * sequence pauses. Results are compared in three places: the command lines the module received,
 * the module's own state, and what the controller left in CCmStore and the recording shell. Module
 * state that the initial sequence should see must be set before connect(); failures aimed at a
 * later operation are set after it. Derived fixtures add helpers for SMS, PIN and packet filters,
 * and the parameterised suites feed one test body with a table of cases.
 */
#include "SatSim.h"
#include "core/EventLog.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/CMCtrl.h"
#include "support/InitialSequence.h"
#include "support/RecordingShell.h"
#include "support/SimRoundTrip.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QFile>
#include <QHostAddress>
#include <functional>
#include <gtest/gtest.h>

// The CM controller's sequences against SatSim's communication module over
// loopback: the controller's commands meet the module model, and what the
// model answers ends up in the terminal data.
namespace {

using SimFilter = CSimPacketFilters::Filter;

// Leaves the other fields at their defaults, since slot, status and number are passed to the
// controller separately. Plain letters have the same codes in ASCII and in the GSM alphabet, so
// the literal can be compared directly with what comes back.
SmsMessage gsmText(const QByteArray& text)
{
    SmsMessage message;
    message.codes = text;
    return message;
}

// Member order matters: the log is built from the directory's path, and the controller and its
// context come after the objects they refer to, so they are destroyed first.
class CmAgainstSatSim : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        // Port 0 lets the system choose a free port; connect() asks the running simulator for the
        // real number, so no fixed port can collide with another process.
        options.cmPort = 0;
        options.ibPort = 0;
        // A fatal failure in SetUp() keeps the test body from running, so no test works with a
        // simulator that did not start.
        ASSERT_TRUE(sim.start(options));
        // SatSim's own timers stay still: the test completes activations and
        // sends reports itself.
        module().setReportInterval(0);
        // With -1 a started activation or deactivation stays pending until a test calls
        // completeActivations(), which lets the test look at the sequence while it waits for the
        // network.
        module().setActivationDelay(-1);
        // The empty marker file must exist before EnableIfMarked() looks for it. The temporary
        // QFile closes at the end of the statement. Without a log, logText() stays empty and
        // roundTrip() can never see its marker.
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        log.EnableIfMarked();
    }

    CSimCommModule& module() { return sim.commModule(); }

    // Connects the controller and waits for both passes of the initial sequence.
    void connect()
    {
        // The context is built here and not in SetUp() so that a test can arrange the module
        // first. It refers to the fixture's own store, timers and shell, which is why tests can
        // read the controller's results there directly.
        context = std::make_unique<CoreContext>(
            CoreContext{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), sim.cm().port(), 0}});
        cm = std::make_unique<CCMCtrl>(*context);
        // The sink has to be in place before Start(), so that a timer the controller sets finds
        // its way back to OnTimer(). The lambda looks up cm when a timer fires, not when the sink
        // is set.
        timers.setSink([this](int id) { cm->OnTimer(id); });
        cm->Start();
        // Being connected is not enough: the query counted here occurs once in each pass, so two
        // of them mean the second pass has reached it. The module counts a command before the
        // controller has its answer, hence the additional wait for idle().
        ASSERT_TRUE(waitUntil([&] { return cm->IsConnected() && received().count("AT_IHACA?") == 2 && idle(); }));
    }

    // Looks at the command channel alone. A sequence that waits for a timer or for a "+CGEV"
    // report has nothing outstanding and counts as idle, so idle() does not mean that the
    // operation is over.
    bool idle() { return cm->channel().currentId() == 0 && cm->channel().queuedCount() == 0; }
    // Waits until the channel has nothing outstanding or queued.
    void waitIdle()
    {
        ASSERT_TRUE(waitUntil([&] { return idle(); }));
    }
    // Waits until the connection sequence has ended and its commands are answered.
    void waitConnectionDone()
    {
        // SequenceKind() is 0 when no connection sequence runs. Checking it together with idle()
        // covers the pauses in which the channel is quiet but the sequence still has steps to go.
        ASSERT_TRUE(waitUntil([&] { return cm->SequenceKind() == 0 && idle(); }));
    }

    // The list grows for the whole test and is not cleared, so tests note its size as a mark
    // before an action and compare only what follows.
    const QList<QByteArray>& received() { return sim.modem().received(); }
    // The command lines the module received from index `from` on.
    QList<QByteArray> receivedSince(qsizetype from) { return received().mid(from); }
    // Matches a whole command line, not a part of one, and ignores its position. Tests that care
    // about order or about extra commands compare the full list instead.
    bool receivedSince(qsizetype from, const QByteArray& command) { return receivedSince(from).contains(command); }

    // Gives an empty array when the log cannot be opened, so a check that some text is absent
    // means something only beside a check that other text is present.
    QByteArray logText() const
    {
        QFile file(log.currentFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The module has taken everything the controller sent, and the controller
    // everything the module sent, so far; the marker that shows it is only logged.
    bool roundTrip()
    {
        // Each probe gets a new number, so the log line of an earlier one cannot end the wait. The
        // line end in the search text keeps "PROBE 1" from matching "PROBE 10". Tests use this to
        // show that nothing was sent: idle() would already be true at that moment, whereas a
        // completed round trip proves that earlier traffic has arrived.
        const QByteArray marker = "PROBE " + QByteArray::number(++probes);
        return roundTripThroughSim(sim.cm(), cm->channel().socket(), marker,
                                   [&] { return logText().contains("[AT-R] " + marker + "\r\n"); });
    }

    // Opens this PC's standard connection and lets the network complete it.
    void connectOwn(const QString& user = QString(), const QString& password = QString())
    {
        // No APN makes the controller take the SIM's default, and address 0 leaves the address
        // field of "AT+CGDCONT" empty. The module then records the loopback address, which is what
        // makes this the PC's own context.
        ASSERT_TRUE(cm->ConnectStandard(std::nullopt, user, password, 0));
        waitIdle();
        ASSERT_EQ(cm->SequenceKind(), CCMCtrl::ConnectOwn); // waits for "+CGEV"
        // Exactly one activation may be pending here. Completing it makes the module send the
        // report that the sequence is waiting for.
        ASSERT_EQ(module().completeActivations(), 1);
        waitConnectionDone();
        ASSERT_TRUE(cm->ownContextActive());
    }

    // Must stay ahead of the log, whose initialiser calls dir.path().
    CTestProgramDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CSatSim sim;
    // Pointers, because the controller needs the simulator's port, known only after SetUp(). The
    // context must outlive the controller built on it, so it is declared first and destroyed last
    // of the two.
    std::unique_ptr<CoreContext> context;
    std::unique_ptr<CCMCtrl> cm;
    // Makes the round-trip markers unique within a test; each test gets a new fixture and so
    // starts again at 0.
    int probes = 0;
};

// ---- The initial sequence ----------------------------------------------------------

struct InitialCase {
    // Doubles as the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must be unique in its suite.
    const char* name;
    // GoogleTest finds this by argument lookup and prints the case's name in messages; otherwise
    // it would print the raw bytes of the struct.
    friend void PrintTo(const InitialCase& c, std::ostream* os) { *os << c.name; }
    // Runs before connect(), so that both passes of the initial sequence meet the prepared module.
    std::function<void(CSimCommModule&)> setup;
    int model;
    bool smallTerminal;
    // The default APN read from the SIM; empty when the card cannot be read.
    QString apn;
    bool csRegistered;
    bool psRegistered;
};

// Adds the parameter through WithParamInterface, because the fixture already derives from
// ::testing::Test and TestWithParam would bring in that base a second time.
class CmAgainstSatSimInitial : public CmAgainstSatSim, public ::testing::WithParamInterface<InitialCase> {};

TEST_P(CmAgainstSatSimInitial, StoresWhatTheModuleReports)
{
    const InitialCase& c = GetParam();
    // Set for every case and before the case's own setup, so the "SetSystemVersion" call can be
    // compared with one fixed text.
    module().setSystemVersion("V3.00.007");
    c.setup(module());
    connect();

    // Two commands are sent once, then the whole pass twice. Comparing the complete list also
    // catches a command that is repeated, dropped or out of order, including after a failed query.
    QList<QByteArray> expected = {"AT+CGMI", "AT_IHIPADDR?"};
    expected << kInitialPass << kInitialPass;
    EXPECT_EQ(received(), expected);
    EXPECT_EQ(cmStore.model, c.model);
    EXPECT_EQ(shell.calls.contains(QStringLiteral("OnSmallTerminalModel")), c.smallTerminal);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("SetSystemVersion V3.00.007")));
    EXPECT_EQ(cm->simDefaultApn(), c.apn);
    EXPECT_EQ(cmStore.csRegistered, c.csRegistered);
    EXPECT_EQ(cmStore.psRegistered, c.psRegistered);
    EXPECT_EQ(cmStore.pcAddressSeenByTerminal, QStringLiteral("127.0.0.1"));
    // The user is told nothing even where a query failed: the cases with an absent SIM and with a
    // refused model query expect silence too.
    EXPECT_TRUE(shell.notices().empty());
}

// Values that a case does not set are the simulator's defaults: the large model, the APN
// "internet" and registration in both domains. The last two cases rely on the registration
// default.
INSTANTIATE_TEST_SUITE_P(
    CmAgainstSatSim, CmAgainstSatSimInitial,
    ::testing::Values(InitialCase{"SmallTerminalRoaming",
                                  [](CSimCommModule& m) {
                                      m.setModel("MERA-S1");
                                      m.simCard().setDefaultApn("sat.example.net");
                                      // Registration status 5 means registered while roaming and
                                      // must count as registered, just like status 1 in the home
                                      // network.
                                      m.setCsRegistration(5);
                                      m.setPsRegistration(5);
                                  },
                                  ModelMeraS1, true, QStringLiteral("sat.example.net"), true, true},
                      InitialCase{"LargeTerminalSearching",
                                  [](CSimCommModule& m) {
                                      // Status 2 is searching and 0 is not registered; both must
                                      // be stored as false. One case thus covers two different
                                      // ways of being unregistered.
                                      m.setCsRegistration(2);
                                      m.setPsRegistration(0);
                                  },
                                  ModelMeraL1, false, QStringLiteral("internet"), false, false},
                      InitialCase{"OtherModelWithoutSim",
                                  [](CSimCommModule& m) {
                                      // The query succeeds here but names a model the controller
                                      // has no entry for, so ModelOther is the expected result and
                                      // the small-terminal call must not come.
                                      m.setModel("MERA-X9");
                                      m.simCard().setState(CSimSimCard::State::Absent); // "+CRSM" fails
                                  },
                                  ModelOther, false, QString(), true, true},
                      // The first pass's model query fails; the second pass still recognises it.
                      InitialCase{"ModelQueryFailsOnce",
                                  [](CSimCommModule& m) {
                                      m.setModel("MERA-S1");
                                      m.failCommand("+CGMM", "ERROR", 1);
                                  },
                                  ModelMeraS1, true, QStringLiteral("internet"), true, true}),
    [](const ::testing::TestParamInfo<InitialCase>& info) { return std::string(info.param.name); });

TEST_F(CmAgainstSatSim, InitialSequenceSwitchesTheReportsOn)
{
    // Signal and address view are set before connecting, but the signal reaches the store only
    // through a report, which the test triggers below.
    module().setSignal(47, "T025Q");
    module().setPcAddressView("10.0.0.9");
    connect();
    EXPECT_EQ(cmStore.pcAddressSeenByTerminal, QStringLiteral("10.0.0.9"));
    // The report interval is 0, so nothing is reported periodically and the test has to ask for
    // the reports.
    module().sendReports();
    ASSERT_TRUE(waitUntil([&] { return cmStore.signalReceived && cmStore.gpsFix == 2; }));
    EXPECT_EQ(cm->signalPercent(), 77);
    EXPECT_EQ(cm->signalClass(), 4);
    // The test never set 12: it is the beam the simulator starts with, delivered by the same
    // reports.
    EXPECT_EQ(cmStore.spotBeam, 12);

    // No sendReports() follows: the changes themselves must make the module report, which works
    // only if the initial sequence switched those reports on. Status 3 (denied) and 2 (searching)
    // both have to clear a flag that was true.
    module().setBeam(-1);
    module().setCsRegistration(3);
    module().setPsRegistration(2);
    ASSERT_TRUE(waitUntil([&] { return cmStore.spotBeam == -1 && !cmStore.csRegistered && !cmStore.psRegistered; }));

    SimSmsPdu::Deliver message;
    message.originator = QStringLiteral("+4412345678");
    message.text = QStringLiteral("hello");
    message.timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // The result is the storage slot; the first message goes to slot 1.
    ASSERT_EQ(module().deliverSms(message), 1);
    // No read was started, so the icon can come only from the module's own new-message report.
    ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("ShowSmsIcon 1")); }));
}

// ---- Operator actions while the CM channel is down ---------------------------------

struct OutageCase {
    const char* name;
    // Starts the operation and passes on its result; false means that it was refused at once.
    std::function<bool(CCMCtrl&)> start;
    // Notices expected from the refusal. Some operations answer with notice 3, the others only
    // return false.
    std::vector<int> notices;
};

// Pressing MES CONT, reading the phonebook, sending... while the terminal is
// gone: each operation is refused, and the channel that comes back later runs
// its initial sequence and polls as if nothing had been asked.
TEST_F(CmAgainstSatSim, OperationsDuringAnOutageLeaveNothingForTheReturn)
{
    // The number is kept because the controller goes on dialling the port it was built with, so
    // the simulator must later listen on that same one.
    const quint16 port = sim.cm().port();
    sim.cm().stopListening();
    // Built by hand because connect() waits for a finished initial sequence, which cannot come
    // while nobody listens.
    context = std::make_unique<CoreContext>(
        CoreContext{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), port, 0}});
    cm = std::make_unique<CCMCtrl>(*context);
    timers.setSink([this](int id) { cm->OnTimer(id); });
    cm->Start();
    // The running reconnect timer shows that the first attempt has failed. As the clock is
    // virtual, no new attempt can slip in between the cases; the retry waits for the advance()
    // further down.
    ASSERT_TRUE(waitUntil([&] { return timers.isRunning(TimerIds::CmReconnect); })); // the connect failed

    const SmsMessage text = gsmText("hello");
    const QString number = QStringLiteral("+4412345678");
    // The connection operations, the SIM state and the filter deletion are refused silently;
    // phonebook, SMS, service centre and filter reading give notice 3. The lambdas that use the
    // text and number capture them by reference, so both must outlive the table.
    const OutageCase cases[] = {
        {"RefreshContexts", [](CCMCtrl& c) { return c.RefreshContexts(); }, {}},
        {"ConnectStandard", [](CCMCtrl& c) { return c.ConnectStandard(std::nullopt, {}, {}, 0); }, {}},
        {"ConnectForAddress", [](CCMCtrl& c) { return c.ConnectForAddress(0x0A000002, {}); }, {}},
        {"DisconnectOwn", [](CCMCtrl& c) { return c.DisconnectOwn(); }, {}},
        {"DisconnectContext", [](CCMCtrl& c) { return c.DisconnectContext(1); }, {}},
        {"ReadPhonebook", [](CCMCtrl& c) { return c.ReadPhonebook(); }, {3}},
        {"ReadSms", [](CCMCtrl& c) { return c.ReadSms(); }, {3}},
        {"SendSms", [&](CCMCtrl& c) { return c.SendSms(0, text, number); }, {3}},
        {"SetSca", [&](CCMCtrl& c) { return c.SetSca(number); }, {3}},
        {"DeleteSmsAll", [](CCMCtrl& c) { return c.DeleteSms(0, 4); }, {3}},
        {"ReadSimState", [](CCMCtrl& c) { return c.ReadSimState(); }, {}},
        {"ReadFilters", [](CCMCtrl& c) { return c.ReadFilters(); }, {3}},
        {"DeleteFilter", [](CCMCtrl& c) { return c.DeleteFilter(3); }, {}},
    };
    for (const OutageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The notices are compared for each operation on its own, so those of the one before have
        // to go.
        shell.posted.clear();
        // The return value alone would not be enough: a refused operation must also leave no
        // sequence marked as running and no command in the queue, or it would be sent after the
        // reconnect.
        EXPECT_FALSE(c.start(*cm));
        EXPECT_EQ(shell.notices(), c.notices);
        EXPECT_EQ(cm->SequenceKind(), 0);
        EXPECT_EQ(cm->channel().currentId(), 0);
        EXPECT_EQ(cm->channel().queuedCount(), 0);
    }
    cm->OnTimer(TimerIds::LinkPoll); // the link poll sends nothing while down
    EXPECT_EQ(cm->channel().currentId(), 0);

    ASSERT_TRUE(sim.cm().listen(QHostAddress::LocalHost, port));
    // Lets the reconnect timer expire, and only now, with the simulator listening again, does the
    // controller dial.
    timers.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return cm->IsConnected() && received().count("AT_IHACA?") == 2 && idle(); }));
    QList<QByteArray> expected = {"AT+CGMI", "AT_IHIPADDR?"};
    expected << kInitialPass << kInitialPass;
    // Equality with the full list shows that no refused operation left a command before, between
    // or after the two passes.
    EXPECT_EQ(received(), expected);

    // Polling must work normally after the outage. Two polls in a row are expected to produce each
    // of the three queries once.
    cm->OnTimer(TimerIds::LinkPoll);
    cm->OnTimer(TimerIds::LinkPoll);
    ASSERT_TRUE(waitUntil([&] { return idle() && cm->SequenceKind() == 0; }));
    EXPECT_EQ(receivedSince(expected.size()), (QList<QByteArray>{"AT+CGACT?", "AT+CGDCONT?", "AT+CGEQMIN?"}));
}

// ---- Data connections ----------------------------------------------------------------

TEST_F(CmAgainstSatSim, ConnectOwnContextAndDisconnectItAfterTenSeconds)
{
    connect();
    connectOwn(QStringLiteral("user"), QStringLiteral("secret"));
    // A reference into the module's table, so it shows the module's present state rather than a
    // copy from this moment.
    const auto& defined = module().contexts().context(1);
    ASSERT_TRUE(defined.has_value());
    EXPECT_EQ(defined->apn, QByteArray("internet")); // the SIM's default APN
    EXPECT_EQ(defined->user, QByteArray("user"));
    EXPECT_EQ(defined->password, QByteArray("secret"));
    // The loopback address. The command carried none, so the module took it from the side it sees.
    EXPECT_EQ(defined->lanAddress, 0x7F000001u);
    EXPECT_EQ(defined->state, CSimPdpContexts::State::Active);
    ASSERT_TRUE(defined->requested && defined->minimum);
    // The test passed no quality of service: class 3 and the rate of 512 are what the controller
    // asks for in a standard connection.
    EXPECT_EQ(defined->requested->trafficClass, 3);
    EXPECT_EQ(defined->requested->maxUplink, 512);
    EXPECT_EQ(defined->minimum->guaranteedUplink, 512);

    // The store is indexed by context number, so entry 1 describes context 1 and index and cid
    // must agree.
    const ContextEntry& entry = cmStore.contexts[1];
    EXPECT_EQ(entry.cid, 1);
    EXPECT_EQ(entry.apn, QStringLiteral("internet"));
    EXPECT_EQ(entry.globalAddress, QStringLiteral("10.8.0.11"));
    EXPECT_EQ(entry.lanAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(entry.trafficClass, 3);
    EXPECT_EQ(entry.guaranteedRate, 512);
    int own = 0;
    EXPECT_TRUE(cm->HasOwnContext(&own));
    EXPECT_EQ(own, 1);

    // Tells the controller that the shell is waiting for the disconnect; the "PostCloseWait"
    // checked at the end is the answer to it.
    shell.disconnectPending = true;
    const qsizetype mark = received().size();
    ASSERT_TRUE(cm->DisconnectOwn());
    waitIdle();
    // The deactivation has been sent and answered, yet the sequence goes on: it now waits for its
    // ten-second timer before it removes the definition.
    EXPECT_EQ(cm->SequenceKind(), CCMCtrl::DisconnectOwnType);
    EXPECT_EQ(timers.period(TimerIds::DisconnectOwn), 10000);
    // The network finishes the deactivation early, and this must not shorten the wait.
    EXPECT_EQ(module().completeActivations(), 1); // "+CGEV: ME DEACT"
    // One millisecond short of the period of 10000. The round trip then proves that only the
    // deactivation was sent up to here; the single millisecond advanced below completes the
    // period.
    timers.advance(9999);
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(receivedSince(mark), QList<QByteArray>{"AT+CGACT=0,1"});
    EXPECT_TRUE(module().contexts().context(1).has_value());

    timers.advance(1);
    waitConnectionDone();
    // The order matters: deactivate, remove the definition ("AT+CGDCONT=1" with nothing but the
    // number), then read the lists again, which empties the stored entry.
    EXPECT_EQ(receivedSince(mark), (QList<QByteArray>{"AT+CGACT=0,1", "AT+CGDCONT=1", "AT+CGDCONT?", "AT+CGEQMIN?"}));
    EXPECT_FALSE(module().contexts().context(1).has_value());
    EXPECT_FALSE(cm->ownContextActive());
    EXPECT_FALSE(cm->HasOwnContext());
    EXPECT_TRUE(cmStore.contexts[1].apn.isEmpty());
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("PostCloseWait")));
    EXPECT_TRUE(shell.notices().empty());
}

TEST_F(CmAgainstSatSim, RefusedDeactivationStillRemovesAfterTenSeconds)
{
    connect();
    connectOwn();
    // Set after connectOwn(), because the activation uses the same command and would otherwise be
    // the one refused.
    module().failCommand("+CGACT=", "+CME ERROR: 3");
    const qsizetype mark = received().size();
    ASSERT_TRUE(cm->DisconnectOwn());
    waitIdle();
    EXPECT_EQ(timers.period(TimerIds::DisconnectOwn), 10000);
    // There is no completeActivations() before this, as the refused command started nothing. The
    // ten seconds run all the same, and the removal follows.
    timers.advance(10000);
    waitConnectionDone();
    EXPECT_TRUE(receivedSince(mark, "AT+CGDCONT=1"));
    // Two answers part here: the controller no longer counts its context as active, while
    // HasOwnContext() still finds it among the stored contexts because the module went on listing
    // it.
    EXPECT_FALSE(cm->ownContextActive());
    // The terminal keeps an active context's definition, and the list says so.
    EXPECT_TRUE(module().contexts().context(1).has_value());
    EXPECT_TRUE(cm->HasOwnContext());
}

struct ConnectFailure {
    const char* name;
    friend void PrintTo(const ConnectFailure& c, std::ostream* os) { *os << c.name; }
    // Applied after connect(), so the failure strikes the connection attempt and leaves the
    // initial sequence alone.
    std::function<void(CSimCommModule&)> setup;
    bool cleansUp; // a context was defined: it is deactivated and removed again
};

class CmAgainstSatSimConnectFailure : public CmAgainstSatSim, public ::testing::WithParamInterface<ConnectFailure> {};

TEST_P(CmAgainstSatSimConnectFailure, LeavesNoContextBehind)
{
    connect();
    GetParam().setup(module());
    const qsizetype mark = received().size();
    ASSERT_TRUE(cm->ConnectStandard(QStringLiteral("apn"), QString(), QString(), 0));
    waitIdle();
    // On failure the controller moves into its own disconnect sequence without being asked, and it
    // is still waiting for the timer here. If nothing had been defined yet, the sequence has
    // already ended and no deactivation was sent.
    EXPECT_EQ(cm->SequenceKind(), GetParam().cleansUp ? int(CCMCtrl::DisconnectOwnType) : 0);
    EXPECT_EQ(receivedSince(mark, "AT+CGACT=0,1"), GetParam().cleansUp);
    if (GetParam().cleansUp) {
        EXPECT_TRUE(module().contexts().context(1).has_value());
        // Nothing became active, so there is no deactivation to complete; the timer alone leads on
        // to the removal.
        timers.advance(10000);
        waitConnectionDone();
        EXPECT_TRUE(receivedSince(mark, "AT+CGDCONT=1"));
    }
    EXPECT_TRUE(module().contexts().defined().isEmpty());
    EXPECT_FALSE(cm->ownContextActive());
    EXPECT_FALSE(cm->HasOwnContext());
    EXPECT_TRUE(shell.notices().empty());
    EXPECT_EQ(cm->SequenceKind(), 0);
}

// The cases follow the order of the sequence's steps. The first three fail before a definition
// exists and need no clean-up; the last three fail after it and do. The "?" or "=" at the end of a
// command name separates the query from the setting, so "+CGACT?" can fail without touching
// "+CGACT=".
INSTANTIATE_TEST_SUITE_P(
    CmAgainstSatSim, CmAgainstSatSimConnectFailure,
    ::testing::Values(
        ConnectFailure{"ContextQuery", [](CSimCommModule& m) { m.failCommand("+CGACT?", "ERROR"); }, false},
        ConnectFailure{"DefinitionQuery", [](CSimCommModule& m) { m.failCommand("+CGDCONT?", "ERROR"); }, false},
        ConnectFailure{"Definition", [](CSimCommModule& m) { m.failCommand("+CGDCONT=", "+CME ERROR: 3"); }, false},
        ConnectFailure{"RequestedQos", [](CSimCommModule& m) { m.failCommand("+CGEQREQ=", "ERROR"); }, true},
        ConnectFailure{"MinimumQos", [](CSimCommModule& m) { m.failCommand("+CGEQMIN=", "ERROR"); }, true},
        // Activation needs packet registration: "+CME ERROR: 30".
        ConnectFailure{"ActivationUnregistered", [](CSimCommModule& m) { m.setPsRegistration(0); }, true}),
    [](const ::testing::TestParamInfo<ConnectFailure>& info) { return std::string(info.param.name); });

TEST_F(CmAgainstSatSim, RejectedActivationRemovesTheHalfMadeContext)
{
    connect();
    // Unlike the failures injected above, this one comes late: the activation command is accepted,
    // and the refusal arrives only as a report.
    module().contexts().rejectNextActivation();
    const qsizetype mark = received().size();
    ASSERT_TRUE(cm->ConnectStandard(std::nullopt, QString(), QString(), 0x0A000001));
    waitIdle();
    // An address given by the caller is written into the command in dotted form, where a standard
    // connection with 0 leaves the field empty.
    EXPECT_TRUE(receivedSince(mark, "AT+CGDCONT=1,\"IP\",\"internet\",\"10.0.0.1\",0,0"));
    // Counts activations that were finished, not those that succeeded, so a rejected one gives 1
    // as well.
    EXPECT_EQ(module().completeActivations(), 1); // "+CGEV: REJECT"
    // waitIdle() would not do here: the channel is already idle before the reject report arrives,
    // so the wait has to include the change of sequence.
    ASSERT_TRUE(waitUntil([&] { return cm->SequenceKind() == CCMCtrl::DisconnectOwnType && idle(); }));
    EXPECT_TRUE(receivedSince(mark, "AT+CGACT=0,1"));
    timers.advance(10000);
    waitConnectionDone();
    EXPECT_TRUE(module().contexts().defined().isEmpty());
    EXPECT_FALSE(cm->ownContextActive());
    EXPECT_TRUE(shell.notices().empty());
}

TEST_F(CmAgainstSatSim, ConnectForAnotherAddressThenOwnThenCloseTheOther)
{
    connect();
    // The module ends up with 256 as the requested maximum uplink and 128 as the minimum
    // guaranteed one. The traffic class becomes 1, where the standard connection gives 3.
    const CCMCtrl::ConnectParams params{QStringLiteral("apn"), QString(), QStringLiteral("pw"), 0, 256, 128};
    ASSERT_TRUE(cm->ConnectForAddress(0xC0A80114, params));
    waitIdle();
    ASSERT_EQ(cm->SequenceKind(), CCMCtrl::ConnectAddress);
    ASSERT_EQ(module().completeActivations(), 1);
    waitConnectionDone();
    const auto& other = module().contexts().context(1);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->lanAddress, 0xC0A80114u);
    EXPECT_EQ(other->password, QByteArray("pw"));
    EXPECT_EQ(other->state, CSimPdpContexts::State::Active);
    ASSERT_TRUE(other->requested && other->minimum);
    EXPECT_EQ(other->requested->trafficClass, 1);
    EXPECT_EQ(other->requested->maxUplink, 256);
    EXPECT_EQ(other->minimum->guaranteedUplink, 128);
    EXPECT_EQ(cmStore.contexts[1].lanAddress, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(cmStore.contexts[1].trafficClass, 1);
    EXPECT_EQ(cmStore.contexts[1].guaranteedRate, 128);
    // The context is active but belongs to another LAN address, so it must not count as this PC's
    // own in either query.
    EXPECT_FALSE(cm->ownContextActive());
    EXPECT_FALSE(cm->HasOwnContext());

    // Context 1 is taken, so the own connection gets number 2. From here on the test can tell the
    // two apart by number.
    connectOwn(); // the lowest free context
    int own = 0;
    EXPECT_TRUE(cm->HasOwnContext(&own));
    EXPECT_EQ(own, 2);
    ASSERT_TRUE(module().contexts().context(2).has_value());
    EXPECT_EQ(module().contexts().context(2)->lanAddress, 0x7F000001u);

    // Closing a chosen context runs under its own sequence kind and its own timer, with the same
    // ten-second wait as for the own context.
    ASSERT_TRUE(cm->DisconnectContext(1));
    waitIdle();
    EXPECT_EQ(cm->SequenceKind(), CCMCtrl::DisconnectSelected);
    EXPECT_EQ(timers.period(TimerIds::DisconnectSelected), 10000);
    EXPECT_EQ(module().completeActivations(), 1);
    timers.advance(10000);
    waitConnectionDone();
    EXPECT_FALSE(module().contexts().context(1).has_value());
    EXPECT_TRUE(cmStore.contexts[1].lanAddress.isEmpty());
    EXPECT_TRUE(module().contexts().context(2).has_value());
    // Removing context 1 must leave both the own context's entry and the controller's record of it
    // untouched.
    EXPECT_TRUE(cm->HasOwnContext());
    EXPECT_TRUE(cm->ownContextActive());
}

TEST_F(CmAgainstSatSim, LinkPollRemovesTheOwnContextTheNetworkEnded)
{
    connect();
    connectOwn();
    // The first count is uplink and the second downlink, as the stored values 3000 and 40000 show.
    ASSERT_TRUE(module().contexts().addTraffic(1, 3000, 40000));
    module().sendReports(CSimCommModule::PacketReport);
    ASSERT_TRUE(waitUntil([&] { return cmStore.contexts[1].uplinkBytes == 3000; }));
    EXPECT_EQ(cmStore.contexts[1].downlinkBytes, 40000u);
    // "+CGEV: NW DEACT" (no sequence waits for it) and the closing counters
    // (not taken: only running counters are).
    module().networkDeactivate(1);
    // The test starts the poll timer itself and takes the mark afterwards, so the first command
    // behind the mark is the poll's query.
    timers.SetTimer(TimerIds::LinkPoll, 4000);
    const qsizetype mark = received().size();
    timers.advance(4000);
    waitIdle();
    // The query alone reveals the ended context. No "AT+CGACT=0,1" follows, since there is nothing
    // left to deactivate; the sequence goes straight to the ten-second wait and then to the
    // removal.
    EXPECT_EQ(receivedSince(mark), QList<QByteArray>{"AT+CGACT?"});
    EXPECT_TRUE(logText().contains("[NORMAL] Detect m_cid is deactive."));
    EXPECT_TRUE(logText().contains("[NORMAL] Start ConSeqTypeDsc."));
    EXPECT_EQ(cm->SequenceKind(), CCMCtrl::DisconnectOwnType);
    EXPECT_EQ(timers.period(TimerIds::DisconnectOwn), 10000);
    EXPECT_FALSE(cmStore.contexts[1].active);
    EXPECT_EQ(cmStore.contexts[1].uplinkBytes, 0u); // cleared for an inactive context
    EXPECT_EQ(cmStore.contexts[1].downlinkBytes, 0u);

    timers.advance(10000);
    waitConnectionDone();
    EXPECT_TRUE(receivedSince(mark, "AT+CGDCONT=1"));
    EXPECT_FALSE(module().contexts().context(1).has_value());
    EXPECT_FALSE(cm->HasOwnContext());
    EXPECT_FALSE(cm->ownContextActive());
}

// ---- Phonebook ---------------------------------------------------------------------------

struct PhonebookCase {
    const char* name;
    friend void PrintTo(const PhonebookCase& c, std::ostream* os) { *os << c.name; }
    // Runs after connect(), so the initial sequence has already seen the card in its normal state.
    std::function<void(CSimCommModule&)> setup;
    // Has to return true even where the module will refuse: the call only starts the sequence, and
    // the refusal comes later as a notice.
    std::function<bool(CCMCtrl&)> action;
    std::vector<int> notices;
    // No value means that slot 5 must be empty in the module, not that it goes unchecked.
    std::optional<CSimSimCard::Entry> entry5; // the module's entry 5 afterwards
    bool reread;                              // the phonebook was read back and committed
};

class CmAgainstSatSimPhonebook : public CmAgainstSatSim, public ::testing::WithParamInterface<PhonebookCase> {};

TEST_P(CmAgainstSatSimPhonebook, WritesOrDeletesAndRereads)
{
    const PhonebookCase& c = GetParam();
    connect();
    c.setup(module());
    ASSERT_TRUE(c.action(*cm));
    // A sequence that fails early posts a notice and leaves the phonebook state at 0, while a
    // successful one posts nothing, so either sign has to end the wait.
    ASSERT_TRUE(waitUntil([&] { return idle() && (!shell.notices().empty() || cmStore.phonebookState != 0); }));
    // Lets anything still on its way arrive, so that a late additional notice would show up in the
    // comparison.
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(shell.notices(), c.notices);
    const auto& book = module().simCard().phonebook();
    EXPECT_EQ(book.contains(5), c.entry5.has_value());
    // The check before it is not fatal, so the entry is examined only if it is there.
    if (c.entry5 && book.contains(5)) {
        EXPECT_EQ(book[5].number, c.entry5->number);
        EXPECT_EQ(book[5].type, c.entry5->type);
        EXPECT_EQ(book[5].text, c.entry5->text);
    }
    EXPECT_EQ(cmStore.phonebookState == CCmStore::kCommitted, c.reread);
    if (c.reread) {
        EXPECT_EQ(cmStore.PhonebookCapacityForReaders(), module().simCard().phonebookCapacity());
        // After a deletion the stored slot must have been emptied by the reread, so number and
        // name are compared with empty strings.
        EXPECT_EQ(cmStore.phonebook[5].number, c.entry5 ? QString::fromLatin1(c.entry5->number) : QString());
        EXPECT_EQ(cmStore.phonebook[5].name, c.entry5 ? QString::fromLatin1(c.entry5->text) : QString());
        EXPECT_TRUE(shell.calls.contains(QStringLiteral("UpdatePhoneBook true")));
    }
    // The sequence is free again.
    EXPECT_TRUE(cm->ReadPhonebook());
}

const auto kNoSetup = [](CSimCommModule&) {};
// Writes slot 5, the slot that the test body checks in each case.
const auto kWriteEngine = [](CCMCtrl& cm) {
    return cm.WritePhonebookEntry(5, QStringLiteral("Engine"), QStringLiteral("+15551234"));
};
const auto kDelete5 = [](CCMCtrl& cm) { return cm.DeletePhonebookEntry(5); };
// The number has no "+", so the entry gets type 129.
const auto kWithOld5 = [](CSimCommModule& m) { m.simCard().addPhonebookEntry(5, "0123", "Old"); };

// The notice tells which step failed: 1006 the erase, 1005 the write, 1004 the reread. A write
// erases the slot first, so in "NumberRefused" the old entry is gone although the new one was
// refused, whereas a refused erase in "DeleteWithPinRequired" leaves it in place. In "RereadFails"
// the module holds the new entry, but the store is not committed. Type 145 marks an international
// number with "+", 129 any other.
INSTANTIATE_TEST_SUITE_P(
    CmAgainstSatSim, CmAgainstSatSimPhonebook,
    ::testing::Values(
        PhonebookCase{"Write", kNoSetup, kWriteEngine, {}, CSimSimCard::Entry{"+15551234", 145, "Engine"}, true},
        PhonebookCase{
            "WriteOverAnEntry", kWithOld5, kWriteEngine, {}, CSimSimCard::Entry{"+15551234", 145, "Engine"}, true},
        PhonebookCase{
            "WriteANameWithAComma",
            kNoSetup,
            [](CCMCtrl& cm) { return cm.WritePhonebookEntry(5, QStringLiteral("Doe, Jane"), QStringLiteral("+4420")); },
            {},
            CSimSimCard::Entry{"+4420", 145, "Doe, Jane"},
            true},
        PhonebookCase{"Delete", kWithOld5, kDelete5, {}, std::nullopt, true},
        // Index 5 is outside a phonebook of 4: the erase is refused.
        PhonebookCase{"EraseRefused",
                      [](CSimCommModule& m) { m.simCard().setPhonebookCapacity(4); },
                      kWriteEngine,
                      {1006},
                      std::nullopt,
                      false},
        PhonebookCase{
            "NumberRefused",
            kWithOld5,
            [](CCMCtrl& cm) { return cm.WritePhonebookEntry(5, QStringLiteral("Engine"), QStringLiteral("12-34")); },
            {1005},
            std::nullopt,
            false},
        PhonebookCase{"DeleteWithPinRequired",
                      [](CSimCommModule& m) {
                          m.simCard().addPhonebookEntry(5, "0123", "Old");
                          m.simCard().setState(CSimSimCard::State::PinRequired);
                      },
                      kDelete5,
                      {1006},
                      CSimSimCard::Entry{"0123", 129, "Old"},
                      false},
        PhonebookCase{"RereadFails",
                      [](CSimCommModule& m) { m.failCommand("+CPBR", "+CME ERROR: 13"); },
                      kWriteEngine,
                      {1004},
                      CSimSimCard::Entry{"+15551234", 145, "Engine"},
                      false}),
    [](const ::testing::TestParamInfo<PhonebookCase>& info) { return std::string(info.param.name); });

TEST_F(CmAgainstSatSim, PhonebookNamesKeepTheirCommas)
{
    connect();
    CSimSimCard& card = module().simCard();
    ASSERT_TRUE(card.addPhonebookEntry(1, "+44123", "Smith, John", 145));
    // A name made of nothing but separators: reading the answer by simply splitting it at commas
    // would lose it.
    ASSERT_TRUE(card.addPhonebookEntry(2, "0123", ",,", 129));
    ASSERT_TRUE(card.addPhonebookEntry(3, "+4477", "Bob", 145));
    ASSERT_TRUE(cm->ReadPhonebook());
    ASSERT_TRUE(waitUntil([&] { return idle() && cmStore.phonebookState == CCmStore::kCommitted; }));
    EXPECT_TRUE(shell.notices().empty());
    // "Smith, John" has 11 characters, so the last one is dropped; the comma inside the name
    // counts like any other character.
    EXPECT_EQ(cmStore.phonebook[1].name, QStringLiteral("Smith, Joh")); // cut to the slot's 10 characters
    EXPECT_EQ(cmStore.phonebook[1].number, QStringLiteral("+44123"));
    EXPECT_EQ(cmStore.phonebook[2].name, QStringLiteral(",,"));
    EXPECT_EQ(cmStore.phonebook[2].number, QStringLiteral("0123"));
    EXPECT_EQ(cmStore.phonebook[3].name, QStringLiteral("Bob"));
    EXPECT_EQ(cmStore.phonebook[3].number, QStringLiteral("+4477"));
}

// ---- SMS -------------------------------------------------------------------------------------

class CmAgainstSatSimSms : public CmAgainstSatSim {
  protected:
    // Puts a message into the module as if the network had delivered it and returns its storage
    // slot. The time is fixed so that the tests can compare the date.
    int deliver(const QString& text)
    {
        SimSmsPdu::Deliver message;
        message.originator = QStringLiteral("+4412345678");
        message.text = text;
        message.timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC);
        return module().deliverSms(message);
    }
    // Waits for the SMS sequence to end: committed, or a notice.
    void waitSmsDone()
    {
        // A failed read never becomes committed, so waiting for that alone would run into the time
        // limit. Both signs outlive an operation: without restart() before the next one, the wait
        // could be satisfied by the previous result.
        ASSERT_TRUE(waitUntil(
            [&] { return idle() && (cmStore.smsState == CCmStore::kCommitted || !shell.notices().empty()); }));
    }
    void restart()
    {
        // Resets only what the tests look at, in the store and in the shell. Whatever the
        // controller remembers of an earlier operation stays, and one test below depends on that.
        cmStore.smsState = 0;
        shell.posted.clear();
        shell.calls.clear();
    }
    QList<int> simStatuses()
    {
        QList<int> statuses;
        // The module's messages are kept by slot number, so the statuses come out in slot order,
        // with empty slots left out.
        for (const auto& message : module().sms().messages())
            statuses << message.status;
        return statuses;
    }
};

TEST_F(CmAgainstSatSimSms, ReadListsTheStoredMessages)
{
    connect();
    ASSERT_EQ(deliver(QStringLiteral("hello")), 1);
    // Waits for the report before the calls are cleared; arriving later, it would mix into the
    // check that the read makes exactly one icon call.
    ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("ShowSmsIcon 1")); })); // "+CMTI"
    shell.calls.clear();
    ASSERT_TRUE(cm->ReadSms());
    waitSmsDone();
    EXPECT_TRUE(shell.notices().empty());
    // Reading the list hides the new-message icon.
    EXPECT_EQ(shell.calls.filter(QStringLiteral("ShowSmsIcon")).join(u',').toStdString(), "ShowSmsIcon 0");
    EXPECT_EQ(cmStore.serviceCentre, QStringLiteral("+870772001799"));
    EXPECT_EQ(cmStore.SmsUsedForReaders(), 1);
    // The module's storage size, reported together with the number of used places.
    EXPECT_EQ(cmStore.SmsTotalForReaders(), 30);
    const SmsMessage& first = cmStore.sms[1];
    ASSERT_TRUE(first.present);
    EXPECT_EQ(first.status, SmsMessage::ReceivedUnread); // listed as "00"
    EXPECT_EQ(first.address, QStringLiteral("+4412345678"));
    EXPECT_EQ(first.codes, QByteArray("hello"));
    EXPECT_EQ(first.time.date(), QDate(2024, 5, 1));

    // Listing read it; with one-digit status a new message's "0" is not understood.
    ASSERT_EQ(deliver(QStringLiteral("second")), 2);
    // The first read turned message 1 into a read one, so its one-digit status is "1" and is
    // understood, while the new message's "0" is not. The entry is skipped, yet the used count
    // below is 2: it does not come from counting the entries listed.
    module().sms().setPlainListStatus(true);
    restart();
    ASSERT_TRUE(cm->ReadSms());
    waitSmsDone();
    EXPECT_EQ(cmStore.sms[1].status, SmsMessage::ReceivedRead);
    EXPECT_FALSE(cmStore.sms[2].present);
    EXPECT_EQ(cmStore.SmsUsedForReaders(), 2);
}

TEST_F(CmAgainstSatSimSms, FailedReadGivesNotice1004)
{
    connect();
    ASSERT_EQ(deliver(QStringLiteral("hello")), 1);
    // The read asks for the service centre first and then for the list; failing either step must
    // give the same notice.
    for (const char* failing : {"+CSCA", "+CMGL"}) {
        SCOPED_TRACE(failing);
        restart();
        module().failCommand(failing, "+CMS ERROR: 500");
        ASSERT_TRUE(cm->ReadSms());
        waitSmsDone();
        EXPECT_EQ(shell.notices(), std::vector<int>{1004});
        EXPECT_NE(cmStore.smsState, CCmStore::kCommitted);
        // The readers' count is -1 as long as no list is committed, which sets it apart from the 0
        // of a list that was read and is empty.
        EXPECT_EQ(cmStore.SmsUsedForReaders(), -1);
    }
}

TEST_F(CmAgainstSatSimSms, SaveDraftThenReplaceIt)
{
    connect();
    // Slot 0 stands for a new message; any other number names the stored message to be replaced.
    ASSERT_TRUE(cm->SaveSms(0, SmsMessage::StoredUnsent, gsmText("draft"), QStringLiteral("+4412345678")));
    waitSmsDone();
    EXPECT_TRUE(shell.notices().empty());
    EXPECT_EQ(simStatuses(), QList<int>{CSimSmsService::StoredUnsent});
    ASSERT_TRUE(cmStore.sms[1].present);
    EXPECT_EQ(cmStore.sms[1].status, SmsMessage::StoredUnsent);
    EXPECT_EQ(cmStore.sms[1].address, QStringLiteral("+4412345678"));
    EXPECT_EQ(cmStore.sms[1].codes, QByteArray("draft"));
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("SmsClearNewMessage")));
    EXPECT_EQ(cmStore.phonebookState, CCmStore::kCommitted); // read again alongside

    restart();
    const qsizetype mark = received().size();
    ASSERT_TRUE(cm->SaveSms(1, SmsMessage::StoredUnsent, gsmText("better"), QStringLiteral("+4412345678")));
    waitSmsDone();
    // The old message is deleted before the new one is written. value(0) yields an empty array if
    // nothing was sent, so the check fails without reading past the end.
    EXPECT_EQ(receivedSince(mark).value(0), QByteArray("AT+CMGD=1,0"));
    EXPECT_TRUE(shell.notices().empty());
    // One message, not two: the replacement went into slot 1, which the deletion had just freed.
    EXPECT_EQ(module().sms().messages().size(), 1);
    EXPECT_EQ(cmStore.sms[1].codes, QByteArray("better"));
}

TEST_F(CmAgainstSatSimSms, SaveAfterAFailedListReadStillReadsTheListAgain)
{
    connect();
    // The list read fails at its first step and leaves its failure behind.
    module().failCommand("+CSCA", "ERROR");
    ASSERT_TRUE(cm->ReadSms());
    waitSmsDone();
    ASSERT_EQ(shell.notices(), std::vector<int>{1004});

    // Clears the store and the shell but not the controller, so a failure still remembered there
    // would be able to stop the list read that has to follow the save.
    restart();
    ASSERT_TRUE(cm->SaveSms(0, SmsMessage::StoredUnsent, gsmText("draft"), QStringLiteral("+4412345678")));
    waitSmsDone();
    EXPECT_TRUE(shell.notices().empty());
    EXPECT_EQ(cmStore.smsState, CCmStore::kCommitted);
    ASSERT_TRUE(cmStore.sms[1].present);
    EXPECT_EQ(cmStore.sms[1].codes, QByteArray("draft"));
}

TEST_F(CmAgainstSatSimSms, ServiceCentreDoesNotTakeOverASend)
{
    connect();
    module().setCsRegistration(0); // the send fails, the copy is stored as unsent
    // The send is still under way when SetSca() is called on the next line, as no wait lies
    // between them. SetSca() must return false and leave the send alone.
    ASSERT_TRUE(cm->SendSms(0, gsmText("hello"), QStringLiteral("+4412345678")));
    EXPECT_FALSE(cm->SetSca(QStringLiteral("+870772001799")));
    ASSERT_TRUE(waitUntil([&] { return idle() && cmStore.smsState == CCmStore::kCommitted; }));
    // The refused centre says so (1005, not written); the send's own failure follows.
    EXPECT_EQ(shell.notices(), (std::vector<int>{1005, 1007}));
    EXPECT_EQ(simStatuses(), QList<int>{CSimSmsService::StoredUnsent});
    // Once the send is over the same call is accepted, so the earlier refusal was due only to the
    // sequence in progress.
    EXPECT_TRUE(cm->SetSca(QStringLiteral("+870772001799")));
}

TEST_F(CmAgainstSatSimSms, SaveFailures)
{
    connect();
    // The message to replace is not there.
    ASSERT_TRUE(cm->SaveSms(9, SmsMessage::StoredUnsent, gsmText("draft"), QStringLiteral("+4412345678")));
    waitSmsDone();
    // The replacement starts with deleting slot 9, which is empty. That step fails with 1006 and
    // the draft is not written, so the module stays without messages.
    EXPECT_EQ(shell.notices(), std::vector<int>{1006});
    EXPECT_TRUE(module().sms().messages().isEmpty());

    restart();
    module().failCommand("+CMGW", "+CMS ERROR: 322"); // memory full
    const qsizetype mark = received().size();
    ASSERT_TRUE(cm->SaveSms(0, SmsMessage::StoredUnsent, gsmText("draft"), QStringLiteral("+4412345678")));
    // Waits for the notice alone, since the list must not become committed in this case.
    ASSERT_TRUE(waitUntil([&] { return idle() && !shell.notices().empty(); }));
    EXPECT_EQ(shell.notices(), std::vector<int>{1005});
    EXPECT_TRUE(module().sms().messages().isEmpty());
    // The placeholder's result ended the sequence, without reading the list.
    EXPECT_EQ(receivedSince(mark).size(), 1);
    EXPECT_NE(cmStore.smsState, CCmStore::kCommitted);
    // The failed save must not keep the SMS sequence occupied.
    EXPECT_TRUE(cm->ReadSms());
}

struct SendCase {
    const char* name;
    friend void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(CSimCommModule&)> setup;
    // Passed on to SendSms() as the slot; the test body first saves a draft if it is not 0.
    int replaces; // 0: a new message; else the stored draft 1
    int sentCount;
    // In slot order, starting at slot 1 without gaps.
    QList<int> stored; // statuses in the module afterwards
    std::vector<int> notices;
};

class CmAgainstSatSimSend : public CmAgainstSatSimSms, public ::testing::WithParamInterface<SendCase> {};

TEST_P(CmAgainstSatSimSend, SendsAndKeepsACopy)
{
    const SendCase& c = GetParam();
    connect();
    if (c.replaces) {
        ASSERT_TRUE(cm->SaveSms(0, SmsMessage::StoredUnsent, gsmText("draft"), QStringLiteral("+4412345678")));
        waitSmsDone();
        restart();
    }
    // Comes after the draft has been saved, so that the injected failure meets the send or its
    // copy and not the preparation.
    c.setup(module());
    ASSERT_TRUE(cm->SendSms(c.replaces, gsmText("hello"), QStringLiteral("+4412345678")));
    // Each of these cases ends with a fresh list, even when the send or the copy was refused,
    // unlike a failed save, which ends without reading it.
    ASSERT_TRUE(waitUntil([&] { return idle() && cmStore.smsState == CCmStore::kCommitted; }));
    EXPECT_EQ(shell.notices(), c.notices);
    // Fatal, because the next lines take the first sent message without a further check.
    ASSERT_EQ(module().sms().sent().size(), c.sentCount);
    if (c.sentCount) {
        EXPECT_EQ(module().sms().sent()[0].submit.destination, QStringLiteral("+4412345678"));
        EXPECT_EQ(module().sms().sent()[0].submit.text, QStringLiteral("hello"));
    }
    EXPECT_EQ(simStatuses(), c.stored);
    // The list counts from 0 and the store from slot 1, so status i belongs to slot i + 1.
    for (int i = 0; i < c.stored.size(); ++i) {
        ASSERT_TRUE(cmStore.sms[i + 1].present);
        EXPECT_EQ(cmStore.sms[i + 1].status, c.stored[i]);
        EXPECT_EQ(cmStore.sms[i + 1].codes, QByteArray("hello"));
    }
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("SmsEnableActions 0")));
}

// Sending and keeping a copy fail independently. Without registration nothing is sent, but the
// text is kept as unsent, with notice 1007. With "+CMGW" refused the message has gone out and only
// the copy is missing, with notice 1005. A draft that was sent is replaced, so one message remains
// and not two.
INSTANTIATE_TEST_SUITE_P(
    CmAgainstSatSim, CmAgainstSatSimSend,
    ::testing::Values(
        SendCase{"KeptAsSent", kNoSetup, 0, 1, {CSimSmsService::StoredSent}, {}},
        SendCase{"DraftReplacedBySent", kNoSetup, 1, 1, {CSimSmsService::StoredSent}, {}},
        // Sending needs circuit registration: "+CMS ERROR: 331".
        SendCase{"FailedSendKeptAsUnsent",
                 [](CSimCommModule& m) { m.setCsRegistration(0); },
                 0,
                 0,
                 {CSimSmsService::StoredUnsent},
                 {1007}},
        SendCase{
            "CopyRefused", [](CSimCommModule& m) { m.failCommand("+CMGW", "+CMS ERROR: 322"); }, 0, 1, {}, {1005}}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

TEST_F(CmAgainstSatSimSms, DeleteOneThenAll)
{
    connect();
    ASSERT_EQ(deliver(QStringLiteral("one")), 1);
    ASSERT_EQ(deliver(QStringLiteral("two")), 2);
    ASSERT_TRUE(cm->SaveSms(0, SmsMessage::StoredUnsent, gsmText("draft"), QStringLiteral("+4412345678")));
    waitSmsDone();
    ASSERT_EQ(module().sms().messages().size(), 3);

    shell.calls.clear();
    // Slots 1 to 3 hold the two received messages and the draft, so the new message gets slot 4.
    ASSERT_EQ(deliver(QStringLiteral("three")), 4);
    // The icon must have been shown before restart() clears the calls, so that only the hiding
    // after the deletion is left to check.
    ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("ShowSmsIcon 1")); }));
    restart();
    // Flag 0 deletes just the named slot; flag 4, used further down with slot 0, deletes all
    // messages whatever their status.
    ASSERT_TRUE(cm->DeleteSms(2, 0));
    waitSmsDone();
    EXPECT_TRUE(shell.notices().empty());
    // The list read after the delete hides the new-message icon as well.
    EXPECT_EQ(shell.calls.filter(QStringLiteral("ShowSmsIcon")).join(u',').toStdString(), "ShowSmsIcon 0");
    // The remaining messages keep their numbers: slot 2 becomes a gap and nothing moves up.
    EXPECT_EQ(module().sms().messages().keys(), (QList<int>{1, 3, 4}));
    EXPECT_TRUE(cmStore.sms[1].present);
    EXPECT_FALSE(cmStore.sms[2].present);
    EXPECT_EQ(cmStore.SmsUsedForReaders(), 3);

    restart();
    ASSERT_TRUE(cm->DeleteSms(0, 4));
    waitSmsDone();
    EXPECT_TRUE(shell.notices().empty());
    EXPECT_TRUE(module().sms().messages().isEmpty());
    EXPECT_FALSE(cmStore.sms[1].present);
    EXPECT_FALSE(cmStore.sms[3].present);
    EXPECT_FALSE(cmStore.sms[4].present);
    // 0 and not -1: the empty list was read successfully.
    EXPECT_EQ(cmStore.SmsUsedForReaders(), 0);
    EXPECT_TRUE(logText().contains("[NORMAL] CCMCtrl::DeleteSMS:SendCMGD all"));

    restart();
    EXPECT_FALSE(cm->DeleteSms(255, 0)); // no such storage index: nothing sent
    ASSERT_TRUE(cm->DeleteSms(7, 0));    // an empty slot: the module refuses
    waitSmsDone();
    EXPECT_EQ(shell.notices(), std::vector<int>{1006});
}

TEST_F(CmAgainstSatSimSms, ServiceCentre)
{
    connect();
    // In the first case the prefix "00" is turned into "+", so the number is stored as
    // international with type 145. Without either prefix it stays as given, with type 129. The
    // last case expects what the third one stored, so the order of the rows matters.
    const struct {
        QString given;
        QByteArray stored;
        int type;
        std::vector<int> notices;
    } cases[] = {
        {QStringLiteral("00447802000332"), "+447802000332", 145, {}},
        {QStringLiteral("+447802000333"), "+447802000333", 145, {}},
        {QStringLiteral("0123456"), "0123456", 129, {}},
        {QStringLiteral("12ab"), "0123456", 129, {1005}}, // refused: the old one stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        restart();
        // True for the malformed number too: the call only starts the sequence, and the module's
        // refusal arrives as notice 1005.
        ASSERT_TRUE(cm->SetSca(c.given));
        // Enabling the actions again marks the end in both outcomes. A committed list would not
        // serve here, since it is checked only for an accepted number.
        ASSERT_TRUE(waitUntil([&] { return idle() && shell.calls.contains(QStringLiteral("SmsEnableActions 1")); }));
        EXPECT_EQ(shell.notices(), c.notices);
        EXPECT_EQ(module().sms().serviceCentre(), c.stored);
        EXPECT_EQ(module().sms().serviceCentreType(), c.type);
        if (c.notices.empty()) {
            EXPECT_EQ(cmStore.serviceCentre, QString::fromLatin1(c.stored));
            EXPECT_EQ(cmStore.smsState, CCmStore::kCommitted);
            EXPECT_TRUE(shell.calls.contains(QStringLiteral("UpdateSms false")));
        }
    }
}

// ---- SIM -------------------------------------------------------------------------------------

class CmAgainstSatSimPin : public CmAgainstSatSim {
  protected:
    void SetUp() override
    {
        // The base part has to come first because it starts the simulator whose card is changed
        // here.
        CmAgainstSatSim::SetUp();
        // The PIN comes first, then the PUK; the tests below use these values as the right ones.
        module().simCard().setCodes("2468", "97531864");
    }
    void waitSimShown()
    {
        // The menu call stays recorded, so a test that runs several operations has to clear the
        // calls in between, or the wait could end on an earlier one.
        ASSERT_TRUE(waitUntil([&] { return idle() && shell.calls.contains(QStringLiteral("UpdateSimMenu true")); }));
    }
};

TEST_F(CmAgainstSatSimPin, ChangeWithTheLockOffInExactOrder)
{
    connect();
    // The longer path depends on this: a SIM accepts a PIN change only while its lock is on, so
    // the controller has to switch the lock on for the change and off again afterwards.
    ASSERT_FALSE(module().simCard().lockOn());
    const qsizetype mark = received().size();
    ASSERT_TRUE(cm->ChangePin(QStringLiteral("2468"), QStringLiteral("1357")));
    waitIdle();
    EXPECT_EQ(receivedSince(mark),
              (QList<QByteArray>{"AT_IHPIN?;+CPIN?", "AT+CLCK=\"SC\",2", "AT+CLCK=\"SC\",1,\"2468\"",
                                 "AT+CPWD=\"SC\",\"2468\",\"1357\""}));
    // The state in the middle of the sequence: the new PIN is valid already, but the lock is still
    // on and will be released with the new PIN after the pause.
    EXPECT_EQ(module().simCard().pin(), QByteArray("1357"));
    EXPECT_TRUE(module().simCard().lockOn());
    EXPECT_EQ(timers.period(TimerIds::PinPause), 500);
    // One millisecond before the pause ends; the round trip shows that still only the first four
    // commands have been sent.
    timers.advance(499);
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(receivedSince(mark).size(), 4);

    timers.advance(1);
    waitSimShown();
    EXPECT_EQ(receivedSince(mark).mid(4),
              (QList<QByteArray>{"AT+CLCK=\"SC\",0,\"1357\"", "AT_IHPIN?;+CPIN?", "AT+CLCK=\"SC\",2"}));
    EXPECT_FALSE(module().simCard().lockOn());
    // A full count shows that no step offered the card a wrong PIN, neither the old one after the
    // change nor the new one before it.
    EXPECT_EQ(module().simCard().pinAttempts(), 3);
    EXPECT_FALSE(cmStore.sim.pinLockOn);
    EXPECT_TRUE(cmStore.sim.pinUsable);
    EXPECT_EQ(cmStore.sim.pinRetries, 3);
    EXPECT_TRUE(shell.notices().empty());
}

TEST_F(CmAgainstSatSimPin, ChangeCases)
{
    const struct {
        const char* name;
        bool lockOn;
        QString oldPin;
        QByteArray pinAfter;
        std::vector<int> notices;
        // PIN attempts left afterwards. A wrong PIN costs one, 3 to 2, even when it was offered
        // only to switch the lock on.
        int retries;
    } cases[] = {
        {"lock on", true, QStringLiteral("2468"), "1357", {}, 3},
        {"wrong PIN, lock off", false, QStringLiteral("1111"), "2468", {1008}, 2},
        {"wrong PIN, lock on", true, QStringLiteral("1111"), "2468", {1008}, 2},
    };
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one connection and one card, so codes, attempts and lock are put back
        // before each of them.
        module().simCard().setCodes("2468", "97531864");
        module().simCard().setAttempts(3, 10);
        module().simCard().setLockOn(c.lockOn);
        shell.calls.clear();
        shell.posted.clear();
        ASSERT_TRUE(cm->ChangePin(c.oldPin, QStringLiteral("1357")));
        waitSimShown();
        // The pause belongs only to a change that switched the lock on for its own purposes. With
        // the lock already on, or after a wrong PIN, there is nothing to release later.
        EXPECT_FALSE(timers.isRunning(TimerIds::PinPause));
        EXPECT_EQ(shell.notices(), c.notices);
        EXPECT_EQ(module().simCard().pin(), c.pinAfter);
        EXPECT_EQ(module().simCard().lockOn(), c.lockOn);
        EXPECT_EQ(cmStore.sim.pinRetries, c.retries);
        EXPECT_EQ(cmStore.sim.pinLockOn, c.lockOn);
    }
}

TEST_F(CmAgainstSatSimPin, PukUnblocksAndSetsTheNewPin)
{
    // Set before connecting, so the card is blocked from the start.
    module().simCard().setState(CSimSimCard::State::PukRequired);
    connect();
    // The rows build on each other: the wrong PUK takes the count from 10 to 9 and leaves the card
    // blocked, and the right one then unblocks it and brings the count back to 10.
    const struct {
        const char* name;
        QString puk;
        std::vector<int> notices;
        CSimSimCard::State state;
        bool pinUsable;
        int pukRetries;
    } cases[] = {
        {"wrong PUK", QStringLiteral("11111111"), {1008}, CSimSimCard::State::PukRequired, false, 9},
        {"right PUK", QStringLiteral("97531864"), {}, CSimSimCard::State::Ready, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell.calls.clear();
        shell.posted.clear();
        const qsizetype mark = received().size();
        // The same call as for a PIN change. With the card blocked, the first argument is taken as
        // the PUK and goes out together with the new PIN in "AT+CPIN".
        ASSERT_TRUE(cm->ChangePin(c.puk, QStringLiteral("4321")));
        waitSimShown();
        // Index 1, because the sequence first queries the card's state and chooses its command
        // from the answer.
        EXPECT_EQ(receivedSince(mark).value(1), "AT+CPIN=\"" + c.puk.toLatin1() + "\",\"4321\"");
        EXPECT_EQ(shell.notices(), c.notices);
        EXPECT_EQ(module().simCard().state(), c.state);
        EXPECT_TRUE(cmStore.sim.simReadable);
        EXPECT_EQ(cmStore.sim.pinUsable, c.pinUsable);
        EXPECT_EQ(cmStore.sim.pukRetries, c.pukRetries);
        // Unblocking leaves the lock on, and a failed attempt does not change it either.
        EXPECT_TRUE(cmStore.sim.pinLockOn);
    }
    EXPECT_EQ(module().simCard().pin(), QByteArray("4321"));
    EXPECT_EQ(cmStore.sim.pinRetries, 3);
}

// A run with every command that carries a secret leaves none of them in the log.
TEST_F(CmAgainstSatSimPin, EventLogHoldsNoSecretInTheClear)
{
    connect();
    connectOwn(QStringLiteral("mariner"), QStringLiteral("s3cr3tpw"));
    // The lock is off, so this one change sends three commands with a PIN: lock on, change, and
    // lock off after the pause of 500.
    ASSERT_TRUE(cm->ChangePin(QStringLiteral("2468"), QStringLiteral("1357")));
    waitIdle();
    timers.advance(500);
    waitSimShown();
    ASSERT_EQ(module().simCard().pin(), QByteArray("1357"));

    // Without this, the menu call of the PIN change would end the next wait at once.
    shell.calls.clear();
    ASSERT_TRUE(cm->SetPinLock(true, QStringLiteral("1357")));
    waitSimShown();
    ASSERT_TRUE(module().simCard().lockOn());

    // Blocks the card so that the next change goes by way of the PUK, the one remaining command
    // that carries a secret.
    module().simCard().setState(CSimSimCard::State::PukRequired);
    shell.calls.clear();
    ASSERT_TRUE(cm->ChangePin(QStringLiteral("97531864"), QStringLiteral("8024")));
    waitSimShown();
    ASSERT_EQ(module().simCard().pin(), QByteArray("8024"));

    // Read after the last operation, so it covers the whole run. The check for the masked commands
    // further down also proves that the log was being written; on an empty log the search for
    // secrets would find nothing and mean nothing.
    const QByteArray text = logText();
    for (const char* secret : {"mariner", "s3cr3tpw", "2468", "1357", "97531864", "8024"})
        EXPECT_FALSE(text.contains(secret)) << secret;
    // The commands themselves are logged, masked.
    for (const char* masked : {"[AT-S] AT+CGDCONT=1,\"IP\",\"internet\",,0,0,\"****\",\"****\"",
                               "[AT-S] AT+CLCK=\"SC\",1,\"****\"", "[AT-S] AT+CPWD=\"SC\",\"****\",\"****\"",
                               "[AT-S] AT+CLCK=\"SC\",0,\"****\"", "[AT-S] AT+CPIN=\"****\",\"****\""})
        EXPECT_TRUE(text.contains(masked)) << masked;
}

// ---- Packet filters ----------------------------------------------------------------------

class CmAgainstSatSimFilters : public CmAgainstSatSim {
  protected:
    // Filter n as the packet filter page hands it over: priority, incoming,
    // destination 10.0.0.n, any source, TCP to port 80 from 1000-2000.
    PacketFilter pageFilter(int n, int priority)
    {
        // Not a plain builder: besides returning the filter it marks the second address as "any"
        // in the store, because the wildcard is kept there and not in the filter itself.
        PacketFilter f;
        f.present = true;
        f.priority = priority;
        f.action = 1;
        f.stored = true;
        // The filter number becomes the last byte, so n = 3 gives 0x0A000003 and each filter can
        // be recognised by its address.
        f.address1 = 0x0A000000u + quint32(n);
        f.protocol = 6;
        f.port1Low = f.port1High = 80;
        f.port2Low = 1000;
        f.port2High = 2000;
        // Filter n uses bit n - 1, so filter 3 sets 1 << 2 = 4. The bits are only added and stay
        // set for later filters in the same test.
        cmStore.filterWildcards.address2 |= 1u << (n - 1);
        return f;
    }
    // The same filter as the module holds it.
    static SimFilter moduleFilter(int n, int priority)
    {
        // The counterpart of pageFilter(): address 1 and port 1 are the destination, address 2 and
        // port 2 the source. The source address stays unset, which means any. The page's "stored"
        // flag has no field here; it shows in the module's second table.
        SimFilter f;
        f.priority = priority;
        f.direction = 1;
        f.destination = 0x0A000000u + quint32(n);
        f.protocol = 6;
        f.destinationPorts = CSimPacketFilters::PortRange{80, 80};
        f.sourcePorts = CSimPacketFilters::PortRange{1000, 2000};
        f.pass = false;
        return f;
    }
    // Has a priority and nothing else. That is enough to occupy a number and a priority, the two
    // things over which a new filter can be refused.
    static SimFilter anyFilter(int priority)
    {
        SimFilter f;
        f.priority = priority;
        return f;
    }
    QList<int> moduleNumbers(const CSimPacketFilters::Table& table)
    {
        // The module's table counts from 0, so filter n is at n - 1, whereas the store's filters
        // are indexed by n itself.
        QList<int> numbers;
        for (int n = 1; n <= CSimPacketFilters::kCount; ++n)
            if (table[size_t(n - 1)])
                numbers << n;
        return numbers;
    }
    void waitFiltersShown()
    {
        ASSERT_TRUE(
            waitUntil([&] { return idle() && shell.calls.contains(QStringLiteral("UpdatePacketFilter true")); }));
    }
};

TEST_F(CmAgainstSatSimFilters, WriteStoresAndReadsBackThenDelete)
{
    connect();
    module().packetFilters().setFilter(3, anyFilter(10)); // replaced: deleted first
    // The last argument asks for the deletion of the old filter first; without it a number already
    // in use is refused, as the next test shows.
    ASSERT_TRUE(cm->WriteFilter(3, pageFilter(3, 20), true));
    waitFiltersShown();
    EXPECT_TRUE(shell.notices().empty());
    ASSERT_TRUE(module().packetFilters().filters()[2].has_value());
    EXPECT_EQ(*module().packetFilters().filters()[2], moduleFilter(3, 20));
    // The active and the stored table must agree, so the write was followed by a store command.
    EXPECT_EQ(module().packetFilters().storedFilters()[2], module().packetFilters().filters()[2]);

    const PacketFilter& f = cmStore.filters[3];
    EXPECT_TRUE(f.present);
    EXPECT_EQ(f.priority, 20);
    EXPECT_EQ(f.action, 1);
    EXPECT_TRUE(f.stored);
    EXPECT_EQ(f.address1, 0x0A000003u);
    // The address alone is 0 both for "any" and for a real zero; the wildcard bit checked next
    // tells them apart.
    EXPECT_EQ(f.address2, 0u);
    EXPECT_EQ(cmStore.filterWildcards.address2, 1u << 2);
    EXPECT_EQ(f.protocol, 6);
    EXPECT_EQ(f.port1Low, 80);
    EXPECT_EQ(f.port1High, 80);
    EXPECT_EQ(f.port2Low, 1000);
    EXPECT_EQ(f.port2High, 2000);
    EXPECT_EQ(f.errors, 0);

    shell.calls.clear();
    ASSERT_TRUE(cm->DeleteFilter(3));
    waitFiltersShown();
    EXPECT_TRUE(shell.notices().empty());
    EXPECT_FALSE(module().packetFilters().filters()[2].has_value());
    // The deletion has to reach the stored table as well, not just the active one.
    EXPECT_FALSE(module().packetFilters().storedFilters()[2].has_value());
    EXPECT_FALSE(cmStore.filters[3].present);
}

TEST_F(CmAgainstSatSimFilters, RefusedWriteGivesNotice1002AndStillReadsBack)
{
    connect();
    // Filter 1 holds priority 10. The first row asks for the same priority under a free number,
    // the second for the occupied number without deleting it first; the module must refuse both.
    const struct {
        const char* name;
        int number;
        bool deleteFirst;
        QList<int> expected; // numbers the module holds afterwards
    } cases[] = {
        {"priority taken", 3, true, {1}},
        {"number taken", 1, false, {1}},
    };
    module().packetFilters().setFilter(1, anyFilter(10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell.calls.clear();
        shell.posted.clear();
        // Returns true, because the refusal comes from the module and not from the call.
        ASSERT_TRUE(cm->WriteFilter(c.number, pageFilter(c.number, 10), c.deleteFirst));
        waitFiltersShown();
        EXPECT_EQ(shell.notices(), std::vector<int>{1002});
        EXPECT_EQ(moduleNumbers(module().packetFilters().filters()), c.expected);
        // The filter already there must survive the refused write unchanged.
        EXPECT_EQ(module().packetFilters().filters()[0], std::optional<SimFilter>(anyFilter(10)));
        EXPECT_TRUE(cmStore.filters[1].present); // read back after the store
        EXPECT_FALSE(cmStore.filters[3].present);
    }
}

TEST_F(CmAgainstSatSimFilters, SeriesReplacesTheWholeTable)
{
    const struct {
        const char* name;
        // Priority 20 belonged to old filter 2, which is deleted just before the new entry 2 is
        // written, so it is free. Priority 50 belongs to filter 5, whose turn comes three numbers
        // later, so entry 2 is refused.
        int priority2; // of the series' entry 2; 50 is the old filter 5's
        std::vector<int> notices;
        QList<int> expected;
    } cases[] = {
        {"all accepted", 20, {}, {2, 7}},
        // Entry 2 meets old filter 5, not yet deleted: refused, the rest goes on.
        {"priority still taken", 50, {1002}, {7}},
    };
    connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the old filters back for each case, with priorities 10, 20 and 50. Filter 7 from
        // the previous case may still be there; the series deletes it when it gets to number 7.
        for (int n : {1, 2, 5})
            module().packetFilters().setFilter(n, anyFilter(n * 10));
        shell.posted.clear();
        // 21 places so that the filter number is the index; place 0 stays unused. The braces clear
        // all entries, so only 2 and 7 are present.
        std::array<PacketFilter, 21> series{};
        series[2] = pageFilter(2, c.priority2);
        series[7] = pageFilter(7, 70);
        const qsizetype mark = received().size();
        ASSERT_TRUE(cm->StartFilterSeries(series));
        waitIdle();
        QList<QByteArray> expected;
        for (int n = 1; n <= 20; ++n) {
            // With a number alone the command deletes that filter. The series goes through all 20
            // numbers and writes a new entry directly after deleting its old one.
            expected << "AT_IHFILTER=" + QByteArray::number(n);
            if (n == 2)
                expected << "AT_IHFILTER=2," + QByteArray::number(c.priority2) +
                                ",1,\"10.0.0.2\",,6,\"80\",\"1000-2000\",0";
            if (n == 7)
                expected << "AT_IHFILTER=7,70,1,\"10.0.0.7\",,6,\"80\",\"1000-2000\",0";
        }
        // One store command at the very end, sent even when an entry was refused, so the stored
        // table matches the active one in both cases.
        expected << "AT_IHINIT=\"STORE\",1";
        EXPECT_EQ(receivedSince(mark), expected);
        EXPECT_EQ(shell.notices(), c.notices);
        EXPECT_EQ(moduleNumbers(module().packetFilters().filters()), c.expected);
        EXPECT_EQ(moduleNumbers(module().packetFilters().storedFilters()), c.expected);
        ASSERT_TRUE(module().packetFilters().filters()[6].has_value());
        EXPECT_EQ(*module().packetFilters().filters()[6], moduleFilter(7, 70));

        // The series has ended: the table reads back as written.
        ASSERT_TRUE(cm->ReadFilters());
        // Waits for the flag as well as for the idle channel, so that the loop below sees the
        // table of this read.
        ASSERT_TRUE(waitUntil([&] { return idle() && cmStore.filtersRead; }));
        QList<int> read;
        for (int n = 1; n <= CCmStore::kPacketFilters; ++n)
            if (cmStore.filters[n].present)
                read << n;
        EXPECT_EQ(read, c.expected);
        // Cleared so that the next case waits for its own read and not for the flag left by this
        // one.
        cmStore.filtersRead = false;
    }
}

} // namespace
