#include "SatctlCommandLine.h"
#include "SatctlSettingsDiff.h"

#include "exporter/ExporterMetrics.h"
#include "sms/SmsLocalSettings.h"

#include <QDateTime>
#include <QHostAddress>
#include <QRegularExpression>

namespace {
// One form of a command: its words, what follows them, and the options that
// belong to it alone.
struct CommandForm {
    SatctlCommand command;
    const char* words;     // "sms send"
    const char* arguments; // "NUMBER TEXT..."
    int minArguments;
    int maxArguments; // -1: any number
    const char* summary;
    QStringList options; // besides the common ones
};

const QList<CommandForm>& CommandForms()
{
    using C = SatctlCommand;
    static const QList<CommandForm> forms = [] {
        QList<CommandForm> list = {
            {C::Status, "status", "", 0, 0, "registration, signal, satellite, position, calls, contexts, versions", {}},
            {C::SmsList, "sms list", "", 0, 0, "the messages of the SIM", {}},
            {C::SmsSend,
             "sms send",
             "NUMBER TEXT...",
             2,
             -1,
             "send a message (as UCS2 when the text is outside the GSM alphabet)",
             {}},
            {C::SmsDelete, "sms delete", "INDEX|all", 1, 1, "delete a stored message, or all of them", {}},
            {C::PhonebookList, "phonebook list", "", 0, 0, "the SIM phonebook", {}},
            {C::PhonebookAdd,
             "phonebook add",
             "NAME NUMBER",
             2,
             2,
             "write an entry (--index N, else the first free one)",
             {QStringLiteral("--index")}},
            {C::PhonebookDelete, "phonebook delete", "INDEX", 1, 1, "delete an entry", {}},
            {C::CallLog,
             "calllog",
             "",
             0,
             0,
             "the call log (--service, --direction)",
             {QStringLiteral("--service"), QStringLiteral("--direction")}},
            {C::Alarms, "alarms", "", 0, 0, "the alarm pack: versions, current and logged values", {}},
            {C::SettingsExport,
             "settings export",
             "FILE",
             1,
             1,
             "save the settings to a settings file (--section)",
             {QStringLiteral("--section")}},
            {C::SettingsImport,
             "settings import",
             "FILE",
             1,
             1,
             "send a settings file to the terminal (--only some of its sections)",
             {QStringLiteral("--only")}},
            {C::SettingsDiff,
             "settings diff",
             "FILE [FILE2]",
             1,
             2,
             "what differs from FILE: the terminal now, or FILE2",
             {}},
            {C::History,
             "history",
             "",
             0,
             0,
             "the signal history kept on this PC (--since, --format, --file)",
             {QStringLiteral("--since"), QStringLiteral("--csv"), QStringLiteral("--format"),
              QStringLiteral("--file")}},
            {C::Monitor, "monitor", "", 0, 0, "one line per change of the terminal's state, until interrupted", {}},
            {C::Exporter,
             "exporter",
             "",
             0,
             0,
             "serve the terminal's state to Prometheus until stopped (--listen)",
             {QStringLiteral("--listen")}},
        };
        // Every command that reaches the terminal can add what it receives to
        // the signal history.
        for (CommandForm& form : list) {
            if (form.command != C::History)
                form.options << QStringLiteral("--record");
        }
        return list;
    }();
    return forms;
}

QStringList FormWords(const CommandForm& form)
{
    return QString::fromLatin1(form.words).split(QLatin1Char(' '));
}

QString FormLine(const CommandForm& form)
{
    QString head = QString::fromLatin1(form.words);
    if (*form.arguments)
        head += QLatin1Char(' ') + QString::fromLatin1(form.arguments);
    return QStringLiteral("  %1  %2\n").arg(head.leftJustified(30), QString::fromLatin1(form.summary));
}

const QString kExitCodes = QStringLiteral(
    "Exit codes: 0 done; 1 the terminal refused or failed; 2 usage, or a value refused before anything was sent; "
    "3 the terminal not reachable, or it did not answer in time.\n");
// A diff answers as diff(1) does.
const QString kDiffExitCodes = QStringLiteral(
    "Exit codes: 0 no differences; 1 differences; 2 usage, a file that cannot be read or compared, or the login "
    "refused; 3 the terminal not reachable, or it did not answer in time.\n");

QString Details()
{
    QString text = QStringLiteral("Commands (\"satctl help COMMAND\" or \"satctl COMMAND --help\" for one):\n");
    for (const CommandForm& form : CommandForms())
        text += FormLine(form);
    text += QStringLiteral("\nThe password: --password-file FILE, the SATCTL_PASSWORD environment variable, or asked "
                           "without echo on a terminal.\n");
    return text + kExitCodes;
}

constexpr int kPhonebookNameChars = 10;
constexpr int kPhonebookNumberChars = 20;

// The position in the list is the code stored in the request, and -1 means an unknown name. Only
// the value is lowered, so the lists must stay in lower case: "Fax" becomes "fax" and gives 1
// among the services.
int IndexOfName(const QStringList& names, const QString& value)
{
    return static_cast<int>(names.indexOf(value.toLower()));
}

// Writes out only on success, so a field passed in keeps its default when the text is refused.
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
    // Six digits at most keep the product far inside 64 bits: even 999999d is about 8.6e13 ms. A
    // longer count does not match and is tried as a date below.
    static const QRegularExpression duration(QStringLiteral("^(\\d{1,6})([mhd])$"));
    const QRegularExpressionMatch match = duration.match(text);
    if (match.hasMatch()) {
        const qint64 count = match.captured(1).toLongLong();
        const QChar unit = match.captured(2).at(0);
        const qint64 unitMs = unit == QLatin1Char('m') ? 60000LL : unit == QLatin1Char('h') ? 3600000LL : 86400000LL;
        // With "90m", 90 * 60000 = 5400000 ms are taken off nowMs.
        return nowMs - count * unitMs;
    }
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // A text without an offset comes back as local time. Changing the spec keeps the clock reading
    // and only relabels it as UTC, so the result does not depend on the time zone of the PC; a
    // text with "Z" or an offset skips this step.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

// The order fixes the service codes, 0 for voice to 6 for rdi. Moving a name changes what the
// request means, and the default of 0 has to stay voice.
QStringList CallLogServiceNames()
{
    return {QStringLiteral("voice"), QStringLiteral("fax"), QStringLiteral("standard"), QStringLiteral("streaming"),
            QStringLiteral("sms"),   QStringLiteral("udi"), QStringLiteral("rdi")};
}

// Both is last, at index 2, which is the default direction in SatctlRequest.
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
    spec.arguments = QStringLiteral("COMMAND [ARGUMENTS]");
    spec.details = Details();
    spec.takesArguments = true;
    spec.options = {
        {QStringLiteral("--json"),
         {},
         QStringLiteral("JSON on standard output (keys in the manual page)."),
         QStringLiteral("-J")},
        {QStringLiteral("--terse"),
         {},
         QStringLiteral("One line per record for scripts: key=value fields, tab-separated, \\t \\n \\r \\\\ escaped."),
         QStringLiteral("-t")},
        {QStringLiteral("--address"), QStringLiteral("IP"),
         QStringLiteral("The terminal's address (default: cmip.conf, else 192.168.128.100).")},
        {QStringLiteral("--cm-port"), QStringLiteral("PORT"), QStringLiteral("Terminal's CM port (default 1829).")},
        {QStringLiteral("--ib-port"), QStringLiteral("PORT"), QStringLiteral("Terminal's IB port (default 1840).")},
        {QStringLiteral("--program-dir"), QStringLiteral("DIR"),
         QStringLiteral("Folder of cmip.conf and SatLauncher.ini (default: SatLauncher's).")},
        {QStringLiteral("--user"), QStringLiteral("NAME"),
         QStringLiteral("Log in as NAME (default: the saved login).")},
        {QStringLiteral("--password-file"), QStringLiteral("FILE"),
         QStringLiteral("The password: first line of FILE, \"-\" for standard input.")},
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
        {QStringLiteral("--listen"), QStringLiteral("ADDRESS:PORT"),
         QStringLiteral("exporter: where to serve /metrics (default 127.0.0.1:9817).")},
        {QStringLiteral("--section"), QStringLiteral("S"),
         QStringLiteral("settings export: all, setup, portctrl, port, user, autodisc, network or option (default "
                        "all).")},
        {QStringLiteral("--only"), QStringLiteral("S,S..."),
         QStringLiteral("settings import: only these sections (setup, portctrl, port, user, autodisc, network, "
                        "option) or single users (user:N).")},
    };
    return spec;
}

