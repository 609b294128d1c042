/*
 * Starts the simulator from the command line and keeps it running in the Qt event loop. The
 * options are checked first, then the scenario is loaded and the required ports are opened; the
 * command link and the OIU login may fail to open when their ports were not asked for. The ports
 * in use are then printed and optionally saved to a file. After that, commands from standard input
 * go to the simulator's control method and the answers are printed.
 */
#include "SatSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {
// Leaves port untouched on failure. Text such as "-1" or "cm" already fails in toUInt.
bool parsePort(const QString& text, quint16& port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    // Checked before the cast, which would otherwise turn 65536 into 0, the value that asks for a
    // free port.
    if (!ok || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}

// Also serves as the traffic log's sink. The flush lets a program reading through a pipe see each
// line as soon as it is printed.
void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SatSim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulator of the maritime satellite terminal."));
    parser.addHelpOption();
    // The last argument is the default value: value() returns it when the option is absent, while
    // isSet() stays false. The code below relies on that difference for the ZING and OIU ports.
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("ip"),
                                     QStringLiteral("127.0.0.1"));
    const QCommandLineOption cmPort(QStringLiteral("cm-port"),
                                    QStringLiteral("CM channel port (default 1829, 0 picks a free one)."),
                                    QStringLiteral("port"), QStringLiteral("1829"));
    const QCommandLineOption ibPort(QStringLiteral("ib-port"),
                                    QStringLiteral("IB channel port (default 1840, 0 picks a free one)."),
                                    QStringLiteral("port"), QStringLiteral("1840"));
    const QCommandLineOption zingPort(
        QStringLiteral("zing-port"),
        QStringLiteral("Upgrader's command link port (default 1827, 0 picks a free one). Without this option a "
                       "busy 1827 only leaves the command link out."),
        QStringLiteral("port"), QStringLiteral("1827"));
    const QCommandLineOption oiuPort(
        QStringLiteral("oiu-port"),
        QStringLiteral("OIU remote login port (default 23, 0 picks a free one). Without this option a busy or "
                       "forbidden 23 only leaves the OIU out."),
        QStringLiteral("port"), QStringLiteral("23"));
    const QCommandLineOption flashDir(
        QStringLiteral("flash-dir"),
        QStringLiteral("The folder standing for the terminal's flash: after a reset the version reply reports the "
                       "CM image that DIR/tffs0/image.txt names."),
        QStringLiteral("dir"));
    const QCommandLineOption portsFile(
        QStringLiteral("ports-file"),
        QStringLiteral("Write the ports in use to this file (cm=N, ib=N, zing=N, oiu=N)."), QStringLiteral("file"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not print the traffic."));
    const QCommandLineOption scenario(QStringLiteral("scenario"),
                                      QStringLiteral("Load the interface board's model from this JSON file over the "
                                                     "default scenario."),
                                      QStringLiteral("file"));
    // The number in the help text is typed by hand, the real default comes from
    // kDefaultStatusIntervalMs; a change of the constant needs a change of the text.
    const QCommandLineOption statusInterval(
        QStringLiteral("status-interval"),
        QStringLiteral("Send the board's status to every PC every N milliseconds (default 5000, 0 never)."),
        QStringLiteral("ms"), QString::number(CSimInterfaceBoard::kDefaultStatusIntervalMs));
    parser.addOptions(
        {address, cmPort, ibPort, zingPort, oiuPort, flashDir, portsFile, quiet, scenario, statusInterval});
    // Handles --help and unknown options itself by printing a message and leaving the program, so
    // the code below sees only a command line that parsed.
    parser.process(app);

    CSatSim::Options options;
    if (!options.address.setAddress(parser.value(address))) {
        say(QStringLiteral("SatSim: --address needs an IP address"));
        return 2;
    }
    // Held in locals so that options receives these two only when they were given explicitly; the
    // defaults are tried separately once the simulator has started.
    quint16 zing = 0;
    quint16 oiu = 0;
    // The CM and IB ports go straight into options, as both are always required. 0 passes the
    // check and stands for a free port.
    if (!parsePort(parser.value(cmPort), options.cmPort) || !parsePort(parser.value(ibPort), options.ibPort) ||
        !parsePort(parser.value(zingPort), zing) || !parsePort(parser.value(oiuPort), oiu)) {
        say(QStringLiteral("SatSim: ports are numbers from 0 to 65535"));
        return 2;
    }
    // Asked for, the command link must listen; by default it may be left out
    // when another SatSim already holds 1827.
    if (parser.isSet(zingPort))
        options.zingPort = zing;
    // The same for the OIU's remote login, whose 23 often needs privileges.
    if (parser.isSet(oiuPort))
        options.oiuPort = oiu;
    // Empty when the option is absent, which is also how the message further down knows to stay
    // silent.
    options.flashDir = parser.value(flashDir);

    bool intervalOk = false;
    const int intervalMs = parser.value(statusInterval).toInt(&intervalOk);
    // The flag catches text that is no number, for which toInt returns 0; without it such text
    // would pass for the valid 0 that turns the status off.
    if (!intervalOk || intervalMs < 0) {
        say(QStringLiteral("SatSim: --status-interval needs a number of milliseconds, 0 or more"));
        return 2;
    }

    CSatSim sim;
    QString error;
    // Done before any port is open, so the first PC to connect already meets the loaded scenario.
    // A file that cannot be loaded ends the program with 2, like a bad option.
    if (parser.isSet(scenario) && !sim.board().loadScenarioFile(parser.value(scenario), &error)) {
        say(QStringLiteral("SatSim: scenario %1 not loaded: %2").arg(parser.value(scenario), error));
        return 2;
    }
    sim.board().setStatusInterval(intervalMs);
    // A port that was asked for and cannot be opened ends the program here with 1.
    if (!sim.start(options, &error)) {
        say(QStringLiteral("SatSim: cannot listen: ") + error);
        return 1;
    }
    if (!parser.isSet(quiet))
        sim.setTrafficLog(say);
    const QString host = options.address.toString();
    // Asks the running simulator for the number, because with port 0 the real one is known only
    // after listening has begun.
    say(QStringLiteral("SatSim: CM listening on %1:%2").arg(host).arg(sim.cm().port()));
    say(QStringLiteral("SatSim: IB listening on %1:%2").arg(host).arg(sim.ib().port()));
    // Reached with a default port only. A failure is reported and nothing else happens, so a
    // second simulator can run beside one that holds 1827, given other CM and IB ports.
    if (!options.zingPort && !sim.zing().listen(options.address, zing))
        say(QStringLiteral("SatSim: command link not listening: port %1: %2").arg(zing).arg(sim.zing().errorString()));
    if (sim.zing().isListening())
        say(QStringLiteral("SatSim: ZING listening on %1:%2").arg(host).arg(sim.zing().port()));
    // Handled like the command link: without rights to port 23 the simulator still runs, only
    // without the remote login.
    if (!options.oiuPort && !sim.oiu().listen(options.address, oiu))
        say(QStringLiteral("SatSim: OIU remote login not listening: port %1: %2")
                .arg(oiu)
                .arg(sim.oiu().errorString()));
    if (sim.oiu().isListening())
        say(QStringLiteral("SatSim: OIU listening on %1:%2").arg(host).arg(sim.oiu().port()));
    if (!options.flashDir.isEmpty())
        say(QStringLiteral("SatSim: flash folder %1").arg(options.flashDir));

    if (parser.isSet(portsFile)) {
        // Written to a temporary name and renamed, so a reader never sees half a file.
        const QString target = parser.value(portsFile);
        QFile file(target + QStringLiteral(".tmp"));
        // Ends the program even though it is already listening, since a caller that waits for this
        // file would never learn the ports.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            say(QStringLiteral("SatSim: cannot write ") + target);
            return 1;
        }
        // One name=number pair per line. The zing and oiu lines are added only for links that are
        // open, so their absence is information too.
        QString ports = QStringLiteral("cm=%1\nib=%2\n").arg(sim.cm().port()).arg(sim.ib().port());
        if (sim.zing().isListening())
            ports += QStringLiteral("zing=%1\n").arg(sim.zing().port());
        if (sim.oiu().isListening())
            ports += QStringLiteral("oiu=%1\n").arg(sim.oiu().port());
        file.write(ports.toLatin1());
        file.close();
        // Needed because QFile::rename fails when the target exists, as it does when an earlier
        // run left its file behind. A reader may find no file for a moment and should try again.
        QFile::remove(target);
        file.rename(target);
    }

    // Console commands on standard input, when there is one.
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    // The lambda captures main's locals by reference; they outlive it because the handler runs
    // only inside exec.
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        // Covers both the end of input and a failed read. A closed pipe stays readable forever, so
        // an enabled notifier would keep the event loop spinning; the simulator goes on serving
        // its ports.
        if (n <= 0) {
            stdinNotifier.setEnabled(false);
            return;
        }
        const QString text = QString::fromLocal8Bit(buffer, static_cast<qsizetype>(n));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Trimmed for the comparison only, so "quit" with a carriage return or spaces still
            // matches, while other commands reach control as typed.
            if (line.trimmed() == QLatin1String("quit")) {
                QCoreApplication::quit();
                // quit() just marks the event loop to end, so this return is what keeps later
                // lines of the same read from being run.
                return;
            }
            const QString answer = sim.control(line);
            if (!answer.isEmpty())
                say(answer);
        }
    });
    // Returns 0 after the "quit" command, as quit() ends the loop with that code.
    return QCoreApplication::exec();
}
