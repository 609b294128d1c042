// A large upload to a local FTP server (pyftpdlib on 127.0.0.1) through the
// upgrader's upload routine, its progress going to a shown progress bar as in
// the window, against `curl -T` of the same file to the same server.
//
// Both are timed on the server's side, from the STOR command's arrival to the
// file's closing (scripts/ftp-server.py writes one line per upload), so
// curl's process start and the clients' login do not count. Several rounds,
// the order of the two swapped every round; the median of each is compared
// and the spread (fastest to slowest round) shown beside it. Every upload is
// checked to have arrived whole and identical (size and SHA-256).
//
// The file and the server's folder live in /dev/shm when it is writable, so
// the disk is not what is measured. SAT_BENCH_FTP_MB and SAT_BENCH_FTP_ROUNDS
// change the size and the number of rounds.
#include "BenchReport.h"
#include "core/UpgraderShell.h"
#include "core/UpgraderState.h"
#include "ftp/CurlMultiDriver.h"
#include "ftp/FtpRoutines.h"
#include "upgrader/ftp/FtpServerFixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kDefaultMegabytes = 512;
constexpr int kDefaultRounds = 6;
// What the window's bar can count (frmMain scales larger files down to it).
constexpr qint64 kProgressUnits = 1 << 30;

int environmentNumber(const char* name, int fallback, int least)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= least ? value : fallback;
}

// The window as far as an upload touches it: a shown progress bar, scaled as
// the window scales it, and a count of the updates.
class CBenchShell final : public IUpgraderShell {
  public:
    CBenchShell()
    {
        m_bar.resize(400, 24);
        m_bar.show();
    }

    void LogMsg(int, const QString&) override {}
    void SetBusy(bool) override {}
    void EnableControls(bool) override {}
    void SetStatusLed(bool) override {}
    void SetStatus(const QString&) override {}
    void AddLogBox(const QString&) override {}
    void ShowMessage(const QString& text, MessageIcon, const QString&) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
    void SetProgressRange(qint64 maximum) override
    {
        m_maximum = qMax<qint64>(0, maximum);
        m_bar.setRange(0, units(m_maximum));
    }
    void SetProgressValue(qint64 value) override
    {
        ++progressUpdates;
        lastProgress = value;
        m_bar.setValue(units(qBound<qint64>(0, value, m_maximum)));
    }
    QString TerminalAddressText() const override { return QStringLiteral("127.0.0.1"); }
    void SetTerminalAddressText(const QString&) override {}
    void SetCurrentVersion(int, const QString&) override {}
    void EndProgram() override {}

    qint64 lastProgress = 0;
    qint64 progressUpdates = 0;

  private:
    int units(qint64 bytes) const
    {
        return static_cast<int>(m_maximum <= kProgressUnits ? bytes : bytes * kProgressUnits / m_maximum);
    }

    QProgressBar m_bar;
    qint64 m_maximum = 0;
};

// Failure texts are only printed here; whether a round failed is decided in main from the return
// value, the size on the server and the last progress value.
class CFailures final : public IFtpFailureSink {
  public:
    void OccureError(const QString& text) override { std::fprintf(stderr, "failure: %s\n", qPrintable(text)); }
};

bool writeTestFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

QByteArray sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// What the server measured of one upload.
struct ServerTiming {
    double seconds = 0;
    double cpuSeconds = 0; // the server's own processor time meanwhile
};

// The server's line for the upload of a file named name: "STORED path bytes
// seconds cpu". None when the server wrote none or the upload was incomplete.
std::optional<ServerTiming> serverTiming(const QString& timingsPath, const QString& name, qint64 expectedBytes)
{
    QFile file(timingsPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<ServerTiming> timing;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() != 5 || !fields.at(1).endsWith("/" + name.toUtf8()))
            continue;
        if (fields.at(0) != "STORED" || fields.at(2).toLongLong() != expectedBytes)
            return std::nullopt;
        bool ok = false;
        bool cpuOk = false;
        const ServerTiming read{fields.at(3).toDouble(&ok), fields.at(4).toDouble(&cpuOk)};
        if (ok && cpuOk && read.seconds > 0)
            timing = read;
    }
    return timing;
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

} // namespace

