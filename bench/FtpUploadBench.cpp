// A 64 MB upload to a local FTP server (pyftpdlib on 127.0.0.1) through the
// upgrader's upload routine, with its progress updates on, against
// `curl -T` of the same file to the same server in the same run. Three
// rounds each, alternating; the best round of each is compared.
#include "core/UpgraderShell.h"
#include "core/UpgraderState.h"
#include "ftp/CurlMultiDriver.h"
#include "ftp/FtpRoutines.h"
#include "upgrader/ftp/FtpServerFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// 64 * 1024 * 1024 = 67,108,864 bytes. Both uploads are checked against this exact size, and the
// rates are worked out from it.
constexpr qint64 kFileBytes = 64LL * 1024 * 1024;
constexpr int kRounds = 3;

// The window as far as an upload touches it: counts the progress updates.
class CBenchShell final : public IUpgraderShell {
  public:
    void LogMsg(int, const QString&) override {}
    void SetBusy(bool) override {}
    void EnableControls(bool) override {}
    void SetStatusLed(bool) override {}
    void SetStatus(const QString&) override {}
    void AddLogBox(const QString&) override {}
    // There is no window to show a box in, so its text goes to stderr and stdout keeps only the
    // results.
    void ShowMessage(const QString& text, MessageIcon, const QString&) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
    void SetProgressRange(qint64 maximum) override { progressMaximum = maximum; }
    // The count shows that progress reporting was active during the timed upload; the last value
    // must equal the file size for the round to pass.
    void SetProgressValue(qint64 value) override
    {
        ++progressUpdates;
        lastProgress = value;
    }
    QString TerminalAddressText() const override { return QStringLiteral("127.0.0.1"); }
    void SetTerminalAddressText(const QString&) override {}
    void SetCurrentVersion(int, const QString&) override {}
    void EndProgram() override {}

    qint64 progressMaximum = 0;
    qint64 lastProgress = 0;
    qint64 progressUpdates = 0;
};

// Failure texts are only printed here; whether a round failed is decided in main from the return
// value, the size on the server and the last progress value.
class CFailures final : public IFtpFailureSink {
  public:
    void OccureError(const QString& text) override { std::fprintf(stderr, "failure: %s\n", qPrintable(text)); }
};

