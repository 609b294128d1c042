// Lines per second through the CM channel's receive path: line assembly, the
// tokenizer and the CM controller's dispatch (response handlers, sequences,
// unsolicited reports), fed with what SatSim sends.
//
//  BM_CmTokenize          assembly + tokenizer, in memory (the floor)
//  BM_CmReportsInMemory   assembly + tokenizer + CCMCtrl::HandleUnsolicited
//  BM_CmOverLoopback/...  the whole path over TCP from SatSim on its own
//                         thread: unsolicited reports, a phonebook read, an
//                         SMS list read
#include "BenchReport.h"
#include "BenchSupport.h"
#include "SimThread.h"
#include "data/IbStore.h"
#include "support/Wait.h"

#include "core/EventLog.h"
#include "core/TimerIds.h"
#include "data/CmStore.h"
#include "history/HistoryRecorder.h"
#include "link/AtCommands.h"
#include "link/CMCtrl.h"
#include "link/LineAssembler.h"
#include "link/Tokenizer.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool isFinalResult(QByteArrayView line)
{
    return line == "OK" || line == "ERROR" || line.startsWith("+CME ERROR") || line.startsWith("+CMS ERROR");
}

QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    for (const QByteArray& piece : bytes.split('\n')) {
        const QByteArray line = piece.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// A bare client of SatSim's CM port on this thread: sends command lines and
// keeps the bytes that come back.
class CRawCmClient final {
  public:
    explicit CRawCmClient(quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_bytes += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_connected = waitUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool connected() const { return m_connected; }

    // Sends one command line (CR LF added when missing) and returns its
    // answer up to and including the final result; empty when none comes.
    QByteArray command(QByteArray line)
    {
        m_bytes.clear();
        if (!line.endsWith("\r\n"))
            line += "\r\n";
        m_socket.write(line);
        if (!waitUntil([&] {
                const QList<QByteArray> lines = linesOf(m_bytes);
                return m_bytes.endsWith("\r\n") && !lines.isEmpty() && isFinalResult(lines.last());
            }))
            return {};
        return std::exchange(m_bytes, {});
    }
    // What arrives until nothing more has come for a quarter of a second.
    QByteArray drain()
    {
        for (;;) {
            const qsizetype seen = m_bytes.size();
            if (!waitUntil([&] { return m_bytes.size() > seen; }, 250))
                return std::exchange(m_bytes, {});
        }
    }

  private:
    QTcpSocket m_socket;
    QByteArray m_bytes;
    bool m_connected = false;
};

// SatSim's unsolicited reports as they reach a PC that switched them on:
// signal, spot beam, position, packet counters, registration changes, a
// context activation and a new message. BENCH_SHOW_REPORTS=1 prints them.
QByteArray captureReports(CSimThread& sim)
{
    sim.run([](CSatSim& s) {
        CSimCommModule& m = s.commModule();
        m.setActivationDelay(-1);
        m.setGps(CSimCommModule::GpsFix::Fix3D, 35.6812, 139.7671);
    });
    CRawCmClient client(sim.cmPort());
    for (const char* command : {"AT+CREG=1", "AT+CGREG=1", "AT_ISIG=1", "AT_IHBEAM=1", "AT_IBNOTIFY=\"_IGPS\",1",
                                "AT_IBNOTIFY=\"_IHPACKET\",1", "AT_IBNOTIFY=\"+CGEV\",1", "AT_IBNOTIFY=\"+CMTI\",1",
                                "AT+CNMI=1,1,0,0,0", "AT+CGDCONT=1,\"IP\",\"internet\"", "AT+CGACT=1,1"})
        client.command(command);
    client.drain();
    sim.run([](CSatSim& s) {
        CSimCommModule& m = s.commModule();
        m.completeActivations();
        static const char* const kTypes[] = {"T025Q", "T1Q", "T1X", "T45X"};
        for (int i = 0; i < 4; ++i) {
            m.setSignal(44 + 5 * i, kTypes[i]);
            m.setBeam(10 + i);
            m.setCsRegistration(i % 2 ? 5 : 1);
            m.setPsRegistration(i % 2 ? 5 : 1);
            m.sendReports();
        }
        SimSmsPdu::Deliver message;
        message.originator = QStringLiteral("+4412345678");
        message.text = QStringLiteral("Position report received");
        message.timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
        m.deliverSms(message);
    });
    const QByteArray reports = client.drain();
    if (qEnvironmentVariableIsSet("BENCH_SHOW_REPORTS"))
        std::fprintf(stderr, "%s", reports.constData());
    return reports;
}

// The CM controller on this thread, its event log off as in a program
// started without the log marker.
struct CmCore {
    explicit CmCore(quint16 cmPort)
        : context{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), cmPort, 0}}, cm(context)
    {
        timers.setSink([this](int id) {
            if (id == TimerIds::HistoryFlush && history)
                history->OnTimer(id);
            else
                cm.OnTimer(id);
        });
    }
    // Every report's sample goes to the signal history, as in the launcher.
    void record(bool on)
    {
        if (!on) {
            context.liveReport = {};
            history.reset();
            return;
        }
        HistorySettings settings;
        settings.path = dir.path() + QStringLiteral("/history.sqlite");
        history = std::make_unique<CHistoryRecorder>(log, timers, settings);
        history->setSampler(
            [this](qint64 timeMs) { return SampleOf(cmStore, ibStore, cm.signalPercent(), timeMs, true, true); });
        context.liveReport = [recorder = history.get()] { recorder->OnReport(); };
    }
    bool idle() { return cm.channel().currentId() == 0 && cm.channel().queuedCount() == 0; }

    CBenchDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CCountingTimerService timers;
    CQuietShell shell;
    CoreContext context;
    CCMCtrl cm;
    std::unique_ptr<CHistoryRecorder> history;
};

