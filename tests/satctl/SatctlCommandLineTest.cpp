#include "SatctlCommandLine.h"
#include "Password.h"

#include <gtest/gtest.h>

namespace {

// One command line and its outcome. Only one of the last two fields is looked at: the command when
// ok is true, the error fragment when it is false. Refused cases therefore carry Status as a mere
// filler.
struct Case {
    const char* name;
    QStringList arguments;
    bool ok;
    SatctlCommand command;
    const char* errorPart;
};

TEST(SatctlCommandLineTest, CommandsAndTheirMistakes)
{
    using C = SatctlCommand;
    const std::vector<Case> cases = {
        {"status", {"status"}, true, C::Status, ""},
        {"options before and after", {"--json", "status", "--cm-port", "1829"}, true, C::Status, ""},
        {"sms list", {"sms", "list"}, true, C::SmsList, ""},
        {"sms send joins the words", {"sms", "send", "+4477", "hello", "world"}, true, C::SmsSend, ""},
        {"sms send without text", {"sms", "send", "+4477"}, false, C::Status, "sms send takes NUMBER TEXT"},
        {"sms delete all", {"sms", "delete", "all"}, true, C::SmsDelete, ""},
        {"sms delete out of range", {"sms", "delete", "255"}, false, C::Status, "1 to 254"},
        {"phonebook add at an index", {"phonebook", "add", "BRIDGE", "123", "--index", "7"}, true, C::PhonebookAdd, ""},
        {"phonebook index out of range",
         {"phonebook", "add", "B", "1", "--index", "257"},
         false,
         C::Status,
         "1 to 256"},
        {"phonebook delete", {"phonebook", "delete", "3"}, true, C::PhonebookDelete, ""},
        {"calllog names", {"calllog", "--service", "STREAMING", "--direction", "send"}, true, C::CallLog, ""},
        {"calllog unknown service", {"calllog", "--service", "telex"}, false, C::Status, "--service is one of"},
        {"alarms", {"alarms"}, true, C::Alarms, ""},
        {"settings export with a section",
         {"settings", "export", "f.zld", "--section", "network"},
         true,
         C::SettingsExport,
         ""},
        {"settings import", {"settings", "import", "f.zld"}, true, C::SettingsImport, ""},
        {"settings import of some sections",
         {"settings", "import", "f.zld", "--only", "port,user:3"},
         true,
         C::SettingsImport,
         ""},
        {"an unknown section to import",
         {"settings", "import", "f.zld", "--only", "ports"},
         false,
         C::Status,
         "--only"},
        {"settings diff with the terminal", {"settings", "diff", "f.zld", "-t"}, true, C::SettingsDiff, ""},
        {"settings diff of two files", {"settings", "diff", "a.zld", "b.zld"}, true, C::SettingsDiff, ""},
        {"settings diff of three files",
         {"settings", "diff", "a.zld", "b.zld", "c.zld"},
         false,
         C::Status,
         "settings diff takes FILE [FILE2]"},
        {"--only of another command",
         {"settings", "export", "f.zld", "--only", "port"},
         false,
         C::Status,
         "--only does not apply"},
        {"a section for the import",
         {"settings", "import", "f.zld", "--section", "all"},
         false,
         C::Status,
         "--section does not apply"},
        {"an option of another command",
         {"status", "--service", "voice"},
         false,
         C::Status,
         "--service does not apply"},
        {"no command", {"--json"}, false, C::Status, "no command given"},
        {"unknown command", {"reboot"}, false, C::Status, "not a command: \"reboot\""},
        {"unknown option", {"status", "--verbose"}, false, C::Status, "unknown option --verbose"},
        {"port out of range", {"status", "--ib-port", "0"}, false, C::Status, "--ib-port"},
        {"password file without a user", {"status", "--password-file", "p"}, false, C::Status, "needs --user"},
        {"timeout not a number", {"status", "--timeout", "soon"}, false, C::Status, "--timeout"},
        {"history", {"history", "--since", "7d", "--csv"}, true, C::History, ""},
        {"history since a time", {"history", "--since", "2026-12-15T06:00:00Z"}, true, C::History, ""},
        {"history since nonsense", {"history", "--since", "last week"}, false, C::Status, "--since takes"},
        {"csv and json", {"history", "--csv", "--json"}, false, C::Status, "not both"},
        {"csv for another command", {"status", "--csv"}, false, C::Status, "--csv does not apply"},
        {"history as json", {"history", "--format", "json", "--file", "/tmp/h.sqlite"}, true, C::History, ""},
        {"history in another format", {"history", "--format", "xml"}, false, C::Status, "--format is one of"},
        {"format and csv", {"history", "--format", "json", "--csv"}, false, C::Status, "only one"},
        {"a file for another command", {"status", "--file", "h"}, false, C::Status, "--file does not apply"},
        {"recording a run", {"status", "--record"}, true, C::Status, ""},
        {"recording the history", {"history", "--record"}, false, C::Status, "--record does not apply"},
        {"-J is --json", {"-J", "status"}, true, C::Status, ""},
        {"-t is --terse", {"status", "-t"}, true, C::Status, ""},
        {"json and terse", {"-J", "-t", "status"}, false, C::Status, "not both"},
        {"an address that is no IP", {"status", "--address", "not.an.ip"}, false, C::Status, "--address needs an IPv4"},
        {"not a telephone number", {"sms", "send", "12ab", "hi"}, false, C::Status, "not a telephone number"},
        {"a phonebook name too long", {"phonebook", "add", "ABCDEFGHIJK", "1"}, false, C::Status, "at most 10"},
        {"a phonebook number with letters", {"phonebook", "add", "A", "12x"}, false, C::Status, "at most 20 digits"},
        {"monitor", {"monitor", "-J"}, true, C::Monitor, ""},
        {"monitor takes no words", {"monitor", "now"}, false, C::Status, "monitor takes nothing"},
        {"exporter", {"exporter", "--listen", "[::1]:9817"}, true, C::Exporter, ""},
        {"exporter on a host name", {"exporter", "--listen", "localhost:9817"}, false, C::Status, "--listen takes"},
        {"listen for another command", {"status", "--listen", "127.0.0.1:1"}, false, C::Status, "does not apply"},
        {"exporter takes no words", {"exporter", "now"}, false, C::Status, "exporter takes nothing"},
        {"history under -J", {"-J", "history"}, true, C::History, ""},
        {"format and terse", {"history", "-t", "--format", "csv"}, false, C::Status, "only one"},
        {"recording the monitor", {"monitor", "--record"}, true, C::Monitor, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SatctlCommandLine parsed = ParseSatctlCommandLine(c.arguments);
        EXPECT_EQ(parsed.action == CommandLineAction::Run, c.ok) << parsed.error.toStdString();
        if (c.ok)
            EXPECT_EQ(parsed.request.command, c.command);
        else
            EXPECT_TRUE(parsed.error.contains(QLatin1String(c.errorPart))) << parsed.error.toStdString();
    }
}

TEST(SatctlCommandLineTest, HistoryFormatFileAndRecording)
{
    const SatctlRequest json =
        ParseSatctlCommandLine({"history", "--format", "json", "--file", "/tmp/h.sqlite"}).request;
    EXPECT_TRUE(json.json);
    EXPECT_FALSE(json.csv);
    EXPECT_EQ(json.historyFile, QStringLiteral("/tmp/h.sqlite"));
    const SatctlRequest csv = ParseSatctlCommandLine({"history", "--format", "csv"}).request;
    EXPECT_TRUE(csv.csv);
    EXPECT_FALSE(csv.json);
    EXPECT_TRUE(csv.historyFile.isEmpty());
    EXPECT_FALSE(ParseSatctlCommandLine({"status"}).request.record);
    EXPECT_TRUE(ParseSatctlCommandLine({"status", "--record"}).request.record);
}

TEST(SatctlCommandLineTest, ArgumentsReachTheRequest)
{
    const SatctlRequest send =
        ParseSatctlCommandLine({"sms", "send", "+447700900123", "ETA", "0600", "--json", "--address", "127.0.0.1"})
            .request;
    EXPECT_EQ(send.number, QStringLiteral("+447700900123"));
    EXPECT_EQ(send.text, QStringLiteral("ETA 0600"));
    EXPECT_TRUE(send.json);
    EXPECT_EQ(send.address, QStringLiteral("127.0.0.1"));

    const SatctlRequest log = ParseSatctlCommandLine({"calllog", "--service", "sms", "--direction", "recv"}).request;
    EXPECT_EQ(log.service, 4);
    EXPECT_EQ(log.direction, 0);
    const SatctlRequest defaults = ParseSatctlCommandLine({"calllog"}).request;
    EXPECT_EQ(defaults.service, 0);
    EXPECT_EQ(defaults.direction, 2);
    EXPECT_EQ(defaults.connectTimeoutSeconds, 15);
    EXPECT_EQ(ParseSatctlCommandLine({"exporter"}).request.listen, QStringLiteral("127.0.0.1:9817"));
    EXPECT_FALSE(defaults.cmPort.has_value());

    const SatctlRequest exported =
        ParseSatctlCommandLine({"settings", "export", "/tmp/x.zld", "--section", "option", "--user", "KRO",
                                "--password-file", "-", "--timeout", "3", "--cm-port", "4001"})
            .request;
    EXPECT_EQ(exported.section, 7);
    EXPECT_EQ(exported.file, QStringLiteral("/tmp/x.zld"));
    EXPECT_EQ(exported.user, QStringLiteral("KRO"));
    EXPECT_EQ(exported.passwordFile, QStringLiteral("-"));
    EXPECT_EQ(exported.connectTimeoutSeconds, 3);
    EXPECT_EQ(exported.cmPort, std::optional<quint16>(4001));

    const SatctlRequest all = ParseSatctlCommandLine({"sms", "delete", "all"}).request;
    EXPECT_TRUE(all.deleteAll);
    const SatctlRequest one = ParseSatctlCommandLine({"sms", "delete", "12"}).request;
    EXPECT_FALSE(one.deleteAll);
    EXPECT_EQ(one.index, 12);
}

TEST(SatctlCommandLineTest, HelpOfTheProgramAndOfOneCommand)
{
    const struct {
        const char* name;
        QStringList arguments;
        CommandLineAction action;
        const char* helpPart; // empty: the program's own help
    } cases[] = {
        {"program", {"--help"}, CommandLineAction::Help, ""},
        {"help word alone", {"help"}, CommandLineAction::Help, ""},
        {"a command's --help", {"sms", "--help"}, CommandLineAction::Help, "sms send NUMBER TEXT..."},
        {"help word and command", {"help", "calllog"}, CommandLineAction::Help, "--service S"},
        {"the import's own option", {"settings", "import", "--help"}, CommandLineAction::Help, "--only S,S..."},
        {"the diff's exit codes",
         {"help", "settings", "diff"},
         CommandLineAction::Help,
         "0 no differences; 1 differences"},
        {"a form with its arguments",
         {"sms", "send", "+44", "-h"},
         CommandLineAction::Help,
         "satctl [options] sms send"},
        {"the exporter's --help", {"exporter", "--help"}, CommandLineAction::Help, "--listen ADDRESS:PORT"},
        {"the history's own options", {"help", "history"}, CommandLineAction::Help, "--format F"},
        {"the history file", {"history", "--help"}, CommandLineAction::Help, "--file PATH"},
        {"recording is each terminal command's", {"status", "--help"}, CommandLineAction::Help, "--record"},
        {"help of nothing known", {"help", "reboot"}, CommandLineAction::Error, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SatctlCommandLine parsed = ParseSatctlCommandLine(c.arguments);
        EXPECT_EQ(parsed.action, c.action) << parsed.error.toStdString();
        if (*c.helpPart)
            EXPECT_TRUE(parsed.commandHelp.contains(QLatin1String(c.helpPart))) << parsed.commandHelp.toStdString();
        else
            EXPECT_TRUE(parsed.commandHelp.isEmpty());
    }
    // The history is read, never recorded.
    EXPECT_FALSE(ParseSatctlCommandLine({QStringLiteral("help"), QStringLiteral("history")})
                     .commandHelp.contains(QLatin1String("--record")));
    // A mistake gets one usage line, the commands are in the help.
    EXPECT_FALSE(UsageLine(SatctlCommandLineSpec()).contains(QLatin1Char('\n')));
    const QString help = HelpText(SatctlCommandLineSpec());
    EXPECT_TRUE(help.contains(QLatin1String("-J, --json")));
    EXPECT_TRUE(help.contains(QLatin1String("  monitor ")));
    EXPECT_TRUE(help.contains(QLatin1String("  exporter ")));
    EXPECT_TRUE(help.contains(QLatin1String("SATCTL_PASSWORD")));
}

TEST(SatctlCommandLineTest, SinceIsADurationBackOrATime)
{
    // The current time is passed in and fixed, so the expected results do not depend on the clock.
    const qint64 now = 1765800000000; // 2025-12-15T12:00:00Z
    // Results are milliseconds since 1970 in UTC. 90m is 5400000 before now, and 08:00 at +02:00
    // is 06:00 UTC, six hours before noon. An unknown unit, a negative duration and an empty text
    // give no value at all, which keeps them apart from a real time of 0.
    const struct {
        const char* text;
        std::optional<qint64> since;
    } cases[] = {
        {"90m", now - 90 * 60000LL},
        {"24h", now - 24 * 3600000LL},
        {"7d", now - 7 * 86400000LL},
        {"2025-12-15T06:00:00Z", now - 6 * 3600000LL},
        {"2025-12-15T06:00:00", now - 6 * 3600000LL}, // no offset: UTC
        {"2025-12-15T08:00:00+02:00", now - 6 * 3600000LL},
        {"7w", std::nullopt},
        {"-5h", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSince(QString::fromLatin1(c.text), now), c.since) << c.text;
}

} // namespace

namespace {
// The file first, then the environment; a prompt only on a terminal, a
// piped line otherwise.
TEST(SatctlPasswordTest, WhereThePasswordComesFrom)
{
    using S = PasswordSource;
    const struct {
        const char* file;
        bool environment;
        bool terminal;
        S source;
    } cases[] = {
        {"pw", true, true, S::File},       {"-", false, false, S::File}, {"", true, true, S::Environment},
        {"", true, false, S::Environment}, {"", false, true, S::Prompt}, {"", false, false, S::StandardInput},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChoosePasswordSource(QString::fromLatin1(c.file), c.environment, c.terminal), c.source)
            << c.file << c.environment << c.terminal;
}
} // namespace
