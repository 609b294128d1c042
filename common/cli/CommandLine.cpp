#include "cli/CommandLine.h"

#include <cstdio>

namespace {
const CommandLineOption* FindOption(const CommandLineSpec& spec, const QString& name)
{
    for (const CommandLineOption& option : spec.options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

bool LooksLikeOption(const QString& word)
{
    return word.size() > 1 && word.startsWith(QLatin1Char('-'));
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
    ParsedCommandLine parsed;
    auto fail = [&parsed](const QString& error) {
        parsed.action = CommandLineAction::Error;
        parsed.error = error;
        return parsed;
    };
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (optionsEnded || !LooksLikeOption(word)) {
            if (!spec.takesArguments)
                return fail(QStringLiteral("unexpected argument \"%1\"").arg(word));
            parsed.arguments << word;
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            parsed.action = CommandLineAction::Help;
            return parsed;
        }
        if (word == QLatin1String("--version")) {
            parsed.action = CommandLineAction::Version;
            return parsed;
        }
        const qsizetype equals = word.startsWith(QLatin1String("--")) ? word.indexOf(QLatin1Char('=')) : -1;
        const QString name = equals < 0 ? word : word.left(equals);
        const CommandLineOption* option = FindOption(spec, name);
        if (!option)
            return fail(QStringLiteral("unknown option %1").arg(name));
        if (option->valueName.isEmpty()) {
            if (equals >= 0)
                return fail(QStringLiteral("%1 takes no value").arg(name));
            parsed.values.insert(name, QString());
            continue;
        }
        if (equals >= 0) {
            parsed.values.insert(name, word.mid(equals + 1));
            continue;
        }
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value (%2)").arg(name, option->valueName));
        parsed.values.insert(name, arguments[++i]);
    }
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
        QString head = option.name;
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
