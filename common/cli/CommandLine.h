#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The command-line conventions the programs share, read by Qt's
// QCommandLineParser: "--name value" or "--name=value", "--help"/"-h" and
// "--version" answered before any window exists, an unknown option an error
// (exit code 2 with the one usage line).
struct CommandLineOption {
    QString name;      // with its dashes: "--cm-port", "-m"
    QString valueName; // empty: a switch without a value
    QString help;
    QString shortName = {}; // another name of the same option: "-J" for "--json"
};

struct CommandLineSpec {
    QString program;   // "SatLauncher"
    QString summary;   // one sentence under the usage line
    QString arguments; // the usage line's words after the options, empty when none are taken
    bool takesArguments = false;
    QList<CommandLineOption> options;
    QString details; // printed under the options by --help only (commands, exit codes)
};

enum class CommandLineAction { Run, Help, Version, Error };

struct ParsedCommandLine {
    CommandLineAction action = CommandLineAction::Run;
    QMap<QString, QString> values; // option name -> value ("" for a switch)
    QStringList arguments;         // words that are not options, in order (also with Help)
    QString error;                 // set with CommandLineAction::Error

    bool isSet(const QString& name) const { return values.contains(name); }
    QString value(const QString& name) const { return values.value(name); }
};

// arguments: the command line without the program name. The last value of an
// option given twice counts; an option given by its short name is found
// under its name. Single-dash words are whole option names ("-platform" is
// one unknown option, not six).
ParsedCommandLine ParseCommandLine(const CommandLineSpec& spec, const QStringList& arguments);

QString UsageLine(const CommandLineSpec& spec);
QString HelpText(const CommandLineSpec& spec);

// A port number from 1 to 65535 (from 0 with allowZero); false otherwise.
bool ParsePortNumber(const QString& text, quint16& port, bool allowZero = false);

// What main does with a parsed command line before its application starts:
// prints the help or the version to standard output (exit code 0) or the
// error and the usage line to standard error (exit code 2). Returns the exit
// code, or -1 when the program is to run.
int AnswerCommandLine(const CommandLineSpec& spec, const ParsedCommandLine& parsed, const QString& version);
// The same for a program that reads its own options from the parse: only
// the action and the error count here.
int AnswerCommandLine(const CommandLineSpec& spec, CommandLineAction action, const QString& error,
                      const QString& version);

// For errors found after parsing (a value out of range): the message and the
// usage line to standard error; returns 2.
int CommandLineError(const CommandLineSpec& spec, const QString& message);
