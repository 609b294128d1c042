#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>

namespace {
// Qt's parser takes names without their dashes.
QString Bare(const QString& name)
{
    qsizetype dashes = 0;
    while (dashes < name.size() && name[dashes] == QLatin1Char('-'))
        ++dashes;
    return name.mid(dashes);
}

// The unknown option as the user wrote it, with its dashes.
QString AsWritten(const QString& bare, const QStringList& arguments)
{
    for (const QString& word : arguments) {
        for (const QString& head : {QStringLiteral("--"), QStringLiteral("-")}) {
            if (word == head + bare || word.startsWith(head + bare + QLatin1Char('=')))
                return head + bare;
        }
    }
    return (bare.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + bare;
}

void Print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

ParsedCommandLine ParseCommandLine(const CommandLineSpec& spec, const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    for (const CommandLineOption& option : spec.options) {
        QStringList names{Bare(option.name)};
        if (!option.shortName.isEmpty())
            names << Bare(option.shortName);
        parser.addOption(QCommandLineOption(names, option.help, option.valueName));
    }
    // Qt's parser skips the first word as the program's name.
    const bool parsedAll = parser.parse(QStringList{spec.program} + arguments);

    ParsedCommandLine parsed;
    parsed.arguments = parser.positionalArguments();
    auto fail = [&parsed](const QString& error) {
        parsed.action = CommandLineAction::Error;
        parsed.error = error;
        return parsed;
    };
    if (parser.isSet(help)) {
        parsed.action = CommandLineAction::Help;
    } else if (parser.isSet(version)) {
        parsed.action = CommandLineAction::Version;
    } else if (!parsedAll) {
        if (!parser.unknownOptionNames().isEmpty())
            return fail(
                QStringLiteral("unknown option %1").arg(AsWritten(parser.unknownOptionNames().first(), arguments)));
        static const QRegularExpression missing(QStringLiteral("^Missing value after '(.+)'"));
        static const QRegularExpression unexpected(QStringLiteral("^Unexpected value after '(.+)'"));
        const QString text = parser.errorText();
        if (const QRegularExpressionMatch match = missing.match(text); match.hasMatch()) {
            const QString name = match.captured(1);
            for (const CommandLineOption& option : spec.options) {
                if (Bare(option.name) == Bare(name) || Bare(option.shortName) == Bare(name))
                    return fail(QStringLiteral("%1 needs a value (%2)").arg(name, option.valueName));
            }
        }
        if (const QRegularExpressionMatch match = unexpected.match(text); match.hasMatch())
            return fail(QStringLiteral("%1 takes no value").arg(match.captured(1)));
        return fail(text);
    }
    for (const CommandLineOption& option : spec.options) {
        if (parser.isSet(Bare(option.name)))
            parsed.values.insert(option.name, parser.value(Bare(option.name)));
    }
    if (parsed.action == CommandLineAction::Run && !spec.takesArguments && !parsed.arguments.isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parsed.arguments.first()));
    return parsed;
}

QString UsageLine(const CommandLineSpec& spec)
{
    QString line = QStringLiteral("Usage: %1 [options]").arg(spec.program);
    if (!spec.arguments.isEmpty())
        line += QLatin1Char(' ') + spec.arguments;
    return line;
}

QString HelpText(const CommandLineSpec& spec)
{
    QList<CommandLineOption> options = spec.options;
    options << CommandLineOption{QStringLiteral("-h, --help"), {}, QStringLiteral("Show this help and exit.")}
            << CommandLineOption{QStringLiteral("--version"), {}, QStringLiteral("Show the version and exit.")};
    qsizetype width = 0;
    QStringList heads;
    for (const CommandLineOption& option : options) {
        QString head = option.shortName.isEmpty() ? option.name : option.shortName + QStringLiteral(", ") + option.name;
        if (!option.valueName.isEmpty())
            head += QLatin1Char(' ') + option.valueName;
        width = std::max(width, head.size());
        heads << head;
    }
    QString text = UsageLine(spec) + QLatin1Char('\n');
    if (!spec.summary.isEmpty())
        text += spec.summary + QLatin1Char('\n');
    text += QStringLiteral("\nOptions:\n");
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QStringLiteral("  %1  %2\n").arg(heads[i].leftJustified(width), options[i].help);
    if (!spec.details.isEmpty())
        text += QLatin1Char('\n') + spec.details +
                (spec.details.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n"));
    return text;
}

bool ParsePortNumber(const QString& text, quint16& port, bool allowZero)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535 || (value == 0 && !allowZero))
        return false;
    port = static_cast<quint16>(value);
    return true;
}

int AnswerCommandLine(const CommandLineSpec& spec, const ParsedCommandLine& parsed, const QString& version)
{
    return AnswerCommandLine(spec, parsed.action, parsed.error, version);
}

int AnswerCommandLine(const CommandLineSpec& spec, CommandLineAction action, const QString& error,
                      const QString& version)
{
    switch (action) {
    case CommandLineAction::Run:
        return -1;
    case CommandLineAction::Help:
        Print(stdout, HelpText(spec));
        return 0;
    case CommandLineAction::Version:
        Print(stdout, QStringLiteral("%1 %2\n").arg(spec.program, version));
        return 0;
    case CommandLineAction::Error:
        break;
    }
    return CommandLineError(spec, error);
}

int CommandLineError(const CommandLineSpec& spec, const QString& message)
{
    Print(stderr, QStringLiteral("%1: %2\n%3\nTry '%1 --help' for more information.\n")
                      .arg(spec.program, message, UsageLine(spec)));
    return 2;
}
