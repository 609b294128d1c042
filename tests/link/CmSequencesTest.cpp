/*
 * Drives the CM controller over a real loopback connection while the test itself plays the module:
 * it checks each command the controller sends and decides what comes back. A command travels from
 * a controller call to the scripted module, and the scripted answer travels back into the CM and
 * IB stores, the recorded shell calls and the event log, where the tests look for results. Time is
 * virtual, so a pause passes only when a test advances the timers. Since socket traffic is
 * asynchronous, results are awaited before they are compared. Fixture tests answer the initial
 * sequence first, because it starts as soon as the link is up and would otherwise mix with the
 * commands under test.
 */
#include "core/EventLog.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/CMCtrl.h"
#include "support/InitialSequence.h"
#include "support/RecordingShell.h"
#include "support/ScriptedModule.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The CM controller against a module the test plays line by line.
class CmSequencesTest : public ::testing::Test {
  protected:
    // Ends with the link up but the initial sequence still unanswered, so a test has to play that
    // sequence or call finishInitialSequence() first. A fatal failure in here makes gtest skip the
    // test body.
    void SetUp() override
    {
        // The temporary QFile creates the empty marker and closes it again at the end of the
        // statement. It has to exist before EnableIfMarked() looks for it, or the tests that read
        // the log would find nothing.
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        log.EnableIfMarked();
        context = std::make_unique<CoreContext>(
            CoreContext{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), module.port(), 0}});
        cm = std::make_unique<CCMCtrl>(*context);
        // Expired virtual timers are handed to the controller from inside advance(). Without this
        // route the pauses, polls and reconnects would run out unnoticed.
        timers.setSink([this](int id) { cm->OnTimer(id); });
        cmStore.pcAddress = QStringLiteral("127.0.0.1");
        cm->Start();
        ASSERT_TRUE(module.accept());
        ASSERT_TRUE(waitUntil([&] { return cm->IsConnected(); }));
    }

    // Answers the whole initial sequence with OK.
    void finishInitialSequence()
    {
        // The two opening commands come once, and the list in kInitialPass is then played twice.
        // The closing quiet() shows that nothing follows the second pass. ASSERT_TRUE in a helper
        // leaves only the helper, not the calling test.
        module.expect("AT+CGMI");
        module.expect("AT_IHIPADDR?");
        for (int pass = 0; pass < 2; ++pass)
            for (const QByteArray& command : kInitialPass)
                module.expect(command);
        ASSERT_TRUE(module.quiet());
    }
    // Reads the log file afresh on every call, so it can be polled inside waitUntil(). The result
    // is empty when the file cannot be opened.
    QByteArray logText() const
    {
        QFile file(log.currentFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declaration order matters here: log takes its directory from dir in its own initializer, so
    // dir must come first.
    CTestProgramDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CScriptedModule module;
    std::unique_ptr<CoreContext> context;
    // Declared last and therefore destroyed first, while the context, stores, timers and shell it
    // was built on still exist.
    std::unique_ptr<CCMCtrl> cm;
};

// Both passes get the same answers, so the values checked at the end must survive a second
// reading. Registration state 5 counts as registered for packet service, while state 2 does not
// for circuit service.
TEST_F(CmSequencesTest, InitialSequenceRunsTwiceAndStoresWhatTheModuleSays)
{
    module.expect("AT+CGMI", {"KRO", "OK"});
    module.expect("AT_IHIPADDR?", {"_IHIPADDR: 10.0.0.7", "OK"});
    // Commands missing from this map are answered with a plain OK. The SIM record is hex text: 69
    // 6E 74 65 72 6E 65 74 spells "internet", and the two trailing FF bytes must not end up in the
    // APN.
    const QMap<QByteArray, QList<QByteArray>> answers = {
        {"AT+CGMM", {"MERA-S1", "OK"}},
        {"AT_IHREAD=\"SYS\"", {"_IHREAD: \"SYS\",V2.31", "OK"}},
        {"AT+CRSM=176,36614,0,0,0", {"+CRSM: 144,0,696E7465726E6574FFFF", "OK"}},
        {"AT+CGREG?", {"+CGREG: 1,5", "OK"}},
        {"AT+CREG?", {"+CREG: 1,2", "ERROR"}}, // an error moves the list on as well
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const QByteArray& command : kInitialPass) {
            SCOPED_TRACE(command.constData());
            module.expect(command, answers.value(command, {"OK"}));
        }
    }
    EXPECT_TRUE(module.quiet());
    EXPECT_EQ(cmStore.model, ModelMeraS1);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("OnSmallTerminalModel")));
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("SetSystemVersion V2.31")));
    EXPECT_EQ(cm->simDefaultApn(), QStringLiteral("internet"));
    EXPECT_TRUE(cmStore.psRegistered);
    EXPECT_FALSE(cmStore.csRegistered);
    EXPECT_EQ(cmStore.pcAddressSeenByTerminal, QStringLiteral("10.0.0.7"));
}

