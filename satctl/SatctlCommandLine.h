#pragma once

#include "cli/CommandLine.h"

#include <QString>
#include <QStringList>
#include <optional>

// What a satctl run is asked to do, read from its command line.
enum class SatctlCommand {
    Status,
    SmsList,
    SmsSend,
    SmsDelete,
    PhonebookList,
    PhonebookAdd,
    PhonebookDelete,
    CallLog,
    Alarms,
    SettingsExport,
    SettingsImport,
    SettingsDiff,
    History,
    Monitor,
    Exporter,
};

struct SatctlRequest {
    SatctlCommand command = SatctlCommand::Status;
    bool json = false;  // -J, --json
    bool terse = false; // -t, --terse: one line per record, for scripts
    // Where the terminal is: --address overrides cmip.conf of the program
    // directory (--program-dir, else where SatLauncher keeps it).
    QString address;
    QString programDir;
    std::optional<quint16> cmPort;
    std::optional<quint16> ibPort;
    int connectTimeoutSeconds = 15;
    // The login: --user with the password from --password-file ("-" for
    // standard input), SATCTL_PASSWORD or a prompt; without --user, the
    // login SatLauncher saved.
    QString user;
    QString passwordFile;
    // Command arguments.
    QString number; // sms send
    QString text;   // sms send
    int index = 0;  // sms delete (0 with deleteAll), phonebook add/delete (0: the first free slot)
    bool deleteAll = false;
    QString name;                          // phonebook add
    int service = 0;                       // calllog: 0 VOICE .. 6 RDI
    int direction = 2;                     // calllog: 0 RECV, 1 SEND, 2 BOTH
    int section = 0;                       // settings export: 0 ALL .. 7 OPTION
    QString file;                          // settings export/import/diff
    QString file2;                         // settings diff: the newer file, else the terminal
    QStringList only;                      // settings import --only: sections, user:N
    QString since = QStringLiteral("24h"); // history: a duration back from now, or an ISO 8601 time
    bool csv = false;                      // history as CSV
    QString historyFile;                   // history: the file to read; empty: this PC's
    // The run's reports join the signal history (satctl only reads it unless asked).
    bool record = false;
    QString listen = QStringLiteral("127.0.0.1:9817"); // exporter: ADDRESS:PORT of /metrics
};

struct SatctlCommandLine {
    CommandLineAction action = CommandLineAction::Run;
    QString error;
    SatctlRequest request;
    QString commandHelp; // with Help: the help of the command asked about, empty for the whole program's
};

CommandLineSpec SatctlCommandLineSpec();

// The help of one command ("sms", "sms send", "status"): its forms, what
// they do and the options that belong to them; empty for no such command.
QString SatctlCommandHelp(const QStringList& words);

// arguments: the command line without the program name.
SatctlCommandLine ParseSatctlCommandLine(const QStringList& arguments);

// The start of a history range: "90m", "24h", "7d" back from nowMs, or an
// ISO 8601 date and time (UTC unless it carries an offset); none when the
// text is neither.
std::optional<qint64> ParseSince(const QString& text, qint64 nowMs);

// Names on the command line and in the output.
QStringList CallLogServiceNames();   // "voice", "fax", "standard", "streaming", "sms", "udi", "rdi"
QStringList CallLogDirectionNames(); // "recv", "send", "both"
QStringList ExportSectionNames();    // "all", "setup", "portctrl", "port", "user", "autodisc", "network", "option"
