#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// The communication module's reading of an AT command line: "AT" followed by
// commands joined with ';' ("AT+CPBS=\"SM\";+CPBR=1,250"), each in one of the
// four forms of an extended command, and the pieces of a response.
namespace SimAt {

enum class Form {
    Action, // +CGMI
    Read,   // +CGACT?
    Test,   // +CGACT=?
    Set,    // +CGACT=1,2
};

// One parameter of a set command. A quoted parameter keeps its text without
// the quotes; an omitted one (",,") is unquoted and empty.
struct Arg {
    QByteArray text;
    bool quoted = false;
    bool omitted() const { return !quoted && text.isEmpty(); }
};

struct Command {
    QByteArray name; // upper case, with its '+' or '_': "+CPBR", "_IHFILTER"
    Form form = Form::Action;
    QList<Arg> args;

    int argCount() const { return int(args.size()); }
    // The parameter at i; an omitted one when the command has fewer.
    Arg arg(int i) const { return i < args.size() ? args[i] : Arg{}; }
    bool has(int i) const { return !arg(i).omitted(); }
};

// What one command answers: information lines and its result ("OK",
// "ERROR", "+CME ERROR: n", "+CMS ERROR: n").
struct Reply {
    QList<QByteArray> lines;
    QByteArray result = "OK";

    bool ok() const { return result == "OK"; }
    void fail(const QByteArray& error) { result = error; }
};

inline const QByteArray kOk = "OK";
inline const QByteArray kError = "ERROR";
QByteArray cmeError(int code);
QByteArray cmsError(int code);
// Where the first final result line of a module's output ends (after its
// line end); -1 when the bytes hold none.
qsizetype finalResultEnd(QByteArrayView output);

// The commands of a command line. Empty for a bare "AT"; no value when the
// line does not start with "AT" (either case), a quote is not closed, a
// command has no name or a form is malformed. A ';' at the very end is allowed.
std::optional<QList<Command>> parseCommandLine(QByteArrayView line);
// The parameters after '='; no value when a quote is not closed or something
// other than ',' follows a closing quote.
std::optional<QList<Arg>> parseArgs(QByteArrayView text);

// An unquoted decimal parameter within [min, max]; no value for an omitted,
// quoted or non-decimal one.
std::optional<int> number(const Arg& arg, int min, int max);
// As above, with `fallback` for an omitted parameter.
std::optional<int> numberOr(const Arg& arg, int min, int max, int fallback);
// A quoted parameter's text; an omitted one gives an empty text; an unquoted
// one that is not empty gives no value.
std::optional<QByteArray> string(const Arg& arg);

QByteArray quoted(QByteArrayView text);

// Dotted IPv4 text ("10.0.0.5") to its 32-bit value.
std::optional<quint32> parseIpv4(QByteArrayView text);
QByteArray ipv4Text(quint32 address);

} // namespace SimAt