QString SatctlCommandHelp(const QStringList& words)
{
    QList<const CommandForm*> matching;
    for (const CommandForm& form : CommandForms()) {
        const QStringList formWords = FormWords(form);
        if (!words.isEmpty() && words.size() <= formWords.size() && formWords.mid(0, words.size()) == words)
            matching << &form;
    }
    if (matching.isEmpty())
        return {};
    QString usage = words.join(QLatin1Char(' '));
    if (matching.size() > 1)
        usage += QStringLiteral(" ...");
    else if (*matching[0]->arguments)
        usage += QLatin1Char(' ') + QString::fromLatin1(matching[0]->arguments);
    QString text = QStringLiteral("Usage: satctl [options] %1\n").arg(usage);
    QStringList own;
    for (const CommandForm* form : matching) {
        text += FormLine(*form);
        for (const QString& option : form->options) {
            if (!own.contains(option))
                own << option;
        }
    }
    if (!own.isEmpty()) {
        text += QStringLiteral("\nOptions of this command:\n");
        for (const CommandLineOption& option : SatctlCommandLineSpec().options) {
            if (own.contains(option.name))
                text += QStringLiteral("  %1 %2  %3\n").arg(option.name, option.valueName, option.help);
        }
    }
    text += QStringLiteral("\nThe options every command takes: satctl --help.\n");
    const bool diff = matching.size() == 1 && matching[0]->command == SatctlCommand::SettingsDiff;
    return text + (diff ? kDiffExitCodes : kExitCodes);
}