// Covers the refresh of the context list, in which the definitions and the minimum QoS arrive in
// two answers and are merged into one entry by context number.
TEST_F(CmSequencesTest, ResponseLinesAreStoredAsTheyArrive)
{
    finishInitialSequence();
    const int generation = cmStore.contextsGeneration;
    // "+CGDCONT" entry 3 with an empty global address and a LAN address.
    cm->RefreshContexts();
    module.expect("AT+CGDCONT?", {"+CGDCONT: 3,\"IP\",\"internet\",\"0.0.0.0\",0,0,,,\"192.168.0.5\"",
                                  "+CGDCONT: 4,\"IP\",\"short\",\"0.0.0.0\",0,0", "OK"});
    // After the context number 3 and the traffic class 3 come two values of 512, then 256 and 128.
    // guaranteedRate takes the 256, the fifth value, and not the 128 behind it.
    module.expect("AT+CGEQMIN?", {"+CGEQMIN: 3,3,512,512,256,128,2,0,\"0E0\",\"0E0\",3,500,0", "OK"});
    // Kind 0 means that no sequence of this group is running. Waiting for it ensures that both
    // answers have been worked into the store before the entry is compared.
    ASSERT_TRUE(waitUntil([&] { return cm->SequenceKind() == 0; }));
    const ContextEntry& entry = cmStore.contexts[3];
    EXPECT_EQ(entry.apn, QStringLiteral("internet"));
    EXPECT_EQ(entry.globalAddress, QStringLiteral("----"));
    EXPECT_EQ(entry.lanAddress, QStringLiteral("192.168.0.5"));
    EXPECT_EQ(entry.cid, 3);
    EXPECT_EQ(entry.trafficClass, 3);
    EXPECT_EQ(entry.guaranteedRate, 256);
    EXPECT_TRUE(cmStore.contexts[4].apn.isEmpty());    // too few tokens: ignored
    EXPECT_NE(cmStore.contextsGeneration, generation); // the pages redraw their lists
}

// Each listed message is a header line followed by a line with its contents, and an entry is
// stored only if both can be used. The same contents appear under status "0" and "00" to show that
// the header alone makes the difference.
TEST_F(CmSequencesTest, SmsListKeepsOnlyUnderstoodHeaders)
{
    finishInitialSequence();
    const QByteArray hello = "0791448720003023240DD0E474D81C0EBB010000111011315214000BE474D81C0EBB5DE3771B";
    ASSERT_TRUE(cm->ReadSms());
    module.expect("AT+CSMS=0;+CGSMS=1;+CNMI=1,1,0,0,0;+CSCA?", {"+CSCA: \"+447802000332\",145", "OK"});
    module.expect("AT+CPMS=\"SM\";+CMGF=0;+CMGL=4", {"+CPMS: 3,30,3,30,3,30", "+CMGL: 1,0,,33", hello,
                                                     "+CMGL: 2,00,,33", hello, "+CMGL: 7,1,,33", "not hex", "OK"});
    // The commit comes at the end of the list, so once it is seen the absent entries are known to
    // have been rejected and are not merely late.
    ASSERT_TRUE(waitUntil([&] { return cmStore.smsState == CCmStore::kCommitted; }));
    EXPECT_FALSE(cmStore.sms[1].present); // status "0" is not understood
    EXPECT_TRUE(cmStore.sms[2].present);  // "00" is received unread
    EXPECT_EQ(cmStore.sms[2].status, SmsMessage::ReceivedUnread);
    EXPECT_FALSE(cmStore.sms[7].present);
    // The used count comes from the +CPMS line and not from the messages stored: it says 3 of 30
    // although only entry 2 of the listed ones was kept.
    EXPECT_EQ(cmStore.SmsUsedForReaders(), 3);
    EXPECT_EQ(cmStore.SmsTotalForReaders(), 30);
    EXPECT_EQ(cmStore.serviceCentre, QStringLiteral("+447802000332"));
    EXPECT_TRUE(logText().contains("SetCommit:SMS"));
}

