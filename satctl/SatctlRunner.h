#pragma once

#include "SatctlCommandLine.h"
#include "TerminalSession.h"

#include <QJsonObject>
#include <QString>
#include <functional>

// Exit codes of satctl.
namespace SatctlExit {
constexpr int Done = 0;
constexpr int Failed = 1;      // the terminal refused or failed
constexpr int Usage = 2;       // the command line, or a value refused before anything was sent
constexpr int Unreachable = 3; // not reached, the connection lost, or no answer in time
} // namespace SatctlExit

// One satctl command against a connected session, logged in with the
// rights the login pages give: its report (printed by the caller) or why it
// failed.
class CSatctlRunner final {
  public:
    static constexpr int kAnswerMs = 30000; // a reading or a setting
    static constexpr int kImportMs = 120000;
    static constexpr int kSignalMs = 5000; // the first signal report a status waits for

    CSatctlRunner(const SatctlRequest& request, CTerminalSession& session);

    // The menu level a command needs: 1 for what every user sees, 2 for the
    // settings (the user in slot 1 and the maintenance accounts).
    static int RequiredLevel(SatctlCommand command);

    int Run();
    const QJsonObject& report() const { return m_report; }
    const QString& error() const { return m_error; }
    // Lines for standard error while the command runs (settings files).
    const QStringList& progress() const { return m_progress; }

  private:
    int runCommand();
    // Waits for done() as the session does, and gives up as soon as a
    // channel goes away.
    bool waitFor(const std::function<bool()>& done, int timeoutMs);
    int fail(const QString& error);
    // The terminal did not answer within the command's time.
    int timedOut(const QString& error);
    // Fails with the first notice posted since `from`, if any.
    bool noticeSince(size_t from);
    int status();
    int smsList();
    int smsSend();
    int smsDelete();
    int phonebookList();
    int phonebookAdd();
    int phonebookDelete();
    int callLog();
    int alarms();
    int settingsExport();
    int settingsImport();
    bool readPhonebook();
    bool readSms();
    void say(const QString& line);

    const SatctlRequest& m_request;
    CTerminalSession& m_session;
    QJsonObject m_report;
    QString m_error;
    QStringList m_progress;
    bool m_noAnswer = false; // a reading ran out of time
};
