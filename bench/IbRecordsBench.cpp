// Interface-board records per second, one record being one "_IHIBINFO" report
// line (one part of a multi-part record), as SatSim's board encodes them
// from its default scenario.
//
//  BM_IbDecode/<record>      the launcher's record decoders, in memory
//  BM_IbOverLoopback/<what>  the whole path: request, tunnel, line assembly,
//                            tokenizer, IB dispatch and decoders, against
//                            SatSim on its own thread
#include "BenchReport.h"
#include "BenchSupport.h"
#include "SimBoardRecords.h"
#include "SimThread.h"
#include "data/CmStore.h"
#include "support/Wait.h"

#include "core/EventLog.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "ibproto/SettingsRecords.h"
#include "ibproto/StatusRecords.h"

#include <QCoreApplication>
#include <memory>

namespace {

// One record line as the IB channel hands it on: class-1 type and data, or
// a call-log list's service and direction.
struct Record {
    // The second comma-separated field of a board answer; Decoders::take picks the decoder by it.
    int type = 0;
    int service = 0;
    int direction = 0;
    QString data;
    // Goes false just for a call-log answer that ends after its direction, so that "no entry"
    // stays distinct from an empty entry.
    bool hasData = true;
};

// The board's answer to a request command, taken apart as the channel does.
QList<Record> answerTo(const CSimBoardModel& model, const QByteArray& request)
{
    QList<Record> records;
    for (const QByteArray& params : SimBoardRecords::answerRequest(model, request)) {
        // value() gives an empty field where the answer is too short, so a missing number reads as
        // 0. A call-log answer of four fields sets service and direction and leaves hasData false.
        const QList<QByteArray> f = params.split(',');
        Record r;
        r.type = f.value(1).toInt();
        if (r.type == SimBoardRecords::CallLog) {
            r.service = f.value(2).toInt();
            r.direction = f.value(3).toInt();
            r.hasData = f.size() > 4;
            r.data = QString::fromLatin1(f.value(4));
        } else {
            // Just the third field is kept; text behind a further comma would be lost.
            r.data = QString::fromLatin1(f.value(2));
        }
        records << r;
    }
    return records;
}

// The name becomes part of the benchmark's name, and main builds the same string again to find the
// result.
struct RecordSet {
    const char* name;
    QList<QByteArray> requests;
};

QList<RecordSet> recordSets()
{
    QList<QByteArray> profiles, alaAca, callLogs;
    // Profile, ALA and ACA numbers start at 1, while the call log's service and direction below
    // start at 0.
    for (int n = 1; n <= CIbStore::kProfiles; ++n)
        profiles << "1,14," + QByteArray::number(n);
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        alaAca << "1,15," + QByteArray::number(n);
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        alaAca << "1,16," + QByteArray::number(n);
    for (int s = 0; s < CIbStore::kCallLogServices; ++s)
        for (int d = 0; d < CIbStore::kCallLogDirections; ++d)
            callLogs << "1,2," + QByteArray::number(s) + "," + QByteArray::number(d);
    return {
        {"MES_DATA", {"1,1"}},
        {"ALARM_PACK", {"1,4,0"}},
        {"USERREG", {"1,9"}},
        {"PROFILE", profiles},
        {"ALA_ACA", alaAca},
        {"CALL_LOG", callLogs},
        // The settings pages' records (PORT among them, whose terminal
        // address only reaches the no-op below).
        {"SETTINGS", {"1,5", "1,6", "1,7", "1,8", "1,10", "1,11", "1,12"}},
        {"SELF_TEST_VERSIONS", {"1,3", "1,13"}},
    };
}

// The decoders as the interface-board controller holds them, without its
// channel: nothing here connects, and a PORT record's terminal address is
// not written to "cmip.conf".
struct Decoders {
    // The last link setting is 0 here, where LoopbackRig puts SatSim's port. The settings
    // decoder's three callbacks return fixed values.
    Decoders()
        : context{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), 0, 0}}, status(context),
          settings(context, {[] { return true; }, [] { return 0; }, [](int, int, int, int) { return true; }})
    {
    }
    // The controller's dispatch by record type.
    void take(const Record& r)
    {
        // Types 1 to 4 and 13 go to the status decoders and any other type to the settings
        // decoders, so a new status record needs its own case.
        switch (r.type) {
        case 1:
            status.OnMesData(r.data);
            break;
        case 2:
            status.OnCallLog(r.service, r.direction, r.hasData ? QStringView(r.data) : QStringView());
            break;
        case 3:
            status.OnSelfTest(r.data);
            break;
        case 4:
            status.OnAlarmPack(r.data);
            break;
        case 13:
            status.OnVersions(r.data);
            break;
        default:
            settings.OnRecord(r.type, r.data);
            break;
        }
    }

    // Members are built in this order: the log needs the folder's path, the context needs the log,
    // stores, timers and shell, and both decoders need the context.
    CBenchDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CCountingTimerService timers;
    CQuietShell shell;
    CoreContext context;
    CStatusRecords status;
    CSettingsRecords settings;
};