// Reports that arrive without a command use the short registration form, with the state as the
// first value: "+CREG: 2" is not registered and "+CGREG: 5" is.
TEST_F(CmSequencesTest, UnsolicitedReports)
{
    finishInitialSequence();
    // In a packet report the first value is the context, the fourth the downlink and the fifth the
    // uplink count, so "2,0,0,1000,2000" gives context 2 a downlink of 1000 and an uplink of 2000.
    // Context 12 is out of range, the report for context 3 has 1 in the third place, and the last
    // line is too short to use.
    module.reply({"+CREG: 2", "+CGREG: 5", "_IHBEAM: x", "_IGPS: 35.6917,139.7,3D", "+CMTI: \"SM\",4",
                  "_IHPACKET: 2,0,0,1000,2000", "_IHPACKET: 12,0,0,1,1", "_IHPACKET: 3,0,1,5,5", "_IHPACKET: 1,0"});
    // The short report was sent last, so its log entry shows that the lines before it have been
    // handled. Only then do the checks for unchanged values mean anything.
    ASSERT_TRUE(waitUntil([&] { return logText().contains("short _IHPACKET"); }));
    EXPECT_FALSE(cmStore.csRegistered);
    EXPECT_TRUE(cmStore.psRegistered);
    // An unreadable beam leaves -1, which keeps it apart from beam 0, a valid number that is
    // reported further down.
    EXPECT_EQ(cmStore.spotBeam, -1);
    EXPECT_EQ(cmStore.gpsFix, 2);
    EXPECT_TRUE(ibStore.status.positionFix);
    EXPECT_DOUBLE_EQ(ibStore.status.latitude, 35.6917);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("ShowSmsIcon 1")));
    EXPECT_EQ(cmStore.contexts[2].uplinkBytes, 2000u);
    EXPECT_EQ(cmStore.contexts[2].downlinkBytes, 1000u);
    EXPECT_TRUE(logText().contains("[HIGH] illegal cid"));
    EXPECT_EQ(cmStore.contexts[3].uplinkBytes, 0u); // only reports with 0 in the third place count

    module.reply({"+CREG: 5", "_IHBEAM: 0"});
    ASSERT_TRUE(waitUntil([&] { return cmStore.csRegistered; }));
    EXPECT_EQ(cmStore.spotBeam, 0);
}

// The second value of the report selects the scale for the level. That is why 47 with "T025Q"
// gives 77 percent while the higher 55 with "T1X" gives only 44, and an unknown name gives 0 even
// at level 70.
TEST_F(CmSequencesTest, SignalLevelToMeterClass)
{
    finishInitialSequence();
    const struct {
        QByteArray report;
        int percent;
        int cls;
    } cases[] = {
        {"_ISIG: 50,\"T025Q\"", 100, 6}, {"_ISIG: 45,\"T1Q\"", 0, 0},   {"_ISIG: 47,\"T025Q\"", 77, 4},
        {"_ISIG: 55,\"T1X\"", 44, 3},    {"_ISIG: 70,\"OTHER\"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report.constData());
        // The wait below looks for a call that every case produces, so the calls of the previous
        // case must be gone or it would end before the new report is handled.
        shell.calls.clear();
        module.reply({c.report});
        ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("UpdateMesCont false")); }));
        EXPECT_EQ(cm->signalPercent(), c.percent);
        EXPECT_EQ(cm->signalClass(), c.cls);
    }
    EXPECT_TRUE(cmStore.signalReceived);
}

// Follows one context through its whole life: choice of the number, definition, QoS, activation,
// recognition as the PC's own, deactivation and removal.
TEST_F(CmSequencesTest, ConnectOwnContextAndDisconnectIt)
{
    finishInitialSequence();
    EXPECT_TRUE(cm->ConnectStandard(QStringLiteral("internet"), QStringLiteral("user"), QStringLiteral("secret"), 0));
    EXPECT_FALSE(cm->ConnectStandard(std::nullopt, QString(), QString(), 0)); // one at a time
    // Context 2 is listed as inactive and still counts as taken, because it is defined. With 1 and
    // 2 in the answer, 3 is the lowest free number and appears in the commands that follow.
    module.expect("AT+CGACT?", {"+CGACT: 1,1", "+CGACT: 2,0", "OK"});
    module.expect("AT+CGDCONT?");
    // The field after the APN is the requested address. It stays empty here because
    // ConnectStandard() was given 0.
    module.expect("AT+CGDCONT=3,\"IP\",\"internet\",,0,0,\"user\",\"secret\"");
    module.expect("AT+CGEQREQ=3,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0");
    module.expect("AT+CGEQMIN=3,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0");
    module.expect("AT+CGACT=1,3");
    EXPECT_TRUE(module.quiet()); // waiting for the activation report
    // The OK to AT+CGACT does not complete the connect. The sequence stays open until this report
    // names context 3, and then reads the definitions and QoS again.
    module.reply({"+CGEV: ME ACTIV \"IP\",\"10.1.1.1\",3"});
    // The LAN address equals cmStore.pcAddress, which makes context 3 the PC's own one.
    module.expect("AT+CGDCONT?", {"+CGDCONT: 3,\"IP\",\"internet\",\"10.1.1.1\",0,0,,,\"127.0.0.1\"", "OK"});
    module.expect("AT+CGEQMIN?");
    ASSERT_TRUE(waitUntil([&] { return cm->SequenceKind() == 0; }));
    EXPECT_TRUE(cm->ownContextActive());
    int own = 0;
    EXPECT_TRUE(cm->HasOwnContext(&own));
    EXPECT_EQ(own, 3);
    // The user and password stay out of the log.
    EXPECT_TRUE(logText().contains("AT+CGDCONT=3,\"IP\",\"internet\",,0,0,\"****\",\"****\""));
    EXPECT_FALSE(logText().contains("secret"));

    shell.disconnectPending = true;
    EXPECT_TRUE(cm->DisconnectOwn());
    // A refused deactivation does not stop the disconnect. The pause starts all the same, and the
    // definition is removed after it.
    module.expect("AT+CGACT=0,3", {"ERROR"});
    ASSERT_TRUE(waitUntil([&] { return timers.isRunning(TimerIds::DisconnectOwn); }));
    EXPECT_EQ(timers.period(TimerIds::DisconnectOwn), 10000);
    // The pause is 10000 ms, so nothing may be sent at 9999, and the one further millisecond
    // releases AT+CGDCONT=3.
    timers.advance(9999);
    EXPECT_TRUE(module.quiet());
    timers.advance(1);
    module.expect("AT+CGDCONT=3");
    module.expect("AT+CGDCONT?");
    module.expect("AT+CGEQMIN?");
    ASSERT_TRUE(waitUntil([&] { return cm->SequenceKind() == 0; }));
    // The two reads after the removal were answered with a bare OK. No context carries the PC's
    // address any more, and the waiting close is then told to go on through PostCloseWait.
    EXPECT_FALSE(cm->ownContextActive());
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("PostCloseWait")));
}

