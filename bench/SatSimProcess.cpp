/*
 * Runs SatSim as a child process and talks to it through files in a temporary directory and its
 * standard input. start() launches it, waits for the ports file and takes both port numbers from
 * it, so the ports are valid only after start() has returned true. command() writes a line to the
 * child and picks the answer out of the file that collects its output. The waits block the calling
 * thread and need no event loop. The destructor ends the child.
 */
#include "SatSimProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

CSatSimProcess::CSatSimProcess(const QStringList& extraArguments) : m_extraArguments(extraArguments) {}

// Asks SatSim to end first and kills it only if it is still running after 3 s. The second wait
// collects the killed process. m_process is declared after m_dir, so the directory is removed
// last.
CSatSimProcess::~CSatSimProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString CSatSimProcess::executable()
{
    // An empty SATSIM counts as not set.
    const QString chosen = qEnvironmentVariable("SATSIM");
    return chosen.isEmpty() ? QStringLiteral(SAT_SATSIM_EXE) : chosen;
}

// Call it once per object: the ports file stays in m_dir, and a second call would find the old
// one. The parent-death signal set below is tied to the thread that starts the child, so that
// thread must live as long as SatSim is needed.
bool CSatSimProcess::start()
{
    const QString portsFile = m_dir.filePath(QStringLiteral("satsim.ports"));
    // Standard input stays a pipe for console commands.
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("satsim.out")));
    // Error output lands in satsim.out too, so the message built below can quote it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Should this program die without its destructors, SatSim goes with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Port 0 lets the system choose a free port, which is why the real numbers have to come back
    // through the file.
    m_process.start(executable(),
                    QStringList{QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--cm-port"),
                                QStringLiteral("0"), QStringLiteral("--ib-port"), QStringLiteral("0"),
                                QStringLiteral("--ports-file"), portsFile, QStringLiteral("--quiet")} +
                        m_extraArguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(executable(), m_process.errorString());
        return false;
    }
    // SatSim writes the file under another name and renames it: once it is
    // there, it is whole.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(portsFile)) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            QFile out(m_dir.filePath(QStringLiteral("satsim.out")));
            out.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("SatSim did not report its ports: ") + QString::fromLocal8Bit(out.readAll());
            return false;
        }
        QThread::msleep(10);
    }
    QFile file(portsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read ") + portsFile;
        return false;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("cm="))
            m_cmPort = static_cast<quint16>(line.mid(3).toUInt());
        else if (line.startsWith("ib="))
            m_ibPort = static_cast<quint16>(line.mid(3).toUInt());
    }
    // Zero is the initial value, so it also stands for a line that was absent or held no number.
    if (m_cmPort == 0 || m_ibPort == 0) {
        m_error = QStringLiteral("SatSim's ports file has no ports");
        return false;
    }
    return true;
}

QString CSatSimProcess::command(const QString& line, int timeoutMs)
{
    QFile out(m_dir.filePath(QStringLiteral("satsim.out")));
    // Output written before this command ends here; reading from this offset keeps earlier answers
    // out of the result.
    const qint64 before = out.size();
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    m_process.waitForBytesWritten(timeoutMs);
    // SatSim answers each command with one line once it has run it.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (out.open(QIODevice::ReadOnly)) {
            out.seek(before);
            const QByteArray answer = out.readAll();
            out.close();
            // A last line without its newline is still being written, so the loop reads again from
            // the same offset.
            if (answer.endsWith('\n'))
                return QString::fromUtf8(answer).trimmed();
        }
        QThread::msleep(5);
    }
    return {};
}