// SatSim on its thread and the controller connected to it, the initial
// sequence done; shared by every benchmark of this program.
struct LoopbackRig {
    LoopbackRig()
    {
        reports = captureReports(sim);
        reportLines = int(linesOf(reports).size());
        fillPhonebookAndSms();
        countReplyLines();
        core = std::make_unique<CmCore>(sim.cmPort());
        core->cm.Start();
        ready = waitUntil([&] { return core->cm.IsConnected() && core->idle(); }, 10000);
    }

    static constexpr int kPhonebookEntries = 250;
    static constexpr int kStoredMessages = 60;

    void fillPhonebookAndSms()
    {
        sim.run([](CSatSim& s) {
            CSimSimCard& card = s.commModule().simCard();
            card.setPhonebookCapacity(kPhonebookEntries);
            for (int i = 1; i <= kPhonebookEntries; ++i)
                card.addPhonebookEntry(i, "+8707" + QByteArray::number(7200000 + i), "BRIDGE " + QByteArray::number(i));

            // A full store of received messages, both alphabets, short and full length.
            CSimSmsService& sms = s.commModule().sms();
            sms.setCapacity(kStoredMessages);
            const QString gsmFull =
                QString(QStringLiteral("Weather warning: gale force 8 expected. ")).repeated(4).left(160);
            const QString ucs2Full = QString(QStringLiteral("Штормовое предупреждение. ")).repeated(3).left(70);
            const QString texts[] = {QStringLiteral("ETA 0600"), gsmFull, QStringLiteral("Приход 0600"), ucs2Full};
            for (int i = 0; sms.messages().size() < kStoredMessages; ++i) {
                SimSmsPdu::Deliver message;
                message.originator = QStringLiteral("+44207946%1").arg(1000 + i);
                message.text = texts[i % 4];
                message.timestamp = QDateTime(QDate(2024, 5, 1 + i % 28), QTime(12, i % 60), Qt::UTC);
                if (sms.deliver(message) == 0)
                    break;
            }
        });
    }

    // How many lines SatSim answers the launcher's phonebook and SMS reads
    // with, by asking it the same commands once.
    void countReplyLines()
    {
        CRawCmClient client(sim.cmPort());
        auto lines = [&](const QString& command) { return int(linesOf(client.command(command.toLatin1())).size()); };
        phonebookLines = lines(AtCommands::Plain(AT_CPBS)) + lines(AtCommands::Cpbr(kPhonebookEntries));
        smsLines = lines(AtCommands::Plain(AT_CSCA)) + lines(AtCommands::Plain(AT_CMGL));
    }