// Keeps apart two cases that look alike at the call: std::nullopt means no APN was chosen and the
// SIM's default is used, while an empty QString is a choice in itself and is sent as "".
TEST_F(CmSequencesTest, AbsentApnIsTheSimsDefaultAndAnEmptyOneIsLeftToTheNetwork)
{
    module.expect("AT+CGMI");
    module.expect("AT_IHIPADDR?");
    for (int pass = 0; pass < 2; ++pass)
        for (const QByteArray& command : kInitialPass)
            module.expect(command, command == "AT+CRSM=176,36614,0,0,0"
                                       ? QList<QByteArray>{"+CRSM: 144,0,696E7465726E6574FFFF", "OK"}
                                       : QList<QByteArray>{"OK"});
    ASSERT_EQ(cm->simDefaultApn(), QStringLiteral("internet"));
    struct Case {
        std::optional<QString> apn;
        QByteArray definition;
    };
    const Case cases[] = {
        {std::nullopt, "AT+CGDCONT=1,\"IP\",\"internet\",,0,0"},
        {QString(), "AT+CGDCONT=1,\"IP\",\"\",,0,0"},
        {QStringLiteral("own.apn"), "AT+CGDCONT=1,\"IP\",\"own.apn\",,0,0"},
    };
    // The refusal of the definition ends the sequence without any clean-up command, since no
    // context exists yet. This leaves the controller free for the next case, which gets context 1
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition.constData());
        ASSERT_TRUE(cm->ConnectStandard(c.apn, QString(), QString(), 0));
        module.expect("AT+CGACT?");
        module.expect("AT+CGDCONT?");
        module.expect(c.definition, {"ERROR"}); // refused before anything was defined
        ASSERT_TRUE(waitUntil([&] { return cm->SequenceKind() == 0; }));
    }
}

TEST_F(CmSequencesTest, ConnectUsesTheLowestFreeContextOrStopsWhenAllAreTaken)
{
    finishInitialSequence();
    ASSERT_TRUE(cm->ConnectStandard(std::nullopt, QString(), QString(), 0));
    QList<QByteArray> all;
    // Contexts 1 to 11 are all reported, which leaves no number for a new one. The definitions are
    // still read, but then the sequence ends without defining anything.
    for (int cid = 1; cid <= 11; ++cid)
        all << "+CGACT: " + QByteArray::number(cid) + ",1";
    all << "OK";
    module.expect("AT+CGACT?", all);
    module.expect("AT+CGDCONT?");
    EXPECT_TRUE(module.quiet());
    ASSERT_TRUE(waitUntil([&] { return cm->SequenceKind() == 0; }));
}

TEST_F(CmSequencesTest, RejectedActivationRemovesTheHalfMadeContext)
{
    finishInitialSequence();
    cm->ConnectStandard(std::nullopt, QString(), QString(), 0x0A000001);
    module.expect("AT+CGACT?");
    module.expect("AT+CGDCONT?");
    // No APN given and none read from the SIM: an empty one.
    module.expect("AT+CGDCONT=1,\"IP\",\"\",\"10.0.0.1\",0,0");
    module.expect("AT+CGEQREQ=1,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0");
    module.expect("AT+CGEQMIN=1,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0");
    module.expect("AT+CGACT=1,1");
    module.reply({"+CGEV: REJECT \"IP\",\"\",1"});
    module.expect("AT+CGACT=0,1");
    EXPECT_EQ(cm->SequenceKind(), CCMCtrl::DisconnectOwnType);
}

