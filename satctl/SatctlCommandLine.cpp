#include "SatctlCommandLine.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
const QString kUsage = QStringLiteral(
    "COMMAND [ARGUMENTS]\n"
    "Commands:\n"
    "  status                          registration, signal, satellite, position, calls, contexts, versions\n"
    "  sms list                        the messages of the SIM\n"
    "  sms send NUMBER TEXT...         send a message\n"
    "  sms delete INDEX|all            delete a stored message, or all of them\n"
    "  phonebook list                  the SIM phonebook\n"
    "  phonebook add NAME NUMBER       write an entry (--index N, else the first free one)\n"
    "  phonebook delete INDEX          delete an entry\n"
    "  calllog                         the call log (--service, --direction)\n"
    "  alarms                          the alarm pack: versions, current and logged values\n"
    "  settings export FILE            save the settings to a settings file (--section)\n"
    "  settings import FILE            send a settings file to the terminal\n"
    "  history                         the signal history kept on this PC (--since, --format, --file)\n"
    "Exit codes: 0 done, 1 the terminal refused or failed, 2 usage, 3 terminal not reachable.");

int IndexOfName(const QStringList& names, const QString& value)
{
    return static_cast<int>(names.indexOf(value.toLower()));
}

bool ParseIndex(const QString& text, int low, int high, int& out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return false;
    out = value;
    return true;
}
} // namespace