    CSimThread sim;
    QByteArray reports;
    int reportLines = 0;
    int phonebookLines = 0;
    int smsLines = 0;
    std::unique_ptr<CmCore> core;
    bool ready = false;
};

std::unique_ptr<LoopbackRig> g_rig;

LoopbackRig& rig()
{
    if (!g_rig)
        g_rig = std::make_unique<LoopbackRig>();
    return *g_rig;
}

// The captured reports, repeated to about a thousand lines.
QByteArray reportBatch(int* lines)
{
    LoopbackRig& r = rig();
    const int repeats = qMax(1, 1000 / qMax(1, r.reportLines));
    *lines = repeats * r.reportLines;
    return r.reports.repeated(repeats);
}

// Hands bytes to the assembler the way the channel reads its socket: into
// the assembler's own buffer, as much as fits each time.
template <typename OnLine> void feed(CLineAssembler& assembler, const QByteArray& bytes, OnLine&& onLine)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int n = int(qMin<qsizetype>(assembler.readSpace(), bytes.size() - at));
        std::memcpy(assembler.readTarget(), bytes.constData() + at, size_t(n));
        assembler.commit(n, onLine);
        at += n;
    }
}

void setLineRate(benchmark::State& state, qint64 lines)
{
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}

void BM_CmTokenize(benchmark::State& state)
{
    int linesPerBatch = 0;
    const QByteArray batch = reportBatch(&linesPerBatch);
    auto assembler = std::make_unique<CLineAssembler>();
    CTokens tokens;
    qint64 lines = 0;
    for (auto _ : state) {
        feed(*assembler, batch, [&](QStringView line) {
            Tokenize(line, QuoteMode::Keep, tokens);
            benchmark::DoNotOptimize(tokens.count);
            ++lines;
        });
    }
    if (lines != qint64(state.iterations()) * linesPerBatch)
        state.SkipWithError("the assembler did not hand out every line");
    setLineRate(state, lines);
}
BENCHMARK(BM_CmTokenize);

void BM_CmReportsInMemory(benchmark::State& state)
{
    int linesPerBatch = 0;
    const QByteArray batch = reportBatch(&linesPerBatch);
    CmCore core(0); // never started: the lines come from memory
    auto assembler = std::make_unique<CLineAssembler>();
    CTokens tokens;
    qint64 lines = 0;
    for (auto _ : state) {
        feed(*assembler, batch, [&](QStringView line) {
            Tokenize(line, QuoteMode::Keep, tokens);
            core.cm.HandleUnsolicited(tokens);
            ++lines;
        });
    }
    if (!core.cmStore.signalReceived || core.cmStore.spotBeam < 0 || core.cmStore.gpsFix != 2)
        state.SkipWithError("the reports did not reach the terminal data");
    setLineRate(state, lines);
}
BENCHMARK(BM_CmReportsInMemory);

enum Workload { Reports, PhonebookRead, SmsList, ReportsRecorded };