TEST_F(CmSequencesTest, ConnectForAnotherAddressAndStreamingRates)
{
    finishInitialSequence();
    // The last two numbers are the streaming rates: 256 goes into the requested QoS and 128 into
    // the minimum. With rates given the traffic class is 1, where the other connects in these
    // tests use 3.
    CCMCtrl::ConnectParams params{QStringLiteral("apn"), QString(), QStringLiteral("pw"), 0, 256, 128};
    ASSERT_TRUE(cm->ConnectForAddress(0xC0A80114, params));
    module.expect("AT+CGACT?");
    module.expect("AT+CGDCONT?");
    module.expect("AT+CGDCONT=1,\"IP\",\"apn\",,0,0,,\"pw\",\"192.168.1.20\"");
    module.expect("AT+CGEQREQ=1,1,256,256,256,256,2,0,\"0E0\",\"0E0\",3,500,0");
    module.expect("AT+CGEQMIN=1,1,128,128,128,128,2,0,\"0E0\",\"0E0\",3,500,0", {"ERROR"});
    // Failing after the definition: the context is closed again.
    module.expect("AT+CGACT=0,1");
}

// An activation report is acted on only while a connect waits for it. Here none is running, so no
// refresh may follow.
TEST_F(CmSequencesTest, CgevWithoutAConnectChangesNothing)
{
    finishInitialSequence();
    module.reply({"+CGEV: ME ACTIV \"IP\",\"10.1.1.1\",3"});
    EXPECT_TRUE(module.quiet());
    EXPECT_EQ(cm->SequenceKind(), 0);
}

// With polls every 4000 ms the times are: at 4000 a plain poll finds context 2 inactive and starts
// the 10000 ms disconnect pause, at 8000 the refresh is skipped, at 12000 a plain poll is sent,
// and at 14000 the definition is removed.
TEST_F(CmSequencesTest, LinkPollAlternatesAndNoticesADeadOwnContext)
{
    finishInitialSequence();
    // Entered directly into the store to stand for a connected own context, without playing a
    // connect first.
    cmStore.contexts[2].lanAddress = QStringLiteral("127.0.0.1");
    cmStore.contexts[2].cid = 2;
    timers.SetTimer(TimerIds::LinkPoll, 4000);
    timers.advance(4000);
    module.expect("AT+CGACT?", {"+CGACT: 2,0", "OK"});
    ASSERT_TRUE(waitUntil([&] { return logText().contains("Start ConSeqTypeDsc."); }));
    EXPECT_TRUE(logText().contains("Detect m_cid is deactive."));
    EXPECT_EQ(timers.period(TimerIds::DisconnectOwn), 10000);
    timers.advance(4000); // the next poll would refresh, but the sequence is busy
    EXPECT_TRUE(module.quiet());
    // This one step passes both 12000 and 14000, so the poll and the removal come out of a single
    // advance() in that order.
    timers.advance(6000); // a plain poll, then the definition goes 10 s after
    module.expect("AT+CGACT?", {"+CGACT: 2,0", "OK"});
    module.expect("AT+CGDCONT=2");
}

// Reading takes two steps, because the capacity from the first answer sets the upper end of the
// range in the second: 250 entries give "1,250".
TEST_F(CmSequencesTest, PhonebookReadWriteDelete)
{
    finishInitialSequence();
    ASSERT_TRUE(cm->ReadPhonebook());
    module.expect("AT+CPBS=\"SM\";+CPBS?", {"+CPBS: \"SM\",2,250", "OK"});
    module.expect("AT+CPBS=\"SM\";+CPBR=1,250",
                  {"+CPBR: 1,\"+4412345678\",145,\"Harbour master\"", "+CPBR: 2,\"0123\",129,\"Bridge\"", "OK"});
    ASSERT_TRUE(waitUntil([&] { return cmStore.phonebookState == CCmStore::kCommitted; }));
    EXPECT_EQ(cmStore.phonebook[1].name, QStringLiteral("Harbour ma")); // cut to 10
    EXPECT_EQ(cmStore.phonebook[1].number, QStringLiteral("+4412345678"));
    EXPECT_EQ(cmStore.PhonebookCapacityForReaders(), 250);
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("UpdatePhoneBook true")));

    ASSERT_TRUE(cm->WritePhonebookEntry(5, QStringLiteral("Engine"), QStringLiteral("+15551234")));
    // An entry is cleared before it is written. The number type follows the number: 145 with a
    // leading plus, and 129 for the empty one.
    module.expect("AT+CPBS=\"SM\";+CPBW=5,\"\",129,\"\"");
    module.expect("AT+CPBS=\"SM\";+CPBW=5,\"+15551234\",145,\"Engine\"");
    module.expect("AT+CPBS=\"SM\";+CPBS?");

    // The query before this was answered with OK but no +CPBS line, so the capacity counts as 0
    // and the range becomes "1,0".
    module.expect("AT+CPBS=\"SM\";+CPBR=1,0");
    // The first read already made this call once, so the wait is for the second one, which ends
    // the reading after the write.
    ASSERT_TRUE(waitUntil([&] { return shell.calls.count(QStringLiteral("UpdatePhoneBook true")) == 2; }));
    ASSERT_TRUE(cm->DeletePhonebookEntry(5));
    module.expect("AT+CPBS=\"SM\";+CPBW=5,\"\",129,\"\"", {"+CME ERROR: 21"});
    ASSERT_TRUE(waitUntil([&] { return !shell.notices().empty(); }));
    EXPECT_EQ(shell.notices(), std::vector<int>{1006});
}