std::optional<qint64> ParseSince(const QString& text, qint64 nowMs)
{
    static const QRegularExpression duration(QStringLiteral("^(\\d{1,6})([mhd])$"));
    const QRegularExpressionMatch match = duration.match(text);
    if (match.hasMatch()) {
        const qint64 count = match.captured(1).toLongLong();
        const QChar unit = match.captured(2).at(0);
        const qint64 unitMs = unit == QLatin1Char('m') ? 60000LL : unit == QLatin1Char('h') ? 3600000LL : 86400000LL;
        return nowMs - count * unitMs;
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

QStringList CallLogServiceNames()
{
    return {QStringLiteral("voice"), QStringLiteral("fax"), QStringLiteral("standard"), QStringLiteral("streaming"),
            QStringLiteral("sms"),   QStringLiteral("udi"), QStringLiteral("rdi")};
}

QStringList CallLogDirectionNames()
{
    return {QStringLiteral("recv"), QStringLiteral("send"), QStringLiteral("both")};
}

QStringList ExportSectionNames()
{
    return {QStringLiteral("all"),  QStringLiteral("setup"),    QStringLiteral("portctrl"), QStringLiteral("port"),
            QStringLiteral("user"), QStringLiteral("autodisc"), QStringLiteral("network"),  QStringLiteral("option")};
}

CommandLineSpec SatctlCommandLineSpec()
{
    CommandLineSpec spec;
    spec.program = QStringLiteral("satctl");
    spec.summary = QStringLiteral("The maritime satellite terminal from scripts: what SatLauncher shows and does, as "
                                  "text or JSON.");
    spec.arguments = kUsage;
    spec.takesArguments = true;
    spec.options = {
        {QStringLiteral("--json"), {}, QStringLiteral("JSON on standard output (keys in the README).")},
        {QStringLiteral("--address"), QStringLiteral("IP"),
         QStringLiteral("The terminal's address (default: cmip.conf, else 192.168.128.100).")},
        {QStringLiteral("--cm-port"), QStringLiteral("PORT"), QStringLiteral("Terminal's CM port (default 1829).")},
        {QStringLiteral("--ib-port"), QStringLiteral("PORT"), QStringLiteral("Terminal's IB port (default 1840).")},
        {QStringLiteral("--program-dir"), QStringLiteral("DIR"),
         QStringLiteral("Folder of cmip.conf and SatLauncher.ini (default: SatLauncher's).")},
        {QStringLiteral("--user"), QStringLiteral("NAME"),
         QStringLiteral("Log in as NAME (default: the saved login).")},
        {QStringLiteral("--password-file"), QStringLiteral("FILE"),
         QStringLiteral("The password: first line of FILE, \"-\" for standard input (the default with --user).")},
        {QStringLiteral("--timeout"), QStringLiteral("SECONDS"),
         QStringLiteral("How long to try reaching the terminal (default 15).")},
        {QStringLiteral("--index"), QStringLiteral("N"), QStringLiteral("phonebook add: the entry to write.")},
        {QStringLiteral("--service"), QStringLiteral("S"),
         QStringLiteral("calllog: voice, fax, standard, streaming, sms, udi or rdi (default voice).")},
        {QStringLiteral("--direction"), QStringLiteral("D"),
         QStringLiteral("calllog: recv, send or both (default both).")},
        {QStringLiteral("--since"), QStringLiteral("WHEN"),
         QStringLiteral("history: 90m, 24h, 7d back from now, or an ISO 8601 time (default 24h).")},
        {QStringLiteral("--csv"), {}, QStringLiteral("history: CSV on standard output (as --format csv).")},
        {QStringLiteral("--format"), QStringLiteral("F"), QStringLiteral("history: csv or json on standard output.")},
        {QStringLiteral("--file"), QStringLiteral("PATH"),
         QStringLiteral("history: the history file to read (default: the one SatLauncher keeps).")},
        {QStringLiteral("--record"),
         {},
         QStringLiteral("What the run receives joins the signal history (not kept otherwise).")},
        {QStringLiteral("--section"), QStringLiteral("S"),
         QStringLiteral("settings export: all, setup, portctrl, port, user, autodisc, network or option (default "
                        "all).")},
    };
    return spec;
}

SatctlCommandLine ParseSatctlCommandLine(const QStringList& arguments)
{
    SatctlCommandLine result;
    const ParsedCommandLine parsed = ParseCommandLine(SatctlCommandLineSpec(), arguments);
    result.action = parsed.action;
    result.error = parsed.error;
    if (parsed.action != CommandLineAction::Run)
        return result;
    auto fail = [&result](const QString& error) {
        result.action = CommandLineAction::Error;
        result.error = error;
        return result;
    };

    SatctlRequest& request = result.request;
    request.json = parsed.isSet(QStringLiteral("--json"));
    request.address = parsed.value(QStringLiteral("--address"));
    request.programDir = parsed.value(QStringLiteral("--program-dir"));
    request.user = parsed.value(QStringLiteral("--user"));
    request.passwordFile = parsed.value(QStringLiteral("--password-file"));
    if (parsed.isSet(QStringLiteral("--password-file")) && request.user.isEmpty())
        return fail(QStringLiteral("--password-file needs --user"));
    for (const auto& [name, port] : {std::pair{QStringLiteral("--cm-port"), &request.cmPort},
                                     std::pair{QStringLiteral("--ib-port"), &request.ibPort}}) {
        if (!parsed.isSet(name))
            continue;
        quint16 value = 0;
        if (!ParsePortNumber(parsed.value(name), value))
            return fail(name + QStringLiteral(" needs a port number from 1 to 65535"));
        *port = value;
    }
    if (parsed.isSet(QStringLiteral("--timeout")) &&
        !ParseIndex(parsed.value(QStringLiteral("--timeout")), 1, 3600, request.connectTimeoutSeconds))
        return fail(QStringLiteral("--timeout needs a number of seconds from 1 to 3600"));

    const QStringList& words = parsed.arguments;
    const QString command = words.value(0);
    const QString sub = words.value(1);
    const qsizetype count = words.size();
    if (command == QLatin1String("status") && count == 1) {
        request.command = SatctlCommand::Status;
    } else if (command == QLatin1String("sms") && sub == QLatin1String("list") && count == 2) {
        request.command = SatctlCommand::SmsList;
    } else if (command == QLatin1String("sms") && sub == QLatin1String("send") && count >= 4) {
        request.command = SatctlCommand::SmsSend;
        request.number = words[2];
        request.text = words.mid(3).join(QLatin1Char(' '));
    } else if (command == QLatin1String("sms") && sub == QLatin1String("delete") && count == 3) {
        request.command = SatctlCommand::SmsDelete;
        request.deleteAll = words[2] == QLatin1String("all");
        if (!request.deleteAll && !ParseIndex(words[2], 1, 254, request.index))
            return fail(QStringLiteral("sms delete needs a message index from 1 to 254, or \"all\""));
    } else if (command == QLatin1String("phonebook") && sub == QLatin1String("list") && count == 2) {
        request.command = SatctlCommand::PhonebookList;
    } else if (command == QLatin1String("phonebook") && sub == QLatin1String("add") && count == 4) {
        request.command = SatctlCommand::PhonebookAdd;
        request.name = words[2];
        request.number = words[3];
        if (parsed.isSet(QStringLiteral("--index")) &&
            !ParseIndex(parsed.value(QStringLiteral("--index")), 1, 256, request.index))
            return fail(QStringLiteral("--index needs an entry number from 1 to 256"));
    } else if (command == QLatin1String("phonebook") && sub == QLatin1String("delete") && count == 3) {
        request.command = SatctlCommand::PhonebookDelete;
        if (!ParseIndex(words[2], 1, 256, request.index))
            return fail(QStringLiteral("phonebook delete needs an entry number from 1 to 256"));
    } else if (command == QLatin1String("calllog") && count == 1) {
        request.command = SatctlCommand::CallLog;
        if (parsed.isSet(QStringLiteral("--service")) &&
            (request.service = IndexOfName(CallLogServiceNames(), parsed.value(QStringLiteral("--service")))) < 0)
            return fail(QStringLiteral("--service is one of: ") + CallLogServiceNames().join(QStringLiteral(", ")));
        if (parsed.isSet(QStringLiteral("--direction")) &&
            (request.direction = IndexOfName(CallLogDirectionNames(), parsed.value(QStringLiteral("--direction")))) < 0)
            return fail(QStringLiteral("--direction is one of: ") + CallLogDirectionNames().join(QStringLiteral(", ")));
    } else if (command == QLatin1String("alarms") && count == 1) {
        request.command = SatctlCommand::Alarms;
    } else if (command == QLatin1String("settings") &&
               (sub == QLatin1String("export") || sub == QLatin1String("import")) && count == 3) {
        request.command =
            sub == QLatin1String("export") ? SatctlCommand::SettingsExport : SatctlCommand::SettingsImport;
        request.file = words[2];
        if (parsed.isSet(QStringLiteral("--section")) &&
            (request.section = IndexOfName(ExportSectionNames(), parsed.value(QStringLiteral("--section")))) < 0)
            return fail(QStringLiteral("--section is one of: ") + ExportSectionNames().join(QStringLiteral(", ")));
    } else if (command == QLatin1String("history") && count == 1) {
        request.command = SatctlCommand::History;
        request.csv = parsed.isSet(QStringLiteral("--csv"));
        request.historyFile = parsed.value(QStringLiteral("--file"));
        if (parsed.isSet(QStringLiteral("--format"))) {
            const QString format = parsed.value(QStringLiteral("--format"));
            if (format != QLatin1String("csv") && format != QLatin1String("json"))
                return fail(QStringLiteral("--format is one of: csv, json"));
            if (request.csv || request.json)
                return fail(QStringLiteral("--format, --csv or --json, only one"));
            request.csv = format == QLatin1String("csv");
            request.json = format == QLatin1String("json");
        }
        if (parsed.isSet(QStringLiteral("--since")))
            request.since = parsed.value(QStringLiteral("--since"));
        if (!ParseSince(request.since, 0))
            return fail(QStringLiteral("--since takes 90m, 24h, 7d or an ISO 8601 time"));
        if (request.csv && request.json)
            return fail(QStringLiteral("--csv or --json, not both"));
    } else {
        return fail(words.isEmpty() ? QStringLiteral("no command given")
                                    : QStringLiteral("not a command: \"%1\"").arg(words.join(QLatin1Char(' '))));
    }
    // An option of another command is a mistake worth saying.
    const std::pair<const char*, SatctlCommand> owners[] = {
        {"--index", SatctlCommand::PhonebookAdd}, {"--service", SatctlCommand::CallLog},
        {"--direction", SatctlCommand::CallLog},  {"--section", SatctlCommand::SettingsExport},
        {"--since", SatctlCommand::History},      {"--csv", SatctlCommand::History},
        {"--format", SatctlCommand::History},     {"--file", SatctlCommand::History},
    };
    request.record = parsed.isSet(QStringLiteral("--record"));
    if (request.record && request.command == SatctlCommand::History)
        return fail(QStringLiteral("--record does not apply to \"history\""));
    for (const auto& [option, owner] : owners) {
        if (parsed.isSet(QString::fromLatin1(option)) && request.command != owner)
            return fail(
                QStringLiteral("%1 does not apply to \"%2\"").arg(QLatin1String(option), words.join(QLatin1Char(' '))));
    }
    return result;
}