// The records are encoded once before the loop, so just the decoding is timed. The decoders live
// through all iterations: from the second pass on, they meet stores already filled by the same
// records.
void BM_IbDecode(benchmark::State& state, const RecordSet& set)
{
    const CSimBoardModel model = CSimBoardModel::defaultScenario();
    QList<Record> records;
    for (const QByteArray& request : set.requests)
        records << answerTo(model, request);
    Decoders decoders;
    qint64 count = 0;
    for (auto _ : state) {
        for (const Record& r : records)
            decoders.take(r);
        count += records.size();
    }
    // Without this check an empty set would pass as a valid run with a rate of 0.
    if (records.isEmpty())
        state.SkipWithError("the board has no such record");
    else if (!decoders.shell.notices.empty())
        state.SkipWithError("a decoder raised a notice");
    // A rate counter divides by CPU time here; the loopback benchmark asks for real time instead.
    state.counters["records/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate);
}

// The interface-board controller connected to SatSim on its thread, the
// start-up reading (echo, user table, profiles) done.
struct LoopbackRig {
    LoopbackRig() : context{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), 0, sim.ibPort()}}
    {
        // Counts how many records one request yields. The benchmark adds that number per answered
        // request instead of counting arriving lines.
        sim.run([this](CSatSim& s) {
            userTableRecords = int(SimBoardRecords::answerRequest(s.board().model(), "1,9").size());
            alarmPackRecords = int(SimBoardRecords::answerRequest(s.board().model(), "1,4,0").size());
        });
        ib = std::make_unique<CIBCtrl>(context);
        timers.setSink([this](int id) { ib->OnTimer(id); });
        // The start-up requests must be finished too, not just the user table, or their remaining
        // traffic would fall into the first measurement. After 10 s without that, ready stays
        // false and the benchmark is skipped.
        ready = waitUntil([&] { return ibStore.userTableReceived && idle(); }, 10000);
    }
    bool idle() { return ib->IsConnected() && !ib->channel().busy() && ib->channel().queuedCount() == 0; }

    // Declared first because the context's initialiser asks it for its port; ib comes after
    // everything it uses and so is destroyed before it.
    CSimThread sim;
    CBenchDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CCountingTimerService timers;
    CQuietShell shell;
    CoreContext context;
    std::unique_ptr<CIBCtrl> ib;
    int userTableRecords = 0;
    int alarmPackRecords = 0;
    bool ready = false;
};

// Shared by both workloads and by the library's repeated calls, so connecting and start-up reading
// happen once. It is created on first use, so a run filtered to the decoders starts no SatSim.
std::unique_ptr<LoopbackRig> g_rig;

// The values serve as benchmark arguments and as indexes into kWork in main, so the orders must
// agree.
enum LoopbackWork { UserTable, AlarmPack };

void BM_IbOverLoopback(benchmark::State& state)
{
    if (!g_rig)
        g_rig = std::make_unique<LoopbackRig>();
    LoopbackRig& r = *g_rig;
    if (!r.ready) {
        state.SkipWithError("the launcher did not read the board");
        return;
    }
    const bool users = state.range(0) == UserTable;
    const int perRequest = users ? r.userTableRecords : r.alarmPackRecords;
    const double cpuBefore = threadCpuSeconds();
    qint64 count = 0;
    bool done = true;
    for (auto _ : state) {
        if (users) {
            // The previous iteration left this at Complete; without the reset the wait could end
            // before the new answer arrives.
            r.ibStore.userRegState = 0;
            r.ib->RequestUserReg();
            done = waitUntil([&] { return r.ibStore.userRegState == Complete && r.idle(); });
        } else {
            r.ibStore.alarmPackState = 0;
            r.ib->RequestAlarmPack(0);
            done = waitUntil([&] { return r.ibStore.alarmPackState == Complete && r.idle(); });
        }
        // Leaves before counting, so an unanswered request adds no records; the error is set after
        // the loop.
        if (!done)
            break;
        count += perRequest;
    }
    const double cpu = threadCpuSeconds() - cpuBefore;
    if (!done)
        state.SkipWithError("the board's answer did not arrive");
    else if (!r.shell.notices.empty())
        state.SkipWithError("the launcher raised a notice");
    state.counters["records/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate);
    state.counters["records/cpu-s"] = cpu > 0 ? double(count) / cpu : 0;
}
// The thread spends part of each iteration waiting for SatSim, so the rate must use elapsed time;
// records/cpu-s covers the processor cost separately.
BENCHMARK(BM_IbOverLoopback)->ArgName("work")->Arg(UserTable)->Arg(AlarmPack)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<RecordSet> sets = recordSets();
    // The sets are built at run time, so they are registered here, before the run starts, rather
    // than by macro.
    for (const RecordSet& set : sets)
        benchmark::RegisterBenchmark((std::string("BM_IbDecode/") + set.name).c_str(), BM_IbDecode, set);
    benchmark::Initialize(&argc, argv);
    CBenchReport report;
    benchmark::RunSpecifiedBenchmarks(&report);

    for (const RecordSet& set : sets)
        summary(std::string("IB records, decoders (in memory), ") + set.name + ": " +
                humanRate(report.counter(std::string("BM_IbDecode/") + set.name, "records/s")) + " records/s");
    static const char* const kWork[] = {"user table (1,9)", "alarm pack (1,4,0)"};
    for (int w = UserTable; w <= AlarmPack; ++w) {
        const std::string name = "BM_IbOverLoopback/work:" + std::to_string(w);
        summary(std::string("IB records over loopback from SatSim, ") + kWork[w] + ": " +
                humanRate(report.counter(name, "records/s")) + " records/s end to end, " +
                humanRate(report.counter(name, "records/cpu-s")) + " records per launcher CPU second");
    }
    // The rig is a global and would otherwise outlive app, leaving its Qt objects to be destroyed
    // after the application object.
    g_rig.reset();
    benchmark::Shutdown();
    return 0;
}