// A sent message is also stored on the SIM with status 3, after which the message list and the
// phonebook are read again.
TEST_F(CmSequencesTest, SendSmsAndKeepItAsSent)
{
    finishInitialSequence();
    ibStore.smsSettings.validityIndex = 2;
    SmsMessage text;
    text.codes = QByteArray("hello");
    ASSERT_TRUE(cm->SendSms(0, text, QStringLiteral("+4412345678")));
    // The module answers the send, then the end of the line: the placeholder
    // takes that second result.
    module.expect("AT+CMGS=18\r0011000A9144214365870000A705E8329BFD06\x1A", {"+CMGS: 12", "OK", "ERROR"});
    module.expect("AT+CMGW=18,3\r0011000A9144214365870000A705E8329BFD06\x1A", {"+CMGW: 3", "OK", "ERROR"});
    module.expect("AT+CPMS=\"SM\";+CMGF=0;+CMGL=4");
    module.expect("AT+CPBS=\"SM\";+CPBS?");
    ASSERT_TRUE(waitUntil([&] { return cmStore.smsState == CCmStore::kCommitted; }));
    EXPECT_TRUE(shell.calls.contains(QStringLiteral("SmsClearNewMessage")));
    EXPECT_TRUE(shell.notices().empty());
}

// The first argument names a stored message to be replaced: 4 is deleted before sending, while the
// 0 of the previous test deletes nothing. After a failed send the same text is stored with status
// 2 instead of 3, and notice 1007 is shown.
TEST_F(CmSequencesTest, FailedSendIsStoredAsUnsent)
{
    finishInitialSequence();
    SmsMessage text;
    text.codes = QByteArray("hello");
    ASSERT_TRUE(cm->SendSms(4, text, QStringLiteral("+4412345678")));
    module.expect("AT+CMGD=4,0");
    module.expect("AT+CMGS=18\r0011000A9144214365870000A705E8329BFD06\x1A", {"+CMS ERROR: 38", "ERROR"});
    module.expect("AT+CMGW=18,2\r0011000A9144214365870000A705E8329BFD06\x1A", {"OK", "ERROR"});
    ASSERT_TRUE(waitUntil([&] { return !shell.notices().empty(); }));
    EXPECT_EQ(shell.notices(), std::vector<int>{1007});
    module.expect("AT+CPMS=\"SM\";+CMGF=0;+CMGL=4");
}

// Runs three messaging actions one after another. Each has to be played to its end, as the
// controller refuses a new one while the last is still busy.
TEST_F(CmSequencesTest, SaveDraftDeleteAllAndServiceCentre)
{
    finishInitialSequence();
    SmsMessage text;
    text.ucs2 = true;
    text.ucs2Text = QStringLiteral("hi");
    ASSERT_TRUE(cm->SaveSms(0, 2, text, QStringLiteral("012345678")));
    // The nine digits are swapped in pairs and filled up with F, so 012345678 becomes 10325476F8.
    // "hi" takes two bytes a character, 0068 0069, and the length is 17 of the 18 bytes.
    module.expect("AT+CMGW=17,2\r001100098110325476F80008A70400680069\x1A", {"OK", "ERROR"});
    module.expect("AT+CPMS=\"SM\";+CMGF=0;+CMGL=4");
    module.expect("AT+CPBS=\"SM\";+CPBS?");
    module.expect("AT+CPBS=\"SM\";+CPBR=1,0");
    ASSERT_TRUE(waitUntil([&] { return cmStore.smsState == CCmStore::kCommitted; }));

    ASSERT_TRUE(cm->DeleteSms(0, 4));
    // Refused because the deletion above is still running. It leaves a log entry but sends no
    // command, so the next one expected belongs to the first call.
    EXPECT_FALSE(cm->DeleteSms(3, 0)); // busy
    module.expect("AT+CMGD=0,4");
    module.expect("AT+CPMS=\"SM\";+CMGF=0;+CMGL=4");
    module.expect("AT+CPBS=\"SM\";+CPBS?");
    module.expect("AT+CPBS=\"SM\";+CPBR=1,0");
    EXPECT_TRUE(logText().contains("CCMCtrl::DeleteSMS:SendCMGD all"));
    EXPECT_TRUE(logText().contains("CCMCtrl::DeleteSMS:SEQ BUSY"));

    // The leading 00 of an international number is turned into a plus, which also makes the type
    // 145. The settings are then read back from the module.
    ASSERT_TRUE(cm->SetSca(QStringLiteral("00447802000332")));
    module.expect("AT+CSCA=\"+447802000332\",145");
    module.expect("AT+CSMS=0;+CGSMS=1;+CNMI=1,1,0,0,0;+CSCA?", {"+CSCA: \"+447802000332\",145", "OK"});
    ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("SmsEnableActions 1")); }));
    EXPECT_TRUE(shell.notices().empty());
}

