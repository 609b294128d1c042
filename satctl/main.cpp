#include "SatctlCommandLine.h"
#include "SatctlReports.h"
#include "SatctlRunner.h"
#include "TerminalSession.h"
#include "core/LoginCheck.h"
#include "core/Notices.h"
#include "core/SavedLogin.h"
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

// The first line of a file, or of standard input for "-".
std::optional<QString> ReadPassword(const QString& source)
{
    QFile file;
    const bool opened = source == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                     : (file.setFileName(source), file.open(QIODevice::ReadOnly));
    if (!opened)
        return std::nullopt;
    QByteArray line = file.readLine(256);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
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
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("satctl"));
    const SatctlCommandLine commandLine = ParseSatctlCommandLine(QCoreApplication::arguments().mid(1));
    if (const int exitCode = AnswerCommandLine(SatctlCommandLineSpec(), commandLine.action, commandLine.error,
                                               QStringLiteral(SAT_VERSION));
        exitCode >= 0)
        return exitCode;
    const SatctlRequest& request = commandLine.request;

    // SatLauncher's files: its program folder (or the configuration folder
    // when installed), its saved login, its event log and marker.
    const ProgramPlaces places = ResolveProgramPlaces(PlacesInputOfThisProcess(QStringLiteral("SatLauncher")));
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

    CSavedLogin::Credentials login;
    if (!request.user.isEmpty()) {
        login.name = request.user;
        const std::optional<QString> password =
            ReadPassword(request.passwordFile.isEmpty() ? QStringLiteral("-") : request.passwordFile);
        if (!password) {
            Error(QStringLiteral("cannot read the password from ") + request.passwordFile);
            return SatctlExit::Usage;
        }
        login.password = *password;
    } else {
        const QString keyDir =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/SatLauncher");
        const CSavedLogin saved(places.userFilesDir, keyDir, CSavedLogin::KeyPlaces::SecretServiceFirst);
        if (!saved.Load(login) || login.name.isEmpty()) {
            Error(QStringLiteral("no login: give --user NAME (the password on standard input or with "
                                 "--password-file), or save a login in SatLauncher"));
            return SatctlExit::Usage;
        }
    }

    CTerminalSession session(settings);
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
        return SatctlExit::Failed;
    }

    // The login page's rules: a name of at most 10 characters, a code of 4.
    const LoginCheckResult checked = login.name.size() <= 10 && login.password.size() == 4
                                         ? CheckAccounts(session.data(), session.shell().ibUp(), login.name,
                                                         login.password, session.accounts().fallback)
                                         : LoginCheckResult{};
    if (checked.level == 0) {
        Error(Notices::FormatNotice(Notice::AuthenticationError));
        return SatctlExit::Failed;
    }
    session.log().Write(LOG_NORMAL, QStringLiteral("Login level"), checked.level);
    if (checked.level < CSatctlRunner::RequiredLevel(request.command)) {
        Error(QStringLiteral("%1 may not do this: the settings are for the user in slot 1 and the maintenance "
                             "accounts")
                  .arg(login.name));
        return SatctlExit::Failed;
    }

    CSatctlRunner runner(request, session);
    const int exitCode = runner.Run();
    if (!runner.report().isEmpty()) {
        PrintTo(stdout, request.json ? QString::fromUtf8(QJsonDocument(runner.report()).toJson(QJsonDocument::Indented))
                                     : SatctlReports::Text(runner.report()));
    }
    if (exitCode != SatctlExit::Done)
        Error(runner.error());
    return exitCode;
}