// Fills the file with random data, so a lost or swapped block shows up in the byte comparison at
// the end of main. Returns false as soon as a block cannot be written whole.
bool writeTestFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The block may start uninitialized because each pass overwrites all of it before writing:
    // 1,048,576 / 4 = 262,144 values of 32 bits.
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    // The loop runs 64 times and lands exactly on kFileBytes. A size that is not a whole number of
    // blocks would overshoot, and the size checks in main would then fail.
    for (qint64 written = 0; written < kFileBytes; written += block.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// A megabyte is 1024 * 1024 bytes here, so 500 ms gives 64 / 0.5 = 128. A time of 0 ms gives 0
// instead of a division by zero.
double megabytesPerSecond(qint64 ms)
{
    return ms > 0 ? (kFileBytes / (1024.0 * 1024.0)) / (ms / 1000.0) : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CFtpServerProcess server;
    if (!server.running()) {
        std::fprintf(stderr, "bench_ftp_upload: the FTP server did not start: %s\n", qPrintable(server.errors()));
        return 1;
    }
    // Holds the test file and the netrc file; both are removed with the folder when main returns.
    QTemporaryDir scratch;
    const QString local = scratch.filePath(QStringLiteral("image.bin"));
    if (!writeTestFile(local)) {
        std::fprintf(stderr, "bench_ftp_upload: cannot write %s\n", qPrintable(local));
        return 1;
    }

    // These four are declared before the routines that work with them, so they are destroyed after
    // them.
    CBenchShell shell;
    UpgraderState state;
    CCurlMultiDriver driver;
    CFailures failures;
    CFtpRoutines routines(shell, state, driver, failures);
    routines.setPort(server.port());

    // The account travels in a netrc file, not on curl's command line.
    const QString netrc = scratch.filePath(QStringLiteral("netrc"));
    {
        // The inner block ends the file's life here, which flushes and closes it before curl has
        // to read it.
        QFile file(netrc);
        file.open(QIODevice::WriteOnly);
        file.write("machine 127.0.0.1 login marolink password quietfern\n");
    }
    const QString curlUrl = QStringLiteral("ftp://127.0.0.1:%1/bin/curl.bin").arg(server.port());

    // -1 means no round has finished yet; 0 cannot serve, since elapsed() may return it.
    qint64 bestOurs = -1;
    qint64 bestCurl = -1;
    qint64 updates = 0;
    for (int round = 0; round < kRounds; ++round) {
        // No file of an earlier round may pass for this one's.
        QFile::remove(server.path(QStringLiteral("tffs0/bin/ours.bin")));
        QFile::remove(server.path(QStringLiteral("tffs0/bin/curl.bin")));
        shell.progressUpdates = 0;
        // Cleared each round, so a failure flag left in the shared state cannot carry over into
        // the next upload.
        state.uploadFailed = false;
        QElapsedTimer timer;
        timer.start();
        const bool ok =
            routines.FtpUploadFile(QStringLiteral("127.0.0.1"), QStringLiteral("marolink"), QStringLiteral("quietfern"),
                                   QStringLiteral("/tffs0"), QStringLiteral("/bin/ours.bin"), local, true);
        const qint64 ours = timer.elapsed();
        // A true result alone is not enough: the file in the server's folder must have the full
        // size, and the progress must have reached the end.
        if (!ok || QFileInfo(server.path(QStringLiteral("tffs0/bin/ours.bin"))).size() != kFileBytes ||
            shell.lastProgress != kFileBytes) {
            std::fprintf(stderr, "bench_ftp_upload: the upload failed or is incomplete\n");
            return 1;
        }
        updates = shell.progressUpdates;
        // The shortest time is kept, as the round least disturbed by other load on the machine.
        bestOurs = bestOurs < 0 ? ours : std::min(bestOurs, ours);

        timer.restart();
        // execute() blocks until curl exits, so this time includes starting the process, which the
        // upgrader's time does not.
        const int rc = QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--netrc-file"),
                                                                  netrc, QStringLiteral("-T"), local, curlUrl});
        const qint64 theirs = timer.elapsed();
        if (rc != 0 || QFileInfo(server.path(QStringLiteral("tffs0/bin/curl.bin"))).size() != kFileBytes) {
            std::fprintf(stderr, "bench_ftp_upload: curl -T failed (%d)\n", rc);
            return 1;
        }
        bestCurl = bestCurl < 0 ? theirs : std::min(bestCurl, theirs);
        std::printf("round %d: SatUpgrader %lld ms, curl -T %lld ms\n", round + 1, static_cast<long long>(ours),
                    static_cast<long long>(theirs));
    }

    QFile sent(local);
    sent.open(QIODevice::ReadOnly);
    // Done after the rounds so that reading the file back is not timed. Each round deletes the
    // previous copy first, so this compares the upload of the last round.
    if (server.get(QStringLiteral("tffs0/bin/ours.bin")) != sent.readAll()) {
        std::fprintf(stderr, "bench_ftp_upload: the uploaded file differs from the local one\n");
        return 1;
    }

    const double ours = megabytesPerSecond(bestOurs);
    const double theirs = megabytesPerSecond(bestCurl);
    // Above 1 the upgrader is faster: 120 MB/s against 125 MB/s gives 0.96, which meets the goal
    // of 0.95.
    const double ratio = theirs > 0 ? ours / theirs : 0.0;
    std::printf("summary: 64 MB FTP upload, best of %d: SatUpgrader %.1f MB/s (%lld progress updates), "
                "curl -T %.1f MB/s: %.2fx curl (goal >= 0.95x) %s\n",
                kRounds, ours, static_cast<long long>(updates), theirs, ratio, ratio >= 0.95 ? "met" : "NOT met");
    // Missing the goal is only reported in the summary line; a nonzero exit code is kept for a run
    // that could not be completed.
    return 0;
}