// Uses no fixture, because SetUp() would bring the link up. The controller is never started here,
// so each call must be refused at once.
TEST(CmSequencesOffline, MessagingWithTheLinkDownShowsNotice3)
{
    CTestProgramDir dir;
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    CEventLog log{dir.path()};
    log.EnableIfMarked();
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CoreContext context{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), 0, 0}};
    CCMCtrl cm(context);
    EXPECT_FALSE(cm.DeleteSms(0, 4));
    EXPECT_FALSE(cm.ReadPhonebook());
    EXPECT_FALSE(cm.ReadSms());
    EXPECT_FALSE(cm.ReadSimState()); // refused without a notice
    // Four calls give three notices, as ReadSimState() is refused silently.
    EXPECT_EQ(shell.notices(), (std::vector<int>{3, 3, 3}));
    QFile file(log.currentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[NORMAL] CCMCtrl::DeleteSMS:NOT CMCOMM"));
}

// With the lock off, the controller turns it on with the old PIN, changes the PIN, and turns the
// lock off again with the new one. The status is then read again, so the lock ends as it was
// found.
TEST_F(CmSequencesTest, PinChangeWithTheLockOff)
{
    finishInitialSequence();
    ASSERT_TRUE(cm->ChangePin(QStringLiteral("1234"), QStringLiteral("5678")));
    module.expect("AT_IHPIN?;+CPIN?", {"_IHPIN: 3,10", "+CPIN: READY", "OK"});
    module.expect("AT+CLCK=\"SC\",2", {"+CLCK: 0", "OK"});
    module.expect("AT+CLCK=\"SC\",1,\"1234\"");
    module.expect("AT+CPWD=\"SC\",\"1234\",\"5678\"");
    EXPECT_TRUE(module.quiet());
    // The last step is held back by a 500 ms pause, so turning the lock off may not be sent before
    // the timer has run out.
    EXPECT_EQ(timers.period(TimerIds::PinPause), 500);
    timers.advance(500);
    module.expect("AT+CLCK=\"SC\",0,\"5678\"");
    module.expect("AT_IHPIN?;+CPIN?", {"_IHPIN: 3,10", "+CPIN: READY", "OK"});
    module.expect("AT+CLCK=\"SC\",2", {"+CLCK: 0", "OK"});
    ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("UpdateSimMenu true")); }));
    EXPECT_FALSE(cmStore.sim.pinLockOn);
    const QByteArray text = logText();
    EXPECT_FALSE(text.contains("1234"));
    EXPECT_FALSE(text.contains("5678"));
}

// The SIM's state decides what the first argument means. When it asks for the PUK, the first value
// is sent as the PUK together with the new PIN, and the change by AT+CPWD is not used.
TEST_F(CmSequencesTest, PukUnblocksAndSetsTheNewPin)
{
    finishInitialSequence();
    ASSERT_TRUE(cm->ChangePin(QStringLiteral("12345678"), QStringLiteral("4321")));
    module.expect("AT_IHPIN?;+CPIN?", {"_IHPIN: 0,9", "+CPIN: SIM PUK", "OK"});
    module.expect("AT+CPIN=\"12345678\",\"4321\"");
    module.expect("AT_IHPIN?;+CPIN?", {"_IHPIN: 3,10", "+CPIN: READY", "OK"});
    module.expect("AT+CLCK=\"SC\",2", {"+CLCK: 1", "OK"});
    ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("UpdateSimMenu true")); }));
    EXPECT_TRUE(cmStore.sim.pinLockOn);
    EXPECT_EQ(cmStore.sim.pinRetries, 3);
    EXPECT_FALSE(logText().contains("12345678"));
}

// Retry counters are limited to 3 and 10, so "7,12" is stored as 3 and 10. When the PUK is
// required the PIN counter becomes 0 whatever was reported, and a locked or failing SIM has both
// at 0.
TEST_F(CmSequencesTest, SimStatusTable)
{
    finishInitialSequence();
    const struct {
        QList<QByteArray> answer;
        bool readable, usable, lockOn;
        int pin, puk;
        std::vector<int> notices;
    } cases[] = {
        {{"_IHPIN: 7,12", "+CPIN: SIM PIN", "OK"}, true, true, true, 3, 10, {}},
        {{"_IHPIN: 2,8", "+CPIN: SIM PUK", "OK"}, true, false, true, 0, 8, {}},
        {{"_IHPIN: 2,8", "+CPIN: SIM LOCKED", "OK"}, false, false, true, 0, 0, {1003}},
        {{"ERROR"}, false, false, true, 0, 0, {1002}},
    };
    for (const auto& c : cases) {
        // Both lists must be emptied for each case: the calls because the wait looks for the same
        // entry every time, the posted messages because the notices are compared as a whole.
        shell.posted.clear();
        shell.calls.clear();
        ASSERT_TRUE(cm->ReadSimState());
        module.expect("AT_IHPIN?;+CPIN?", c.answer);
        // The lock is queried only when the PIN can be used. In the other rows the status answer
        // alone ends the sequence.
        if (c.readable && c.usable)
            module.expect("AT+CLCK=\"SC\",2", {"+CLCK: 1", "OK"});
        ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("UpdateSimMenu true")); }));
        EXPECT_EQ(cmStore.sim.simReadable, c.readable);
        EXPECT_EQ(cmStore.sim.pinUsable, c.usable);
        EXPECT_EQ(cmStore.sim.pinLockOn, c.lockOn);
        EXPECT_EQ(cmStore.sim.pinRetries, c.pin);
        EXPECT_EQ(cmStore.sim.pukRetries, c.puk);
        EXPECT_EQ(shell.notices(), c.notices);
    }
}

