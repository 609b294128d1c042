#include "app/DryRun.h"
#include "app/UpgraderDialogs.h"
#include "app/UpgraderOptions.h"
#include "app/frmMain.h"
#include "core/OneShotTimers.h"
#include "places/ProgramPlaces.h"
#include "startup/DisplayCheck.h"
#include "startup/SessionBus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <optional>

namespace {

// The working directory the options name becomes the current one; installed,
// the settings and the log go to the user's folders, made when missing.
void UsePlaces(const ProgramPlaces& places, UpgraderOptions& options)
{
    if (!options.workingDirectory.isEmpty()) {
        options.workingDirectory = QDir(options.workingDirectory).absolutePath();
        QDir::setCurrent(options.workingDirectory);
    }
    if (places.installed) {
        QString error;
        if (!CreateProgramPlaces(places, &error))
            qWarning("SatUpgrader: %s", qPrintable(error));
        options.settingsDirectory = places.settingsDir;
        options.logDirectory = places.logDir;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const QString program = QStringLiteral("SatUpgrader");
    // The command line is answered before anything needs a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    UpgraderOptions options = ParseUpgraderOptions(arguments);
    if (const int exitCode =
            AnswerCommandLine(UpgraderCommandLine(), options.action, options.error, QStringLiteral(SAT_VERSION));
        exitCode >= 0)
        return exitCode;
    if (options.dryRun) {
        // A plan on standard output: no window, no display needed.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(program);
        const ProgramPlaces places = ResolveProgramPlaces(PlacesInputOfThisProcess(program));
        UsePlaces(places, options);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return RunDryRun(options, out, err);
    }
    if (!CheckDisplayConfigured(program))
        return 1;
    SettleSessionBusAddress();

    std::optional<QApplication> app;
    {
        const CDisplayStartGuard guard(program);
        app.emplace(argc, argv);
    }
    QApplication::setApplicationName(program);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/satupgrader-128.png")));

    // Installed, the settings and the log are the user's; the package is
    // still read from the working directory. Started from the desktop menu
    // (in the home folder, no package there) it asks where the package is.
    const ProgramPlaces places = ResolveProgramPlaces(PlacesInputOfThisProcess(program));
    if (places.installed && options.workingDirectory.isEmpty() && !QFile::exists(QStringLiteral("version.txt")))
        options.workingDirectory = QFileDialog::getExistingDirectory(
            nullptr, QStringLiteral("Choose the firmware package folder (the folder holding version.txt)"),
            QDir::currentPath());
    UsePlaces(places, options);

    COneShotTimers timers;
    CQtUpgraderDialogs dialogs;
    frmMain window(options, dialogs, timers);
    if (!window.Startup())
        return 0;
    window.show();
    return QApplication::exec();
}