int main(int argc, char** argv)
{
    // The server's folder (the fixture's temporary folder) and the file in memory.
    const bool inMemory = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    if (inMemory)
        qputenv("TMPDIR", "/dev/shm");
    QApplication app(argc, argv);
    const qint64 fileBytes = qint64(environmentNumber("SAT_BENCH_FTP_MB", kDefaultMegabytes, 1)) * 1024 * 1024;
    const int rounds = environmentNumber("SAT_BENCH_FTP_ROUNDS", kDefaultRounds, 1);
    const double megabytes = fileBytes / (1024.0 * 1024.0);

    QTemporaryDir scratch;
    const QString timings = scratch.filePath(QStringLiteral("timings"));
    qputenv("SAT_FTP_TIMINGS", timings.toLocal8Bit());
    CFtpServerProcess server;
    if (!server.running()) {
        std::fprintf(stderr, "bench_ftp_upload: the FTP server did not start: %s\n", qPrintable(server.errors()));
        return 1;
    }
    const QString local = scratch.filePath(QStringLiteral("image.bin"));
    if (!writeTestFile(local, fileBytes)) {
        std::fprintf(stderr, "bench_ftp_upload: cannot write %s\n", qPrintable(local));
        return 1;
    }
    const QByteArray localHash = sha256Of(local);

    CBenchShell shell;
    UpgraderState state;
    CCurlMultiDriver driver;
    CFailures failures;
    CFtpRoutines routines(shell, state, driver, failures);
    routines.setPort(server.port());

    // The account travels in a netrc file, not on curl's command line.
    const QString netrc = scratch.filePath(QStringLiteral("netrc"));
    {
        QFile file(netrc);
        file.open(QIODevice::WriteOnly);
        file.write("machine 127.0.0.1 login marolink password quietfern\n");
    }
    const QString curlUrl = QStringLiteral("ftp://127.0.0.1:%1/bin/curl.bin").arg(server.port());

    // One upload: runs it, checks that the file arrived whole and identical,
    // and returns the server's timing (none on any failure, said on stderr).
    const auto upload = [&](const QString& name, const std::function<bool()>& send,
                            double& clientMs) -> std::optional<ServerTiming> {
        const QString stored = server.path(QStringLiteral("tffs0/bin/") + name);
        // No file or timing of an earlier round may pass for this one's.
        QFile::remove(stored);
        QFile::remove(timings);
        QElapsedTimer timer;
        timer.start();
        const bool sent = send();
        clientMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (!sent) {
            std::fprintf(stderr, "bench_ftp_upload: the upload of %s failed\n", qPrintable(name));
            return std::nullopt;
        }
        // The client may report before the server has closed the file.
        waitUntil([&] { return serverTiming(timings, name, fileBytes).has_value(); }, 10000);
        const auto timing = serverTiming(timings, name, fileBytes);
        const bool whole = QFileInfo(stored).size() == fileBytes && sha256Of(stored) == localHash;
        QFile::remove(stored);
        if (!timing || !whole) {
            std::fprintf(stderr, "bench_ftp_upload: %s arrived %s\n", qPrintable(name),
                         whole ? "without the server's timing" : "incomplete or different");
            return std::nullopt;
        }
        return timing;
    };
    const auto ours = [&] {
        shell.progressUpdates = 0;
        state.uploadFailed = false;
        const bool ok =
            routines.FtpUploadFile(QStringLiteral("127.0.0.1"), QStringLiteral("marolink"), QStringLiteral("quietfern"),
                                   QStringLiteral("/tffs0"), QStringLiteral("/bin/ours.bin"), local, true);
        return ok && shell.lastProgress == fileBytes;
    };
    const auto theirs = [&] {
        return QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--netrc-file"), netrc,
                                                          QStringLiteral("-T"), local, curlUrl}) == 0;
    };

    std::printf("%.0f MB file%s, a warm-up and %d rounds, the order swapped every round; seconds on the server's "
                "side\n",
                megabytes, inMemory ? " in /dev/shm" : "", rounds);
    std::vector<double> oursRates;
    std::vector<double> curlRates;
    std::vector<double> serverBusy; // the server's processor time per second of upload
    qint64 updates = 0;
    // Round 0 warms up the server, the loopback and the memory the files land
    // in; it is shown and checked but not counted.
    for (int round = 0; round <= rounds; ++round) {
        double oursMs = 0;
        double curlMs = 0;
        std::optional<ServerTiming> oursTiming;
        std::optional<ServerTiming> curlTiming;
        if (round % 2 == 1) {
            oursTiming = upload(QStringLiteral("ours.bin"), ours, oursMs);
            curlTiming = oursTiming ? upload(QStringLiteral("curl.bin"), theirs, curlMs) : std::nullopt;
        } else {
            curlTiming = upload(QStringLiteral("curl.bin"), theirs, curlMs);
            oursTiming = curlTiming ? upload(QStringLiteral("ours.bin"), ours, oursMs) : std::nullopt;
        }
        if (!oursTiming || !curlTiming)
            return 1;
        updates = shell.progressUpdates;
        const double oursRate = megabytes / oursTiming->seconds;
        const double curlRate = megabytes / curlTiming->seconds;
        const double oursBusy = oursTiming->cpuSeconds / oursTiming->seconds;
        const double curlBusy = curlTiming->cpuSeconds / curlTiming->seconds;
        if (round > 0) {
            oursRates.push_back(oursRate);
            curlRates.push_back(curlRate);
            serverBusy.push_back(oursBusy);
            serverBusy.push_back(curlBusy);
        }
        std::printf("%s %d: SatUpgrader %.3f s (%.1f MB/s, server CPU %.0f%%; client %.0f ms, %lld progress updates), "
                    "curl -T %.3f s (%.1f MB/s, server CPU %.0f%%; client %.0f ms with its start)\n",
                    round > 0 ? "round" : "warm-up", round, oursTiming->seconds, oursRate, oursBusy * 100, oursMs,
                    static_cast<long long>(updates), curlTiming->seconds, curlRate, curlBusy * 100, curlMs);
        std::fflush(stdout);
    }

    const Spread o = spreadOf(oursRates);
    const Spread c = spreadOf(curlRates);
    const double ratio = c.median > 0 ? o.median / c.median : 0.0;
    char line[600];
    std::snprintf(line, sizeof line,
                  "%.0f MB FTP upload, server side, median of %d (fastest-slowest): SatUpgrader %.1f MB/s "
                  "(%.1f-%.1f, progress bar live), curl -T %.1f MB/s (%.1f-%.1f): %.2fx curl (goal >= 0.95x) %s; "
                  "the server's CPU busy %.0f%% of the upload time (median)",
                  megabytes, rounds, o.median, o.high, o.low, c.median, c.high, c.low, ratio,
                  ratio >= 0.95 ? "met" : "NOT met", spreadOf(serverBusy).median * 100);
    summary(line);
    return 0;
}