void BM_CmOverLoopback(benchmark::State& state)
{
    LoopbackRig& r = rig();
    if (!r.ready) {
        state.SkipWithError("the launcher did not connect to SatSim");
        return;
    }
    CmCore& core = *r.core;
    CCmStore& cmStore = core.cmStore;
    int linesPerBatch = 0;
    const QByteArray batch = reportBatch(&linesPerBatch);
    quint32 sentinel = 3000000000u;
    qint64 lines = 0;
    bool done = true;
    const bool recording = state.range(0) == ReportsRecorded;
    core.record(recording);
    const double cpuBefore = threadCpuSeconds();
    for (auto _ : state) {
        switch (static_cast<Workload>(state.range(0))) {
        case Reports:
        case ReportsRecorded: {
            // The batch ends with a packet report whose counter only this
            // iteration uses: when it has arrived, every line before it has.
            const quint32 mark = ++sentinel;
            r.sim.post([batch, mark](CSatSim& s) {
                s.cm().sendToClients(batch + "\r\n_IHPACKET: 1,1,0," + QByteArray::number(mark) + ",0\r\n");
            });
            done = waitUntil([&] { return cmStore.contexts[1].downlinkBytes == mark; });
            lines += linesPerBatch + 1;
            break;
        }
        case PhonebookRead:
            cmStore.phonebookState = 0;
            core.cm.ReadPhonebook();
            done = waitUntil([&] { return cmStore.phonebookState == CCmStore::kCommitted && core.idle(); });
            lines += r.phonebookLines;
            break;
        case SmsList:
            cmStore.smsState = 0;
            core.cm.ReadSms();
            done = waitUntil([&] { return cmStore.smsState == CCmStore::kCommitted && core.idle(); });
            lines += r.smsLines;
            break;
        }
        if (!done)
            break;
    }
    const double cpu = threadCpuSeconds() - cpuBefore;
    // What the timer has not written yet goes now: nothing may be lost.
    const bool recorded = !recording || core.history->Flush();
    core.record(false);
    if (!done || !recorded)
        state.SkipWithError("the exchange did not finish");
    else if (state.range(0) == PhonebookRead && cmStore.phonebook[LoopbackRig::kPhonebookEntries].isEmpty())
        state.SkipWithError("the phonebook was not read");
    else if (state.range(0) == SmsList && !cmStore.sms[LoopbackRig::kStoredMessages].present)
        state.SkipWithError("the messages were not read");
    else if (!core.shell.notices.empty())
        state.SkipWithError("the launcher raised a notice");
    setLineRate(state, lines);
    state.counters["lines/cpu-s"] = cpu > 0 ? double(lines) / cpu : 0;
}
BENCHMARK(BM_CmOverLoopback)->ArgName("workload")->Arg(Reports)->Arg(PhonebookRead)->Arg(SmsList)->UseRealTime();
// The history writes on its own timer every few seconds, as in the launcher:
// the run lasts long enough to hold at least one of those writes.
BENCHMARK(BM_CmOverLoopback)
    ->ArgName("workload")
    ->Arg(ReportsRecorded)
    ->MinTime(2.5 * HistorySettings::kFlushMs / 1000.0)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CBenchReport report;
    benchmark::RunSpecifiedBenchmarks(&report);

    summary("CM lines, assembly + tokenizer (in memory): " + humanRate(report.counter("BM_CmTokenize", "lines/s")) +
            " lines/s");
    const double dispatch = report.counter("BM_CmReportsInMemory", "lines/s");
    summary("CM lines, + CCMCtrl report dispatch (in memory): " + humanRate(dispatch) +
            " lines/s (goal at least 10 M lines/s: " + (dispatch >= 10e6 ? "met" : "NOT met") + ")");
    static const char* const kNames[] = {"unsolicited reports", "phonebook read", "SMS list read"};
    for (int w = Reports; w <= SmsList; ++w) {
        const std::string name = "BM_CmOverLoopback/workload:" + std::to_string(w);
        summary(std::string("CM lines over loopback from SatSim, ") + kNames[w] + ": " +
                humanRate(report.counter(name, "lines/s")) + " lines/s end to end, " +
                humanRate(report.counter(name, "lines/cpu-s")) + " lines per launcher CPU second");
    }
    const double plain = report.counter("BM_CmOverLoopback/workload:0", "lines/s");
    const double withHistory = report.counter("BM_CmOverLoopback/workload:3", "lines/s");
    summary("CM reports over loopback with the signal history recording: " + humanRate(withHistory) +
            " lines/s; ratio to without " + (plain > 0 ? std::to_string(withHistory / plain) : std::string("-")) +
            " (goal at least 0.95)");
    if (g_rig)
        summary("  (per read: phonebook " + std::to_string(g_rig->phonebookLines) + " lines, SMS list " +
                std::to_string(g_rig->smsLines) + " lines; report batch " + std::to_string(g_rig->reportLines) +
                " distinct report lines repeated)");
    g_rig.reset();
    benchmark::Shutdown();
    return 0;
}
