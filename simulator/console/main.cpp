/*
 * Runs the simulator as a console program: it reads the options, sets up one CSatSim, opens its
 * ports and then serves the Qt event loop. Settings and scenario go in before start, and the
 * optional links are tried after it, so that their failure costs only a message. Once the ports
 * are open they are printed and, if asked, written to a file for other programs. From then on,
 * standard input feeds console commands to the simulator until "quit".
 */
#include "SatSim.h"
#include "SimConsoleLines.h"
#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {
// Flushed after each line because stdout is fully buffered when it goes to a pipe, and a program
// waiting for the "listening" lines would not see them in time. The text goes through "%s", so a
// percent sign in the traffic is printed as it is.
void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The defaults named in these texts are only words for the help; the values that take effect are
// the fallbacks main gives to valueOr, so the two must be changed together.
CommandLineSpec SimCommandLine()
{
    CommandLineSpec spec;
    spec.program = QStringLiteral("SatSim");
    spec.summary = QStringLiteral("Simulator of the maritime satellite terminal; console commands on standard input "
                                  "(\"help\" lists them).");
    spec.options = {
        {QStringLiteral("--address"), QStringLiteral("IP"),
         QStringLiteral("Address to listen on (default 127.0.0.1).")},
        {QStringLiteral("--cm-port"), QStringLiteral("PORT"),
         QStringLiteral("CM channel port (default 1829, 0 picks a free one).")},
        {QStringLiteral("--ib-port"), QStringLiteral("PORT"),
         QStringLiteral("IB channel port (default 1840, 0 picks a free one).")},
        {QStringLiteral("--zing-port"), QStringLiteral("PORT"),
         QStringLiteral("Upgrader's command link port (default 1827, 0 picks a free one). Without this option a "
                        "busy 1827 only leaves the command link out.")},
        {QStringLiteral("--oiu-port"), QStringLiteral("PORT"),
         QStringLiteral("OIU remote login port (default 23, 0 picks a free one). Without this option a busy or "
                        "forbidden 23 only leaves the OIU out.")},
        {QStringLiteral("--flash-dir"), QStringLiteral("DIR"),
         QStringLiteral("The folder standing for the terminal's flash: after a reset the version reply reports the "
                        "CM image that DIR/tffs0/image.txt names.")},
        {QStringLiteral("--ports-file"), QStringLiteral("FILE"),
         QStringLiteral("Write the ports in use to this file (cm=N, ib=N, zing=N, oiu=N).")},
        {QStringLiteral("--quiet"), {}, QStringLiteral("Do not print the traffic.")},
        {QStringLiteral("--scenario"), QStringLiteral("FILE"),
         QStringLiteral("Load the interface board's model from this JSON file over the default scenario.")},
        {QStringLiteral("--status-interval"), QStringLiteral("MS"),
         QStringLiteral("Send the board's status to every PC every MS milliseconds (default 5000, 0 never).")},
    };
    return spec;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SatSim"));

    const CommandLineSpec spec = SimCommandLine();
    const ParsedCommandLine parser = ParseCommandLine(spec, QCoreApplication::arguments().mid(1));
    // Zero or more is an exit code and ends the program here; a negative value means there is a
    // simulator to run.
    if (const int exitCode = AnswerCommandLine(spec, parser, QStringLiteral(SAT_VERSION)); exitCode >= 0)
        return exitCode;
    // Gives the fallback only when the option is absent. Whether it was given at all still matters
    // for the ZING and OIU ports, so those are asked with isSet further down.
    auto valueOr = [&parser](const char* name, const QString& fallback) {
        const QString option = QString::fromLatin1(name);
        return parser.isSet(option) ? parser.value(option) : fallback;
    };
    const QString zingPort = QStringLiteral("--zing-port");
    const QString oiuPort = QStringLiteral("--oiu-port");
    const QString flashDir = QStringLiteral("--flash-dir");
    const QString portsFile = QStringLiteral("--ports-file");
    const QString quiet = QStringLiteral("--quiet");
    const QString scenario = QStringLiteral("--scenario");

    CSatSim::Options options;
    if (!options.address.setAddress(valueOr("--address", QStringLiteral("127.0.0.1"))))
        return CommandLineError(spec, QStringLiteral("--address needs an IP address"));
    // Kept apart from options, because a default port must not look like one the user asked for.
    // They are also needed after start, for the attempts that may fail.
    quint16 zing = 0;
    quint16 oiu = 0;
    if (!ParsePortNumber(valueOr("--cm-port", QStringLiteral("1829")), options.cmPort, true) ||
        !ParsePortNumber(valueOr("--ib-port", QStringLiteral("1840")), options.ibPort, true) ||
        !ParsePortNumber(valueOr("--zing-port", QStringLiteral("1827")), zing, true) ||
        !ParsePortNumber(valueOr("--oiu-port", QStringLiteral("23")), oiu, true))
        return CommandLineError(spec, QStringLiteral("ports are numbers from 0 to 65535"));
    // Asked for, the command link must listen; by default it may be left out
    // when another SatSim already holds 1827.
    if (parser.isSet(zingPort))
        options.zingPort = zing;
    // The same for the OIU's remote login, whose 23 often needs privileges.
    if (parser.isSet(oiuPort))
        options.oiuPort = oiu;
    options.flashDir = parser.value(flashDir);

    // toInt gives 0 for text that is no number, and 0 is a valid interval, so only the flag tells
    // "abc" from "0".
    bool intervalOk = false;
    const int intervalMs =
        valueOr("--status-interval", QString::number(CSimInterfaceBoard::kDefaultStatusIntervalMs)).toInt(&intervalOk);
    if (!intervalOk || intervalMs < 0)
        return CommandLineError(spec, QStringLiteral("--status-interval needs a number of milliseconds, 0 or more"));

    CSatSim sim;
    // The terminal reports its own address, and the launcher connects there
    // next time: a simulated terminal reports the address it listens on
    // (a scenario may name another).
    if (const quint32 listening = options.address.toIPv4Address(); listening != 0)
        sim.board().model().port.terminalAddress = listening;
    QString error;
    // Loaded after the terminal address is set, so that an address in the file wins, and before
    // start, so that no PC connects to a half-prepared board.
    if (parser.isSet(scenario) && !sim.board().loadScenarioFile(parser.value(scenario), &error)) {
        say(QStringLiteral("SatSim: scenario %1 not loaded: %2").arg(parser.value(scenario), error));
        return 2;
    }
    sim.board().setStatusInterval(intervalMs);
    // Failure here ends the program with 1, while bad scenarios end it with 2, so a calling script
    // can tell them apart.
    if (!sim.start(options, &error)) {
        say(QStringLiteral("SatSim: cannot listen: ") + error);
        return 1;
    }
    if (!parser.isSet(quiet))
        sim.setTrafficLog(say);
    const QString host = options.address.toString();
    // The ports are asked from the simulator and not taken from options, since port 0 lets the
    // system choose the number.
    say(QStringLiteral("SatSim: CM listening on %1:%2").arg(host).arg(sim.cm().port()));
    say(QStringLiteral("SatSim: IB listening on %1:%2").arg(host).arg(sim.ib().port()));
    // Tried only when the option was not given. If 1827 is taken, the message is printed and the
    // simulator goes on without the link.
    if (!options.zingPort && !sim.zing().listen(options.address, zing))
        say(QStringLiteral("SatSim: command link not listening: port %1: %2").arg(zing).arg(sim.zing().errorString()));
    // Covers both ways the link can have been opened, by start or by the attempt above.
    if (sim.zing().isListening())
        say(QStringLiteral("SatSim: ZING listening on %1:%2").arg(host).arg(sim.zing().port()));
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
        // An unwritable ports file is fatal although the ports are already open, as whoever asked
        // for the file would wait for it in vain.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            say(QStringLiteral("SatSim: cannot write ") + target);
            return 1;
        }
        // The cm and ib lines are always there; a missing zing or oiu line tells the reader that
        // this link is not listening.
        QString ports = QStringLiteral("cm=%1\nib=%2\n").arg(sim.cm().port()).arg(sim.ib().port());
        if (sim.zing().isListening())
            ports += QStringLiteral("zing=%1\n").arg(sim.zing().port());
        if (sim.oiu().isListening())
            ports += QStringLiteral("oiu=%1\n").arg(sim.oiu().port());
        file.write(ports.toLatin1());
        file.close();
        // QFile::rename does not replace an existing file, so the old one has to go first. For a
        // moment there is no file at all, and a reader has to wait for it to appear.
        QFile::remove(target);
        file.rename(target);
    }

    // Console commands on standard input, when there is one.
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    // Lives outside the handler because it carries the unfinished part from one read to the next:
    // "hel" followed by "p\nqu" gives "help" and keeps "qu".
    CSimConsoleLines consoleLines;
    // Returns false once "quit" was seen. quit() only asks the event loop to end and the handler
    // runs on, so the caller has to drop the remaining lines itself.
    const auto run = [&](const QString& line) {
        if (line == QLatin1String("quit")) {
            QCoreApplication::quit();
            return false;
        }
        const QString answer = sim.control(line);
        if (!answer.isEmpty())
            say(answer);
        return true;
    };
    // The handler holds references to locals of main, which is sound because exec returns before
    // they go out of scope.
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        // One read per activation is enough: the notifier fires again while input is waiting. More
        // than 512 bytes simply take several rounds.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At the end of input the descriptor stays readable, so the notifier would fire without
        // pause if left enabled. The simulator itself keeps running without a console.
        if (n <= 0) {
            stdinNotifier.setEnabled(false);
            if (const QString last = consoleLines.rest(); !last.isEmpty())
                run(last);
            return;
        }
        // A single read may hold several commands; they run in the order they came.
        for (const QString& line : consoleLines.take(buffer, static_cast<qsizetype>(n)))
            if (!run(line))
                return;
    });
    return QCoreApplication::exec();
}
