#include "Password.h"
#include "SatctlCommandLine.h"
#include "SatctlMonitor.h"
#include "SatctlReports.h"
#include "SatctlRunner.h"
#include "SatctlSettingsDiff.h"
#include "TerminalSession.h"
#include "core/LoginCheck.h"
#include "core/Notices.h"
#include "core/SavedLogin.h"
#include "data/IbStore.h"
#include "history/HistoryStore.h"
#include "places/ProgramPlaces.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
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
    settings.history = HistorySettings::Load(settings.link.programDir, historyPath);

    // The history is this PC's own: no terminal, no login.
    if (request.command == SatctlCommand::History)
        return PrintHistory(request, historyPath);
    if (request.command == SatctlCommand::SettingsDiff && !request.file2.isEmpty())
        return PrintFileDiff(request);

    CSavedLogin::Credentials login;
    if (!request.user.isEmpty()) {
        login.name = request.user;
        const std::optional<QString> password = ReadPassword(request.passwordFile, request.user);
        if (!password) {
            Error(request.passwordFile.isEmpty()
                      ? QStringLiteral("cannot read the password")
                      : QStringLiteral("cannot read the password from ") + request.passwordFile);
            return SatctlExit::Usage;
        }
        login.password = *password;
    } else {
        const QString keyDir =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/SatLauncher");
        const CSavedLogin saved(places.userFilesDir, keyDir, CSavedLogin::KeyPlaces::SecretServiceFirst);
        if (!saved.Load(login) || login.name.isEmpty()) {
            Error(QStringLiteral("no login: give --user NAME (the password with --password-file, in "
                                 "SATCTL_PASSWORD or at the prompt), or save a login in SatLauncher"));
            return SatctlExit::Usage;
        }
    }

    CQtTimerService timers;
    CTerminalSession session(settings, timers);
    switch (session.Connect(request.connectTimeoutSeconds * 1000)) {
    case CTerminalSession::ConnectResult::Ready:
        break;
    case CTerminalSession::ConnectResult::Unreachable:
        Error(QStringLiteral("terminal not reachable at %1 (CM port %2, IB port %3)")
                  .arg(session.terminalAddress())
                  .arg(settings.link.cmPort)
                  .arg(settings.link.ibPort));
        return SatctlExit::Unreachable;
    case CTerminalSession::ConnectResult::NoAnswer:
        Error(
            QStringLiteral("the terminal at %1 is connected but did not report ready").arg(session.terminalAddress()));
        return SatctlExit::Unreachable;
    }

    // The login page's rules: a name of at most 10 characters, a code of 4.
    const LoginCheckResult checked = login.name.size() <= 10 && login.password.size() == 4
                                         ? CheckAccounts(session.ibStore(), session.shell().ibUp(), login.name,
                                                         login.password, session.accounts().fallback)
                                         : LoginCheckResult{};
    if (checked.level == 0) {
        Error(Notices::FormatNotice(Notice::AuthenticationError));
        return RefusedExit(request);
    }
    session.log().Write(LOG_NORMAL, QStringLiteral("Login level"), checked.level);
    if (checked.level < CSatctlRunner::RequiredLevel(request.command)) {
        Error(QStringLiteral("%1 may not do this: the settings are for the user in slot 1 and the maintenance "
                             "accounts")
                  .arg(login.name));
        return RefusedExit(request);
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
