#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace {
CommandLineSpec Spec(bool takesArguments = false)
{
    CommandLineSpec spec;
    spec.program = QStringLiteral("Prog");
    spec.summary = QStringLiteral("Does things.");
    spec.takesArguments = takesArguments;
    spec.options = {{QStringLiteral("--port"), QStringLiteral("PORT"), QStringLiteral("The port.")},
                    {QStringLiteral("--quiet"), {}, QStringLiteral("Say less.")},
                    {QStringLiteral("-m"), {}, QStringLiteral("Manual.")}};
    return spec;
}

struct ParseCase {
    const char* name;
    QStringList arguments;
    bool takesArguments;
    CommandLineAction action;
    QString port; // value of --port, "-" when not set
    bool quiet;
    QStringList words; // arguments that are not options
    QString errorPart; // part of the error text
};

TEST(CommandLineTest, ParsesOptionsAndRefusesWhatItDoesNotKnow)
{
    const QString unset = QStringLiteral("-");
    const std::vector<ParseCase> cases = {
        {"nothing", {}, false, CommandLineAction::Run, unset, false, {}, {}},
        {"value as next word", {"--port", "1829"}, false, CommandLineAction::Run, "1829", false, {}, {}},
        {"value after equals", {"--port=1830", "--quiet"}, false, CommandLineAction::Run, "1830", true, {}, {}},
        {"empty value after equals", {"--port="}, false, CommandLineAction::Run, "", false, {}, {}},
        {"the last of two counts", {"--port", "1", "--port", "2"}, false, CommandLineAction::Run, "2", false, {}, {}},
        {"a value may start with a dash", {"--port", "-5"}, false, CommandLineAction::Run, "-5", false, {}, {}},
        {"help", {"--port", "1", "--help"}, false, CommandLineAction::Help, "1", false, {}, {}},
        {"short help", {"-h"}, false, CommandLineAction::Help, unset, false, {}, {}},
        {"version", {"--version"}, false, CommandLineAction::Version, unset, false, {}, {}},
        {"help wins over a later unknown option",
         {"--help", "--bogus"},
         false,
         CommandLineAction::Help,
         unset,
         false,
         {},
         {}},
        {"unknown long option",
         {"--bogus"},
         false,
         CommandLineAction::Error,
         unset,
         false,
         {},
         "unknown option --bogus"},
        {"unknown option with a value",
         {"--bogus=1"},
         false,
         CommandLineAction::Error,
         unset,
         false,
         {},
         "unknown option --bogus"},
        {"unknown short option", {"-x"}, false, CommandLineAction::Error, unset, false, {}, "unknown option -x"},
        {"Qt's own options are unknown too",
         {"-platform", "xcb"},
         false,
         CommandLineAction::Error,
         unset,
         false,
         {},
         "-platform"},
        {"missing value", {"--port"}, false, CommandLineAction::Error, unset, false, {}, "--port needs a value"},
        {"a switch takes no value",
         {"--quiet=yes"},
         false,
         CommandLineAction::Error,
         unset,
         false,
         {},
         "--quiet takes no value"},
        {"no arguments taken", {"file.txt"}, false, CommandLineAction::Error, unset, false, {}, "file.txt"},
        {"arguments taken", {"/UnitInfo", "-m"}, true, CommandLineAction::Run, unset, false, {"/UnitInfo"}, {}},
        {"a lone dash is a word", {"-"}, true, CommandLineAction::Run, unset, false, {"-"}, {}},
        {"after -- every word is an argument",
         {"--", "--quiet"},
         true,
         CommandLineAction::Run,
         unset,
         false,
         {"--quiet"},
         {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedCommandLine parsed = ParseCommandLine(Spec(c.takesArguments), c.arguments);
        EXPECT_EQ(parsed.action, c.action);
        if (c.action == CommandLineAction::Error) {
            EXPECT_TRUE(parsed.error.contains(c.errorPart)) << parsed.error.toStdString();
            continue;
        }
        EXPECT_EQ(parsed.isSet(QStringLiteral("--port")) ? parsed.value(QStringLiteral("--port")) : unset, c.port);
        EXPECT_EQ(parsed.isSet(QStringLiteral("--quiet")), c.quiet);
        if (c.action == CommandLineAction::Run) {
            EXPECT_EQ(parsed.arguments, c.words);
        }
    }
}

TEST(CommandLineTest, AnOptionByItsShortNameAndTheHelpsDetails)
{
    CommandLineSpec spec = Spec(true);
    spec.options << CommandLineOption{QStringLiteral("--json"), {}, QStringLiteral("JSON."), QStringLiteral("-J")};
    spec.details = QStringLiteral("Commands: a, b");
    const ParsedCommandLine parsed = ParseCommandLine(spec, {QStringLiteral("-J"), QStringLiteral("word")});
    EXPECT_EQ(parsed.action, CommandLineAction::Run);
    EXPECT_TRUE(parsed.isSet(QStringLiteral("--json")));
    EXPECT_EQ(parsed.arguments, QStringList{QStringLiteral("word")});
    // The words beside --help stay, for a program's help of one command.
    EXPECT_EQ(ParseCommandLine(spec, {QStringLiteral("word"), QStringLiteral("--help")}).arguments,
              QStringList{QStringLiteral("word")});
    const QString help = HelpText(spec);
    EXPECT_TRUE(help.contains(QLatin1String("  -J, --json   JSON.\n"))) << help.toStdString();
    EXPECT_TRUE(help.endsWith(QLatin1String("\nCommands: a, b\n")));
    EXPECT_FALSE(UsageLine(spec).contains(QLatin1String("Commands")));
}

TEST(CommandLineTest, HelpListsEveryOptionUnderTheUsageLine)
{
    CommandLineSpec spec = Spec(true);
    spec.arguments = QStringLiteral("[/UnitInfo]");
    const QStringList lines = HelpText(spec).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("Usage: Prog [options] [/UnitInfo]"));
    EXPECT_EQ(lines[1], QStringLiteral("Does things."));
    EXPECT_EQ(lines[3], QStringLiteral("Options:"));
    // The option heads are padded to one column.
    EXPECT_EQ(lines[4], QStringLiteral("  --port PORT  The port."));
    EXPECT_EQ(lines[5], QStringLiteral("  --quiet      Say less."));
    EXPECT_EQ(lines[7], QStringLiteral("  -h, --help   Show this help and exit."));
    EXPECT_EQ(lines[8], QStringLiteral("  --version    Show the version and exit."));
}

TEST(CommandLineTest, ExitCodes)
{
    const CommandLineSpec spec = Spec();
    const auto codeFor = [&spec](const QStringList& arguments) {
        return AnswerCommandLine(spec, ParseCommandLine(spec, arguments), QStringLiteral("1.2.3.4"));
    };
    EXPECT_EQ(codeFor({}), -1);
    EXPECT_EQ(codeFor({QStringLiteral("--help")}), 0);
    EXPECT_EQ(codeFor({QStringLiteral("--version")}), 0);
    EXPECT_EQ(codeFor({QStringLiteral("--bogus")}), 2);
    EXPECT_EQ(CommandLineError(spec, QStringLiteral("bad port")), 2);
}

TEST(CommandLineTest, PortNumbers)
{
    const struct {
        const char* text;
        bool allowZero;
        bool ok;
        quint16 port;
    } cases[] = {
        {"1829", false, true, 1829}, {"65535", false, true, 65535}, {"65536", false, false, 0}, {"0", false, false, 0},
        {"0", true, true, 0},        {"-1", true, false, 0},        {"18x", false, false, 0},   {"", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        quint16 port = 7;
        EXPECT_EQ(ParsePortNumber(QString::fromLatin1(c.text), port, c.allowZero), c.ok);
        EXPECT_EQ(port, c.ok ? c.port : 7);
    }
}
} // namespace