// The range 1000-2000 is split into its two ends, and number 0 is logged as illegal. Filter 3 is
// given error bits for its bad values, 4 + 16 = 20.
TEST_F(CmSequencesTest, PacketFilterReadWriteDeleteAndSeries)
{
    finishInitialSequence();
    ASSERT_TRUE(cm->ReadFilters());
    module.expect("AT_IHFILTER?", {"_IHFILTER: 1,10,1,\"10.0.0.1\",,6,\"80\",\"1000-2000\",0",
                                   "_IHFILTER: 0,10,1,,,,,,0", "_IHFILTER: 3,300,1,\"1.2.3\",,,,,1", "OK"});
    ASSERT_TRUE(waitUntil([&] { return cmStore.filtersRead; }));
    const PacketFilter f1 = cmStore.filters[1];
    EXPECT_TRUE(f1.present);
    EXPECT_EQ(f1.address1, 0x0A000001u);
    EXPECT_EQ(f1.protocol, 6);
    EXPECT_EQ(f1.port2Low, 1000);
    EXPECT_EQ(f1.port2High, 2000);
    EXPECT_TRUE(f1.stored);
    EXPECT_EQ(f1.errors, 0);
    EXPECT_EQ(cmStore.filterWildcards.address2 & 1u, 1u);
    EXPECT_EQ(cmStore.filters[3].errors, 4 | 16);
    EXPECT_TRUE(logText().contains("[HIGH] Illegal _IHFILTER"));
    EXPECT_EQ(shell.posted.back().message, UM_EXPORT_STEP);

    shell.calls.clear();
    // A filter is deleted before it is defined anew, then the set is stored and read back. A
    // failed store raises notice 1002 but does not prevent the reading.
    ASSERT_TRUE(cm->WriteFilter(1, f1, true));
    module.expect("AT_IHFILTER=1");
    module.expect("AT_IHFILTER=1,10,1,\"10.0.0.1\",,6,\"80\",\"1000-2000\",0");
    module.expect("AT_IHINIT=\"STORE\",1", {"ERROR"});
    module.expect("AT_IHFILTER?");
    ASSERT_TRUE(waitUntil([&] { return shell.calls.contains(QStringLiteral("UpdatePacketFilter true")); }));
    EXPECT_EQ(shell.notices(), std::vector<int>{1002});

    // The filter number is the index, so the array has 21 places and the series runs from 1 to 20.
    // Filters that are not present are just deleted, and the whole set is stored once at the end.
    std::array<PacketFilter, 21> series{};
    series[2] = f1;
    series[2].protocol = -1;
    ASSERT_TRUE(cm->StartFilterSeries(series));
    module.expect("AT_IHFILTER=1");
    module.expect("AT_IHFILTER=2");
    module.expect("AT_IHFILTER=2,10,1,\"10.0.0.1\",\"0.0.0.0\",,,,0");
    for (int n = 3; n <= 20; ++n)
        module.expect("AT_IHFILTER=" + QByteArray::number(n));
    module.expect("AT_IHINIT=\"STORE\",1");
    EXPECT_TRUE(module.quiet());
}

// Two sequences are left unfinished when the link drops. After the reconnect the initial sequence
// runs again, and ReadFilters() must be accepted, with its command coming next and nothing left
// over from the old connection.
TEST_F(CmSequencesTest, ClosingTheLinkFreesEverySequence)
{
    finishInitialSequence();
    ASSERT_TRUE(cm->ReadFilters());
    ASSERT_TRUE(cm->ReadPhonebook());
    module.next();
    module.hangUp();
    ASSERT_TRUE(waitUntil([&] { return !cm->IsConnected(); }));
    EXPECT_EQ(timers.period(TimerIds::CmReconnect), 100);
    timers.advance(100);
    ASSERT_TRUE(module.accept());
    ASSERT_TRUE(waitUntil([&] { return cm->IsConnected(); }));
    finishInitialSequence();
    EXPECT_TRUE(cm->ReadFilters());
    EXPECT_EQ(module.next(), QByteArray("AT_IHFILTER?"));
}

} // namespace
