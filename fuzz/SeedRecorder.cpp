// Records the seed corpora of fuzz_cm_link and fuzz_ib_link from real
// traffic: the CM and IB controllers run against SatSim over loopback through
// a tap that keeps every byte SatSim sends. Each seed is written in the
// targets' input format: the operation the PC started, then the bytes that
// came back until the dialogue went quiet (FuzzSupport.h).
//
//   fuzz_seed_recorder CORPUS_DIR    writes CORPUS_DIR/fuzz_cm_link/satsim-*
//                                    and CORPUS_DIR/fuzz_ib_link/satsim-*

#include "CmOperations.h"
#include "FuzzSupport.h"
#include "IbOperations.h"

#include "SatSim.h"
#include "core/EventLog.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/RecordingShell.h"
#include "support/VirtualTimerService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Passes the PC's bytes on to SatSim and SatSim's back, keeping a copy of
// the latter in *record while it is set.
class CTap final : public QObject {
  public:
    explicit CTap(quint16 terminalPort) : m_terminalPort(terminalPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, &CTap::accept);
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray* record = nullptr;

  private:
    void accept()
    {
        QTcpSocket* pc = m_server.nextPendingConnection();
        auto* terminal = new QTcpSocket(pc);
        terminal->connectToHost(QHostAddress::LocalHost, m_terminalPort);
        connect(pc, &QTcpSocket::readyRead, terminal, [pc, terminal] { terminal->write(pc->readAll()); });
        connect(terminal, &QTcpSocket::readyRead, pc, [this, pc, terminal] {
            const QByteArray bytes = terminal->readAll();
            if (record)
                record->append(bytes);
            pc->write(bytes);
        });
        connect(pc, &QTcpSocket::disconnected, terminal, &QTcpSocket::abort);
        connect(terminal, &QTcpSocket::disconnected, pc, &QTcpSocket::disconnectFromHost);
    }

    QTcpServer m_server;
    quint16 m_terminalPort;
};

// Runs the event loop until idle() has held for quietMs (at most timeoutMs).
void waitQuiet(const std::function<bool()>& idle, int quietMs = 400, int timeoutMs = 8000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QElapsedTimer quiet;
    quiet.start();
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!idle())
            quiet.restart();
        else if (quiet.elapsed() >= quietMs)
            return;
    }
    std::fprintf(stderr, "fuzz_seed_recorder: the dialogue did not go quiet\n");
}

struct Step {
    int operation;
    QStringList simCommands = {}; // run on SatSim before the operation
};

struct Seed {
    const char* name;
    QList<Step> steps;
    QStringList setup = {}; // run on SatSim before the connect
};

// A program folder whose "cmip.conf" names loopback.
class CProgramDir {
  public:
    CProgramDir()
    {
        QFile file(m_dir.filePath(QStringLiteral("cmip.conf")));
        if (file.open(QIODevice::WriteOnly))
            file.write("127.0.0.1");
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

  private:
    QTemporaryDir m_dir;
};

void appendChunk(QByteArray& seed, int operation, const QByteArray& bytes)
{
    if (!seed.isEmpty())
        seed += Fuzz::kMarker.toByteArray();
    seed += Fuzz::CChunkReader::OperationByte(operation);
    seed += bytes;
}

QByteArray recordCm(CSatSim& sim, const Seed& seed)
{
    for (const QString& command : seed.setup)
        sim.control(command);
    CProgramDir dir;
    CTap tap(sim.cm().port());
    CEventLog log(dir.path());
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CoreContext context{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), tap.port(), 1}};
    cmStore.pcAddress = QStringLiteral("127.0.0.1");
    CCMCtrl cm(context);
    const auto idle = [&] {
        return cm.IsConnected() && cm.channel().currentId() == 0 && cm.channel().queuedCount() == 0;
    };

    QByteArray chunk;
    QByteArray out;
    tap.record = &chunk;
    cm.Start(); // the initial sequence
    waitQuiet(idle);
    appendChunk(out, CmOperation::None, chunk);
    for (const Step& step : seed.steps) {
        for (const QString& command : step.simCommands)
            sim.control(command);
        chunk.clear();
        CmOperation::Run(step.operation, cm, shell);
        waitQuiet(idle);
        appendChunk(out, step.operation, chunk);
    }
    tap.record = nullptr;
    return out;
}

QByteArray recordIb(CSatSim& sim, const Seed& seed)
{
    for (const QString& command : seed.setup)
        sim.control(command);
    CProgramDir dir;
    CTap tap(sim.ib().port());
    CEventLog log(dir.path());
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CoreContext context{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), 1, tap.port()}};

    QByteArray chunk;
    QByteArray out;
    tap.record = &chunk;
    CIBCtrl ib(context); // connects at once; the echo and the first reads follow
    const auto idle = [&] { return ib.IsConnected() && !ib.channel().busy() && ib.channel().queuedCount() == 0; };
    waitQuiet(idle);
    appendChunk(out, IbOperation::None, chunk);
    for (const Step& step : seed.steps) {
        for (const QString& command : step.simCommands)
            sim.control(command);
        chunk.clear();
        IbOperation::Run(step.operation, ib, shell);
        waitQuiet(idle);
        appendChunk(out, step.operation, chunk);
    }
    tap.record = nullptr;
    // The fuzz target's channel never had a local address: its key is
    // "00000000". Reports for this PC are rewritten to that key.
    out.replace(ib.channel().key().toLatin1(), "00000000");
    return out;
}

