#include "SatctlCommandLine.h"
#include "SatctlLogin.h"
#include "SatctlMonitor.h"
#include "SatctlReports.h"
#include "SatctlRunner.h"
#include "SatctlSettingsDiff.h"
#include "TerminalSession.h"
#include "core/SavedLogin.h"
#include "data/IbStore.h"
#include "exporter/RunExporter.h"
#include "history/HistoryStore.h"
#include "places/ProgramPlaces.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {
void PrintTo(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void Error(const QString& text)
{
    PrintTo(stderr, QStringLiteral("satctl: ") + text + QLatin1Char('\n'));
}

int PrintHistory(const SatctlRequest& request, const QString& path)
{
    if (!QFileInfo::exists(path)) {
        Error(QStringLiteral("no signal history at ") + path);
        return SatctlExit::Failed;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    CHistoryStore store(path);
    QString error;
    const std::vector<SignalSample> samples = store.Query(ParseSince(request.since, now).value_or(now), now, &error);
    if (!error.isEmpty()) {
        Error(QStringLiteral("cannot read %1: %2").arg(path, error));
        return SatctlExit::Failed;
    }
    if (request.csv) {
        const QByteArray csv = SamplesToCsv(samples);
        std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout);
        std::fflush(stdout);
    } else if (request.json) {
        PrintTo(stdout, QString::fromUtf8(QJsonDocument(SatctlReports::History(samples)).toJson()));
    } else if (request.terse) {
        PrintTo(stdout, SatctlReports::Terse(SatctlReports::History(samples)));
    } else {
        PrintTo(stdout, SatctlReports::HistoryText(samples));
    }
    return SatctlExit::Done;
}

QString WithSeparator(QString dir)
{
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
// A diff's rows, with its own exit codes as diff(1) has them: 1 is
// "different", so any trouble short of an unreachable terminal is 2.
int PrintDiff(const SatctlRequest& request, const QJsonObject& report, int exitCode, const QString& error)
{
    if (!report.contains(QStringLiteral("equal"))) {
        Error(error.isEmpty() ? report.value(QStringLiteral("refusal")).toString() : error);
        return exitCode == SatctlExit::Unreachable ? exitCode : SatctlSettingsDiff::kTrouble;
    }
    PrintTo(stdout, request.json    ? QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented))
                    : request.terse ? SatctlReports::Terse(report)
                                    : SatctlSettingsDiff::Text(report));
    return exitCode;
}

// The exit code of a refused login or right: a diff keeps 1 for "different".
int RefusedExit(const SatctlRequest& request)
{
    return request.command == SatctlCommand::SettingsDiff ? SatctlSettingsDiff::kTrouble : SatctlExit::Failed;
}

int PrintFileDiff(const SatctlRequest& request)
{
    QString error;
    const std::optional<QJsonObject> report = SatctlSettingsDiff::CompareFiles(request.file, request.file2, error);
    if (!report) {
        Error(error);
        return SatctlSettingsDiff::kTrouble;
    }
    return PrintDiff(request, *report, SatctlSettingsDiff::ExitCode(*report), QString());
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("satctl"));
    const SatctlCommandLine commandLine = ParseSatctlCommandLine(QCoreApplication::arguments().mid(1));
    if (!commandLine.commandHelp.isEmpty()) {
        PrintTo(stdout, commandLine.commandHelp);
        return SatctlExit::Done;
    }
    if (const int exitCode = AnswerCommandLine(SatctlCommandLineSpec(), commandLine.action, commandLine.error,
                                               QStringLiteral(SAT_VERSION));
        exitCode >= 0)
        return exitCode;
    const SatctlRequest& request = commandLine.request;

    // SatLauncher's files: its program folder (or the configuration folder
    // when installed), its saved login, its event log and marker.
    ProgramPlaces places = ResolveProgramPlaces(PlacesInputOfThisProcess(QStringLiteral("SatLauncher")));
    // A portable launcher pointed at a program folder runs from it (as the
    // demo's does): its saved login, event log and signal history are there,
    // not wherever satctl happens to be started.
    if (!places.installed && !request.programDir.isEmpty()) {
        const QString dir = QDir::cleanPath(QDir(request.programDir).absolutePath());
        places.userFilesDir = dir;
        places.logDir = dir;
        places.logMarkerDirs = {dir};
    }
    SessionSettings settings;
    settings.link.programDir = WithSeparator(request.programDir.isEmpty() ? places.settingsDir : request.programDir);
    settings.link.fixedAddress = request.address;
    if (request.cmPort)
        settings.link.cmPort = *request.cmPort;
    if (request.ibPort)
        settings.link.ibPort = *request.ibPort;
    settings.logDir = places.logDir;
    settings.logMarkerDirs = places.logMarkerDirs;
    const QString historyPath = QDir(places.logDir).filePath(QString::fromLatin1(CHistoryStore::kFileName));
    // The launcher owns the history; a run adds to it only when asked.
    if (request.record) {
        settings.history = HistorySettings::Load(settings.link.programDir, historyPath);
        settings.history.source = SampleSource::Satctl;
    }

    // The history is this PC's own: no terminal, no login.
    if (request.command == SatctlCommand::History)
        return PrintHistory(request, request.historyFile.isEmpty() ? historyPath : request.historyFile);
    if (request.command == SatctlCommand::SettingsDiff && !request.file2.isEmpty())
        return PrintFileDiff(request);

    QString loginError;
    const std::optional<CSavedLogin::Credentials> login = ReadSatctlLogin(request, places.userFilesDir, &loginError);
    if (!login) {
        Error(loginError);
        return SatctlExit::Usage;
    }

    if (request.command == SatctlCommand::Exporter)
        return RunExporter(settings, *ParseListenAddress(request.listen), *login, request.connectTimeoutSeconds * 1000);

    CQtTimerService timers;
    CTerminalSession session(settings, timers);
    if (const SatctlLoginResult loggedIn =
            ConnectAndLogIn(session, settings, *login, request.connectTimeoutSeconds * 1000,
                            CSatctlRunner::RequiredLevel(request.command));
        loggedIn.exitCode != SatctlExit::Done) {
        Error(loggedIn.error);
        // A diff's 1 means "different": a refused login is trouble there.
        return loggedIn.exitCode == SatctlExit::Failed ? RefusedExit(request) : loggedIn.exitCode;
    }

    if (request.command == SatctlCommand::Monitor)
        return RunMonitor(request, session);

    CSatctlRunner runner(request, session);
    const int exitCode = runner.Run();
    if (request.command == SatctlCommand::SettingsDiff)
        return PrintDiff(request, runner.report(), exitCode, runner.error());
    if (!runner.report().isEmpty()) {
        const QJsonObject& report = runner.report();
        PrintTo(stdout, request.json    ? QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented))
                        : request.terse ? SatctlReports::Terse(report)
                                        : SatctlReports::Text(report));
    }
    if (exitCode != SatctlExit::Done)
        Error(runner.error());
    return exitCode;
}