SatctlCommandLine ParseSatctlCommandLine(const QStringList& arguments)
{
    SatctlCommandLine result;
    const ParsedCommandLine parsed = ParseCommandLine(SatctlCommandLineSpec(), arguments);
    result.action = parsed.action;
    result.error = parsed.error;
    auto fail = [&result](const QString& error) {
        result.action = CommandLineAction::Error;
        result.error = error;
        return result;
    };
    // "satctl help sms", "satctl sms --help": the help of that command.
    QStringList words = parsed.arguments;
    const bool helpWord = parsed.action == CommandLineAction::Run && words.value(0) == QLatin1String("help");
    if (helpWord)
        words.removeFirst();
    if (helpWord || parsed.action == CommandLineAction::Help) {
        result.action = CommandLineAction::Help;
        if (!words.isEmpty()) {
            // The words of the command only: "sms send NUMBER" asks about "sms send".
            QString help;
            for (qsizetype n = std::min<qsizetype>(words.size(), 2); n > 0 && help.isEmpty(); --n)
                help = SatctlCommandHelp(words.mid(0, n));
            if (help.isEmpty())
                return fail(QStringLiteral("not a command: \"%1\"").arg(words.join(QLatin1Char(' '))));
            result.commandHelp = help;
        }
        return result;
    }
    if (parsed.action != CommandLineAction::Run)
        return result;

    SatctlRequest& request = result.request;
    request.json = parsed.isSet(QStringLiteral("--json"));
    request.terse = parsed.isSet(QStringLiteral("--terse"));
    if (request.json && request.terse)
        return fail(QStringLiteral("--json or --terse, not both"));
    request.address = parsed.value(QStringLiteral("--address"));
    if (parsed.isSet(QStringLiteral("--address"))) {
        const QHostAddress address(request.address);
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            return fail(QStringLiteral("--address needs an IPv4 address such as 192.168.128.100, not \"%1\"")
                            .arg(request.address));
    }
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

    if (words.isEmpty())
        return fail(QStringLiteral("no command given"));
    const CommandForm* form = nullptr;
    for (const CommandForm& candidate : CommandForms()) {
        const QStringList formWords = FormWords(candidate);
        if (words.mid(0, formWords.size()) == formWords) {
            form = &candidate;
            break;
        }
    }
    if (!form)
        return fail(QStringLiteral("not a command: \"%1\"").arg(words.join(QLatin1Char(' '))));
    const QStringList args = words.mid(FormWords(*form).size());
    if (args.size() < form->minArguments || (form->maxArguments >= 0 && args.size() > form->maxArguments)) {
        const QString expected = *form->arguments ? QString::fromLatin1(form->arguments) : QStringLiteral("nothing");
        return fail(QStringLiteral("%1 takes %2").arg(QLatin1String(form->words), expected));
    }
    // An option of another command is a mistake worth saying.
    for (const QString& option : {QStringLiteral("--index"), QStringLiteral("--service"), QStringLiteral("--direction"),
                                  QStringLiteral("--section"), QStringLiteral("--since"), QStringLiteral("--csv"),
                                  QStringLiteral("--only"), QStringLiteral("--listen"), QStringLiteral("--format"),
                                  QStringLiteral("--file"), QStringLiteral("--record")}) {
        if (parsed.isSet(option) && !form->options.contains(option))
            return fail(QStringLiteral("%1 does not apply to \"%2\"").arg(option, words.join(QLatin1Char(' '))));
    }

    request.command = form->command;
    request.record = parsed.isSet(QStringLiteral("--record"));
    switch (form->command) {
    case SatctlCommand::SmsSend:
        request.number = args[0];
        request.text = args.mid(1).join(QLatin1Char(' '));
        if (request.number.isEmpty() || !SmsCompose::IsNumber(request.number))
            return fail(
                QStringLiteral("not a telephone number: \"%1\" (digits, an optional leading +)").arg(request.number));
        break;
    case SatctlCommand::SmsDelete:
        request.deleteAll = args[0] == QLatin1String("all");
        if (!request.deleteAll && !ParseIndex(args[0], 1, 254, request.index))
            return fail(QStringLiteral("sms delete needs a message index from 1 to 254, or \"all\""));
        break;
    case SatctlCommand::PhonebookAdd:
        request.name = args[0];
        request.number = args[1];
        if (parsed.isSet(QStringLiteral("--index")) &&
            !ParseIndex(parsed.value(QStringLiteral("--index")), 1, 256, request.index))
            return fail(QStringLiteral("--index needs an entry number from 1 to 256"));
        if (request.name.size() > kPhonebookNameChars || request.number.isEmpty() ||
            request.number.size() > kPhonebookNumberChars || !SmsCompose::IsNumber(request.number))
            return fail(QStringLiteral("phonebook add takes a name of at most 10 characters and a number of at most "
                                       "20 digits"));
        break;
    case SatctlCommand::PhonebookDelete:
        if (!ParseIndex(args[0], 1, 256, request.index))
            return fail(QStringLiteral("phonebook delete needs an entry number from 1 to 256"));
        break;
    case SatctlCommand::CallLog:
        if (parsed.isSet(QStringLiteral("--service")) &&
            (request.service = IndexOfName(CallLogServiceNames(), parsed.value(QStringLiteral("--service")))) < 0)
            return fail(QStringLiteral("--service is one of: ") + CallLogServiceNames().join(QStringLiteral(", ")));
        if (parsed.isSet(QStringLiteral("--direction")) &&
            (request.direction = IndexOfName(CallLogDirectionNames(), parsed.value(QStringLiteral("--direction")))) < 0)
            return fail(QStringLiteral("--direction is one of: ") + CallLogDirectionNames().join(QStringLiteral(", ")));
        break;
    case SatctlCommand::SettingsExport:
    case SatctlCommand::SettingsImport:
        request.file = args[0];
        if (parsed.isSet(QStringLiteral("--section")) &&
            (request.section = IndexOfName(ExportSectionNames(), parsed.value(QStringLiteral("--section")))) < 0)
            return fail(QStringLiteral("--section is one of: ") + ExportSectionNames().join(QStringLiteral(", ")));
        if (parsed.isSet(QStringLiteral("--only"))) {
            QString error;
            if (!SatctlSettingsDiff::ParseOnly(parsed.value(QStringLiteral("--only")), request, error))
                return fail(error);
        }
        break;
    case SatctlCommand::SettingsDiff:
        request.file = args[0];
        request.file2 = args.value(1);
        break;
    case SatctlCommand::History:
        request.csv = parsed.isSet(QStringLiteral("--csv"));
        request.historyFile = parsed.value(QStringLiteral("--file"));
        if (parsed.isSet(QStringLiteral("--format"))) {
            const QString format = parsed.value(QStringLiteral("--format"));
            if (format != QLatin1String("csv") && format != QLatin1String("json"))
                return fail(QStringLiteral("--format is one of: csv, json"));
            if (request.csv || request.json || request.terse)
                return fail(QStringLiteral("--format, --csv, --json or --terse, only one"));
            request.csv = format == QLatin1String("csv");
            request.json = format == QLatin1String("json");
        }
        if (parsed.isSet(QStringLiteral("--since")))
            request.since = parsed.value(QStringLiteral("--since"));
        if (!ParseSince(request.since, 0))
            return fail(QStringLiteral("--since takes 90m, 24h, 7d or an ISO 8601 time"));
        if (request.csv && (request.json || request.terse))
            return fail(QStringLiteral("--csv or --json, not both"));
        break;
    case SatctlCommand::Exporter:
        if (parsed.isSet(QStringLiteral("--listen")))
            request.listen = parsed.value(QStringLiteral("--listen"));
        if (!ParseListenAddress(request.listen))
            return fail(QStringLiteral("--listen takes an IP address and a port: 127.0.0.1:9817, [::1]:9817"));
        break;
    default:
        break;
    }
    return result;
}