bool writeSeed(const QString& directory, const char* name, const QByteArray& bytes)
{
    QDir().mkpath(directory);
    QFile file(directory + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seed_recorder: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    std::printf("%s: %lld bytes\n", qPrintable(file.fileName()), static_cast<long long>(bytes.size()));
    return true;
}

const QList<Seed> kCmSeeds = {
    {"satsim-initial", {}},
    {"satsim-model-l1",
     {{CmOperation::TimerLinkPoll}, {CmOperation::TimerLinkPoll}},
     {QStringLiteral("modem model MERA-L1"), QStringLiteral("modem signal 52 T1X"), QStringLiteral("modem beam 7"),
      QStringLiteral("modem gps 35.6917 139.7 3D")}},
    {"satsim-sms-list",
     {{CmOperation::ReadSms,
       {QStringLiteral("modem sms +447700900123 Ahoy from the bridge"),
        QStringLiteral("modem sms 0312345678 ETA 0600 at the pilot station")}}}},
    {"satsim-sms-store-send-delete",
     {{CmOperation::ReadSms},
      {CmOperation::SaveSms},
      {CmOperation::SendSms},
      {CmOperation::DeleteSms},
      {CmOperation::DeleteAllSms},
      {CmOperation::SetSca}}},
    {"satsim-phonebook",
     {{CmOperation::ReadPhonebook,
       {QStringLiteral("modem pb 1 +4412345678 Captain"), QStringLiteral("modem pb 7 0044123 Engine room")}},
      {CmOperation::WritePhonebookEntry},
      {CmOperation::DeletePhonebookEntry}}},
    {"satsim-connect-standard",
     {{CmOperation::ConnectStandard},
      {CmOperation::RefreshContexts, {QStringLiteral("modem traffic 1 1200 34000")}},
      {CmOperation::TimerLinkPoll},
      {CmOperation::DisconnectOwn},
      {CmOperation::TimerDisconnectOwn}}},
    {"satsim-connect-streaming-and-address",
     {{CmOperation::ConnectStreaming},
      {CmOperation::ConnectForAddress},
      {CmOperation::DisconnectContext},
      {CmOperation::TimerDisconnectSelected}}},
    {"satsim-connect-rejected",
     {{CmOperation::ConnectStandard, {QStringLiteral("modem cgev reject")}}, {CmOperation::RefreshContexts}}},
    {"satsim-sim-pin",
     {{CmOperation::ReadSimState},
      {CmOperation::ChangePin},
      {CmOperation::SetPinLockOff},
      {CmOperation::SetPinLockOn}}},
    {"satsim-sim-puk", {{CmOperation::ReadSimState}, {CmOperation::ChangePin}}, {QStringLiteral("modem pin puk")}},
    {"satsim-filters",
     {{CmOperation::ReadFilters},
      {CmOperation::WriteFilter},
      {CmOperation::ReadFilters},
      {CmOperation::DeleteFilter},
      {CmOperation::FilterSeries}}},
    {"satsim-errors",
     {{CmOperation::ReadSms}, {CmOperation::ReadPhonebook}, {CmOperation::RefreshContexts}},
     {QStringLiteral("modem fail always +CMGL +CMS ERROR: 321"),
      QStringLiteral("modem fail always +CPBR +CME ERROR: 10"),
      QStringLiteral("reply AT+CGDCONT? +CGDCONT: 12,\"IP\",\"x\"|+CGDCONT: 1|garbage, with: colons:|OK")}},
};

const QList<Seed> kIbSeeds = {
    {"satsim-connect", {}},
    {"satsim-mes-data", {{IbOperation::RequestMesData}, {IbOperation::None, {QStringLiteral("board status")}}}},
    {"satsim-call-log", {{IbOperation::RequestCallLogAll}, {IbOperation::RequestCallLogStandardSent}}},
    {"satsim-alarm-pack",
     {{IbOperation::RequestAlarmPackFresh, {QStringLiteral("board txalarm 3")}}, {IbOperation::RequestAlarmPackMore}}},
    {"satsim-self-test-versions", {{IbOperation::RequestSelfTest}, {IbOperation::RequestVersions}}},
    {"satsim-settings",
     {{IbOperation::RequestSmsSetting},
      {IbOperation::RequestSetup},
      {IbOperation::RequestPortControl},
      {IbOperation::RequestPort},
      {IbOperation::RequestAutoDisconnect},
      {IbOperation::RequestOption},
      {IbOperation::RequestTestConfig}}},
    {"satsim-profiles-ala-aca",
     {{IbOperation::RequestProfile}, {IbOperation::RequestMissingAla}, {IbOperation::RequestMissingAca}}},
    {"satsim-set-and-refuse",
     {{IbOperation::SetSetup},
      {IbOperation::SetUser},
      {IbOperation::ClearCallLog},
      {IbOperation::SetSetup, {QStringLiteral("board refuse 16 NG")}}}},
    {"satsim-import", {{IbOperation::BeginImport}, {IbOperation::SetUser}, {IbOperation::EndImport}}},
    {"satsim-reboot-and-reports",
     {{IbOperation::TimerEcho},
      {IbOperation::None,
       {QStringLiteral("ib report 14"), QStringLiteral("ib report 12"), QStringLiteral("board reboot")}}}},
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_recorder CORPUS_DIR\n");
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (const Seed& seed : kCmSeeds) {
        CSatSim sim; // a fresh terminal for every dialogue
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        if (!sim.start(options))
            return 1;
        sim.commModule().setReportInterval(700);
        sim.commModule().setActivationDelay(100);
        ok = writeSeed(corpus + QStringLiteral("/fuzz_cm_link"), seed.name, recordCm(sim, seed)) && ok;
    }
    for (const Seed& seed : kIbSeeds) {
        CSatSim sim;
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        if (!sim.start(options))
            return 1;
        sim.board().setStatusInterval(900);
        ok = writeSeed(corpus + QStringLiteral("/fuzz_ib_link"), seed.name, recordIb(sim, seed)) && ok;
    }
    return ok ? 0 : 1;
}
