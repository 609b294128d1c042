#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "cli/CommandLine.h"
#include "places/ProgramPlaces.h"
#include "startup/DisplayCheck.h"
#include "startup/SessionBus.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <optional>

namespace {
const QString kProgram = QStringLiteral("SatLauncher");

CommandLineSpec LauncherCommandLine()
{
    CommandLineSpec spec;
    spec.program = kProgram;
    spec.summary = QStringLiteral("Operator console of the maritime satellite terminal.");
    spec.options = {
        {QStringLiteral("--program-dir"), QStringLiteral("DIR"),
         QStringLiteral("Folder of cmip.conf and the settings files (default: beside the executable, or the "
                        "configuration folder when installed).")},
        {QStringLiteral("--cm-port"), QStringLiteral("PORT"), QStringLiteral("Terminal's CM port (default 1829).")},
        {QStringLiteral("--ib-port"), QStringLiteral("PORT"), QStringLiteral("Terminal's IB port (default 1840).")},
        {QStringLiteral("--pep-device"), QStringLiteral("PATH"),
         QStringLiteral("TCP PEP driver's control device (default /dev/tcppep).")},
    };
    return spec;
}

// The ports and folders the command line asks for; the error text otherwise.
std::optional<QString> ApplyCommandLine(const ParsedCommandLine& parsed, LauncherOptions& options)
{
    if (parsed.isSet(QStringLiteral("--cm-port")) &&
        !ParsePortNumber(parsed.value(QStringLiteral("--cm-port")), options.cmPort))
        return QStringLiteral("--cm-port needs a port number from 1 to 65535");
    if (parsed.isSet(QStringLiteral("--ib-port")) &&
        !ParsePortNumber(parsed.value(QStringLiteral("--ib-port")), options.ibPort))
        return QStringLiteral("--ib-port needs a port number from 1 to 65535");
    options.programDir = parsed.value(QStringLiteral("--program-dir"));
    options.pepDevicePath = parsed.value(QStringLiteral("--pep-device"));
    return std::nullopt;
}
} // namespace

int main(int argc, char* argv[])
{
    // The command line is answered before anything needs a display.
    const CommandLineSpec spec = LauncherCommandLine();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ParsedCommandLine parsed = ParseCommandLine(spec, arguments);
    if (const int exitCode = AnswerCommandLine(spec, parsed, QStringLiteral(SAT_VERSION)); exitCode >= 0)
        return exitCode;
    LauncherOptions options;
    if (const std::optional<QString> error = ApplyCommandLine(parsed, options))
        return CommandLineError(spec, *error);
    if (!CheckDisplayConfigured(kProgram))
        return 1;
    SettleSessionBusAddress();

    std::optional<QApplication> qapp;
    {
        const CDisplayStartGuard guard(kProgram);
        qapp.emplace(argc, argv);
    }
    QApplication::setApplicationName(kProgram);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/satlauncher-128.png")));

    const ProgramPlaces places = ResolveProgramPlaces(PlacesInputOfThisProcess(kProgram));
    QString error;
    if (!CreateProgramPlaces(places, &error))
        qWarning("SatLauncher: %s", qPrintable(error));
    if (options.programDir.isEmpty())
        options.programDir = places.settingsDir;
    options.workingDir = places.userFilesDir;
    options.logDir = places.logDir;
    options.logMarkerDirs = places.logMarkerDirs;
    options.historyPath = QDir(places.logDir).filePath(QString::fromLatin1(CHistoryStore::kFileName));

    CLauncherApp app(options);
    CLauncherDlg* window = app.CreateMainWindow();
    window->show();
    return QApplication::exec();
}
